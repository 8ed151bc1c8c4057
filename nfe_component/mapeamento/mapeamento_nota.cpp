/*
 * Fills an NF-e or NFC-e object from database rows of the note, its items, its instalments and the
 * issuer's settings. PreencherNota runs one Preenchimento, whose steps go in a fixed order because
 * later ones read what earlier ones stored in the note object or in running sums. The steps read a
 * private copy of the note row, and values to be saved are also collected in the result. Variante
 * carries the rules that differ between kinds of note, and ConsultasMapeamento answers the
 * lookups. A bad value throws, and PreencherNota turns that into a failed result with a message.
 */
#include "nfe_component/mapeamento/mapeamento_nota.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "platform/core/ascii_text.h"
#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/mapeamento/rotinas_fiscais.h"
#include "shared/funcoes/texto_documento.h"

namespace nfe::mapeamento {

using platform::db::Value;

namespace {

// A missing column reads like a stored null, so the readers below need one check for both. The
// static null keeps the returned reference valid; otherwise it lives as long as `r`.
const Value& Campo(const Registro& r, const std::string& coluna) {
  static const Value kNulo;
  const auto it = r.find(coluna);
  return it == r.end() ? kNulo : it->second;
}

std::string Digitos(std::string_view texto) { return platform::OnlyDigits(texto); }


bool Contem(const std::set<std::string>& conjunto, const std::string& valor) { return conjunto.count(valor) > 0; }

// The first `n` characters of a UTF-8 text: the columns count characters,
// and an accented letter takes two bytes here, so a cut by bytes would lose
// letters and could split one.
std::string PrimeirosCaracteres(const std::string& texto, size_t n) {
  size_t fim = 0;
  for (size_t contados = 0; fim < texto.size() && contados < n; ++contados) {
    // Takes one lead byte and then its continuation bytes, whose top bits are 10. For "é" (C3 A9)
    // and n = 1, `fim` ends at 2, so the letter stays whole.
    ++fim;
    while (fim < texto.size() && (static_cast<unsigned char>(texto[fim]) & 0xC0) == 0x80) ++fim;
  }
  return texto.substr(0, fim);
}

// The code's member through the code table; the first member when the code is unknown.
template <typename Conversor>
auto Codigo(Conversor conversor, const std::string& codigo) {
  bool ok = true;
  return conversor(ok, codigo);
}

TpcnFormaPagamento FormaPagamento(const std::string& codigo) { return Codigo(StrToFormaPagamento, codigo); }

TpcnTipoEmissao FormaEmissaoNormal() { return teNormal; }

// Where `procurado` starts in `texto` from `de` on, letters compared without
// case: the complementary-information dialog stores the text in capitals, and
// the sentence this mapping wrote must still be recognised there.
size_t AchaSemCaixa(const std::string& texto, const std::string& procurado, size_t de = 0) {
  const auto igual = [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  };
  // Moving an iterator past the end is undefined, so a start beyond the text is answered here. A
  // start equal to the size is allowed and finds nothing.
  if (de > texto.size()) return std::string::npos;
  const auto it = std::search(texto.begin() + static_cast<std::ptrdiff_t>(de), texto.end(), procurado.begin(),
                              procurado.end(), igual);
  return it == texto.end() ? std::string::npos : static_cast<size_t>(it - texto.begin());
}

// Takes out the approximate-tax sentence this mapping wrote ("Valor aproximado
// tributos R$... Fonte: IBPT" with the line break before it, in any case; CR
// as written here, CR LF as the complementary-information dialog stores it);
// a text the user typed with other words stays.
void RetiraFraseTributos(std::string& texto) {
  static const std::string kInicio = "Valor aproximado tributos R$";
  static const std::string kFim = "Fonte: IBPT";
  const size_t inicio = AchaSemCaixa(texto, kInicio);
  if (inicio == std::string::npos) return;
  // The search begins at the sentence's own start, so an earlier "Fonte: IBPT" in the text cannot
  // be taken for its end. Without an end nothing is removed.
  const size_t fim = AchaSemCaixa(texto, kFim, inicio);
  if (fim == std::string::npos) return;
  size_t de = inicio;
  // The line feed stands nearer to the sentence, so it is tested first. In "abc\r\nValor..." the
  // sentence starts at 5, and the two steps move `de` back to 3; with a lone CR only the second
  // step applies.
  if (de > 0 && texto[de - 1] == '\n') --de;
  if (de > 0 && texto[de - 1] == '\r') --de;
  texto.erase(de, fim + kFim.size() - de);
}

}  // namespace

// Null gives an empty text, so callers cannot tell null from an empty column.
std::string Texto(const Registro& r, const std::string& coluna) {
  const Value& v = Campo(r, coluna);
  if (v.IsNull()) return {};
  switch (v.GetKind()) {
    case Value::Kind::kText:
      return v.AsText();
    case Value::Kind::kBinary:
      return v.AsBinary().bytes;
    case Value::Kind::kInteger:
      return std::to_string(v.AsInteger());
    default:
      return platform::db::FormatValue(v);
  }
}

// Reads leniently: null, a decimal that does not parse and kinds not listed here give a zero
// amount instead of an error. Use Inteiro where a bad value has to stop the preparation.
Currency Valor(const Registro& r, const std::string& coluna) {
  const Value& v = Campo(r, coluna);
  if (v.IsNull()) return Currency();
  switch (v.GetKind()) {
    case Value::Kind::kInteger:
      return Currency::Units(v.AsInteger());
    case Value::Kind::kDecimal:
      return Currency::Parse(v.AsDecimal().ToString()).value_or(Currency());
    case Value::Kind::kDouble:
      return Currency::FromDouble(v.AsDouble());
    case Value::Kind::kText:
      return Currency::ParseOrZero(platform::TrimSpaceCopy(v.AsText()));
    default:
      return Currency();
  }
}

// Reads strictly: the whole trimmed text must be a number. For "12a" the parse uses 2 of 3
// characters, so it throws; an empty text throws too, with its own message.
int64_t Inteiro(const Registro& r, const std::string& coluna) {
  const Value& v = Campo(r, coluna);
  if (!v.IsNull() && v.GetKind() == Value::Kind::kInteger) return v.AsInteger();
  const std::string texto = platform::TrimSpaceCopy(Texto(r, coluna));
  size_t usado = 0;
  try {
    const long long n = std::stoll(texto, &usado);
    if (usado == texto.size()) return n;
  } catch (const std::exception&) {
  }
  // The user must learn which field to fill, not only that a value was bad.
  if (texto.empty()) throw std::invalid_argument("O campo " + coluna + " está vazio: informe um número inteiro.");
  throw std::invalid_argument("O campo " + coluna + " contém \"" + texto + "\", que não é um número inteiro.");
}

// The default covers only a null or blank column. A text that is not a whole number still throws
// through Inteiro.
int64_t InteiroOu(const Registro& r, const std::string& coluna, int64_t padrao) {
  if (platform::TrimSpaceCopy(Texto(r, coluna)).empty()) return padrao;
  return Inteiro(r, coluna);
}

// A stored double is returned with its full precision, while other kinds pass through Valor and
// are limited to the decimals of Currency.
double Numero(const Registro& r, const std::string& coluna) {
  const Value& v = Campo(r, coluna);
  if (!v.IsNull() && v.GetKind() == Value::Kind::kDouble) return v.AsDouble();
  return Valor(r, coluna).ToDouble();
}

// Anything but a timestamp, a date stored as text included, gives 0. The due-date code in the
// payment steps treats 0 as a missing date.
platform::TDateTime Data(const Registro& r, const std::string& coluna) {
  const Value& v = Campo(r, coluna);
  return !v.IsNull() && v.GetKind() == Value::Kind::kTimestamp ? v.AsTimestamp().value : 0;
}

// Sets just these two rules; the others keep the defaults declared in Variante.
Variante Variante::NFe(bool versao400, std::string verProc) {
  Variante v;
  v.versao400 = versao400;
  v.verProc = std::move(verProc);
  return v;
}

// Replaces many of the defaults with the rules of model 65. A new field in Variante therefore
// keeps its default here unless it is set in this function too.
Variante Variante::NFCe(bool versao400, std::string verProc, bool alteraNota) {
  Variante v;
  v.modelo = 65;
  v.versao400 = versao400;
  v.verProc = std::move(verProc);
  v.alteraNota = alteraNota;
  v.emissaoSempreAgora = true;
  v.regrasNotaDigitada = false;
  v.contingenciaNfce = true;
  v.impressaoNfce = true;
  v.decimaisQCom = 3;
  v.decimaisVUn = 2;
  v.origemMaxima = 2;
  v.beneficios = false;
  v.xPagParcela = "Pagamento a prazo";
  v.vencimentoZeroHoje = false;
  v.pagamentosDoPedido = true;
  return v;
}

namespace {

// Serves a single run for a single note: lists are appended to and sums grow, so a second Executar
// would repeat the items and double the totals. Apart from the copied note row it keeps
// references, so the arguments must outlive it.
class Preenchimento {
 public:
  Preenchimento(TNFe& nfe, const DadosNota& dados, const Variante& v, ConsultasMapeamento& consultas,
                Resultado& resultado)
      : nfe_(nfe), d_(dados), v_(v), consultas_(consultas), res_(resultado), nota_(dados.nota) {}

  // False when the ICMS rate check stopped the note.
  bool Executar() {
    // The order matters. Preparacao sets the tax regime and the series and dates that
    // Identificacao reads; Identificacao takes the city from Emitente; Pagamentos needs the
    // purpose set by Finalidade; Cobranca and Totais use the sums from Pagamentos and Itens;
    // InformacaoAdicional reads the tax total stored by Totais.
    Preparacao();
    Emitente();
    Destinatario();
    Transporte();
    Identificacao();
    Finalidade();
    Pagamentos();
    // The lookup runs only for the normal regime and when the variant asks for it. On a stop the
    // note object stays without items, there is no error text, and the changes recorded so far
    // remain in the result, so the caller has to test semAliquotaIcms.
    if (v_.checaAliquotaIcms && !regimeSimples_ && !consultas_.IcmsUf(Texto(d_.conf, "UF"), Texto(nota_, "NTFI_DEST_UF"))) {
      res_.semAliquotaIcms = true;
      return false;
    }
    Itens();
    Cobranca();
    Totais();
    InformacaoAdicional();
    return true;
  }

 private:
  void Altera(const std::string& coluna, Value valor) {
    // When the variant does not alter the note there are two outcomes: with exigeEdicao any change
    // throws; without it the value goes into the private copy alone, so this run uses it but the
    // result does not report it.
    if (!v_.alteraNota && v_.exigeEdicao) throw std::runtime_error("A nota não está em edição.");
    nota_[coluna] = valor;
    if (!v_.alteraNota) return;
    res_.alteracoes[coluna] = std::move(valor);
  }

  void Preparacao() {
    regimeSimples_ = InteiroOu(d_.conf, "CNFE_REGIME_TRIBUTARIO", 0) != 0;
    // Without permission to alter, the recorded series and dates stand, even in a variant that
    // otherwise always takes the current time for the emission.
    if (!v_.alteraNota) return;
    Altera("NTFI_SERIE_NOTA", Campo(d_.conf, "CNFE_SERIE_NOTA"));
    // The emission date can be renewed on each preparation, but an exit date already recorded is
    // kept.
    if (v_.emissaoSempreAgora || Campo(nota_, "NTFI_DTA_EMISSAO").IsNull()) {
      Altera("NTFI_DTA_EMISSAO", platform::db::Timestamp{consultas_.DataServidor(true)});
    }
    if (Campo(nota_, "NTFI_DTA_SAIDA").IsNull()) {
      Altera("NTFI_DTA_SAIDA", platform::db::Timestamp{consultas_.DataServidor(true)});
    }
  }

  void Emitente() {
    const Registro& c = d_.conf;
    nfe_.emit.CRT = regimeSimples_ ? crtSimplesNacional : crtRegimeNormal;
    nfe_.emit.CNPJCPF = Digitos(Texto(c, "CNFE_CNPJ"));
    nfe_.emit.IE = Digitos(Texto(c, "CNFE_IE"));
    nfe_.emit.xNome = Texto(c, "CNFE_RAZAO_SOCIAL");
    nfe_.emit.xFant = Texto(c, "CNFE_NOME_FANTASIA");
    auto& e = nfe_.emit.enderEmit;
    e.fone = Texto(c, "CNFE_TELEFONE");
    // The digits are wrapped in a one-column row so that InteiroOu can parse them. "01234-567"
    // becomes "01234567" and then 1234567, and a blank code gives 0.
    e.CEP = static_cast<int>(InteiroOu({{"CEP", Value(Digitos(Texto(c, "CNFE_CEP")))}}, "CEP", 0));
    e.xLgr = Texto(c, "CNFE_ENDERECO");
    e.nro = Texto(c, "CNFE_ENDERECO_NRO");
    e.xCpl = Texto(c, "CNFE_ENDERECO_COMPL");
    e.xBairro = Texto(c, "CNFE_BAIRRO");
    // Raw counts units of 1/kScale, so the division gives the plain whole code. A missing code
    // reads as 0.
    e.cMun = static_cast<int>(Truncar(Valor(c, "CIDADE_CODIGO"), 0).Raw() / Currency::kScale);
    e.xMun = Texto(c, "CIDADE");
    e.UF = Texto(c, "UF");
    // A settings row without a country keeps the component's default (Brazil).
    const int pais = static_cast<int>(Truncar(Valor(c, "PAIS_CODIGO"), 0).Raw() / Currency::kScale);
    if (pais != 0) e.cPais = pais;
    if (!Texto(c, "PAIS").empty()) e.xPais = Texto(c, "PAIS");
  }

  void Destinatario() {
    const Registro& m = d_.destinatario;
    // Leaving here keeps the whole recipient group untouched. It also skips the city and country
    // codes below, which throw when they are blank.
    if (v_.destinatarioSoComDocumento && Digitos(Texto(nota_, "NTFI_DEST_CNPJ")).empty()) return;
    const std::string tpIE = Texto(m, "CLIE_TP_IE");
    // A blank or unknown indicator counts as "1", and that value also lets the state registration
    // through below, whatever the kind of document.
    const std::string indIE = tpIE == "1" || tpIE == "2" || tpIE == "9" ? tpIE : "1";
    auto& dest = nfe_.dest;
    dest.indIEDest = Codigo(StrToindIEDest, indIE);
    dest.CNPJCPF = Digitos(Texto(nota_, "NTFI_DEST_CNPJ"));
    dest.xNome = Texto(nota_, "NTFI_DEST_NOME");
    if (CNPJValido(dest.CNPJCPF) || indIE == "1") dest.IE = Digitos(Texto(nota_, "NTFI_DEST_IE"));
    auto& e = dest.enderDest;
    e.xLgr = PrimeirosCaracteres(Texto(nota_, "NTFI_DEST_ENDERECO"), 60);
    e.nro = ".";
    e.xCpl.clear();
    e.CEP = static_cast<int>(InteiroOu({{"CEP", Value(Digitos(Texto(nota_, "NTFI_DEST_CEP")))}}, "CEP", 0));
    e.xBairro = Texto(nota_, "NTFI_DEST_BAIRRO");
    // The city and country codes are read strictly, so a blank one stops the preparation with a
    // message naming its column. The postal code above may be blank.
    e.cMun = static_cast<int>(Inteiro(nota_, "NTFI_DEST_MUNICIPIO_CODIGO"));
    e.xMun = Texto(nota_, "NTFI_DEST_MUNICIPIO");
    e.UF = Texto(nota_, "NTFI_DEST_UF");
    e.cPais = static_cast<int>(Inteiro(nota_, "NTFI_DEST_PAIS_CODIGO"));
    e.xPais = Texto(nota_, "NTFI_DEST_PAIS");
    e.fone = Texto(nota_, "NTFI_DEST_FONE");
  }

  void Transporte() {
    auto& t = nfe_.transp;
    t.transporta.CNPJCPF = platform::TrimSpaceCopy(Texto(nota_, "NTFI_TRAN_CNPJ"));
    t.transporta.xNome = Texto(nota_, "NTFI_TRAN_NOME");
    t.transporta.IE = Texto(nota_, "NTFI_TRAN_IE");
    t.transporta.xEnder = Texto(nota_, "NTFI_TRAN_ENDERECO");
    t.transporta.xMun = Texto(nota_, "NTFI_TRAN_MUNICIPIO");
    t.transporta.UF = Texto(nota_, "NTFI_TRAN_UF");
    // The vehicle group depends on the plate: without one, its state is not copied either.
    if (!Texto(nota_, "NTFI_TRAN_VEIC_PLACA").empty()) {
      t.veicTransp.placa = Texto(nota_, "NTFI_TRAN_VEIC_PLACA");
      t.veicTransp.UF = Texto(nota_, "NTFI_TRAN_VEIC_UF");
      t.veicTransp.RNTC.clear();
    }
    // The count of volumes is whole, rounded half away from zero; whether
    // there are any is the caller's rule: the rounded count, or the recorded
    // quantity's own say (a fraction of one volume without weight is then no
    // volume).
    const Currency quantidadeGravada = Valor(nota_, "NTFI_TRAN_QUANTIDADE");
    const int64_t quantidade = Truncar(quantidadeGravada, 0).Raw() / Currency::kScale;
    const Currency pesoBruto = Valor(nota_, "NTFI_TRAN_PESO_BRUTO");
    // With 0.6 recorded the count rounds to 1: the rounded rule sees a volume, the other does not,
    // as 0.6 is below 1. A positive gross weight adds the volume group under both rules, here with
    // qVol 1.
    const bool haVolumes = v_.volumesArredondados ? quantidade >= 1 : quantidadeGravada >= Currency::Units(1);
    if (haVolumes || pesoBruto.IsPositive()) {
      auto& vol = t.vol.Add();
      vol.qVol = quantidade;
      vol.esp = Texto(nota_, "NTFI_TRAN_ESPECIE");
      vol.marca = Texto(nota_, "NTFI_TRAN_MARCA");
      vol.nVol = Texto(nota_, "NTFI_TRAN_NUMERACAO");
      vol.pesoB = pesoBruto;
      vol.pesoL = Valor(nota_, "NTFI_TRAN_PESO_LIQUIDO");
    }
    const std::string modalidade = Texto(nota_, "NTFI_MODALIDADE_FRETE");
    // One digit from 0 to 4 passes; a blank, a longer text or another character becomes "9".
    t.modFrete = Codigo(StrToModalidadeFrete,
                        modalidade.size() == 1 && modalidade[0] >= '0' && modalidade[0] <= '4' ? modalidade : "9");
  }

  void Identificacao() {
    auto& ide = nfe_.ide;
    ide.serie = static_cast<int>(InteiroOu(nota_, "NTFI_SERIE_NOTA", 0));
    ide.nNF = static_cast<int>(InteiroOu(nota_, "NTFI_NUMERO_NOTA", 0));
    for (const std::string& cnpj : d_.autorizados) nfe_.autXML.Add().CNPJCPF = cnpj;
    const int64_t origem = InteiroOu(nota_, "NTFI_ORIGEM_NOTA", 0);
    // The numeric code comes from one of three sources: the note number itself, the row's NTFI_ID
    // for notes of origin 2 under the typed-note rules, or otherwise the order number. The last
    // two go through GerarcNF together with the origin.
    const int64_t cNF = v_.cNFDoNumero                             ? ide.nNF
                        : origem == 2 && v_.regrasNotaDigitada ? GerarcNF(2, InteiroOu(nota_, "NTFI_ID", 0))
                                                               : GerarcNF(static_cast<int>(origem),
                                                                          InteiroOu(nota_, "NTFI_PEDIDO", 0));
    // A code that is not permitted for this number and series is replaced. The replacement leaves
    // a warning in the result and does not stop the preparation.
    const int64_t permitido = CNFSubstituto(cNF, ide.nNF, ide.serie);
    if (permitido != cNF) {
      res_.avisos.push_back("Código numérico " + std::to_string(cNF) + " não permitido; usado " +
                            std::to_string(permitido) + ".");
    }
    ide.cNF = static_cast<int>(permitido);
    const std::string cfop = Texto(nota_, "NTFI_CFOP");
    const std::string natureza = Texto(nota_, "NTFI_NATUREZA");
    ide.natOp = natureza.empty() ? cfop : cfop + " - " + natureza;
    ide.mod = v_.modelo;
    ide.dhEmi = Data(nota_, "NTFI_DTA_EMISSAO");
    ide.dhSaiEnt = Data(nota_, "NTFI_DTA_SAIDA");
    ide.hSaiEnt = ide.dhSaiEnt;
    if (v_.impressaoNfce) ide.tpImp = tiNFCe;
    const int64_t ambiente = InteiroOu(d_.conf, "CNFE_AMBIENTE", 0);
    // A value other than 1 or 2, blank included, leaves the environment as the note object already
    // had it.
    if (ambiente == 1) ide.tpAmb = taProducao;
    if (ambiente == 2) ide.tpAmb = taHomologacao;

    const std::string tipo = Texto(nota_, "NTFI_TIPO_NOTA");
    if (origem == 2 && v_.regrasNotaDigitada) {
      ide.tpNF = tipo == "E" ? tnEntrada : tnSaida;
      const std::string destino = Digitos(Texto(nota_, "NTFI_DEST_CNPJ"));
      // Comparing digits makes punctuation irrelevant. A note addressed to the issuer itself is an
      // entry, whatever its recorded type says.
      if (!destino.empty() && destino == Digitos(Texto(d_.conf, "CNFE_CNPJ"))) ide.tpNF = tnEntrada;
    } else {
      size_t usado = 0;
      long numero = 0;
      bool inteiro = false;
      try {
        // A whole number decides the direction: "5102" is an exit and "1102" an entry. "5.102"
        // stops after one character, so it does not count as whole and the note type decides
        // instead, with S and D as exits. A text that stol rejects takes the same path.
        numero = std::stol(cfop, &usado);
        inteiro = usado == cfop.size();
      } catch (const std::exception&) {
      }
      if (inteiro) {
        ide.tpNF = numero >= 5000 ? tnSaida : tnEntrada;
      } else {
        ide.tpNF = tipo == "S" || tipo == "D" ? tnSaida : tnEntrada;
      }
    }
    ide.cUF = static_cast<int>(Truncar(Valor(d_.conf, "UF_CODIGO"), 0).Raw() / Currency::kScale);
    ide.cMunFG = nfe_.emit.enderEmit.cMun;
    const std::string destino = Texto(d_.destinatario, "OPFT_DESTINO");
    // A destination other than 1, 2 or 3 counts as 1, while the export group below is filled for 3
    // alone.
    ide.idDest = Codigo(StrToDestinoOperacao, destino == "1" || destino == "2" || destino == "3" ? destino : "1");
    if (destino == "3") {
      nfe_.exporta.UFEmbarq = Texto(nota_, "NTFI_EXPORTA_UF_EMBARQUE");
      nfe_.exporta.xLocEmbarq = Texto(nota_, "NTFI_EXPORTA_CIDADE_EMBARQUE");
      nfe_.exporta.UFSaidaPais = Texto(nota_, "NTFI_EXPORTA_UF_SAIDA_PAIS");
      nfe_.exporta.xLocExporta = Texto(nota_, "NTFI_EXPORTA_LOC_EXPORTA");
      nfe_.exporta.xLocDespacho = Texto(nota_, "NTFI_EXPORTA_LOC_DESPACHO");
    }
    ide.tpEmis = d_.formaEmissao;
    // The start and the reason of the contingency are stated only when the emission is not the
    // normal one. NFC-e keeps them in settings columns of its own.
    if (ide.tpEmis != FormaEmissaoNormal()) {
      ide.dhCont = Data(d_.conf, v_.contingenciaNfce ? "CNFE_NFCE_DATA_INICIO_CONTI" : "CNFE_DATA_INICIO_CONTINGENCIA");
      ide.xJust = platform::TrimSpaceCopy(Texto(d_.conf, v_.contingenciaNfce ? "CNFE_NFCE_MOTIVO_CONTI" : "CNFE_MOTIVO_CONTINGENCIA"));
    }
    // A company is known by the 14 digits of its CNPJ, however the note stores
    // them (with punctuation or blanks the stored text is longer); the 11
    // digits of a CPF are a person even when their punctuation makes the
    // stored text 14 characters long.
    const size_t digitosDestino = Digitos(Texto(nota_, "NTFI_DEST_CNPJ")).size();
    const bool juridica =
        digitosDestino == 14 || (digitosDestino != 11 && Texto(d_.destinatario, "CLIE_TIPO_PESSOA") == "J");
    // An 11-digit document makes a final consumer. A 14-digit one does so only when CLIE_TP_IE is
    // "9". With no document, the person type in the recipient's row decides whether it is a
    // company.
    ide.indFinal = !juridica || Texto(d_.destinatario, "CLIE_TP_IE") == "9" ? cfConsumidorFinal : cfNao;
    ide.indPres = pcPresencial;
    ide.procEmi = peAplicativoContribuinte;
    ide.verProc = v_.verProc;
  }

  void Finalidade() {
    auto& ide = nfe_.ide;
    if (Texto(nota_, "NTFI_TIPO_NOTA") == "D") {
      ide.finNFe = fnDevolucao;
      // A return refers to the returned note by its access key and leaves at once, so the rural
      // producer reference below is never added to it.
      ide.NFref.Add().refNFe = Texto(nota_, "NTFI_DEVOLUCAO_CHAVE_ACESSO_NFE");
      return;
    }
    ide.finNFe = fnNormal;
    // A fixed-width state column emptied by a form reads back as blanks.
    if (!platform::TrimSpaceCopy(Texto(nota_, "NTFI_PRODUTOR_UF")).empty()) {
      auto& ref = ide.NFref.Add().refNFP;
      // Once the producer's state is filled its code is required: a code without digits throws.
      // The message then says "UF", the name given to the one-column row here.
      ref.cUF = static_cast<int>(Inteiro({{"UF", Value(Digitos(Texto(nota_, "NTFI_PRODUTOR_UF_CODIGO")))}}, "UF"));
      ref.AAMM = platform::FormatDateTime("yymm", Data(nota_, "NTFI_PRODUTOR_DATA_NOTA"));
      ref.CNPJCPF = Digitos(Texto(nota_, "NTFI_DEST_CNPJ"));
      ref.IE = Digitos(Texto(nota_, "NTFI_DEST_IE"));
      ref.mod = Digitos(Texto(nota_, "NTFI_PRODUTOR_MODELO_NOTA"));
      ref.serie = static_cast<int>(InteiroOu(nota_, "NTFI_PRODUTOR_SERIE_NOTA", 0));
      ref.nNF = static_cast<int>(InteiroOu(nota_, "NTFI_PRODUTOR_NUMERO_NOTA", 0));
    }
  }

  void Pagamentos() {
    auto& ide = nfe_.ide;
    // In layout 4.00 a return gets one payment with code 90, without amount or instalments.
    // somaParcelas_ stays zero, so Cobranca adds no invoice. In the older layout a return follows
    // the instalment rules below.
    if (v_.versao400 && ide.finNFe == fnDevolucao) {
      nfe_.pag.Add().tPag = FormaPagamento("90");
      return;
    }
    // No instalments means payment at sight. Layout 4.00 also needs a payment entry, which carries
    // the full value of the note under code 01.
    if (d_.parcelas.empty()) {
      ide.indPag = ipVista;
      if (v_.versao400) {
        auto& p = nfe_.pag.Add();
        p.tPag = FormaPagamento("01");
        p.vPag = Valor(nota_, "NTFI_VALOR_NOTA");
      }
      return;
    }
    // The instalments only open this path; the payments themselves come from the settlements of
    // the order. Other origins use the instalments of the note.
    if (v_.pagamentosDoPedido && InteiroOu(nota_, "NTFI_ORIGEM_NOTA", 0) == 0) {
      PagamentosDoPedido();
      return;
    }
    ide.indPag = ipPrazo;
    for (const Registro& parcela : d_.parcelas) {
      const Currency valor = Valor(parcela, "NFAC_VALOR");
      // The sum is what later tells Cobranca that there is something to bill. Each instalment
      // yields a payment and a duplicate of the same amount.
      somaParcelas_ += valor;
      auto& p = nfe_.pag.Add();
      p.tPag = FormaPagamento("99");
      p.xPag = v_.xPagParcela;
      p.vPag = valor;
      auto& dup = nfe_.cobr.dup.Add();
      dup.nDup = Texto(parcela, "NFAC_NUMERO");
      dup.dVenc = Data(parcela, "NFAC_DTA_VCTO");
      if (dup.dVenc == 0 && v_.vencimentoZeroHoje) dup.dVenc = consultas_.DataServidor(false);
      dup.vDup = valor;
    }
  }

  void PagamentosDoPedido() {
    int contador = 0;
    for (const Registro& acerto : d_.acertosPedido) {
      ++contador;
      const Currency valor = Valor(acerto, "ACPF_VALOR_DOC");
      somaParcelas_ += valor;
      auto& p = nfe_.pag.Add();
      std::string tPag = "01";
      // The stored type is not the payment code: 3 and 4, for example, map crosswise to 04 and 03.
      // A type not listed, blank included, keeps "01".
      switch (InteiroOu(acerto, "ACPF_GENE_ID_TIPO_PGTO", 0)) {
        case 2: case 10: tPag = "02"; break;
        case 3: tPag = "04"; p.tpIntegra = tinNaoIntegrado; break;
        case 4: tPag = "03"; p.tpIntegra = tinNaoIntegrado; break;
        case 5: tPag = "05"; break;
        case 6: case 7: tPag = "14"; break;
        case 8: tPag = "99"; p.xPag = "Pagamento a prazo - Cupom Fiscal"; break;
        case 9: tPag = "99"; p.xPag = "Pagamento a prazo - Nota Fiscal"; break;
        default: break;
      }
      p.tPag = FormaPagamento(tPag);
      p.vPag = valor;
      auto& dup = nfe_.cobr.dup.Add();
      char numero[16];
      // Duplicates are numbered by position with at least three digits: 001, 002 and so on.
      std::snprintf(numero, sizeof numero, "%03d", contador);
      dup.nDup = numero;
      dup.dVenc = Data(acerto, "ACPF_DTA_VCTO");
      // A missing due date takes the server's date here in any case, while the instalments of the
      // note do so only under vencimentoZeroHoje.
      if (dup.dVenc == 0) dup.dVenc = consultas_.DataServidor(false);
      dup.vDup = valor;
    }
  }

  void Itens() {
    const int64_t origemNota = InteiroOu(nota_, "NTFI_ORIGEM_NOTA", 0);
    int contador = 1;
    for (const Registro& i : d_.itens) {
      auto& det = nfe_.det.Add();
      auto& p = det.prod;
      p.nItem = contador++;
      p.cProd = Texto(i, "NTIT_PROD_CODIGO");
      p.xProd = Texto(i, "NTIT_PROD_DESCRICAO");
      p.setCFOP(Texto(i, "NTIT_PROD_CFOP"));
      const std::string barras = Texto(i, "NTIT_PROD_COD_BARRAS");
      // The lookup runs only for a code that passes validation. An invalid or internal code is not
      // sent as a GTIN: layout 4.00 states "SEM GTIN" and the older one leaves the field empty.
      const bool gtin = ValidarCodBarras(barras) && !consultas_.CodigoBarrasInterno(barras);
      p.cEAN = gtin ? barras : (v_.versao400 ? "SEM GTIN" : "");
      p.cEANTrib = p.cEAN;
      p.uCom = platform::TrimSpaceCopy(Texto(i, "NTIT_PROD_UNIDADE"));
      p.uTrib = p.uCom;
      const Currency quantidade = Valor(i, "NTIT_QTDE");
      const Currency unitario = Valor(i, "NTIT_VALOR_UNITARIO");
      // The two branches differ in what they cut: this one works on the recorded doubles, the
      // other on amounts already held in the decimals of Currency, so the last digit may differ.
      // In both, origin 2 multiplies quantity by unit price and other origins take the recorded
      // total.
      if (v_.truncaNumeroGravado) {
        const double q = Numero(i, "NTIT_QTDE");
        p.vProd = TruncarNumero(origemNota == 2 ? q * Numero(i, "NTIT_VALOR_UNITARIO") : Numero(i, "NTIT_VALOR_TOTAL"), 2);
        p.qCom = TruncarNumero(q, v_.decimaisQCom);
        p.vUnCom = TruncarNumero(Numero(i, "NTIT_VALOR_UNITARIO"), v_.decimaisVUn).ToDouble();
        p.qTrib = TruncarNumero(q, 3);
      } else {
        p.vProd = Truncar(origemNota == 2 ? Multiplicar(quantidade, unitario) : Valor(i, "NTIT_VALOR_TOTAL"), 2);
        p.qCom = Truncar(quantidade, v_.decimaisQCom);
        p.vUnCom = Truncar(unitario, v_.decimaisVUn).ToDouble();
        p.qTrib = Truncar(quantidade, 3);
      }
      p.vUnTrib = p.vUnCom;
      p.vDesc = Valor(i, "NTIT_VALOR_DESCONTO");
      p.NCM = platform::TrimSpaceCopy(Texto(i, "NTIT_PROD_NCM"));
      p.indEscala = ieNenhum;
      const std::string cest = platform::TrimSpaceCopy(Texto(i, "NTIT_PROD_CEST"));
      if (!cest.empty()) {
        char texto[32];
        // The precision pads with zeros to seven digits, so a code that lost its leading zero,
        // such as 123400, becomes "0123400". A CEST that is not a whole number throws.
        std::snprintf(texto, sizeof texto, "%.7lld", static_cast<long long>(Inteiro(i, "NTIT_PROD_CEST")));
        p.CEST = texto;
      }
      p.EXTIPI.clear();
      p.vFrete = Valor(i, "NTIT_VALOR_FRETE");
      p.vSeg = Valor(i, "NTIT_VALOR_SEGURO");
      p.vOutro = Valor(i, "NTFI_VALOR_OUTROS");
      p.indTot = itSomaTotalNFe;
      const std::string origem = Texto(i, "NTIT_PROD_ORIGEM");
      // The upper limit comes from the variant. With origemMaxima 2, as in NFC-e, "0" to "2" pass,
      // and "3" leaves the origin as the note object had it.
      if (origem.size() == 1 && origem[0] >= '0' && origem[0] <= '0' + v_.origemMaxima) {
        det.imposto.ICMS.orig = Codigo(StrToOrig, origem);
      }
      // Approximate taxes of the item from its NCM's rate.
      const auto aliquota = consultas_.AliquotaNcm(p.NCM);
      textoAliquota_ = aliquota.value_or("");
      // No rate for the NCM means no approximate tax. Where either separator is accepted, a comma
      // in the text decides: "4,20" is read with the comma and "4.20" with the point. Otherwise
      // the variant's separator applies.
      const Currency taxa = !aliquota                     ? Currency()
                            : v_.aliquotaQualquerSeparador ? LerAliquota(*aliquota, aliquota->find(',') ==
                                                                                            std::string::npos
                                                                                        ? '.'
                                                                                        : ',')
                                                           : LerAliquota(*aliquota, v_.separadorDecimal);
      const Currency tributos = aliquota ? CalculaTransparencia(taxa, Valor(i, "NTIT_VALOR_TOTAL"))
                                         : Currency();
      // The sum takes the value already cut to whole units, so the note's total equals the sum of
      // its items. Two items of 1.4 count as 1 + 1 = 2, where rounding their sum of 2.8 would give
      // 3.
      det.imposto.vTotTrib = Truncar(tributos, 0);
      somaTributos_ += det.imposto.vTotTrib;

      if (regimeSimples_) {
        ImpostosSimples(i, det);
      } else {
        ImpostosRegimeNormal(i, det);
      }
    }
  }

  void ImpostosRegimeNormal(const Registro& i, TDetCollectionItem& det) {
    if (v_.beneficios) {
      det.prod.cBenef = Texto(i, "NTIT_BENEF");
      const std::string descricao = Texto(i, "NTIT_BENEF_DESCRICAO_NFA");
      // A benefit shared by several items is collected once. The comma closes each description and
      // is what InformacaoAdicional splits on.
      if (!descricao.empty() && textoBeneficios_.find(descricao) == std::string::npos) {
        textoBeneficios_ += descricao + ",";
      }
    }
    auto& icms = det.imposto.ICMS;
    const std::string cst = Texto(i, "NTIT_PROD_CST_ICMS");
    static const std::set<std::string> kCsts = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"};
    // "0" is accepted as "00", and a code outside the set leaves the CST empty.
    icms.CST = cst == "0" || cst == "00" ? cst00 : (Contem(kCsts, cst) ? Codigo(StrToCSTICMS, cst) : cstVazio);
    const Currency base = Valor(i, "NTIT_BASE_ICMS");
    const Currency aliquota = Valor(i, "NTIT_PROD_ALIQ_ICMS");
    const Currency valor = Valor(i, "NTIT_VALOR_ICMS");
    const Currency baseSt = Valor(i, "NTIT_BASE_ICMS_SUB");
    const Currency valorSt = Valor(i, "NTIT_VALOR_ICMS_SUB");
    icms.pICMSST = icms.pMVAST = icms.pRedBCST = Currency();
    // The amounts come from the item row and are not recalculated. Only CST 20 looks up a base
    // reduction, by product and company, which requires a numeric product code. CST 40, 41 and 51
    // get no base, rate or tax.
    if (cst == "20") {
      icms.modBC = dbiMargemValorAgregado;
      icms.pRedBC = consultas_.ReducaoBaseCalculo(Inteiro(i, "NTIT_PROD_CODIGO"), InteiroOu(i, "NTIT_NTFI_EMPR_ID", 0));
      icms.vBC = base;
      icms.pICMS = aliquota;
      icms.vICMS = valor;
      icms.vBCST = baseSt;
      icms.vICMSST = valorSt;
    } else if (cst == "40" || cst == "41") {
      icms.modBC = dbiMargemValorAgregado;
    } else if (cst == "51") {
      icms.modBC = dbiValorOperacao;
    } else {
      icms.modBC = dbiValorOperacao;
      icms.vBC = base;
      icms.pICMS = aliquota;
      icms.vICMS = valor;
      icms.vBCST = baseSt;
      icms.vICMSST = valorSt;
    }
    // The base of the destination state decides for the whole group: when it is zero or missing,
    // none of these fields is touched.
    if (!Valor(i, "NTIT_VBCUFDEST").IsZero()) {
      auto& u = det.imposto.ICMSUFDest;
      u.vBCUFDest = Valor(i, "NTIT_VBCUFDEST");
      u.vBCFCPUFDest = Valor(i, "NTIT_VBCFCPUFDEST");
      u.pFCPUFDest = Valor(i, "NTIT_PFCPUFDEST");
      u.pICMSUFDest = Valor(i, "NTIT_PICMSUFDEST");
      u.pICMSInter = Valor(i, "NTIT_PICMSINTER");
      u.pICMSInterPart = Valor(i, "NTIT_PICMSINTERPART");
      u.vFCPUFDest = Valor(i, "NTIT_VFCPUFDEST");
      u.vICMSUFDest = Valor(i, "NTIT_VICMSUFDEST");
      u.vICMSUFRemet = Valor(i, "NTIT_VICMSUFREMET");
    }
  }

  void ImpostosSimples(const Registro& i, TDetCollectionItem& det) {
    auto& ipi = det.imposto.IPI;
    // The IPI is stated only for a positive amount, with the item's total as its base and an
    // unknown CST replaced by "00". Otherwise the group gets a fixed CST and zeros.
    if (Valor(i, "NTIT_VALOR_IPI").IsPositive()) {
      static const std::set<std::string> kIpi = {"00", "01", "02", "03", "04", "05", "49",
                                                 "50", "51", "52", "53", "54", "55", "99"};
      const std::string cst = Texto(i, "NTIT_PROD_CST_IPI");
      ipi.CST = Codigo(StrToCSTIPI, Contem(kIpi, cst) ? cst : "00");
      ipi.pIPI = Valor(i, "NTIT_PROD_ALIQ_IPI");
      ipi.vBC = Valor(i, "NTIT_VALOR_TOTAL");
      ipi.vIPI = Valor(i, "NTIT_VALOR_IPI");
    } else {
      ipi.CST = ipi01;
      ipi.vBC = ipi.pIPI = ipi.vIPI = Currency();
    }
    static const std::set<std::string> kPisCofins = {"01", "02", "03", "04", "06", "07", "08", "09", "49", "50", "51",
                                                     "52", "53", "54", "55", "56", "60", "61", "62", "63", "64", "65",
                                                     "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
    const std::string pis = Texto(i, "NTIT_PROD_CST_PIS");
    const std::string cofins = Texto(i, "NTIT_PROD_CST_COFINS");
    // An unknown code falls back to "01". For PIS and COFINS only the CST is set in this mapping.
    det.imposto.PIS.CST = Codigo(StrToCSTPIS, Contem(kPisCofins, pis) ? pis : "01");
    det.imposto.COFINS.CST = Codigo(StrToCSTCOFINS, Contem(kPisCofins, cofins) ? cofins : "01");
    static const std::set<std::string> kCsosn = {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
    auto& icms = det.imposto.ICMS;
    // The column is the one that holds the CST in the normal regime, so the issuer's regime
    // decides how it is read. "102" is valid here, while "00" gives an empty CSOSN.
    const std::string csosn = Texto(i, "NTIT_PROD_CST_ICMS");
    icms.CSOSN = Contem(kCsosn, csosn) ? Codigo(StrToCSOSNIcms, csosn) : csosnVazio;
    icms.vBC = Valor(i, "NTIT_BASE_ICMS");
    icms.pICMS = Valor(i, "NTIT_PROD_ALIQ_ICMS");
    icms.vICMS = Valor(i, "NTIT_VALOR_ICMS");
    icms.vBCST = Valor(i, "NTIT_BASE_ICMS_SUB");
    icms.vICMSST = Valor(i, "NTIT_VALOR_ICMS_SUB");
    icms.pRedBC = icms.pMVAST = icms.pRedBCST = icms.pICMSST = Currency();
  }

  void Cobranca() {
    // somaParcelas_ is zero for a payment at sight and for a 4.00 return, so those notes carry no
    // invoice.
    if (!v_.versao400 || somaParcelas_.IsZero()) return;
    auto& fat = nfe_.cobr.fat;
    const Currency produtos = Valor(nota_, "NTFI_VALOR_PRODUTOS");
    const Currency desconto = Valor(nota_, "NTFI_VALOR_DESCONTO");
    const Currency frete = Valor(nota_, "NTFI_VALOR_FRETE");
    fat.nFat = "001";
    fat.vOrig = produtos + frete;
    fat.vDesc = desconto;
    // With products 100, discount 10 and freight 5, vOrig is 105 and vLiq is 95, so vLiq equals
    // vOrig less vDesc.
    fat.vLiq = produtos - desconto + frete;
  }

  // The totals are copied from the note row and are not added up from the items. The exceptions
  // are the import tax, fixed at zero, and the approximate tax, summed in Itens.
  void Totais() {
    auto& t = nfe_.total.ICMSTot;
    t.vBC = Valor(nota_, "NTFI_BASE_ICMS");
    t.vICMS = Valor(nota_, "NTFI_VALOR_ICMS");
    t.vBCST = Valor(nota_, "NTFI_BASE_ICMS_SUB");
    t.vST = Valor(nota_, "NTFI_VALOR_ICMS_SUB");
    t.vProd = Valor(nota_, "NTFI_VALOR_PRODUTOS");
    t.vFrete = Valor(nota_, "NTFI_VALOR_FRETE");
    t.vSeg = Valor(nota_, "NTFI_VALOR_SEGURO");
    t.vDesc = Valor(nota_, "NTFI_VALOR_DESCONTO");
    t.vOutro = Valor(nota_, "NTFI_VALOR_OUTROS");
    t.vII = Currency();
    t.vIPI = Valor(nota_, "NTFI_VALOR_IPI");
    t.vNF = Valor(nota_, "NTFI_VALOR_NOTA");
    t.vFCPUFDest = Valor(nota_, "NTFI_VFCPUFDEST");
    t.vICMSUFDest = Valor(nota_, "NTFI_VICMSUFDEST");
    t.vICMSUFRemet = Valor(nota_, "NTFI_VICMSUFREMET");
    t.vTotTrib = Truncar(somaTributos_, 0);
  }

  void InformacaoAdicional() {
    std::string informacao = Texto(nota_, "NTFI_INFORMACAO_COMPL");
    const std::string original = informacao;
    // The benefit descriptions join what the user typed instead of
    // replacing it, so an edited text survives a second preparation.
    if (v_.beneficios && !regimeSimples_) {
      // The complementary-information dialog stores the text in capitals,
      // without accents and quotes: a description it kept is found in that
      // same form and not added again.
      const std::string guardada = shared::InformacaoComplementarNormalizada(informacao);
      std::string falta;
      // For "A,B," the pieces start at 0 and 2, and the next start, 4, is the size, which ends the
      // loop. A description that itself contains a comma is compared piece by piece.
      for (size_t inicio = 0; inicio < textoBeneficios_.size();) {
        const size_t fim = textoBeneficios_.find(',', inicio);
        const std::string descricao = textoBeneficios_.substr(inicio, fim - inicio);
        if (guardada.find(shared::InformacaoComplementarNormalizada(descricao)) == std::string::npos) {
          falta += descricao + ",";
        }
        inicio = fim == std::string::npos ? textoBeneficios_.size() : fim + 1;
      }
      if (!falta.empty()) informacao = informacao.empty() ? falta : informacao + "\r" + falta;
    }
    const Currency total = nfe_.total.ICMSTot.vTotTrib;
    // A note prepared again after its items changed states the tax of its
    // current items: the sentence a former preparation wrote gives way.
    if (v_.alteraNota) RetiraFraseTributos(informacao);
    // The sentence is added only when none is left. One may remain when the note may not be
    // altered, or when the user typed this opening without the closing "Fonte: IBPT".
    if (total.IsPositive() && AchaSemCaixa(informacao, "Valor aproximado tributos") == std::string::npos) {
      // The result looks like "Valor aproximado tributos R$12,00 (4,20%) Fonte: IBPT". Its
      // beginning and end must stay equal to the constants in RetiraFraseTributos, or the next
      // preparation would not find the old sentence.
      informacao += "\rValor aproximado tributos R$" + FormatarValor(total, 2, v_.separadorDecimal) + " (" +
                    textoAliquota_ + "%) Fonte: IBPT";
    }
    // Altera may throw when the note is not being edited, so it is called only when the text
    // really changed.
    if (informacao != original) Altera("NTFI_INFORMACAO_COMPL", informacao);
    if (!informacao.empty()) nfe_.infAdic.infCpl = informacao;
    const std::string fisco = GetNfeInfoFiscal(Texto(nota_, "NTFI_INFORMACAO_FISCAL"));
    if (!fisco.empty()) nfe_.infAdic.infAdFisco = fisco;
  }

  TNFe& nfe_;
  const DadosNota& d_;
  const Variante& v_;
  ConsultasMapeamento& consultas_;
  Resultado& res_;
  // A copy, so that values set through Altera are seen by the later steps while the caller's row
  // stays as it was.
  Registro nota_;
  bool regimeSimples_ = false;
  Currency somaParcelas_;
  Currency somaTributos_;
  std::string textoAliquota_;
  std::string textoBeneficios_;
};

}  // namespace

// Does not let a std::exception out: the result tells success or failure. On failure `nfe` may be
// partly filled and is not restored, so it should not be used.
Resultado PreencherNota(TNFe& nfe, const DadosNota& dados, const Variante& variante,
                        ConsultasMapeamento& consultas) {
  Resultado resultado;
  try {
    Preenchimento p(nfe, dados, variante, consultas, resultado);
    resultado.ok = p.Executar();
  } catch (const std::exception& e) {
    resultado.ok = false;
    // Changes from a preparation that broke off are dropped so that the caller does not save half
    // of them. Warnings collected before the failure stay.
    resultado.alteracoes.clear();
    resultado.erro = std::string(kPreparacaoFalhou) + e.what();
  }
  return resultado;
}

}  // namespace nfe::mapeamento
