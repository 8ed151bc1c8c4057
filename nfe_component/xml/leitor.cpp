#include "nfe_component/xml/leitor.h"

#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "nfe_component/util/marcacao_sem_elemento.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/xml/espacos_marcas.h"
#include "nfe_component/xml/exceptions.h"
#include "nfe_component/xml/texto_xml.h"
#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"
#include "platform/core/whole_file.h"

namespace nfe {

namespace {

std::string_view TrimDireita(std::string_view texto) {
  while (!texto.empty() && static_cast<unsigned char>(texto.back()) <= ' ')
    texto.remove_suffix(1);
  return texto;
}

size_t Buscar(std::string_view texto, std::string_view padrao) { return Localizar(texto, padrao); }

// Position (0-based) of "</tag>" in `texto`, or else of "</tag:"; npos when
// neither occurs.
size_t PosFechamento(std::string_view texto, std::string_view tag) {
  std::string fecha = "</" + std::string(tag) + ">";
  size_t pos = Buscar(texto, fecha);
  if (pos == std::string_view::npos) {
    fecha.back() = ':';
    pos = Buscar(texto, fecha);
  }
  return pos;
}

// 0-based position of `padrao` (ASCII letters already upper-cased) in `texto`
// read with its ASCII letters upper-cased; npos when absent. Same positions
// as searching an upper-cased copy, without making one per field read.
size_t PosSemCaixa(std::string_view texto, std::string_view padrao) {
  if (padrao.empty()) return 0;
  if (padrao.size() > texto.size()) return std::string_view::npos;
  // Inline here: this loop runs for every byte of a group once per field read.
  const auto maiuscula = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; };
  const char primeiro = padrao.front();
  const bool primeiroLetra = primeiro >= 'A' && primeiro <= 'Z';
  const char* const base = texto.data();
  const char* const ultimo = base + (texto.size() - padrao.size());
  const char* const restoPadrao = padrao.data() + 1;
  const size_t tamanhoResto = padrao.size() - 1;
  for (const char* p = base; p <= ultimo; ++p) {
    if (!primeiroLetra) {
      p = static_cast<const char*>(std::memchr(p, primeiro, static_cast<size_t>(ultimo - p) + 1));
      if (p == nullptr) return std::string_view::npos;
    } else if (maiuscula(*p) != primeiro) {
      continue;
    }
    size_t k = 0;
    while (k < tamanhoResto && maiuscula(p[1 + k]) == restoPadrao[k]) ++k;
    if (k == tamanhoResto) return static_cast<size_t>(p - base);
  }
  return std::string_view::npos;
}

// The first start tag of `nome` in `texto` when it is written empty
// ("<nome/>", "<nome a=\"1\"/>"): its position and the position after its
// ">". nullopt when the first start tag of that name is not empty or there
// is none.
std::optional<std::pair<size_t, size_t>> PrimeiraAberturaVazia(std::string_view texto, std::string_view nome) {
  const std::string abre = "<" + std::string(nome);
  size_t desde = 0;
  while (true) {
    const size_t achado = Buscar(texto.substr(desde), abre);
    if (achado == std::string_view::npos) return std::nullopt;
    const size_t p = desde + achado;
    const size_t depois = p + abre.size();
    if (depois >= texto.size()) return std::nullopt;
    const char c = texto[depois];
    if (c == '>' || c == '/' || static_cast<unsigned char>(c) <= ' ') {
      const size_t maior = texto.find('>', depois);
      if (maior == std::string_view::npos || texto[maior - 1] != '/') return std::nullopt;
      return std::make_pair(p, maior + 1);
    }
    desde = p + 1;  // a longer name that starts with this one
  }
}

int Numero(std::string_view conteudo, size_t inicio1, size_t n) {
  return LerNumeroFixo(conteudo, inicio1, n);
}

platform::TDateTime Data(int ano, int mes, int dia) {
  if (!platform::IsValidDate(ano, mes, dia))
    throw EConvertError("Data inválida: " + std::to_string(dia) + "/" + std::to_string(mes) +
                        "/" + std::to_string(ano));
  return platform::EncodeDateTime(ano, mes, dia);
}

platform::TDateTime Hora(int hora, int minuto, int segundo) {
  if (hora < 0 || hora > 23 || minuto < 0 || minuto > 59 || segundo < 0 || segundo > 59)
    throw EConvertError("Hora inválida: " + std::to_string(hora) + ":" + std::to_string(minuto) +
                        ":" + std::to_string(segundo));
  return (hora * 3600 + minuto * 60 + segundo) / 86400.0;
}

int SegundosOuZero(std::string_view conteudo, size_t inicio1) {
  try {
    return Numero(conteudo, inicio1, 2);
  } catch (const EConvertError&) {
    return 0;
  }
}

// A decimal field's text that is not a number: refused, never read as 0.
[[noreturn]] void DecimalInvalido(std::string_view tag, const std::string& conteudo) {
  throw EConvertError("'" + conteudo + "' is not a valid floating point value (<" + std::string(tag) + ">)");
}

// Whether the reader can search `texto` as given: no markup that holds no
// element, and every tag's whitespace in the form the searches expect.
bool JaComoLido(std::string_view texto) {
  return !TemTrechoSemElemento(texto) && !TemEspacoForaDoPadrao(texto);
}

// `texto` as the reader searches it: as a parser reads it (no comments,
// instructions or DTD, CDATA as text), with the whitespace of its tags in
// one form, so "</xNome >" closes xNome as "</xNome>" does.
std::string ComoLido(std::string texto) {
  if (TemTrechoSemElemento(texto)) texto = TextoSoDeElementos(texto);
  if (TemEspacoForaDoPadrao(texto)) texto = EspacosPadronizados(texto);
  return texto;
}

}  // namespace

void TLeitor::SetArquivo(std::string value) {
  SoltarGrupoDe(arquivo_);
  arquivo_ = ComoLido(std::move(value));
  base_ = arquivo_;
}

void TLeitor::LerTrecho(std::string value) {
  SoltarGrupoDe(trecho_);
  trecho_ = ComoLido(std::move(value));
  base_ = trecho_;
}

void TLeitor::VerTrecho(std::string_view trecho) {
  if (TextoProprio(trecho) || JaComoLido(trecho)) {
    base_ = trecho;
    return;
  }
  LerTrecho(std::string(trecho));
}

void TLeitor::SetGrupo(std::string value) {
  grupoProprio_ = ComoLido(std::move(value));
  MudarGrupo(grupoProprio_);
}

void TLeitor::VerGrupo(std::string_view grupo) {
  if (TextoProprio(grupo) || JaComoLido(grupo)) {
    MudarGrupo(grupo);
    return;
  }
  SetGrupo(std::string(grupo));
}

bool TLeitor::TextoProprio(std::string_view texto) const {
  if (Dentro(texto, arquivo_) || Dentro(texto, trecho_) || Dentro(texto, grupoProprio_)) return true;
  for (const std::string& nivel : niveis_)
    if (Dentro(texto, nivel)) return true;
  return false;
}

std::string_view TLeitor::Nivel(int nivel) const {
  if (nivel < 0 || nivel >= kNiveis) throw std::out_of_range("TLeitor::Nivel");
  // Level 0 is always the whole text; reading it in place avoids copying a
  // large document once per group cut.
  return nivel == 0 ? base_ : std::string_view(niveis_[static_cast<size_t>(nivel)]);
}

bool TLeitor::CarregarArquivo(const std::string& path) {
  const std::string bruto = platform::ReadWholeFile(path);
  std::string_view texto(bruto);
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  std::string resultado;
  resultado.reserve(texto.size() + 2);
  size_t i = 0;
  while (i < texto.size()) {
    size_t fim = texto.find_first_of("\r\n", i);
    if (fim == std::string_view::npos) {
      resultado.append(texto.substr(i));
      resultado += "\r\n";
      break;
    }
    resultado.append(texto.substr(i, fim - i));
    resultado += "\r\n";
    i = fim + ((texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n') ? 2 : 1);
  }
  SetArquivo(std::move(resultado));
  return true;
}

std::string TLeitor::ExtrairGrupo(int nivel, std::string_view TagInicio, std::string_view TagFim,
                                  int item) {
  return CortarGrupo(nivel, TagInicio, TagFim, item) ? std::string(grupo_) : std::string();
}

bool TLeitor::CortarGrupo(int nivel, std::string_view TagInicio, std::string_view TagFim, int item) {
  if (nivel < 1 || nivel >= kNiveis) throw std::out_of_range("TLeitor::ExtrairGrupo: nível");
  const std::string inicio = Trim(TagInicio);
  std::string fim = Trim(TagFim);
  if (fim.empty()) fim = inicio;
  MudarGrupo({});

  std::string_view x(Nivel(nivel - 1));
  const std::string fechamento = "</" + fim + ">";
  // An element of the name written empty, met before the next closing tag,
  // is an occurrence of its own: counted by closing tags alone it would be
  // skipped, or merged with the next occurrence.
  auto vazioAFrente = [&]() -> std::optional<std::pair<size_t, size_t>> {
    if (inicio != fim) return std::nullopt;
    const auto vazio = PrimeiraAberturaVazia(x, inicio);
    if (!vazio) return std::nullopt;
    const size_t fecha = PosFechamento(x, fim);
    if (fecha != std::string_view::npos && fecha < vazio->first) return std::nullopt;
    return vazio;
  };
  for (int i = 1; i < item; ++i) {
    if (const auto vazio = vazioAFrente()) {
      x.remove_prefix(vazio->second);
      continue;
    }
    size_t pos = Buscar(x, fechamento);
    if (pos == std::string_view::npos) return false;
    x.remove_prefix(pos + fechamento.size());
  }
  if (const auto vazio = vazioAFrente()) {
    std::string& destino = niveis_[static_cast<size_t>(nivel)];
    destino.assign(x.substr(vazio->first, vazio->second - vazio->first));
    MudarGrupo(destino);
    return true;
  }

  // Up to the first closing tag (and one character more), so the opening tag
  // found next belongs to this occurrence.
  size_t b = PosFechamento(x, fim);
  if (b == std::string_view::npos) return false;
  x = x.substr(0, b + fim.size() + 4);

  std::string abre = "<" + inicio + ">";
  size_t abertura = Buscar(x, abre);
  for (const char depois : {' ', ':'}) {
    if (abertura != std::string_view::npos) break;
    abre.back() = depois;
    abertura = Buscar(x, abre);
  }
  if (abertura == std::string_view::npos) return false;
  x.remove_prefix(abertura);

  size_t c = PosFechamento(x, fim);
  if (c == std::string_view::npos) return false;
  // Assigned into the level's own storage (no allocation once it has grown);
  // the group views it.
  const std::string_view resultado = TrimDireita(x.substr(0, c + fim.size() + 3));
  if (resultado.empty()) return false;
  std::string& destino = niveis_[static_cast<size_t>(nivel)];
  destino.assign(resultado);
  MudarGrupo(destino);
  return true;
}

ValorCampo TLeitor::LerCampo(TpcnFormatoCampo kind, std::string_view TAG,
                             std::string_view TAGparada) {
  const std::string_view tag = platform::TrimControls(TAG);
  const std::string_view parada = platform::TrimControls(TAGparada);
  // Tags are searched ignoring the case of ASCII letters, so positions in
  // Grupo are byte positions of Grupo itself. i and f are 1-based (0 when
  // absent), as the comparisons below need.
  const std::string_view G(grupo_);
  const size_t tamanhoAbre = tag.size() + 2;  // "<tag>"
  size_t i;
  size_t posFecha;
  size_t f;
  auto um = [](size_t p) -> size_t { return p == std::string_view::npos ? 0 : p + 1; };
  const bool semMaior = tag.find('>') == std::string_view::npos && parada.find('>') == std::string_view::npos;
  // From the second field read from a group on, its marks are indexed once
  // for all the fields still to come; a group read for one field is only
  // searched.
  if (semMaior && !marcasEmDia_ && leiturasNoGrupo_ > 0) {
    marcas_.Indexar(G);
    marcasEmDia_ = true;
  }
  ++leiturasNoGrupo_;
  if (semMaior && marcasEmDia_) {
    i = um(marcas_.Primeira(tag));
    posFecha = marcas_.Primeira(tag, true);
    f = parada.empty() ? um(posFecha) : um(marcas_.Primeira(parada));
  } else {
    // (A name holding '>' is never a mark: such a name is always searched.)
    const std::string T = MaiusculasAscii(tag);
    i = um(PosSemCaixa(G, "<" + T + ">"));
    posFecha = PosSemCaixa(G, "</" + T + ">");
    f = parada.empty() ? um(posFecha) : um(PosSemCaixa(G, "<" + MaiusculasAscii(parada) + ">"));
  }
  if (!parada.empty() && f == 0) f = i;

  std::string conteudo;
  if (f >= i) {
    size_t inicio = std::string::npos;
    if (i > 0) {
      inicio = i - 1 + tamanhoAbre;
    } else if (f > 0) {
      // The tag carries attributes: its content starts after the ">" that
      // ends the opening tag.
      size_t maior = grupo_.rfind('>', f - 1);
      if (maior != std::string::npos) inicio = maior + 1;
    }
    const size_t fim = posFecha;
    if (inicio != std::string::npos && fim != std::string_view::npos && fim >= inicio)
      conteudo = Trim(G.substr(inicio, fim - inicio));
  }
  const std::string_view c(conteudo);
  switch (kind) {
    case fcTexto:
      return DecodificarEntidades(conteudo);
    case fcDigitos:
      return conteudo;
    case fcInteiro: {
      if (conteudo.empty()) return 0;
      return static_cast<int32_t>(InteiroDosDigitos(conteudo, true));
    }
    case fcInteiro64: {
      if (conteudo.empty()) return int64_t{0};
      // The widest fields (volumes, seals) are 64-bit because the layout
      // allows more digits than 32 bits hold: digits beyond that are refused,
      // never read as another number.
      const std::optional<int64_t> valor = Inteiro64DosDigitos(conteudo);
      if (!valor)
        throw EConvertError("'" + conteudo + "' is not a valid integer value (<" + MaiusculasAscii(tag) + ">)");
      return *valor;
    }
    case fcData:
      if (conteudo.empty()) return ValorCampo::DataHora(0);
      return ValorCampo::DataHora(Data(Numero(c, 1, 4), Numero(c, 6, 2), Numero(c, 9, 2)));
    case fcDataHora: {
      if (conteudo.empty()) return ValorCampo::DataHora(0);
      platform::TDateTime data, hora;
      if (conteudo.find('/') != std::string::npos) {
        data = Data(Numero(c, 7, 4), Numero(c, 4, 2), Numero(c, 1, 2));
        size_t h = (c.size() > 10 && (c[10] == 'T' || c[10] == ' ')) ? 12 : 11;
        hora = Hora(Numero(c, h, 2), Numero(c, h + 3, 2), SegundosOuZero(c, h + 6));
      } else {
        data = Data(Numero(c, 1, 4), Numero(c, 6, 2), Numero(c, 9, 2));
        hora = Hora(Numero(c, 12, 2), Numero(c, 15, 2), SegundosOuZero(c, 18));
      }
      return ValorCampo::DataHora(data + hora);
    }
    case fcDec2:
    case fcDec3:
    case fcDec4:
    case fcDec5:
    case fcDec6:
    case fcDec7:
    case fcDec8:
    case fcDec10: {
      std::string texto = conteudo;
      for (char& ch : texto)
        if (ch == ',') ch = '.';
      if (texto.empty()) return ValorCampo::Decimal(0, 0);
      auto exato = numero::LerDecimal(texto);
      if (!exato || texto.find('.') != texto.rfind('.')) DecimalInvalido(MaiusculasAscii(tag), conteudo);
      ValorCampo valor = ValorCampo::Decimal(0, 0);
      // Exact when it fits, so money reads without binary rounding.
      if (exato->digitos.size() <= 18 && exato->casas <= 18) {
        int64_t unidades = std::stoll(exato->digitos);
        return ValorCampo::Decimal(exato->negativo ? -unidades : unidades, exato->casas);
      }
      return ValorCampo(ValorCampo(texto).AsDouble());
    }
    case fcHora:
      if (conteudo.empty()) return ValorCampo::DataHora(0);
      return ValorCampo::DataHora(Hora(Numero(c, 1, 2), Numero(c, 4, 2), Numero(c, 7, 2)));
    case fcDataCompacta:
      if (conteudo.empty()) return ValorCampo::DataHora(0);
      return ValorCampo::DataHora(Data(Numero(c, 1, 4), Numero(c, 5, 2), Numero(c, 7, 2)));
    case fcHoraCompacta:
      if (conteudo.empty()) return ValorCampo::DataHora(0);
      return ValorCampo::DataHora(Hora(Numero(c, 1, 2), Numero(c, 3, 2), Numero(c, 5, 2)));
    case fcDataBR:
      if (conteudo.empty()) return ValorCampo::DataHora(0);
      return ValorCampo::DataHora(Data(Numero(c, 7, 4), Numero(c, 4, 2), Numero(c, 1, 2)));
    case fcDataHoraCompacta:
      if (conteudo.empty()) return ValorCampo::DataHora(0);
      return ValorCampo::DataHora(
          Data(Numero(c, 1, 4), Numero(c, 5, 2), Numero(c, 7, 2)) +
          Hora(Numero(c, 9, 2), Numero(c, 11, 2), Numero(c, 13, 2)));
    case fcDataDDMMAAAA:
      if (conteudo.empty()) return ValorCampo::DataHora(0);
      return ValorCampo::DataHora(Data(Numero(c, 5, 4), Numero(c, 3, 2), Numero(c, 1, 2)));
    default:
      throw platform::Error("Tag <" + MaiusculasAscii(tag) + "> com conteúdo inválido. " + conteudo);
  }
}

std::string TLeitor::LerCNPJCPF(std::string_view TAGparada) {
  std::string resultado = LerCampo(fcTexto, "CNPJ", TAGparada).AsString();
  if (Trim(resultado).empty()) resultado = LerCampo(fcTexto, "CPF", TAGparada).AsString();
  return resultado;
}

std::string TLeitor::LerAtributo(std::string_view Atributo, std::string_view Tag) {
  const std::string atributo = Trim(Atributo);
  if (atributo.empty()) return {};
  const std::string tag = Trim(Tag);
  size_t a = 0;
  if (!tag.empty()) {
    size_t p = grupo_.find(tag);
    a = p == std::string::npos ? 0 : p + 1;
  }
  size_t b = PosAtributo(atributo, grupo_, 1);
  if (a > 0 && b < a) b = PosAtributo(atributo, grupo_, a);
  if (b == 0) return {};

  // Views into Grupo: only the value itself is copied.
  std::string_view r =
      platform::TrimControls(std::string_view(grupo_).substr(b - 1 + atributo.size()));
  size_t aspas = r.find('"');
  size_t apostrofo = r.find('\'');
  char quote = '"';
  if (apostrofo != std::string_view::npos && (aspas == std::string_view::npos || apostrofo < aspas))
    quote = '\'';
  size_t primeira = r.find(quote);
  if (primeira == std::string_view::npos) return {};
  r = platform::TrimControls(r.substr(primeira + 1));
  size_t segunda = r.find(quote);
  if (segunda == std::string_view::npos) return {};
  std::string valor(r.substr(0, segunda));
  if (valor.empty()) return {};

  size_t cdata = valor.find("<![CDATA[");
  if (cdata != std::string::npos) {
    valor.erase(cdata, 9);
    size_t fimCdata = valor.find("]]>");
    if (fimCdata != std::string::npos) valor.erase(fimCdata, 3);
  } else {
    valor = DecodificarEntidadesAtributo(valor);
  }
  return Trim(valor);
}

size_t TLeitor::UltimaPosicao(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return 0;
  size_t ultima = 0;
  size_t pos = text.find(pattern);
  while (pos != std::string_view::npos) {
    ultima = pos + 1;
    pos = text.find(pattern, pos + 1);
  }
  return ultima;
}

size_t TLeitor::PosAtributo(std::string_view name, std::string_view text, size_t offset) {
  auto buscar = [&](const std::string& padrao) -> size_t {
    if (padrao.empty() || offset == 0) return 0;
    size_t p = text.find(padrao, offset - 1);
    return p == std::string_view::npos ? 0 : p + 1;
  };
  if (!name.empty() && name.back() == '=') return buscar(std::string(name));
  size_t pos = buscar(std::string(name) + "=");
  if (pos == 0) pos = buscar(std::string(name) + " ");
  return pos;
}

}  // namespace nfe
