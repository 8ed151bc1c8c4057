/*
 * Prepares what a fiscal note's report prints, namely figures, product lines, notes and document
 * numbers, and works out the folder and name of its PDF. Figures go through one formatter, driven
 * by a count of places or by a mask as CasasDecimais.Formato says. PathPDF can pass its folder
 * through PastaPDF, which in the DANFE report consults the attached component's notes and folder
 * settings. Report and component point at each other, and SetFiscalNFe keeps both pointers in
 * step. The print methods here just throw with the class name, except ImprimirDANFECancelado,
 * which wraps ImprimirDANFE in a flag.
 */
#include "nfe_component/component/dfe_report.h"

#include <algorithm>
#include <cmath>

#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/codes/exceptions.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/component/partes_do_caminho.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"
#include "platform/core/paths.h"
#include "platform/core/runtime_folder.h"

namespace nfe {

namespace {

// Any point in the file part counts, so "nota.1" is taken as having an extension and gets no
// ".pdf" in SetNomeDocumento.
bool TemExtensao(const std::string& caminho) { return ParteArquivo(caminho).find('.') != std::string::npos; }

// Removes one final CR LF pair at most; a lone line feed stays. The size test comes first because
// size() - 2 is unsigned and would wrap around on shorter texts.
std::string RemoverQuebraFinal(std::string texto) {
  if (texto.size() >= 2 && texto.compare(texto.size() - 2, 2, "\r\n") == 0) texto.resize(texto.size() - 2);
  return texto;
}

}  // namespace

namespace {

// `valor` with `casas` decimals, "," as decimal and, when `agrupar`, "." every
// three integer digits.
std::string FormatarNumero(double valor, int casas, bool agrupar) {
  const std::string simples = FormatarDecimal(valor, casas);  // "-1234.50"
  // The sign is set aside so that grouping counts digits alone; left in, "-123456" would come out
  // as "-.123.456".
  const bool negativo = !simples.empty() && simples[0] == '-';
  const std::string corpo = negativo ? simples.substr(1) : simples;
  const size_t ponto = corpo.find('.');
  const std::string inteiro = corpo.substr(0, ponto);
  const std::string fracao = ponto == std::string::npos ? std::string() : corpo.substr(ponto + 1);
  std::string agrupado;
  for (size_t i = 0; i < inteiro.size(); ++i) {
    // A mark goes before a digit when the digits from it to the end are a multiple of three:
    // "1234567" gets marks at i = 1 (six left) and i = 4 (three left), giving "1.234.567". The
    // test on i keeps "123" from starting with a mark.
    if (agrupar && i > 0 && (inteiro.size() - i) % 3 == 0) agrupado += '.';
    agrupado += inteiro[i];
  }
  return (negativo ? "-" : "") + agrupado + (fracao.empty() ? "" : "," + fracao);
}

}  // namespace

std::string FormatarNumeroRelatorio(double valor, int casas) { return FormatarNumero(valor, casas, true); }

// The value is first written with the largest number of places the mask allows, then trimmed. With
// "#,##0.00##", 1234.5 becomes "1.234,5000" and then "1.234,50".
std::string FormatarNumeroMascara(double valor, const std::string& mascara) {
  // Mask as the report masks are written: "," in the integer part asks for
  // the thousands mark; after the point "0" is a place always written and
  // "#" one written only when it is not a trailing zero; "#" alone before
  // the point leaves out the lone zero of a value below one.
  const size_t ponto = mascara.find('.');
  const std::string parteInteira = mascara.substr(0, ponto);
  const std::string parteDecimal = ponto == std::string::npos ? std::string() : mascara.substr(ponto + 1);
  int maximo = 0;
  int minimo = 0;
  // maximo counts the places and minimo ends as the position of the last "0", so in ".0#" they are
  // 2 and 1. Other characters in the decimal part are ignored.
  for (char c : parteDecimal) {
    if (c == '0' || c == '#') ++maximo;
    if (c == '0') minimo = maximo;
  }
  std::string texto = FormatarNumero(valor, maximo, parteInteira.find(',') != std::string::npos);
  if (maximo > minimo) {
    // The comma is sure to be there, since maximo above minimo means at least one decimal place
    // was written.
    const size_t virgula = texto.find(',');
    size_t fim = texto.size();
    while (fim > virgula + 1 + static_cast<size_t>(minimo) && texto[fim - 1] == '0') --fim;
    // When no place is compulsory and all were zeros, the comma goes too: with "0.##", 12 passes
    // from "12,00" to "12".
    if (fim == virgula + 1) fim = virgula;
    texto.resize(fim);
  }
  // With "#.00", 0.5 turns from "0,50" into ",50" and -0.5 into "-,50". A zero under "#.##" has
  // already lost its comma and stays "0", so the result is never blank.
  if (parteInteira.find('0') == std::string::npos) {
    const size_t inicio = texto[0] == '-' ? 1 : 0;
    if (texto.compare(inicio, 2, "0,") == 0) texto.erase(inicio, 1);
  }
  return texto;
}

// ---- TCasasDecimais ----

void TCasasDecimais::SetqCom(int value) { qCom_ = std::clamp(value, 0, 4); }
// Counts out of range move to the nearer limit instead of failing: 12 becomes 10 and -1 becomes 0.
// Unit prices allow more places than the other two.
void TCasasDecimais::SetvUnCom(int value) { vUnCom_ = std::clamp(value, 0, 10); }
void TCasasDecimais::SetAliquota(int value) { aliquota_ = std::clamp(value, 0, 4); }

// ---- TFiscalDFeReport ----

void TFiscalDFeReport::SetNumCopias(int value) {
  // A negative count is ignored and the previous one stays; zero is accepted.
  if (value >= 0) numCopias_ = value;
}

// The path is worked out anew at each call and not stored, so with UsaSeparadorPathPDF on it can
// change with the current note, the date or the folder settings.
std::string TFiscalDFeReport::PathPDF() {
  std::string pasta = Trim(pathPDF_);
  // A blank setting means the "pdf" folder under the runtime folder. The bar is added by hand to
  // match the form SetPathPDF stores.
  if (pasta.empty()) pasta = (platform::PastaExecucao() / "pdf").string() + "/";
  if (UsaSeparadorPathPDF) pasta = ComBarra(PastaPDF(pasta));
  return pasta;
}

// Accepts a folder or a full file path. "/saida/nota.pdf" sets the document name to "nota.pdf" and
// the folder to "/saida/". A last part with a point is read as a file name, even when a folder was
// meant.
void TFiscalDFeReport::SetPathPDF(const std::string& value) {
  std::string novo = Trim(value);
  if (novo == pathPDF_) return;
  if (TemExtensao(novo)) {
    SetNomeDocumento(ParteArquivo(novo));
    novo = PartePasta(novo);
  }
  // An empty value is stored as it is, without a bar, because PathPDF recognises the default
  // folder by that emptiness.
  pathPDF_ = novo.empty() ? novo : ComBarra(novo);
}

// A name that brings a folder also replaces the PDF folder. The field is written directly and not
// through SetPathPDF, which itself calls this method with the bare file part.
void TFiscalDFeReport::SetNomeDocumento(const std::string& value) {
  std::string novo = Trim(value);
  if (novo == nomeDocumento_) return;
  const std::string pasta = PartePasta(novo);
  if (!pasta.empty()) {
    pathPDF_ = ComBarra(pasta);
    novo = ParteArquivo(novo);
  }
  // "nota" is stored as "nota.pdf". An empty name stays empty and does not become just an
  // extension.
  if (!novo.empty() && !TemExtensao(novo)) novo += ".pdf";
  nomeDocumento_ = novo;
}

// Whole quantities lose their decimals unless forced, and this is decided before the mask is
// looked at: 3 prints as "3", while 3.5 with two places prints as "3,50".
std::string TFiscalDFeReport::FormatarQuantidade(double valor, bool forcarDecimais) const {
  if (!forcarDecimais && valor == std::floor(valor)) return FormatarNumeroRelatorio(valor, 0);
  if (CasasDecimais.Formato == tdetMascara) return FormatarNumeroMascara(valor, CasasDecimais.MaskqCom);
  return FormatarNumeroRelatorio(valor, CasasDecimais.qCom());
}

// Unlike quantities, prices have no shortcut for whole values: 10 with two places prints as
// "10,00".
std::string TFiscalDFeReport::FormatarValorUnitario(double valor) const {
  if (CasasDecimais.Formato == tdetMascara) return FormatarNumeroMascara(valor, CasasDecimais.MaskvUnCom);
  return FormatarNumeroRelatorio(valor, CasasDecimais.vUnCom());
}

std::string TFiscalDFeReport::FormatarAliquota(double valor) const {
  if (CasasDecimais.Formato == tdetMascara) return FormatarNumeroMascara(valor, CasasDecimais.MaskAliquota);
  return FormatarNumeroRelatorio(valor, CasasDecimais.Aliquota());
}

// ---- TFiscalDFeDANFeReport ----

TFiscalDFeDANFeReport::~TFiscalDFeDANFeReport() { SetFiscalNFe(nullptr); }

// Keeps the link one to one: a report serves one component and a component has one report. The
// destructor passes null, so that no component is left pointing at a destroyed report.
void TFiscalDFeDANFeReport::SetFiscalNFe(TFiscalNFe* componente) {
  if (componente == fiscalNFe_) return;
  TFiscalNFe* antigo = fiscalNFe_;
  fiscalNFe_ = componente;
  // The old component is cleared only if it still points here; it may have been given another
  // report in the meantime.
  if (antigo != nullptr && antigo->danfe_ == this) antigo->danfe_ = nullptr;
  if (componente != nullptr) {
    // The report that loses its place must forget the component, or it would go on reading notes
    // from one it no longer serves.
    if (componente->danfe_ != nullptr && componente->danfe_ != this) componente->danfe_->fiscalNFe_ = nullptr;
    componente->danfe_ = this;
  }
}

void TFiscalDFeDANFeReport::NaoImplementado(const std::string& nome) const {
  throw EFiscalNFeException(nome + " não implementado em: " + NomeClasse());
}

void TFiscalDFeDANFeReport::ImprimirDANFE(const TNFe*) { NaoImplementado("ImprimirDANFE"); }

// The flag is on just while ImprimirDANFE runs. It is also reset when that throws, as it does in a
// class without its own ImprimirDANFE; otherwise the next ordinary print would come out marked as
// cancelled.
void TFiscalDFeDANFeReport::ImprimirDANFECancelado(const TNFe* nfe) {
  imprimirCancelado_ = true;
  try {
    ImprimirDANFE(nfe);
  } catch (...) {
    imprimirCancelado_ = false;
    throw;
  }
  imprimirCancelado_ = false;
}

void TFiscalDFeDANFeReport::ImprimirDANFEResumido(const TNFe*) { NaoImplementado("ImprimirDANFEResumido"); }
void TFiscalDFeDANFeReport::ImprimirDANFEPDF(const TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TFiscalDFeDANFeReport::ImprimirDANFEPDF(std::string&, const TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TFiscalDFeDANFeReport::ImprimirDANFEResumidoPDF(const TNFe*) { NaoImplementado("ImprimirDANFEResumidoPDF"); }
void TFiscalDFeDANFeReport::ImprimirDANFEResumidoPDF(std::string&, const TNFe*) {
  NaoImplementado("ImprimirDANFEResumidoPDF");
}
void TFiscalDFeDANFeReport::ImprimirEVENTO(const TNFe*) { NaoImplementado("ImprimirEVENTO"); }
void TFiscalDFeDANFeReport::ImprimirEVENTOPDF(const TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TFiscalDFeDANFeReport::ImprimirEVENTOPDF(std::string&, const TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TFiscalDFeDANFeReport::ImprimirINUTILIZACAO(const TNFe*) { NaoImplementado("ImprimirINUTILIZACAO"); }
void TFiscalDFeDANFeReport::ImprimirINUTILIZACAOPDF(const TNFe*) { NaoImplementado("ImprimirINUTILIZACAOPDF"); }
void TFiscalDFeDANFeReport::ImprimirINUTILIZACAOPDF(std::string&, const TNFe*) {
  NaoImplementado("ImprimirINUTILIZACAOPDF");
}

// The mark that stands for a line break inside the texts. The methods that join or split notes ask
// for it here, so they agree on it; a report without a component uses "|".
std::string TFiscalDFeDANFeReport::QuebraLinha() const {
  return fiscalNFe_ != nullptr ? fiscalNFe_->Configuracoes().WebServices().QuebradeLinha() : "|";
}

// Derives the folder from one of the loaded notes. Without a component or notes there is nothing
// to derive from, and the folder comes back unchanged.
std::string TFiscalDFeDANFeReport::PastaPDF(const std::string& pasta) {
  if (fiscalNFe_ == nullptr || fiscalNFe_->NotasFiscais().Count() == 0) return pasta;
  int indice = posicaoNota_;
  // For these two classes the position is taken as counted from one, so 1 becomes index 0; for the
  // others it is used directly.
  if (NomeClasse() == "TFiscalNFeDANFCEFR" || NomeClasse() == "TFiscalNFeDANFEFR") --indice;
  // The early return guarantees at least one note, so the upper limit is never below zero, which
  // std::clamp requires. A position beyond the list falls on the last note.
  indice = std::clamp(indice, 0, fiscalNFe_->NotasFiscais().Count() - 1);
  const TNFe& nfe = fiscalNFe_->NotasFiscais().Items(indice).NFe();
  auto& arquivos = fiscalNFe_->Configuracoes().Arquivos();
  const platform::TDateTime data = arquivos.EmissaoPathNFe() ? nfe.ide.dhEmi : platform::Now();
  std::string modelo;
  // A note whose model is not filled in (0) takes the name of the component's configured model.
  // Other numbers leave the name empty, and with it the literal.
  if (nfe.ide.mod == 55) modelo = "NFe";
  else if (nfe.ide.mod == 65) modelo = "NFCe";
  else if (nfe.ide.mod == 0) modelo = fiscalNFe_->NomeModeloDFe();
  const std::string literal = arquivos.AdicionarLiteral() ? modelo : std::string();
  return arquivos.GetPath(pasta, literal, nfe.emit.CNPJCPF, nfe.emit.IE, data, modelo);
}

std::string TFiscalDFeDANFeReport::SeparadorDetalhamentos() const {
  return QuebraLinhaEmDetalhamentos ? "\r\n" : " - ";
}

// The barcode is used only when it is a real one: blank and "SEM GTIN", the text a note carries
// for a product without a code, fall back to the emitter's own product code.
std::string TFiscalDFeDANFeReport::CodigoProduto(const std::string& cEAN, const std::string& cProd) const {
  const std::string ean = Trim(cEAN);
  if (ImprimeCodigoEan && !ean.empty() && ean != "SEM GTIN") return ean;
  return Trim(cProd);
}

std::string TFiscalDFeDANFeReport::NomeEmitente(const TNFe& nfe) const {
  if (ImprimeNomeFantasia && !nfe.emit.xFant.empty()) return nfe.emit.xFant;
  return nfe.emit.xNome;
}

std::string TFiscalDFeDANFeReport::DescricaoProduto(const std::string& texto1, const std::string& texto2) const {
  std::string saida = Trim(texto1);
  if (!Trim(texto2).empty()) saida += "\r\n" + Trim(texto2);
  return saida;
}

// The taxable quantity gets a second line only when above zero, so a note that leaves it at zero
// prints a single line. ValorUnitario follows the same rule, which keeps the two columns aligned
// when both taxable values are filled in.
std::string TFiscalDFeDANFeReport::QuantidadeProduto(double qCom, double qTrib) const {
  std::string saida = FormatarQuantidade(qCom);
  if (qTrib > 0) saida += "\r\n" + FormatarQuantidade(qTrib);
  return saida;
}

std::string TFiscalDFeDANFeReport::ValorUnitario(double vUnCom, double vUnTrib) const {
  std::string saida = FormatarValorUnitario(vUnCom);
  if (vUnTrib > 0) saida += "\r\n" + FormatarValorUnitario(vUnTrib);
  return saida;
}

// Ends the text with one break mark when other notes will follow it. With the mark "|", "abc\r\n"
// becomes "abc|", and "abc|" is left alone, so no blank line appears; with nothing to follow, no
// mark is added.
std::string TFiscalDFeDANFeReport::InformacoesComplementares(const TNFe& nfe) const {
  std::string texto = RemoverQuebraFinal(nfe.infAdic.infCpl);
  const bool temMais = !nfe.infAdic.infAdFisco.empty() || nfe.infAdic.obsCont.Count() > 0 ||
                       nfe.infAdic.obsFisco.Count() > 0 || nfe.infAdic.procRef.Count() > 0;
  const std::string quebra = QuebraLinha();
  if (temMais && !(texto.size() >= quebra.size() && texto.compare(texto.size() - quebra.size(), quebra.size(), quebra) == 0)) {
    texto += quebra;
  }
  return texto;
}

// The number of digits decides the layout: 14 are punctuated as a CNPJ, so "11222333000181" gives
// " CNPJ: 11.222.333/0001-81", and 11 as a CPF. Any other length is printed under the CPF label
// without punctuation.
std::string TFiscalDFeDANFeReport::Documento(const std::string& cnpjcpf) const {
  const std::string d = SomenteNumeros(cnpjcpf);
  if (d.empty()) return {};
  if (d.size() == 14) {
    return " CNPJ: " + d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" +
           d.substr(12, 2);
  }
  if (d.size() == 11) {
    return " CPF: " + d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
  }
  return " CPF: " + d;
}

// The separator both opens the result and replaces each break mark, so the text can be appended to
// the description: "a|b" becomes " - a - b" when details stay on one line.
std::string TFiscalDFeDANFeReport::InformacoesAdicionaisProduto(const std::string& infAdProd) const {
  if (ExibeInforAdicProduto != infDescricao || infAdProd.empty()) return {};
  std::string texto = infAdProd;
  SubstituirTodos(texto, QuebraLinha(), SeparadorDetalhamentos());
  return SeparadorDetalhamentos() + texto;
}

// One of the two values is enough; the other prints blank. The text is built with ";" in front and
// then every ";" is replaced, so one inside the order number turns into a separator too.
std::string TFiscalDFeDANFeReport::ReferenciaPedido(const std::string& xPed, const std::string& nItemPed) const {
  if (!ImprimeXPedNItemPed || (xPed.empty() && nItemPed.empty())) return {};
  std::string texto = ";N.Pedido = " + xPed + "  N.Item = " + nItemPed;
  SubstituirTodos(texto, ";", SeparadorDetalhamentos());
  return texto;
}

std::string TFiscalDFeDANFeReport::InformacoesFisco(const TNFe& nfe) const { return nfe.infAdic.infAdFisco; }

// Entries are joined by the break mark and closed by a mark and a blank: two entries give "a: x|b:
// y| " with "|" as the mark. The final mark separates them from whatever is printed next.
std::string TFiscalDFeDANFeReport::ObservacoesContribuinte(const TNFe& nfe) const {
  if (!ImprimeInfContr || nfe.infAdic.obsCont.Count() == 0) return {};
  std::string texto;
  for (int i = 0; i < nfe.infAdic.obsCont.Count(); ++i) {
    if (i > 0) texto += QuebraLinha();
    texto += nfe.infAdic.obsCont[i].xCampo + ": " + nfe.infAdic.obsCont[i].xTexto;
  }
  return texto + QuebraLinha() + " ";
}

// Same layout as the taxpayer's entries, but with no switch to hide it: the entries are returned
// whenever there are any.
std::string TFiscalDFeDANFeReport::ObservacoesFisco(const TNFe& nfe) const {
  if (nfe.infAdic.obsFisco.Count() == 0) return {};
  std::string texto;
  for (int i = 0; i < nfe.infAdic.obsFisco.Count(); ++i) {
    if (i > 0) texto += QuebraLinha();
    texto += nfe.infAdic.obsFisco[i].xCampo + ": " + nfe.infAdic.obsFisco[i].xTexto;
  }
  return texto + QuebraLinha() + " ";
}

std::string TFiscalDFeDANFeReport::ProcessosReferenciados(const TNFe& nfe) const {
  if (nfe.infAdic.procRef.Count() == 0) return {};
  std::string texto;
  for (int i = 0; i < nfe.infAdic.procRef.Count(); ++i) {
    if (i > 0) texto += QuebraLinha();
    texto += "PROCESSO OU ATO CONCESSÓRIO Nº: " + nfe.infAdic.procRef[i].nProc +
             " - ORIGEM: " + IndProcToDescricao(nfe.infAdic.procRef[i].indProc);
  }
  return texto + QuebraLinha() + " ";
}

// With the option on, 100 with a discount of 10 prints "90,00"; with it off the discount is
// ignored.
std::string TFiscalDFeDANFeReport::TotalLiquido(double valor, double desconto) const {
  return FormatarNumeroRelatorio(ImprimeTotalLiquido ? valor - desconto : valor, 2);
}

// When the option is off the result is "0,00" and not an empty text.
std::string TFiscalDFeDANFeReport::TotalTributosItem(double vTotTrib) const {
  return FormatarNumeroRelatorio(ExibeTotalTributosItem ? vTotTrib : 0.0, 2);
}

std::string TFiscalDFeDANFeReport::CSTCSOSN(const TNFe& nfe, const TDetCollectionItem& item) const {
  // The code the note's XML carries, chosen as the writer chooses the ICMS
  // group: the CST under the regimes "2" and "3" and for the single-phase
  // CSTs (which Simples Nacional emitters use too), the CSOSN under Simples
  // Nacional ("1") and MEI ("4").
  const TpcnCSTIcms cst = item.imposto.ICMS.CST;
  const bool monofasico = cst == cst02 || cst == cst15 || cst == cst53 || cst == cst61;
  if (monofasico || nfe.emit.CRT == crtSimplesExcessoReceita || nfe.emit.CRT == crtRegimeNormal) {
    return CSTICMSToStr(cst);
  }
  // Every regime value other than the two tested above ends here, unless the CST is one of the
  // four single-phase ones.
  return CSOSNIcmsToStr(item.imposto.ICMS.CSOSN);
}

}  // namespace nfe
