/*
 * Builds an XML document by appending text, and beside it, when layout lines are loaded, a TXT
 * rendering copied from those lines and filled in field by field. Opening a group sets the current
 * ID, the tag path and the indentation level that later fields and alerts read, so calls must come
 * in document order with each opened group closed. A field passes through formatting by kind, size
 * checks that may add an alert, the TXT fill and lastly the XML text. A new document starts with
 * IniciarDocumento, and a TXT rendering is complete after ConcluirTXT, which must run before the
 * TXT is saved.
 */
#include "nfe_component/xml/gerador.h"

#include "nfe_component/util/documentos.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/xml/texto_campo.h"
#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"
#include "platform/core/whole_file.h"

namespace nfe {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// The field placeholder mark of the TXT layouts ("|campo¨").
constexpr std::string_view kMarcaCampo = "\xC2\xA8";

// Replaces the first occurrence at or after aPartirDe and leaves later ones alone; when nothing is
// found the text stays unchanged and the result is false.
bool SubstituirPrimeiro(std::string& texto, std::string_view de, std::string_view para,
                        size_t aPartirDe = 0) {
  size_t pos = texto.find(de, aPartirDe);
  if (pos == std::string::npos) return false;
  texto.replace(pos, de.size(), para);
  return true;
}

// True when `tag` begins with one of the non-empty entries of a "|a|b|" list.
bool CasaComLista(std::string_view lista, std::string_view tag) {
  // "|a|b|" splits into "", "a", "b" and "". The empty entries must be skipped because an empty
  // prefix would match any tag. The match is by prefix, so an entry "det" also takes "detPag".
  size_t inicio = 0;
  while (inicio <= lista.size()) {
    size_t fim = lista.find('|', inicio);
    if (fim == std::string_view::npos) fim = lista.size();
    std::string_view entrada = lista.substr(inicio, fim - inicio);
    if (!entrada.empty() && tag.substr(0, entrada.size()) == entrada) return true;
    inicio = fim + 1;
  }
  return false;
}

// Lines of a text whose lines end in CR LF, LF or CR.
std::vector<std::string> Linhas(std::string_view texto) {
  std::vector<std::string> linhas;
  size_t i = 0;
  while (i < texto.size()) {
    size_t fim = texto.find_first_of("\r\n", i);
    if (fim == std::string_view::npos) {
      linhas.emplace_back(texto.substr(i));
      break;
    }
    linhas.emplace_back(texto.substr(i, fim - i));
    // CR LF counts as one line end, or an empty line would appear between the two characters. Lone
    // CRs occur too: GerarGrupo ends the records it adds with CR, while Juntar writes CR LF, and
    // both can stand in the same TXT.
    i = fim + ((texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n') ? 2 : 1);
  }
  return linhas;
}

// Ends the last line with CR LF as well. Linhas yields no extra empty line for that, so splitting
// and joining again keeps the number of lines.
std::string Juntar(const std::vector<std::string>& linhas) {
  std::string texto;
  for (const auto& linha : linhas) {
    texto += linha;
    texto += kCrLf;
  }
  return texto;
}

// Text written for the date and time kinds, and whether it counts as empty.
struct DataFormatada {
  std::string texto;
  bool vazio = false;
};

// The compact forms are the separated ones reduced to their digits. A combined date and time
// counts as empty by its date alone; horaVazia matters just for the two time kinds.
DataFormatada FormatarData(TpcnFormatoCampo kind, platform::TDateTime valor) {
  const DataCampo d = FormasDataCampo(valor);
  switch (kind) {
    case fcData: return {d.data, d.dataVazia};
    case fcDataHora: return {d.data + "T" + d.hora, d.dataVazia};
    case fcHora: return {d.hora, d.horaVazia};
    case fcDataCompacta: return {SomenteNumeros(d.data), d.dataVazia};
    case fcHoraCompacta: return {SomenteNumeros(d.hora), d.horaVazia};
    case fcDataBR: return {d.dataBR, d.dataVazia};
    case fcDataHoraCompacta: return {SomenteNumeros(d.data) + SomenteNumeros(d.hora), d.dataVazia};
    case fcDataDDMMAAAA: return {SomenteNumeros(d.dataBR), d.dataVazia};
    default: return {};
  }
}

// Must accept the same kinds as FormatarData: a kind listed here but not there would come back as
// empty text that is not flagged as empty.
bool EhData(TpcnFormatoCampo kind) {
  switch (kind) {
    case fcData:
    case fcDataHora:
    case fcHora:
    case fcDataCompacta:
    case fcHoraCompacta:
    case fcDataBR:
    case fcDataHoraCompacta:
    case fcDataDDMMAAAA:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TGerador::DataVazia(int year, int month, int day) {
  return year == 1899 && month == 12 && day == 30;
}

std::string TGerador::Identacao() const {
  // With 3 blanks per level, level 2 gives 6. A zero or negative product gives no blanks, which
  // keeps a negative level from turning into a huge size_t.
  int brancos = opcoes_.TamanhoIdentacao() * opcoes_.NivelAtual();
  return brancos > 0 ? std::string(static_cast<size_t>(brancos), ' ') : std::string();
}

void TGerador::GerarGrupo(std::string_view TAG, std::string_view ID, bool Identar) {
  // The prefix belongs after the slash: with prefix "ns:", "/det" becomes "/ns:det".
  const bool fechando = !TAG.empty() && TAG.front() == '/';
  const std::string T =
      fechando ? "/" + prefixo_ + std::string(TAG.substr(1)) : prefixo_ + std::string(TAG);

  // A self-closed element has no closing call later, so its enclosing ID is not pushed; otherwise
  // the stack would go out of step with the open groups.
  const bool autoFechado = !fechando && !T.empty() && T.back() == '/';
  // The stack holds the ID that was current before each opening. Opening "a" and then "b" leaves
  // "" and "A" on the stack with "B" current; closing the inner group brings back "A". A close
  // with nothing open just clears the ID.
  if (fechando) {
    if (idsAbertos_.empty()) {
      idNivel_.clear();
    } else {
      idNivel_ = std::move(idsAbertos_.back());
      idsAbertos_.pop_back();
    }
  } else {
    if (!autoFechado) idsAbertos_.push_back(idNivel_);
    idNivel_ = MaiusculasAscii(ID);
  }
  // Each opening appends fresh copies of the layout lines marked with this ID, so a repeated group
  // gets its own records, with their placeholders still to be filled.
  if (!fechando && !layoutArquivoTXT_.empty() && !idNivel_.empty()) {
    const std::string marca = "<" + idNivel_ + ">";
    for (const auto& linha : layoutArquivoTXT_) {
      if (MaiusculasAscii(linha).find(marca) != std::string::npos) {
        arquivoFormatoTXT_ += linha;
        arquivoFormatoTXT_ += '\r';
      }
    }
  }

  // Only the first attribute of a group reaches the TXT rendering.
  if (!layoutArquivoTXT_.empty()) {
    size_t igual = T.find('=');
    if (igual != std::string::npos &&
        ((igual + 1 < T.size() && T[igual + 1] == '"') ||
         (igual + 2 < T.size() && T[igual + 1] == ' ' && T[igual + 2] == '"'))) {
      // For infNFe versao="4.00" the name is what lies between the first blank and the equals sign
      // (versao), and the value is what lies between the first two quotes (4.00).
      size_t aspas1 = T.find('"');
      size_t aspas2 = T.find('"', aspas1 + 1);
      size_t branco = T.find(' ');
      if (aspas2 != std::string::npos && branco != std::string::npos && branco < igual) {
        std::string valor = T.substr(aspas1 + 1, aspas2 - aspas1 - 1);
        std::string nome = Trim(T.substr(branco + 1, igual - branco - 1));
        PreencherTXT(nome, valor);
      }
    }
  }

  // Both tag lists are compared with T, which already carries the prefix and, when closing, the
  // slash. An entry "a" therefore matches the opening "a" but not "/a".
  if (!CasaComLista(tagsForaDoCaminho_, T)) {
    if (!fechando) {
      caminhoTags_ += "<" + T + ">";
    } else if (T.compare(1, std::string::npos, prefixo_ + "det") == 0) {
      // An item group carries its nItem attribute, so it is found by its
      // opening text; everything opened inside it goes with it. Other groups
      // whose names begin with "det" (detExport, detPag) close as any group.
      size_t pos = caminhoTags_.find("<" + prefixo_ + "det ");
      if (pos != std::string::npos) caminhoTags_.erase(pos);
    } else {
      // T.substr(1) drops the slash, so "/ide" looks for "<ide>" in the path.
      SubstituirPrimeiro(caminhoTags_, "<" + T.substr(1) + ">", "");
    }
  }

  // The level drops before a closing tag is written and rises after an opening one, so both stand
  // in the same column and the content one level deeper.
  if (Identar) {
    if (fechando) opcoes_.SetNivelAtual(opcoes_.NivelAtual() - 1);
    if (CasaComLista(tagsIdentacaoReduzida_, T)) opcoes_.SetNivelAtual(opcoes_.NivelAtual() - 1);
  }

  if (opcoes_.IdentarXML()) {
    arquivoFormatoXML_ += Identacao() + "<" + T + ">" + std::string(kCrLf);
  } else {
    arquivoFormatoXML_ += "<" + T + ">";
  }

  if (Identar && !fechando) opcoes_.SetNivelAtual(opcoes_.NivelAtual() + 1);
}

// Works in two halves: first S, the text to write, and E, whether it counts as empty, are found
// from the kind; then length, alerts, TXT and XML are decided from S, E and Ocorrencia alone,
// whatever the kind was.
void TGerador::GerarCampo(TpcnFormatoCampo kind, std::string_view ID, std::string_view TAG,
                          int Min, int Max, int Ocorrencia, const ValorCampo& Valor,
                          std::string_view Descricao, bool ParseTexto,
                          std::string_view Atributo) {
  if (Ocorrencia < 0) return;
  // Views, and a joined name only under a prefix: tens of thousands of
  // fields in a large note.
  const std::string_view id = platform::TrimControls(ID);
  const std::string_view atributo = platform::TrimControls(Atributo);
  std::string comPrefixo;
  std::string_view N = platform::TrimControls(TAG);
  if (!prefixo_.empty()) {
    comPrefixo = prefixo_ + std::string(N);
    N = comPrefixo;
  }

  std::string S;
  bool E = false;
  // A decimal that cannot be read is written, and reported, as the value 0.
  bool decimalIlegivel = false;
  const int casas = CasasDecimais(kind);
  if (casas >= 0) {
    // Min and Max leave out the decimal separator, so both grow by one to cover it: a Max of 15
    // allows 16 characters.
    if (!opcoes_.SuprimirDecimais()) {
      ++Min;
      ++Max;
    }
    int64_t unidades = 0;
    int escala = 0;
    // Integers and Decimals (money) are written from their units, without
    // the exact form's digit text.
    const bool escalado = Valor.UnidadesECasas(unidades, escala) && escala >= 0 && escala <= 18 &&
                          casas <= 18;
    auto exato = escalado ? std::nullopt : Valor.ComoDecimalExato();
    if (escalado) {
      int64_t potencia = 1;
      for (int k = 0; k < escala; ++k) potencia *= 10;
      // 1500 units at scale 2 give potencia 100 and remainder 0, so with SuprimirDecimais the text
      // is "15"; 1550 leaves 50 and keeps its decimals.
      const bool inteiro = unidades % potencia == 0;
      S = FormatarDecimal(unidades, escala,
                                  opcoes_.SuprimirDecimais() && inteiro ? 0 : casas,
                                  opcoes_.DecimalChar());
      // A zero counts as empty just for an optional field, which is then left out; a required zero
      // is a real value and is written.
      E = unidades == 0 && Ocorrencia == 0;
    } else if (!exato) {
      S = "0.00";
      E = Ocorrencia == 0;
      decimalIlegivel = true;
    } else {
      if (opcoes_.SuprimirDecimais() && numero::EhInteiro(*exato))
        S = numero::FormatarDecimal(*exato, 0, opcoes_.DecimalChar());
      else
        S = numero::FormatarDecimal(*exato, casas, opcoes_.DecimalChar());
      E = numero::EhZero(*exato) && Ocorrencia == 0;
    }
    S = PreencherAEsquerda(S, Min);
  } else if (EhData(kind)) {
    DataFormatada data = FormatarData(kind, Valor.AsDateTime());
    S = std::move(data.texto);
    E = data.vazio;
  } else {
    switch (kind) {
      case fcTexto:
      case fcNumeroTexto:
        S = Valor.TipoValor() == ValorCampo::Tipo::Texto ? Trim(Valor.TextoProprio())
                                                          : Trim(Valor.AsString());
        E = S.empty();
        if (kind == fcNumeroTexto) S = PreencherAEsquerda(S, Min);
        break;
      // Not trimmed, unlike fcTexto: a value of blanks alone is content here and empty there.
      case fcTextoBruto:
        S = Valor.AsString();
        E = S.empty();
        break;
      case fcInteiro:
      case fcInteiro64: {
        auto inteiro = numero::LerInteiro(Valor.AsString());
        // Outside the 32-bit range the value is handled like an unreadable one and becomes "0":
        // 3000000000 gives "0" as fcInteiro but is kept as fcInteiro64.
        if (inteiro && kind == fcInteiro &&
            (*inteiro < INT32_MIN || *inteiro > INT32_MAX))
          inteiro.reset();
        S = inteiro ? std::to_string(*inteiro) : std::string("0");
        // Decided before the padding, because the comparison needs the bare "0".
        E = S == "0" && Ocorrencia == 0;
        S = PreencherAEsquerda(S, Min);
        break;
      }
      case fcDigitos:
        S = Trim(Valor.AsString());
        E = S.empty();
        // Raised apart from the length check below, so one field can add two alerts.
        if (!EhNumerico(S)) AdicionarAlerta(id, N, Descricao, "Conteúdo inválido");
        break;
      case fcBooleano:
        S = Valor.AsBoolean() ? "true" : "false";
        // "false" is a value, so even an optional boolean is written.
        E = false;
        break;
      default:
        break;
    }
  }

  std::string mensagem;
  // At most one message survives: too long replaces the others, and too short is not set for empty
  // text. With Min 0 an empty required field raises nothing, which the CNPJ and CPF methods rely
  // on.
  if (Ocorrencia == 1 && E && Min > 0) mensagem = "Nenhum valor informado";
  const int tamanho = ContarCaracteres(S);
  if (tamanho < Min && mensagem.empty() && tamanho >= 1)
    mensagem = "Tamanho menor que o mínimo permitido";
  if (tamanho > Max) mensagem = "Tamanho maior que o máximo permitido";
  // Shows the caller's value rather than the formatted S, so the alert points at the source data.
  if (!mensagem.empty() && mensagem.find("Nenhum valor informado") == std::string::npos && !E)
    mensagem += " [" + (decimalIlegivel ? std::string("0") : Valor.AsString()) + "]";
  if (!mensagem.empty()) AdicionarAlerta(id, N, Descricao, mensagem);

  if (opcoes_.SomenteValidar()) return;

  // An empty value is passed on as well: it uses up the placeholder, so a later record with the
  // same ID cannot put its value into this one.
  if (!layoutArquivoTXT_.empty()) PreencherTXT(N, E ? std::string_view() : std::string_view(S));

  // Three outcomes: a filled field is written with its content, an empty required one as an empty
  // element, and an empty optional one not at all.
  const bool vazio = Ocorrencia == 1 && E;
  if (!vazio && Ocorrencia != 1 && E) return;
  // Written straight onto the document: a large note writes tens of
  // thousands of fields, and a temporary string per element costs more than
  // the element itself.
  std::string& xml = arquivoFormatoXML_;
  if (opcoes_.IdentarXML()) xml += Identacao();
  xml += '<';
  xml += N;
  if (!atributo.empty()) {
    xml += ' ';
    xml += atributo;
  }
  if (vazio && opcoes_.TagVaziaNoFormatoResumido()) {
    xml += "/>";
  } else {
    xml += '>';
    if (!vazio) {
      // With ParseTexto false, S goes in as it is, so the caller must hand over text that is
      // already valid inside XML.
      if (ParseTexto && !FiltroPreserva(S)) {
        xml += FiltrarTextoGerador(opcoes_.RetirarEspacos(), S, opcoes_.RetirarAcentos(), true,
                                   opcoes_.QuebraLinha());
      } else {
        xml += S;
      }
    }
    xml += "</";
    xml += N;
    xml += '>';
  }
  if (opcoes_.IdentarXML()) xml += kCrLf;
}

// Fills a field in the records of the current group. The name is matched between its "|" and its
// end mark, so CEP does not hit a field whose name merely ends in CEP.
void TGerador::PreencherTXT(std::string_view nome, std::string_view valor) {
  if (layoutArquivoTXT_.empty()) return;
  const std::string marcaNivel = "<" + idNivel_ + ">";
  const std::string marcaMaiuscula =
      "|" + MaiusculasAscii(nome) + std::string(kMarcaCampo);
  const std::string marca = "|" + std::string(nome) + std::string(kMarcaCampo);
  std::vector<std::string> linhas = Linhas(arquivoFormatoTXT_);
  for (auto& linha : linhas) {
    if (linha.find(marcaNivel) != std::string::npos &&
        MaiusculasAscii(linha).find(marcaMaiuscula) != std::string::npos) {
      // The placeholder as the layout writes it: the field's own case, or
      // upper-cased in the layouts handed over upper-cased.
      const std::string& achada = linha.find(marca) != std::string::npos ? marca : marcaMaiuscula;
      // Keeps the leading "|" and consumes the name and its mark: "|campo¨" with value 5 becomes
      // "|5". Once filled, a field is no longer found, so records of earlier items keep their
      // values.
      SubstituirPrimeiro(linha, achada, "|" + std::string(valor));
    }
  }
  arquivoFormatoTXT_ = Juntar(linhas);
}

void TGerador::GerarCampoCNPJCPF(std::string_view IDdoCNPJ, std::string_view IDdoCPF,
                                 std::string_view valor, bool Ocorrencia,
                                 bool PreencherZeros) {
  std::string D = SomenteNumeros(Trim(valor));
  size_t L = D.size();
  const int ocorrencia = Ocorrencia ? 1 : 0;
  // One to 11 digits make a CPF; none, or 12 and more, go to the CNPJ branch. With PreencherZeros,
  // "191" becomes "00000000191".
  if (L >= 1 && L <= 11) {
    if (PreencherZeros && L != 11) {
      D.insert(0, 11 - L, '0');
      L = 11;
    }
    GerarCampo(fcTexto, IDdoCPF, "CPF", 0, 11, ocorrencia, D, {}, true, {});
    if (!ValidarCPF(D)) AdicionarAlerta(IDdoCPF, "CPF", "CPF", "Conteúdo inválido");
  } else {
    // An empty optional value is not zero-filled, so it stays empty and GerarCampo leaves the
    // element out.
    if (PreencherZeros && (Ocorrencia || L > 0) && L != 14) {
      if (L < 14)
        D.insert(0, 14 - L, '0');
      else
        D.resize(14);
      L = 14;
    }
    GerarCampo(fcTexto, IDdoCNPJ, "CNPJ", 0, 14, ocorrencia, D, {}, true, {});
    if (L > 0 && !ValidarCNPJ(D)) AdicionarAlerta(IDdoCNPJ, "CNPJ", "CNPJ", "Conteúdo inválido");
  }
  // Reached just without PreencherZeros, since filling leaves a length of 0, 11 or 14.
  if (L != 0 && L != 11 && L != 14)
    AdicionarAlerta(std::string(IDdoCNPJ) + "-" + std::string(IDdoCPF), "CNPJ-CPF", "CNPJ/CPF",
                    "Conteúdo inválido");
}

void TGerador::GerarCampoCNPJ(std::string_view ID, std::string_view valor, int codigoPais,
                              bool Ocorrencia) {
  if (codigoPais == 1058) {
    const std::string D = SomenteNumeros(Trim(valor));
    GerarCampo(fcDigitos, ID, "CNPJ", 14, 14, Ocorrencia ? 1 : 0, D, "CNPJ(MF)", true, {});
    if (!ValidarCNPJ(D)) AdicionarAlerta(ID, "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
  } else {
    // Another country gets an empty CNPJ element. Ocorrencia is fixed at 1 here so the element is
    // written even when the caller passed false, and the zero limits keep it free of alerts.
    GerarCampo(fcTexto, ID, "CNPJ", 0, 0, 1, std::string(), {}, true, {});
  }
}

// Reads caminhoTags_ at the moment of the call, so the alert names the groups open then. Raising
// an alert does not stop the writing.
void TGerador::AdicionarAlerta(std::string_view ID, std::string_view TAG,
                               std::string_view Descricao, std::string_view Alerta) {
  if (Trim(Alerta).empty()) return;
  std::string alerta = opcoes_.FormatoAlerta();
  SubstituirTodos(alerta, "%TAGNIVEL%", caminhoTags_);
  SubstituirTodos(alerta, "%TAG%", TAG);
  SubstituirTodos(alerta, "%ID%", ID);
  SubstituirTodos(alerta, "%MSG%", Alerta);
  SubstituirTodos(alerta, "%DESCRICAO%", Trim(Descricao));
  listaDeAlertas_.push_back(std::move(alerta));
}

// Leaves the tag path, the group IDs and the level untouched, so a group opened inside the
// fragment has to be closed inside it too.
void TGerador::GerarTexto(std::string_view texto) { arquivoFormatoXML_ += texto; }

void TGerador::IniciarDocumento() {
  arquivoFormatoXML_.clear();
  arquivoFormatoTXT_.clear();
  listaDeAlertas_.clear();
  caminhoTags_.clear();
  idNivel_.clear();
  // An abandoned document can leave groups open; their IDs must not come back when groups of the
  // next one close.
  idsAbertos_.clear();
  opcoes_.SetNivelAtual(0);
}

// Lengths are enough for the XML and the alerts, which grow at their end while writing. The path
// and the ID stack also shrink when groups close, so they are copied whole.
TGerador::Marca TGerador::Marcar() const {
  return Marca{arquivoFormatoXML_.size(), listaDeAlertas_.size(), caminhoTags_, idNivel_, idsAbertos_,
               opcoes_.NivelAtual()};
}

// The mark must come from the document still being written: after a reset, resize would lengthen
// the text with null characters and the list with empty alerts. The mark is not changed and can be
// used again.
void TGerador::VoltarA(const Marca& marca) {
  arquivoFormatoXML_.resize(marca.tamanhoXML);
  listaDeAlertas_.resize(marca.alertas);
  caminhoTags_ = marca.caminhoTags;
  idNivel_ = marca.idNivel;
  idsAbertos_ = marca.idsAbertos;
  opcoes_.SetNivelAtual(marca.nivel);
}

bool TGerador::SalvarArquivo(const std::string& path, TpcnFormatoGravacao format) {
  // Works on a copy, so the final CR LF does not enter the document and a second save gives the
  // same content.
  std::string conteudo = format == fgTXT ? arquivoFormatoTXT_ : arquivoFormatoXML_;
  conteudo += kCrLf;
  platform::ReplaceFileAtomically(path, conteudo);
  return true;
}

// The order of steps matters: untouched lines are found by equality with the layout, so this must
// come before the ID and the leftover placeholders are replaced. The group marker goes last.
void TGerador::ConcluirTXT(std::string_view Id) {
  if (layoutArquivoTXT_.empty()) return;
  std::vector<std::string> linhas = Linhas(arquivoFormatoTXT_);

  // A record whose fields were never filled is still the bare layout line.
  std::vector<std::string> restantes;
  for (auto& linha : linhas) {
    bool intocada = false;
    // A layout line without placeholders has nothing to fill, so it is kept although it equals its
    // model.
    if (linha.find(kMarcaCampo) != std::string::npos) {
      for (const auto& modelo : layoutArquivoTXT_) {
        if (modelo == linha) {
          intocada = true;
          break;
        }
      }
    }
    if (!intocada) restantes.push_back(std::move(linha));
  }

  for (auto& linha : restantes) {
    size_t pos = linha.find("^ID^");
    if (pos != std::string::npos && pos > 0) linha.replace(pos, 4, Id);
  }

  // Collects each placeholder of the layout from "|" through its mark: "|a¨|b¨" gives "|a¨" and
  // "|b¨".
  std::vector<std::string> marcas;
  for (const auto& modelo : layoutArquivoTXT_) {
    size_t inicio = 0;
    while ((inicio = modelo.find('|', inicio)) != std::string::npos) {
      size_t fim = modelo.find(kMarcaCampo, inicio);
      if (fim == std::string::npos) break;
      marcas.push_back(modelo.substr(inicio, fim + kMarcaCampo.size() - inicio));
      inicio = fim + kMarcaCampo.size();
    }
  }
  // A field left unfilled shrinks to its "|", so the ones after it keep their position: "B|5|b¨"
  // ends as "B|5|".
  for (auto& linha : restantes)
    for (const auto& marca : marcas) SubstituirPrimeiro(linha, marca, "|");

  for (auto& linha : restantes) {
    size_t maior = linha.find('>');
    if (maior == std::string::npos) continue;
    // Drops the group marker, so "<C02A>C02A|5|" becomes "C02A|5|".
    linha = Trim(linha.substr(maior + 1));
    std::string nome = linha.substr(0, linha.find('|'));
    // Record names longer than two characters that do not end in a digit get a lower-case last
    // letter: "C02A" becomes "C02a", while "C02" stays as it is. Adding 32 turns an ASCII capital
    // into its small letter.
    if (nome.size() > 2 && MaiusculasAscii(nome) != "NOTA FISCAL" &&
        !(nome.back() >= '0' && nome.back() <= '9')) {
      std::string novo = nome;
      if (novo.back() >= 'A' && novo.back() <= 'Z') novo.back() = static_cast<char>(novo.back() + 32);
      size_t pos = MaiusculasAscii(linha).find(MaiusculasAscii(nome));
      if (pos != std::string::npos) linha.replace(pos, nome.size(), novo);
    }
  }
  arquivoFormatoTXT_ = Juntar(restantes);
}

}  // namespace nfe
