// DF-e distribution: what each kind of document reads into, and the name and
// folder under which the service saves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/util/xml_escape.h"
#include "nfe_component/webservices/distribuicao_dfe.h"
#include "nfe_component/webservices/nfe_recepcao.h"
#include "nfe_component/webservices/nfe_servicos_cadastro.h"
#include "nfe_component/webservices/web_services.h"
#include "platform/core/date_time.h"

namespace nfe {
namespace {

// The digits follow the published key layout: 35 is the state, 2401 the year and month, then the
// 14-digit CNPJ, model 55, series 001 and number 000000001. The month here is January 2024, while
// the note below is dated 2023-11-20, so a folder named 202311 can have come from the note's date
// alone and not from its key.
constexpr const char* kChaveDistribuida = "35240112345678000195550010000000011123456780";

// A note of the older layout: the date alone (dEmi), cancelled (101).
const std::string kNotaCompleta =
    std::string("<nfeProc xmlns=\"") + kNamespaceNFe + "\" versao=\"4.00\"><NFe><infNFe Id=\"NFe" + kChaveDistribuida +
    "\" versao=\"4.00\"><ide><dEmi>2023-11-20</dEmi><tpNF>0</tpNF></ide><emit><CNPJ>12345678000195</CNPJ>"
    "<xNome>FORNECEDOR LTDA</xNome><IE>110042490114</IE></emit><total><ICMSTot><vNF>99.90</vNF></ICMSTot></total>"
    "</infNFe></NFe><protNFe versao=\"4.00\"><infProt><digVal>dv=</digVal><dhRecbto>2023-11-20T09:00:00-03:00"
    "</dhRecbto><nProt>135230000000007</nProt><cStat>101</cStat></infProt></protNFe></nfeProc>";

// Request and result deliberately disagree: cOrgao is 35 in infEvento and 91 in retEvento, and
// nProt ends in 1 in detEvento and in 2 in the result. A reader that searched the whole text for a
// tag, instead of staying inside its block, would fail the checks. The second itensAverbados has
// no qItem, and the recipient comes as a CPF.
const std::string kEventoCompleto =
    std::string("<procEventoNFe xmlns=\"") + kNamespaceNFe + "\" versao=\"1.00\"><evento versao=\"1.00\">"
    "<infEvento Id=\"ID110111" + kChaveDistribuida + "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ>"
    "<chNFe>" + kChaveDistribuida + "</chNFe><dhEvento>2024-01-16T08:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
    "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento"
    "</descEvento><nProt>135240000000001</nProt><xJust>Cliente desistiu da compra</xJust>"
    "<itensAverbados><nItem>1</nItem><qItem>2</qItem></itensAverbados><itensAverbados><nItem>2</nItem>"
    "</itensAverbados></detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>"
    "<verAplic>AN</verAplic><cOrgao>91</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo><chNFe>" +
    kChaveDistribuida + "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento><nSeqEvento>1</nSeqEvento>"
    "<CPFDest>12345678909</CPFDest><dhRegEvento>2024-01-16T08:00:05-03:00</dhRegEvento><nProt>135240000000002"
    "</nProt></infEvento></retEvento></procEventoNFe>";

// Builds an answer with one docZip per pair of schema name and document, numbered from 1 in the
// order given. The counter is appended to fourteen zeros, so the NSU has its 15 digits for up to
// nine documents; a tenth would get 16. ultNSU and maxNSU are fixed and do not follow the number
// of documents.
std::string Resposta(const std::vector<std::pair<std::string, std::string>>& documentos) {
  std::string xml = std::string("<retDistDFeInt xmlns=\"") + kNamespaceNFe +
                    "\" versao=\"1.01\"><tpAmb>2</tpAmb><cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
                    "<ultNSU>000000000000009</ultNSU><maxNSU>000000000000009</maxNSU><loteDistDFeInt>";
  int nsu = 1;
  for (const auto& [schema, doc] : documentos) {
    // Compression comes first and Base64 second, the reverse of the order in which the reader has
    // to undo them.
    xml += "<docZip NSU=\"00000000000000" + std::to_string(nsu++) + "\" schema=\"" + schema + "\">" +
           CodificarBase64(CompactarGzip(doc)) + "</docZip>";
  }
  return xml + "</loteDistDFeInt></retDistDFeInt>";
}

TEST(DistribuicaoDFeTest, CompleteNoteAndCompleteEventAreReadWhole) {
  TRetDistDFeInt r;
  // The answer goes straight into XML and Leitor is left empty; a reader holding text would take
  // precedence over this field.
  r.XML = Resposta({{"procNFe_v4.00.xsd", kNotaCompleta}, {"procEventoNFe_v1.00.xsd", kEventoCompleto}});
  ASSERT_TRUE(r.LerXml());
  ASSERT_EQ(r.docZip.size(), 2u);
  // The kind comes from the schema name: the part before the underscore with "sch" put in front,
  // so "procNFe_v4.00.xsd" gives schprocNFe. The version and the extension play no part.
  EXPECT_EQ(r.docZip[0].tipoSchema, schprocNFe);
  EXPECT_EQ(r.docZip[1].tipoSchema, schprocEventoNFe);

  // A complete note is reduced to the same TresDFe that a summary fills, so callers can read both
  // kinds alike.
  const TresDFe& nota = r.docZip[0].resDFe;
  // The note has no chNFe element, so the key has to be taken from the Id of infNFe, without its
  // "NFe" prefix.
  EXPECT_EQ(nota.chDFe, kChaveDistribuida);
  EXPECT_EQ(nota.tpNF, "0");
  EXPECT_EQ(nota.cSitDFe, "3") << "cancelled (101)";
  EXPECT_DOUBLE_EQ(nota.dhEmi, platform::EncodeDateTime(2023, 11, 20, 0, 0, 0)) << "dEmi when dhEmi is absent";
  EXPECT_EQ(nota.vNF, "99.90");
  EXPECT_EQ(nota.nProt, "135230000000007");

  const TprocEvento& ev = r.docZip[1].procEvento;
  EXPECT_EQ(ev.Id, std::string("ID110111") + kChaveDistribuida + "01");
  EXPECT_EQ(ev.cOrgao, 35);
  // The field starts as taProducao, so this value shows that tpAmb was really read from the event.
  EXPECT_EQ(ev.tpAmb, taHomologacao);
  EXPECT_EQ(ev.CNPJ, "12345678000195");
  EXPECT_EQ(ev.chDFe, kChaveDistribuida);
  EXPECT_EQ(ev.tpEvento, "110111");
  // The clock time is kept as written: 08:00 with offset -03:00 stays 08:00 and is not turned into
  // 11:00 UTC.
  EXPECT_DOUBLE_EQ(ev.dhEvento, platform::EncodeDateTime(2024, 1, 16, 8, 0, 0));
  EXPECT_EQ(ev.verEvento, "1.00");
  EXPECT_EQ(ev.detEvento.versao, "1.00");
  EXPECT_EQ(ev.detEvento.xJust, "Cliente desistiu da compra");
  EXPECT_EQ(ev.detEvento.nProt, "135240000000001");
  ASSERT_EQ(ev.detEvento.itensAverbados.size(), 2u);
  // The repeated group keeps its document order, and each item reads its own block: qItem 2
  // belongs to the first and nItem 2 to the second.
  EXPECT_EQ(ev.detEvento.itensAverbados[0].qItem, 2);
  EXPECT_EQ(ev.detEvento.itensAverbados[1].nItem, 2);
  EXPECT_EQ(ev.RetinfEvento.cStat, 135);
  // The event carries CPFDest; the one field CNPJDest takes either kind of document.
  EXPECT_EQ(ev.RetinfEvento.CNPJDest, "12345678909");
  EXPECT_EQ(ev.RetinfEvento.nProt, "135240000000002");
  EXPECT_DOUBLE_EQ(ev.RetinfEvento.dhRegEvento, platform::EncodeDateTime(2024, 1, 16, 8, 0, 5));

  // Each situation code of the protocol.
  for (const auto& [cStat, situacao] : std::vector<std::pair<std::string, std::string>>{
           {"100", "1"}, {"110", "2"}, {"101", "3"}, {"132", "4"}, {"999", ""}}) {
    std::string nota = kNotaCompleta;
    // "<cStat>101" is ten characters long, so the replacement swaps the tag and its three digits
    // and leaves the closing tag alone. This works on the bare note, before Resposta adds the
    // answer's own cStat of 138 around it.
    nota.replace(nota.find("<cStat>101"), 10, "<cStat>" + cStat);
    TRetDistDFeInt s;
    s.XML = Resposta({{"procNFe_v4.00.xsd", nota}});
    ASSERT_TRUE(s.LerXml());
    // A code outside the table, such as 999, leaves the situation empty and does not make the
    // reading fail.
    EXPECT_EQ(s.docZip[0].resDFe.cSitDFe, situacao) << cStat;
  }
}

TEST(DistribuicaoDFeTest, UnknownSchemaIsRefused) {
  TRetDistDFeInt r;
  // The bad schema stands second on purpose: the first document has then been read when the
  // exception comes, which the last check relies on.
  r.XML = Resposta({{"procNFe_v4.00.xsd", kNotaCompleta}, {"resXYZ_v1.00.xsd", kNotaCompleta}});
  try {
    r.LerXml();
    FAIL() << "a document of no known kind must not be kept";
  } catch (const EFiscalDFeException& e) {
    // The text quotes the name that was looked up, "sch" plus the part before the underscore, and
    // not the schema attribute as received.
    EXPECT_STREQ(e.what(), "\"schresXYZ\" não é um valor TSchemaDFe válido.");
  }
  EXPECT_EQ(r.docZip.size(), 1u) << "the documents before it stay";
}

// Names arrive entity-encoded and the Base64 may come broken into lines; the
// reader follows the document family it is made for (a CT-e summary and a
// complete CT-e, whose total is the service's value).
TEST(DistribuicaoDFeTest, EncodedNamesAndTheFamilyOfTheDocuments) {
  // The entities sit inside the compressed document, so they can be decoded once it is unpacked
  // and not before: &#201; becomes É, &#199; becomes Ç and &amp; becomes a plain ampersand.
  const std::string resumo = std::string("<resNFe xmlns=\"") + kNamespaceNFe + "\" versao=\"1.01\"><chNFe>" +
                             kChaveDistribuida + "</chNFe><CPF>12345678909</CPF><xNome>JOS&#201; &amp; FILHOS "
                             "A&#199;OUGUE</xNome><vNF>10.50</vNF><cSitNFe>1</cSitNFe></resNFe>";
  const std::string base64 = CodificarBase64(CompactarGzip(resumo));
  std::string emLinhas;
  // Cuts the Base64 into lines of 76 characters, with a shorter last one, each closed by CR LF.
  // Together with the break after the opening tag below, this makes the reader skip line ends
  // before, inside and after the data.
  for (size_t i = 0; i < base64.size(); i += 76) emLinhas += base64.substr(i, 76) + "\r\n";
  TRetDistDFeInt nfe;
  // This answer has no namespace and its NSU is not padded to 15 digits; both must be accepted.
  nfe.XML = std::string("<retDistDFeInt versao=\"1.01\"><cStat>138</cStat><loteDistDFeInt><docZip NSU=\"1\" "
                        "schema=\"resNFe_v1.01.xsd\">\r\n") + emLinhas + "</docZip></loteDistDFeInt></retDistDFeInt>";
  ASSERT_TRUE(nfe.LerXml());
  ASSERT_EQ(nfe.docZip.size(), 1u);
  EXPECT_EQ(nfe.docZip[0].resDFe.xNome, "JOSÉ & FILHOS AÇOUGUE");
  // The summary has a CPF and no CNPJ; the same field receives it.
  EXPECT_EQ(nfe.docZip[0].resDFe.CNPJCPF, "12345678909");
  EXPECT_EQ(nfe.docZip[0].resDFe.cSitDFe, "1");

  // The same key as above but for the model in digits 21 and 22, which is 57 here and 55 there.
  const std::string chaveCTe = "35240112345678000195570010000000011123456780";
  const std::string resumoCTe = "<resCTe><chCTe>" + chaveCTe + "</chCTe><CNPJ>12345678000195</CNPJ><xNome>TRANSP"
                                "</xNome><cSitCTe>3</cSitCTe></resCTe>";
  const std::string cte = "<cteProc versao=\"4.00\"><CTe><infCte Id=\"CTe" + chaveCTe + "\" versao=\"4.00\"><ide>"
                          "<dhEmi>2024-02-01T10:00:00-03:00</dhEmi></ide><emit><CNPJ>12345678000195</CNPJ><xNome>"
                          "TRANSP</xNome></emit><vPrest><vTPrest>150.00</vTPrest></vPrest></infCte></CTe><protCTe>"
                          "<infProt><nProt>135240000000009</nProt><cStat>100</cStat></infProt></protCTe></cteProc>";
  // The family turns the tags looked for into resCTe, chCTe and cSitCTe; with the default "NFe"
  // these documents would not be matched.
  TRetDistDFeInt transporte("CTe");
  transporte.Leitor.SetArquivo("<retDistDFeInt versao=\"1.00\"><cStat>138</cStat><loteDistDFeInt><docZip NSU=\"1\" "
                   "schema=\"resCTe_v1.00.xsd\">" + CodificarBase64(CompactarGzip(resumoCTe)) + "</docZip><docZip "
                   "NSU=\"2\" schema=\"procCTe_v4.00.xsd\">" + CodificarBase64(CompactarGzip(cte)) +
                   "</docZip></loteDistDFeInt></retDistDFeInt>");
  ASSERT_TRUE(transporte.LerXml()) << "the answer handed over in the reader";
  ASSERT_EQ(transporte.docZip.size(), 2u);
  EXPECT_EQ(transporte.docZip[0].resDFe.chDFe, chaveCTe);
  EXPECT_EQ(transporte.docZip[0].resDFe.cSitDFe, "3");
  const TresDFe& completo = transporte.docZip[1].resDFe;
  // As with the note, the key stands nowhere but in the Id, here that of infCte with the prefix
  // "CTe".
  EXPECT_EQ(completo.chDFe, chaveCTe);
  EXPECT_EQ(completo.vNF, "150.00") << "no vNF: the service's value";
  EXPECT_EQ(completo.cSitDFe, "1");
  EXPECT_DOUBLE_EQ(completo.dhEmi, platform::EncodeDateTime(2024, 2, 1, 10, 0, 0));
}

// With the folders following the issue date, each document is saved under its
// own date; events go under their author and their kind.
TEST(DistribuicaoDFeTest, DocumentsAreSavedUnderTheirNamesAndFolders) {
  TFiscalNFe nfe;
  const std::string pasta = teste::PastaTemporaria("distribuicao");
  teste::ConfigurarPastas(nfe, pasta);
  auto& arquivos = nfe.Configuracoes().Arquivos();
  arquivos.SetSalvar(true);
  arquivos.SetSalvarEvento(true);
  arquivos.SetSepararPorCNPJ(true);
  arquivos.SetSepararPorMes(true);
  arquivos.SetAdicionarLiteral(true);
  arquivos.SetEmissaoPathNFe(true);
  arquivos.DownloadDFe().PathDownload = pasta + "/Download";
  nfe.Configuracoes().WebServices().SetParamsTexto(
      "[NFe_AN_H]\r\nNFeDistribuicaoDFe_1.01=https://127.0.0.1:1/dist\r\n");
  nfe.Configuracoes().WebServices().SetUF("SP");
  nfe.Configuracoes().Geral().SetModeloDF(moNFe);
  std::string resposta = Resposta({{"procNFe_v4.00.xsd", kNotaCompleta},
                                   {"procEventoNFe_v1.00.xsd", kEventoCompleto}});
  // The handler stands in for the transmission and captures by reference, so whatever `resposta`
  // holds at the time of a call is what the service receives. The later parts of the test rely on
  // this: they assign a new text and run the service again.
  nfe.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string& texto, int& http, int& interno) {
    texto = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
            "<nfeDistDFeInteresseResponse><nfeDistDFeInteresseResult>" + resposta +
            "</nfeDistDFeInteresseResult></nfeDistDFeInteresseResponse></soap:Body></soap:Envelope>";
    http = 200;
    interno = 0;
  };
  // One service object serves all the calls below, so its lists must start afresh on each run;
  // otherwise the later size checks would count files of earlier runs.
  TDistribuicaoDFe& dist = nfe.WebServices().DistribuicaoDFe;
  dist.CNPJCPF = "12345678000195";
  dist.ultNSU = "0";
  ASSERT_TRUE(dist.ExecutarServico()) << dist.Mensagem;
  ASSERT_EQ(dist.ListaArqs.size(), 2u);
  // Below the download folder come the CNPJ, the year and month, and the literal. The month 202311
  // is that of dEmi; the key would have given 202401.
  const std::string nota = pasta + "/Download/12345678000195/202311/Down/" + kChaveDistribuida + "-nfe.xml";
  // Events add a folder for their kind. The month comes from dhEvento, and the file name is the
  // event's Id without its leading "ID", followed by the suffix.
  const std::string evento = pasta + "/Download/12345678000195/202401/Evento/" +
                             TpEventoToNome(teCancelamento) + "/110111" + kChaveDistribuida + "01-procEventoNFe.xml";
  EXPECT_EQ(dist.ListaArqs[0], nota);
  EXPECT_EQ(dist.ListaArqs[1], evento);
  EXPECT_TRUE(std::filesystem::exists(nota));
  EXPECT_TRUE(std::filesystem::exists(evento));

  // Summaries: the note's by its key, the event's by the digits of its code,
  // key and two-digit sequence.
  const std::string ns = std::string(" xmlns=\"") + kNamespaceNFe + "\" versao=\"1.01\">";
  const std::vector<std::pair<std::string, std::string>> resumos =
      {{"resNFe_v1.01.xsd", "<resNFe" + ns + "<chNFe>" + kChaveDistribuida + "</chNFe><CNPJ>12345678000195</CNPJ>"
                            "<xNome>FORNECEDOR LTDA</xNome><IE>110042490114</IE><dhEmi>2023-11-20T10:00:00-03:00"
                            "</dhEmi><tpNF>0</tpNF><vNF>99.90</vNF><digVal>dv=</digVal><dhRecbto>"
                            "2023-11-20T10:00:05-03:00</dhRecbto><nProt>135230000000007</nProt><cSitNFe>1</cSitNFe>"
                            "</resNFe>"},
       {"resEvento_v1.01.xsd", "<resEvento" + ns + "<cOrgao>35</cOrgao><CNPJ>12345678000195</CNPJ><chNFe>" +
                                   kChaveDistribuida + "</chNFe><dhEvento>2024-01-16T08:00:00-03:00</dhEvento>"
                                   "<tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento><xEvento>Carta de Correcao"
                                   "</xEvento><dhRecbto>2024-01-16T08:00:05-03:00</dhRecbto><nProt>135240000000003"
                                   "</nProt></resEvento>"}};
  // As it comes, and handed back as escaped text inside the result element
  // (some authorities do): the same documents, the same names.
  for (const bool escapada : {false, true}) {
    SCOPED_TRACE(escapada ? "escaped answer" : "plain answer");
    // Emptying the download folder first means that the existence checks below can be met only by
    // files written in this pass, since both passes expect the same names.
    for (const auto& entrada : std::filesystem::directory_iterator(pasta + "/Download")) {
      std::filesystem::remove_all(entrada.path());
    }
    // In the escaped pass the whole answer is plain text to the envelope's parser, so the service
    // has to undo one level of escaping before there is a retDistDFeInt to read.
    resposta = escapada ? EscaparTextoXml(Resposta(resumos)) : Resposta(resumos);
    ASSERT_TRUE(dist.ExecutarServico()) << dist.Mensagem;
    ASSERT_EQ(dist.ListaArqs.size(), 2u);
    EXPECT_EQ(dist.ListaArqs[0],
              pasta + "/Download/12345678000195/202311/Down/" + kChaveDistribuida + "-resNFe.xml");
    // A summary has no Id to borrow, so the name is put together: code 110110, the key, and
    // nSeqEvento 1 padded to "01".
    EXPECT_EQ(dist.ListaArqs[1], pasta + "/Download/12345678000195/202401/Evento/" + TpEventoToNome(teCCe) +
                                     "/110110" + kChaveDistribuida + "01-resEventoNFe.xml");
    ASSERT_EQ(dist.RetDistDFeInt.docZip.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      // The name is also stored in the item itself, so a caller can go from a document to its file
      // without matching positions in two lists.
      EXPECT_EQ(dist.RetDistDFeInt.docZip[i].NomeArq, dist.ListaArqs[i]) << "each document knows its file";
      EXPECT_TRUE(std::filesystem::exists(dist.ListaArqs[i])) << dist.ListaArqs[i];
    }
  }

  // No document found: a success with nothing to save.
  // A plain answer keeps its own entities as text.
  resposta = std::string("<retDistDFeInt xmlns=\"") + kNamespaceNFe +
             "\" versao=\"1.01\"><tpAmb>2</tpAmb><cStat>137</cStat><xMotivo>Nenhum documento &amp; localizado</xMotivo>"
             "<ultNSU>000000000000009</ultNSU><maxNSU>000000000000009</maxNSU></retDistDFeInt>";
  // Code 137, nothing found, still counts as success, so a caller must look at the list and not at
  // the result to know whether documents came.
  ASSERT_TRUE(dist.ExecutarServico());
  // One level of decoding and no more: the &amp; of the answer ends as a single ampersand.
  EXPECT_EQ(dist.Mensagem, "Nenhum documento & localizado");
  EXPECT_TRUE(dist.ListaArqs.empty());
}

}  // namespace
}  // namespace nfe
