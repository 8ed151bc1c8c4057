// Frame of the NF-e writer: working state, access key, envelope (nfeProc,
// NFe, infNFe), infNFeSupl, signature and protocol, and the field helpers
// every group writer uses.
#include "nfe_component/writer/nfe_w.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "nfe_component/codes/layout_txt_nfe.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/util/chave_acesso.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/util/xml_escape.h"

namespace nfe {

namespace {

// Declared on NFe in every document and once more on nfeProc when there is a protocol, so the NFe
// start tag reads the same inside the wrapper and outside it.
constexpr const char* kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

// "#0.00" with "." whatever the locale: 4.0 -> "4.00", 3.1 -> "3.10".
std::string TextoVersao(double versao) {
  // Rounding to whole hundredths comes first, because a binary double may sit just below the
  // decimal it stands for and cutting it would lose a step. 3.1 becomes 310, then 310 / 100 = 3
  // and 310 % 100 = 10.
  const long long centesimos = std::llround(versao * 100);
  // The sign is taken off before dividing: -0.5 gives -50, whose quotient 0 would lose the minus
  // and whose remainder would be negative.
  const bool negativo = centesimos < 0;
  const long long abs = negativo ? -centesimos : centesimos;
  return std::string(negativo ? "-" : "") + std::to_string(abs / 100) + "." +
         PreencherZeros(abs % 100, 2);
}

}  // namespace

// These generator settings are made once per writer and are not repeated by GerarXml. The entries
// for NFe and infNFe match the tag text GerarXml passes to Grupo, up to the name of the first
// attribute, so a change in one place needs the other.
TNFeW::TNFeW(TNFe& nfe) : nfe_(nfe) {
  gerador_.SetTagsForaDoCaminho("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
  gerador_.Opcoes().SetQuebraLinha("|");
}

// The bound is inclusive: a 3.1 document satisfies Versao(3.00) and Versao(3.10) but not
// Versao(4.00).
bool TNFeW::Versao(double minimo) const {
  // Versions are stored as 2.0, 3.0, 3.1, 4.0; a small tolerance keeps 3.1
  // (not exactly representable) at or above 3.10.
  return nfe_.infNFe.versao >= minimo - 1e-9;
}

// The clock time is written as it stands and not converted; the offset is looked up for the same
// moment in the state of ide.cUF.
std::string TNFeW::DataHoraComFuso(platform::TDateTime value) {
  return DataHoraSemFuso(value) + zones_.OffsetText(nfe_.ide.cUF, value);
}

bool TNFeW::GerarXml() {
  // A note's writer writes it again and again (uplinker runs for months):
  // every write starts from a clean generator.
  gerador_.IniciarDocumento();

  // The working state must be complete before the first tag, since the envelope uses
  // atributoVersao_ and the rate fields use formatoTaxa_ and tamanhoTaxa_.
  versaoTexto_ = TextoVersao(nfe_.infNFe.versao);
  atributoVersao_ = "versao=\"" + versaoTexto_ + "\"";
  versao310_ = Versao(3.10);
  // Format and size change together: 18.00 takes 5 characters, 18.0000 takes 7.
  formatoTaxa_ = versao310_ ? fcDec4 : fcDec2;
  tamanhoTaxa_ = versao310_ ? 7 : 5;
  formatoValorUnitario_ = Versao(2.00) ? fcDec10 : fcDec4;

  // A CNPJ in the avulsa group takes precedence over the issuer's document in the access key.
  const std::string& documento =
      nfe_.avulsa.CNPJ.empty() ? nfe_.emit.CNPJCPF : nfe_.avulsa.CNPJ;
  const int tpEmis = std::atoi(TpEmisToStr(nfe_.ide.tpEmis).c_str());
  // The key has to exist before infNFe is opened, because the Id attribute is "NFe" followed by
  // it.
  chave_ = MontarChaveAcesso(nfe_.ide.cUF, nfe_.ide.dhEmi, documento, nfe_.ide.serie,
                             nfe_.ide.nNF, tpEmis, nfe_.ide.cNF, nfe_.ide.mod, -1);
  nfe_.infNFe.Id = std::string("NFe") + chave_;
  // Check digit and numeric code are read back from the finished key, so the document's fields
  // agree with it. The cNF stored here is also the one the next GerarXml builds its key from.
  nfe_.ide.cDV = ExtrairDigitoChave(nfe_.infNFe.Id);
  nfe_.ide.cNF = static_cast<int>(ExtrairCodigoNumericoChave(nfe_.infNFe.Id));

  // The TXT rendering follows the layout of the version when asked for;
  // callers switch it off, and without a layout the TXT steps do nothing.
  gerador_.LayoutArquivoTXT().clear();
  if (opcoes_.GerarTXTSimultaneamente()) {
    const std::string layout = LayoutTXTNFe(versaoTexto_);
    size_t inicio = 0;
    // Cuts the layout into lines, accepting LF and CRLF and dropping blank ones: "A\r\n\r\nB"
    // gives "A" and "B". A last line without a newline ends at layout.size(), and fim + 1 then
    // ends the loop.
    while (inicio < layout.size()) {
      size_t fim = layout.find('\n', inicio);
      if (fim == std::string::npos) fim = layout.size();
      std::string linha = layout.substr(inicio, fim - inicio);
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      if (!linha.empty()) gerador_.LayoutArquivoTXT().push_back(std::move(linha));
      inicio = fim + 1;
    }
  }
  // One allocation up front: a written item takes about 1.5 kB, and growing
  // a large text step by step costs more than the writing itself.
  std::string saida;
  // With 10 items this reserves 4096 + 15360 = 19456 bytes.
  saida.reserve(4096 + static_cast<size_t>(nfe_.det.Count()) * 1536);
  gerador_.SetArquivoFormatoXML(std::move(saida));
  gerador_.SetArquivoFormatoTXT(std::string());

  const bool comProtocolo = !nfe_.protNFe.nProt.empty();
  if (comProtocolo) {
    Grupo("nfeProc " + atributoVersao_ + " xmlns=\"" + kNamespaceNFe + "\"");
  }
  Grupo(std::string("NFe xmlns=\"") + kNamespaceNFe + "\"");
  Grupo("infNFe " + atributoVersao_ + " Id=\"" + nfe_.infNFe.Id + "\"");
  GerarInfNFe();
  Fecha("/infNFe");
  // The decision is kept, not taken again later, so that GerarXmlAposInfNFe closes nfeProc exactly
  // when this write opened it, even if nProt has been filled or cleared since.
  comProtocolo_ = comProtocolo;
  // The old mark goes first, so one from an earlier write can't be reused. With a TXT layout
  // loaded no new mark is set, and GerarXmlAposInfNFe then does a full write.
  marcaFimInfNFe_.reset();
  if (gerador_.LayoutArquivoTXT().empty()) marcaFimInfNFe_ = gerador_.Marcar();
  return GerarAposInfNFe();
}

bool TNFeW::GerarXmlAposInfNFe() {
  if (!marcaFimInfNFe_) return GerarXml();
  // The tail is written with the version texts and comProtocolo_ left by the last GerarXml; none
  // of them is worked out again here.
  gerador_.VoltarA(*marcaFimInfNFe_);
  return GerarAposInfNFe();
}

bool TNFeW::GerarAposInfNFe() {
  // The QR code alone decides on this group: a filled urlChave without it writes nothing.
  if (!nfe_.infNFeSupl.qrCode.empty()) GerarInfNFeSupl();
  GerarSignature();
  Fecha("/NFe");
  if (comProtocolo_) {
    GerarProtNFe();
    Fecha("/nfeProc");
  }
  gerador_.ConcluirTXT(nfe_.infNFe.Id);
  return gerador_.ListaDeAlertas().empty();
}

// The order of the calls is the order of the elements in the XML, which the NF-e schema fixes as a
// sequence.
void TNFeW::GerarInfNFe() {
  GerarIde();
  GerarEmit();
  GerarAvulsa();
  // A model 65 note may have no identified buyer, so dest is skipped unless a document, a foreign
  // id or UF "EX" is present. For other models GerarDest is called even when these are empty.
  if (!nfe_.dest.CNPJCPF.empty() || !nfe_.dest.idEstrangeiro.empty() ||
      nfe_.dest.enderDest.UF == "EX" || nfe_.ide.mod != 65) {
    GerarDest();
  }
  GerarRetirada();
  GerarEntrega();
  GerarAutXML();
  GerarDet();
  GerarTotal();
  GerarTransp();
  GerarCobr();
  // Version 3.10 writes payment for model 65 but not for 55; from 4.00 on every model gets it.
  if ((Versao(3.00) && nfe_.ide.mod != 55) || Versao(4.00)) GerarPag();
  if (Versao(4.00)) GerarInfIntermed();
  GerarInfAdic();
  GerarExporta();
  GerarCompra();
  GerarCana();
  if (Versao(4.00)) GerarInfRespTec();
  GerarAgropecuario();
}

void TNFeW::GerarInfNFeSupl() {
  Grupo("infNFeSupl", "ZX01");
  std::string qr = nfe_.infNFeSupl.qrCode;
  // A bare "&" between URL parameters is not legal XML text, hence the CDATA wrapper, and filtrar
  // is false so that its markers stay markup. The "?p=" form goes out unwrapped.
  if (qr.find("?p=") == std::string::npos) qr = "<![CDATA[" + qr + "]]>";
  Texto("ZX02", "qrCode", 100, 600, 1, qr, "Texto com o QR-Code impresso no DANFE NFC-e.", false);
  if (Versao(4.00)) {
    Texto("ZX03", "urlChave", 21, 85, 1, nfe_.infNFeSupl.urlChave,
          "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false);
  }
  Fecha("/infNFeSupl");
}

void TNFeW::GerarSignature() {
  TSignature& sig = nfe_.Signature;
  const bool algum = !sig.DigestValue().empty() || !sig.SignatureValue().empty() ||
                     !sig.X509Certificate().empty();
  const bool todos = !sig.DigestValue().empty() && !sig.SignatureValue().empty() &&
                     !sig.X509Certificate().empty();
  bool gerar = false;
  switch (opcoes_.GerarTagAssinatura()) {
    case taNunca: gerar = false; break;
    case taSempre: gerar = true; break;
    case taSomenteSeAssinada: gerar = todos; break;
    case taSomenteParaNaoAssinada: gerar = !algum; break;
  }
  if (!gerar) return;
  // The reference must name the Id of infNFe, and has to be set before GerarXML renders the
  // signature.
  sig.SetURI("#NFe" + SomenteNumeros(nfe_.infNFe.Id));
  sig.Gerador().Opcoes().SetIdentarXML(gerador_.Opcoes().IdentarXML());
  sig.GerarXML();
  gerador_.GerarTexto(sig.Gerador().ArquivoFormatoXML());
}

void TNFeW::GerarProtNFe() {
  const TProcNFe& p = nfe_.protNFe;
  const std::string dhRecbto =
      versao310_ ? DataHoraComFuso(p.dhRecbto) : DataHoraSemFuso(p.dhRecbto);
  // Built by hand as one text, so these fields bypass the size and occurrence arguments of the
  // field helpers.
  std::string t;
  t.reserve(512);
  t += "<protNFe " + atributoVersao_ + ">";
  t += "<infProt>";
  // Every value comes from the tax authority's reply (or a stored note read
  // back): a "&" or "<" in any of them must stay text, never become markup.
  t += "<tpAmb>" + TpAmbToStr(p.tpAmb) + "</tpAmb>";
  t += "<verAplic>" + EscaparTextoXml(p.verAplic) + "</verAplic>";
  t += "<chNFe>" + EscaparTextoXml(p.chNFe) + "</chNFe>";
  t += "<dhRecbto>" + dhRecbto + "</dhRecbto>";
  t += "<nProt>" + EscaparTextoXml(p.nProt) + "</nProt>";
  t += "<digVal>" + EscaparTextoXml(p.digVal) + "</digVal>";
  t += std::string("<cStat>") + std::to_string(p.cStat) + "</cStat>";
  t += "<xMotivo>" + EscaparTextoXml(p.xMotivo) + "</xMotivo>";
  // Code and message go out as a pair: a message with code 0 still writes cMsg as 0.
  if (p.cMsg > 0 || !p.xMsg.empty()) {
    t += std::string("<cMsg>") + std::to_string(p.cMsg) + "</cMsg>";
    t += "<xMsg>" + EscaparTextoXml(p.xMsg) + "</xMsg>";
  }
  t += "</infProt>";
  t += "</protNFe>";
  gerador_.GerarTexto(t);
}

// ---- Field helpers ----

void TNFeW::Grupo(const std::string& tag, const char* id) { gerador_.GerarGrupo(tag, id); }

// The tag comes with its leading slash, as in "/det"; nothing here adds it.
void TNFeW::Fecha(const char* tag) { gerador_.GerarGrupo(tag); }

void TNFeW::Texto(const char* id, const char* tag, int min, int max, int occ,
                  const std::string& value, const char* desc, bool filtrar,
                  const std::string& atributo) {
  gerador_.GerarCampo(fcTexto, id, tag, min, max, occ, ValorCampo(std::string_view(value)), desc,
                      filtrar, atributo);
}

void TNFeW::Digitos(const char* id, const char* tag, int min, int max, int occ,
                    const std::string& value, const char* desc) {
  gerador_.GerarCampo(fcDigitos, id, tag, min, max, occ, ValorCampo(std::string_view(value)),
                      desc);
}

void TNFeW::Inteiro(const char* id, const char* tag, int min, int max, int occ, long long value,
                    const char* desc) {
  // A field of more than 9 digits (qVol, qSelo) is held in 64 bits and
  // written whole; the 32-bit kind would write such a value as 0.
  gerador_.GerarCampo(max > 9 ? fcInteiro64 : fcInteiro, id, tag, min, max, occ,
                      ValorCampo(value), desc);
}

void TNFeW::Decimal(TpcnFormatoCampo kind, const char* id, const char* tag, int min, int max,
                    int occ, Currency value, const char* desc) {
  // Currency is handed over as its scaled integer with 4 decimals, 12.34 as 123400, so no binary
  // rounding enters before formatting.
  gerador_.GerarCampo(kind, id, tag, min, max, occ, ValorCampo::Decimal(value.Raw(), 4), desc);
}

void TNFeW::Real(TpcnFormatoCampo kind, const char* id, const char* tag, int min, int max,
                 int occ, double value, const char* desc) {
  gerador_.GerarCampo(kind, id, tag, min, max, occ, ValorCampo(value), desc);
}

void TNFeW::Data(TpcnFormatoCampo kind, const char* id, const char* tag, int min, int max,
                 int occ, platform::TDateTime value, const char* desc) {
  gerador_.GerarCampo(kind, id, tag, min, max, occ, ValorCampo::DataHora(value), desc);
}

void TNFeW::Taxa(const char* id, const char* tag, int occ, Currency value, const char* desc) {
  Decimal(formatoTaxa_, id, tag, 1, tamanhoTaxa_, occ, value, desc);
}

void TNFeW::Alerta(const char* id, const char* tag, const char* desc, const std::string& msg) {
  gerador_.AdicionarAlerta(id, tag, desc, msg);
}

// Adds one alert, whatever the excess; the item groups call it after writing their whole list, so
// surplus entries are still in the XML.
void TNFeW::AlertaMaximo(const char* id, const char* tag, const char* desc, int maximo) {
  gerador_.AdicionarAlerta(
      id, tag, desc,
      std::string("Número de ocorrências maior que o máximo permitido - Máximo ") + std::to_string(maximo));
}

}  // namespace nfe
