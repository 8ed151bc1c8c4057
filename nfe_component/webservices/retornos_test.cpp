// The reply readers on literal replies: prefixes, missing groups, malformed
// text, and the distribution's packed documents.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <type_traits>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/testing/certificados_teste.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/webservices/distribuicao_dfe.h"
#include "nfe_component/webservices/inut_nfe.h"
#include "nfe_component/webservices/nfe_recepcao.h"
#include "nfe_component/webservices/nfe_ret_recepcao.h"
#include "nfe_component/webservices/nfe_servicos_cadastro.h"
#include "nfe_component/webservices/nfe_status_servico.h"
#include "nfe_component/webservices/nfe_webservice.h"
#include "nfe_component/webservices/ret_evento_nfe.h"
#include "nfe_component/webservices/retornos_autorizacao.h"
#include "platform/core/date_time.h"
#include "platform/testing/source_tree.h"

namespace nfe {
namespace {

// Every element here carries the prefix ns2, so the reader has to match local names; a lookup by
// the written name would find nothing and leave the fields at their defaults.
TEST(RetornosTest, AuthorisationReplyReadsPrefixedElementsAndKeepsLocalTime) {
  TretEnvDFe r;
  r.XML =
      "<ns2:retEnviNFe xmlns:ns2=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><ns2:tpAmb>2</ns2:tpAmb>"
      "<ns2:cStat>103</ns2:cStat><ns2:xMotivo> Lote recebido </ns2:xMotivo><ns2:cUF>35</ns2:cUF>"
      "<ns2:dhRecbto>2024-05-02T14:03:27-04:00</ns2:dhRecbto>"
      "<ns2:infRec><ns2:nRec>351000000000001</ns2:nRec><ns2:tMed>3</ns2:tMed></ns2:infRec></ns2:retEnviNFe>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.versao, "4.00");
  EXPECT_EQ(r.tpAmb, taHomologacao);
  EXPECT_EQ(r.cStat, 103);
  EXPECT_EQ(r.xMotivo, "Lote recebido");
  EXPECT_EQ(r.infRec.nRec, "351000000000001");
  EXPECT_EQ(r.infRec.tMed, 3);
  // The offset is dropped, not applied: 14:03:27-04:00 stays 14:03:27 and does not become 18:03:27
  // in UTC.
  EXPECT_DOUBLE_EQ(r.dhRecbto, platform::EncodeDateTime(2024, 5, 2, 14, 3, 27));

  // No text at all, and a document cut off inside an element: both must come back as false without
  // an exception.
  for (const char* ruim : {"", "<retEnviNFe><cStat>"}) {
    TretEnvDFe falho;
    falho.XML = ruim;
    EXPECT_FALSE(falho.LerXml()) << ruim;
  }

  // A reply never makes the reader open local files.
  const std::string segredo = std::string(testing::TempDir()) + "/segredo_resposta.txt";
  // The marker lies in a real file that the entity below points to, so it would turn up in xMotivo
  // if the parser loaded external entities.
  std::ofstream(segredo) << "SEGREDO-LOCAL";
  TretEnvDFe externa;
  externa.XML = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + segredo +
                "\">]><retEnviNFe><cStat>104</cStat><xMotivo>&e;</xMotivo></retEnviNFe>";
  // The result is left unchecked on purpose: refusing the document and reading it without the
  // entity's content are both acceptable. What matters is that the marker does not reach the
  // field.
  externa.LerXml();
  EXPECT_EQ(externa.xMotivo.find("SEGREDO"), std::string::npos);
}

TEST(RetornosTest, SituationReplyReadsProtocolCancellationAndEvents) {
  // The constructor argument becomes the layout version of protNFe, not that of the reply; there
  // is no default constructor.
  TRetConsSitNFe r("4.00");
  r.XML =
      "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>1</tpAmb><cStat>101</cStat>"
      "<xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF><chNFe>K</chNFe>"
      "<protNFe versao=\"4.00\"><infProt><chNFe>K</chNFe><nProt>135000000000001</nProt><digVal>d=</digVal>"
      "<cStat>100</cStat></infProt></protNFe>"
      "<procEventoNFe versao=\"1.00\"><evento/><retEvento><infEvento><tpEvento>110111</tpEvento>"
      "<nProt>135000000000002</nProt><cStat>135</cStat><dhRegEvento>2024-03-10T23:59:59-03:00</dhRegEvento>"
      "</infEvento></retEvento></procEventoNFe></retConsSitNFe>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.protNFe.nProt, "135000000000001");
  // Looks only for the opening of the tag, so the check does not depend on which attributes or
  // namespace declaration the kept text shows.
  EXPECT_NE(r.XMLprotNFe.find("<protNFe"), std::string::npos);
  // ASSERT rather than EXPECT, since the next lines index the list and would run past the end of
  // an empty one.
  ASSERT_EQ(r.procEventoNFe.size(), 1u);
  EXPECT_EQ(r.procEventoNFe[0].tpEvento, "110111");
  EXPECT_EQ(r.procEventoNFe[0].nProt, "135000000000002");
  EXPECT_DOUBLE_EQ(r.procEventoNFe[0].dhRegEvento, platform::EncodeDateTime(2024, 3, 10, 23, 59, 59));

  TRetConsSitNFe negada("4.00");
  // The protocol group is present and well formed here; it is the status 110 alone that keeps it
  // from being read.
  negada.XML = "<retConsSitNFe><cStat>110</cStat><protNFe><infProt><nProt>1</nProt></infProt></protNFe></retConsSitNFe>";
  ASSERT_TRUE(negada.LerXml());
  EXPECT_EQ(negada.protNFe.nProt, "") << "110 is not among the codes whose protocol is read";

  // Later answers to the same reader: an old-style cancellation, then a
  // status whose protocol and cancellation are not read, then a bare root.
  r.XML = "<retConsSitNFe><cStat>101</cStat><retCancNFe><infCanc><tpAmb>2</tpAmb><cStat>101</cStat>"
          "<xMotivo>Cancelada</xMotivo><cUF>35</cUF><chNFe>K</chNFe><dhRecbto>2024-03-11T08:00:00-03:00</dhRecbto>"
          "<nProt>135000000000009</nProt></infCanc></retCancNFe></retConsSitNFe>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.retCancNFe.cStat, 101);
  EXPECT_EQ(r.retCancNFe.nProt, "135000000000009");
  EXPECT_EQ(r.retCancNFe.tpAmb, taHomologacao);
  EXPECT_DOUBLE_EQ(r.retCancNFe.dhRecbto, platform::EncodeDateTime(2024, 3, 11, 8, 0, 0));
  EXPECT_TRUE(r.procEventoNFe.empty()) << "the events are those of the last answer";
  // 135 is not one of 101, 151 and 155, so the cancellation group is skipped although it is there,
  // and the 101 left by the answer before must have gone back to 0.
  r.XML = "<retConsSitNFe><cStat>135</cStat><retCancNFe><infCanc><cStat>101</cStat></infCanc></retCancNFe>"
          "</retConsSitNFe>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.retCancNFe.cStat, 0);
  // The number checked below comes from the first answer. The second had no protNFe and the last
  // two have a status that does not read one, and LerXml does not clear protNFe by itself.
  r.XML = "<retConsSitNFe><cStat>217</cStat><xMotivo>NF-e nao consta na base</xMotivo></retConsSitNFe>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 217);
  EXPECT_EQ(r.protNFe.nProt, "135000000000001") << "the protocol of an earlier answer stays";
  TRetConsSitNFe vazia("4.00");
  // A bare root is a valid answer: missing elements are not a failure, unlike the broken texts
  // below.
  vazia.XML = "<retConsSitNFe/>";
  ASSERT_TRUE(vazia.LerXml());
  EXPECT_EQ(vazia.cStat, 0);
  EXPECT_TRUE(vazia.procEventoNFe.empty());
  for (const char* ruim : {"", "<retConsSitNFe><cStat>"}) {
    TRetConsSitNFe falho("4.00");
    falho.XML = ruim;
    EXPECT_FALSE(falho.LerXml()) << ruim;
  }
}

// Every event of the answer comes with its whole reading: the request's data
// with its detail and the authority's result, each from its own element.
TEST(RetornosTest, SituationReplyGivesEachEventItsWholeReading) {
  // Builds one stored event. tipo goes into the Id and into both tpEvento elements, while nProt
  // goes only into the result, so a protocol number placed in detalhe can be told from that of the
  // authority.
  auto proc = [](const char* tipo, const char* detalhe, const char* nProt) {
    return std::string("<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID") + tipo +
           "K01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>K</chNFe>"
           "<dhEvento>2024-03-10T10:00:00-03:00</dhEvento><tpEvento>" + tipo + "</tpEvento><nSeqEvento>1</nSeqEvento>"
           "<verEvento>1.00</verEvento><detEvento versao=\"1.00\">" + detalhe + "</detEvento></infEvento></evento>"
           "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cStat>135</cStat><chNFe>K</chNFe><tpEvento>" +
           tipo + "</tpEvento><nSeqEvento>1</nSeqEvento><nProt>" + nProt + "</nProt></infEvento></retEvento>"
           "</procEventoNFe>";
  };
  TRetConsSitNFe r("4.00");
  // The namespace is declared on the outer root alone. Each event is read again as a separate
  // document, which is why its text has to receive a declaration of its own first.
  r.XML = "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><cStat>101</cStat>" +
          proc("110110", "<descEvento>Carta de Correcao</descEvento><xCorrecao>Endereco corrigido</xCorrecao>",
               "135000000000003") +
          proc("110111", "<descEvento>Cancelamento</descEvento><nProt>135000000000001</nProt>"
                         "<xJust>Cliente desistiu da compra</xJust>", "135000000000004") +
          "</retConsSitNFe>";
  ASSERT_TRUE(r.LerXml());
  ASSERT_EQ(r.procEventoNFe.size(), 2u);
  const TRetEventoNFe& cce = r.procEventoNFe[0].RetEventoNFe;
  EXPECT_EQ(cce.InfEvento.tpEvento, teCCe);
  EXPECT_EQ(cce.InfEvento.detEvento.xCorrecao, "Endereco corrigido");
  EXPECT_EQ(cce.InfEvento.CNPJ, "12345678000195");
  // One result, not two: each event's reader sees only its own procEventoNFe, although the answer
  // holds two.
  ASSERT_EQ(cce.retEvento.size(), 1u);
  EXPECT_EQ(cce.retEvento[0].nProt, "135000000000003");
  const TRetEventoNFe& canc = r.procEventoNFe[1].RetEventoNFe;
  // This event carries two protocol numbers: 135000000000001 in its detail and 135000000000004 in
  // its result. The last check shows that the result list takes the latter.
  EXPECT_EQ(canc.InfEvento.detEvento.xJust, "Cliente desistiu da compra");
  ASSERT_EQ(canc.retEvento.size(), 1u);
  EXPECT_EQ(canc.retEvento[0].nProt, "135000000000004");
}

TEST(RetornosTest, ReceiptReplyReadsProtocolsOnlyWhenProcessed) {
  const std::string prot = "<protNFe versao=\"4.00\"><infProt Id=\"ID135\"><tpAmb>2</tpAmb><chNFe>A</chNFe>"
                           "<dhRecbto>2024-05-02T14:03:27-04:00</dhRecbto><nProt>135</nProt><digVal>d=</digVal>"
                           "<cStat>100</cStat><xMotivo> Autorizado </xMotivo><cMsg>42</cMsg><xMsg>Da nota</xMsg>"
                           "</infProt></protNFe>";
  // Both replies contain a complete protocol, so an empty list can only come from the batch
  // status.
  for (const char* lote : {"105", "106"}) {
    TRetConsReciDFe processando;
    // This reader takes its text through Leitor.SetArquivo, where the others in these tests have
    // an XML field.
    processando.Leitor.SetArquivo(std::string("<retConsReciNFe><cStat>") + lote + "</cStat>" + prot +
                                  "</retConsReciNFe>");
    ASSERT_TRUE(processando.LerXml());
    EXPECT_EQ(processando.cStat, std::stoi(lote));
    EXPECT_TRUE(processando.ProtDFe.Empty()) << lote;
  }
  TRetConsReciDFe pronto;
  // Two identical protocols and an empty one: three items are expected, so equal entries are not
  // merged and an entry without infProt is not skipped.
  pronto.Leitor.SetArquivo("<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                           "<nRec>351000000000001</nRec><cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>" +
                           prot + prot + "<protNFe versao=\"4.00\"></protNFe></retConsReciNFe>");
  ASSERT_TRUE(pronto.LerXml());
  EXPECT_EQ(pronto.versao, "4.00");
  EXPECT_EQ(pronto.tpAmb, taHomologacao);
  EXPECT_EQ(pronto.nRec, "351000000000001");
  EXPECT_EQ(pronto.cUF, 35);
  // The batch says no cMsg / xMsg of its own: a note's are not the batch's.
  EXPECT_EQ(pronto.cMsg, 0);
  EXPECT_EQ(pronto.xMsg, "");
  ASSERT_EQ(pronto.ProtDFe.Count(), 3);
  EXPECT_EQ(pronto.ProtDFe[0].cMsg, 42);
  EXPECT_EQ(pronto.ProtDFe[0].xMsg, "Da nota");
  // The text is compared byte for byte. The namespace stands on the root, yet no xmlns is added to
  // the protocol, in contrast to the events of the situation reply.
  EXPECT_EQ(pronto.ProtDFe[0].XMLprotDFe, prot);
  EXPECT_EQ(pronto.ProtDFe[1].Id, "ID135");
  EXPECT_EQ(pronto.ProtDFe[1].chDFe, "A");
  EXPECT_EQ(pronto.ProtDFe[1].xMotivo, "Autorizado");
  EXPECT_EQ(pronto.ProtDFe[1].digVal, "d=");
  EXPECT_DOUBLE_EQ(pronto.ProtDFe[1].dhRecbto, platform::EncodeDateTime(2024, 5, 2, 14, 3, 27));
  // The pair of tags stays a pair; the self-closed form further down stays self-closed. The kept
  // text is therefore the one written in the reply, not a new serialization of the tree.
  EXPECT_EQ(pronto.ProtDFe[2].XMLprotDFe, "<protNFe versao=\"4.00\"></protNFe>");
  EXPECT_EQ(pronto.ProtDFe[2].chDFe, "");
  EXPECT_EQ(pronto.ProtDFe[2].cStat, 0);
  // Three items from the first read and three from this one: the list is not cleared between
  // reads, so a caller who reuses the object has to allow for it.
  ASSERT_TRUE(pronto.LerXml());
  EXPECT_EQ(pronto.ProtDFe.Count(), 6) << "a second read appends";
  // The middle text is well formed but has another root, which this reader refuses; TRetEventoNFe
  // accepts a foreign root and reads nothing from it.
  for (const char* ruim : {"", "<retEnviNFe/>", "<retConsReciNFe><cStat>104</cStat>"}) {
    TRetConsReciDFe outro;
    outro.Leitor.SetArquivo(ruim);
    EXPECT_FALSE(outro.LerXml()) << ruim;
  }
  // A protocol written empty is an item of its own, never merged with the next.
  TRetConsReciDFe comVazio;
  // The self-closed item stands directly before a full one. A search for the next closing tag
  // would swallow both as one item and give the first the key A.
  comVazio.Leitor.SetArquivo("<retConsReciNFe><cStat>104</cStat><protNFe versao=\"4.00\"/>" + prot +
                             "</retConsReciNFe>");
  ASSERT_TRUE(comVazio.LerXml());
  ASSERT_EQ(comVazio.ProtDFe.Count(), 2);
  EXPECT_EQ(comVazio.ProtDFe[0].XMLprotDFe, "<protNFe versao=\"4.00\"/>");
  EXPECT_EQ(comVazio.ProtDFe[0].chDFe, "");
  EXPECT_EQ(comVazio.ProtDFe[1].XMLprotDFe, prot);
  EXPECT_EQ(comVazio.ProtDFe[1].chDFe, "A");
}

// Values with blanks or line breaks around them, and stray characters in a
// number, read as the authority meant them: texts trimmed, numbers of their
// digits, an environment other than "2" taken as production.
TEST(RetornosTest, BlanksLineBreaksAndStrayCharactersAroundValues) {
  TRetConsReciDFe recibo;
  // Numbers keep their digits and lose the rest: x42 gives 42, 3a5 gives 35 and "1 00" gives 100.
  // Texts lose only the blanks and line breaks around them.
  recibo.Leitor.SetArquivo(
      "<retConsReciNFe versao=\" 4.00 \"><tpAmb>\r\n2\r\n</tpAmb><nRec> 351000000000001\r\n</nRec>"
      "<cStat>\r\n104 \r\n</cStat><cMsg>x42</cMsg><cUF>3a5</cUF>"
      "<protNFe><infProt><tpAmb>3</tpAmb><chNFe> 35 \r\n</chNFe><cStat>1 00</cStat></infProt></protNFe>"
      "</retConsReciNFe>");
  ASSERT_TRUE(recibo.LerXml());
  EXPECT_EQ(recibo.versao, "4.00");
  EXPECT_EQ(recibo.tpAmb, taHomologacao);
  EXPECT_EQ(recibo.nRec, "351000000000001");
  // The status is compared as a number after this cleaning; compared as raw text it would not
  // equal 104 and the protocols would be left out.
  EXPECT_EQ(recibo.cStat, 104);
  EXPECT_EQ(recibo.cMsg, 42);
  EXPECT_EQ(recibo.cUF, 35);
  ASSERT_EQ(recibo.ProtDFe.Count(), 1) << "a 104 between line breaks is still 104";
  // 3 is neither environment; it falls to production, as every value other than 2 does.
  EXPECT_EQ(recibo.ProtDFe[0].tpAmb, taProducao);
  EXPECT_EQ(recibo.ProtDFe[0].chDFe, "35");
  EXPECT_EQ(recibo.ProtDFe[0].cStat, 100);

  TretEnvDFe envio;
  // In an attribute the XML parser itself turns a line break into blanks, which are then trimmed
  // like the others. 10x3 gives 103 and 3s gives 3.
  envio.XML = "<retEnviNFe versao=\" 4.00\r\n\"><tpAmb>3</tpAmb><cStat>\r\n10x3 </cStat>"
              "<dhRecbto>2024-05-02T14:03:27.123Z</dhRecbto>"
              "<infRec><nRec>\r\n351000000000001 </nRec><tMed>3s</tMed></infRec></retEnviNFe>";
  ASSERT_TRUE(envio.LerXml());
  EXPECT_EQ(envio.versao, "4.00");
  EXPECT_EQ(envio.tpAmb, taProducao);
  EXPECT_EQ(envio.cStat, 103);
  EXPECT_EQ(envio.infRec.nRec, "351000000000001");
  EXPECT_EQ(envio.infRec.tMed, 3);
  // The fraction .123 is dropped as well as the Z. As a day count it would be about 0.0000014, far
  // more than this comparison tolerates.
  EXPECT_DOUBLE_EQ(envio.dhRecbto, platform::EncodeDateTime(2024, 5, 2, 14, 3, 27));
  // With tpAmb missing altogether the answer also counts as production.
  TretEnvDFe semAmbiente;
  semAmbiente.XML = "<retEnviNFe><cStat>104</cStat></retEnviNFe>";
  ASSERT_TRUE(semAmbiente.LerXml());
  EXPECT_EQ(semAmbiente.tpAmb, taProducao);
}

// A reply whose elements carry a declared prefix is read like a plain one
// (its Signature included); each read appends; a date that cannot be read
// fails the read and keeps what came before it; another kind of root is
// read as nothing.
TEST(RetornosTest, EventReplyWithPrefixesRereadsAndFailures) {
  TRetEventoNFe r;
  // The signature uses a prefix of its own, ds, beside the n of the reply, so neither may be built
  // into the lookup.
  r.XML = std::string("<n:retEnvEvento xmlns:n=\"") + kNamespaceNFe + "\" versao=\"1.00\"><n:idLote>7</n:idLote>"
          "<n:cStat>128</n:cStat><n:retEvento versao=\"1.00\"><n:infEvento><n:cStat>135</n:cStat><n:xMotivo>\r\n"
          " Evento registrado \r\n</n:xMotivo><n:chNFePend> 123 </n:chNFePend></n:infEvento></n:retEvento>"
          "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo><ds:Reference URI=\"#L7\">"
          "</ds:Reference></ds:SignedInfo></ds:Signature></n:retEnvEvento>";
  // The same text is read twice by one object: idLote is simply set again, while the list of
  // results grows from one entry to two.
  ASSERT_TRUE(r.LerXml());
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.idLote, 7);
  ASSERT_EQ(r.retEvento.size(), 2u) << "every read appends";
  EXPECT_EQ(r.retEvento[0].cStat, 135);
  EXPECT_EQ(r.retEvento[0].xMotivo, "Evento registrado");
  // Comparing the whole vector shows both that the key was trimmed and that the second read did
  // not add to the first item.
  EXPECT_EQ(r.retEvento[0].chNFePend, std::vector<std::string>{"123"});
  EXPECT_EQ(r.signature.URI(), "#L7");

  TRetEventoNFe data;
  // The batch status is read before the results, so 128 survives. The failure comes from the date
  // inside the only result, which is therefore not appended.
  data.XML = "<retEnvEvento><cStat>128</cStat><retEvento><infEvento><dhRegEvento>ontem</dhRegEvento></infEvento>"
             "</retEvento></retEnvEvento>";
  EXPECT_FALSE(data.LerXml());
  EXPECT_EQ(data.cStat, 128);
  TRetEventoNFe outro;
  // This root matches none of the names LerXml handles, so it passes through all branches and
  // succeeds with untouched fields.
  outro.XML = "<retConsSitNFe><cStat>100</cStat></retConsSitNFe>";
  EXPECT_TRUE(outro.LerXml());
  EXPECT_EQ(outro.cStat, 0);
  EXPECT_TRUE(outro.retEvento.empty());
}

TEST(RetornosTest, EventReplyReadsEveryRetEventoAndTheCpfRecipient) {
  TRetEventoNFe r;
  // The second result has no Id, type or recipient, which shows that each item is filled from its
  // own infEvento and that nothing carries over from the first.
  r.XML =
      "<retEnvEvento versao=\"1.00\"><idLote>7</idLote><cStat>128</cStat>"
      "<retEvento><infEvento Id=\"ID1\"><cStat>135</cStat><chNFe>A</chNFe><tpEvento>110111</tpEvento>"
      "<CPFDest>12345678909</CPFDest></infEvento></retEvento>"
      "<retEvento><infEvento><cStat>573</cStat><chNFe>B</chNFe></infEvento></retEvento></retEnvEvento>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.idLote, 7);
  ASSERT_EQ(r.retEvento.size(), 2u);
  EXPECT_EQ(r.retEvento[0].tpEvento, teCancelamento);
  // There is no CNPJDest in the reply, so the recipient's CPF is given in that field; a caller
  // tells the two apart by length, 11 digits against 14.
  EXPECT_EQ(r.retEvento[0].CNPJDest, "12345678909");
  EXPECT_EQ(r.retEvento[1].cStat, 573);
  // rfind with position 0 can match only at the very start, so it tests a prefix without searching
  // the rest. The same form is used for other prefix checks below.
  EXPECT_EQ(r.retEvento[0].XML.rfind("<infEvento Id=\"ID1\">", 0), 0u) << r.retEvento[0].XML;
  EXPECT_EQ(r.retEvento[1].XML, "<infEvento><cStat>573</cStat><chNFe>B</chNFe></infEvento>");
  TRetEventoNFe semEvento;
  // A result alone is not enough: a procEventoNFe without evento is refused, before its retEvento
  // is looked at.
  semEvento.XML = "<procEventoNFe versao=\"1.00\"><retEvento/></procEventoNFe>";
  EXPECT_FALSE(semEvento.LerXml());

  // A stored event: the request and the result in one read; only a signature
  // standing directly under the root is read, never the event's own.
  const std::string assinatura = [](const char* uri) {
    // The lambda is called on the spot with #IDevento, so both documents below carry the same
    // signature and differ only in where it stands.
    return std::string("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"") +
           uri + "\"><DigestValue>dv=</DigestValue></Reference></SignedInfo><SignatureValue>sv=</SignatureValue>"
                 "</Signature>";
  }("#IDevento");
  TRetEventoNFe guardado;
  // Here the signature is a child of evento and so a grandchild of the root, out of reach of a
  // lookup among the root's direct children.
  guardado.XML = "<procEventoNFe versao=\"1.00\"><evento><infEvento Id=\"ID110110K01\"><tpEvento>110110</tpEvento>"
                 "<detEvento><xCorrecao>Endereco corrigido</xCorrecao></detEvento></infEvento>" + assinatura +
                 "</evento><retEvento><infEvento><cStat>135</cStat><nProt>135000000000003</nProt></infEvento>"
                 "</retEvento></procEventoNFe>";
  ASSERT_TRUE(guardado.LerXml());
  EXPECT_EQ(guardado.InfEvento.Id, "ID110110K01");
  EXPECT_EQ(guardado.InfEvento.detEvento.xCondUso(), kCondicaoUsoCCe) << "an absent condition of use";
  ASSERT_EQ(guardado.retEvento.size(), 1u);
  EXPECT_EQ(guardado.retEvento[0].nProt, "135000000000003");
  EXPECT_EQ(guardado.signature.URI(), "") << "the signature inside evento is not the document's";
  TRetEventoNFe assinado;
  // With evento as the root, the same signature is a direct child and must now be read, digest and
  // signature value included.
  assinado.XML = "<evento><infEvento Id=\"IDevento\"><tpEvento>110111</tpEvento></infEvento>" + assinatura +
                 "</evento>";
  ASSERT_TRUE(assinado.LerXml());
  EXPECT_EQ(assinado.InfEvento.tpEvento, teCancelamento);
  EXPECT_EQ(assinado.signature.URI(), "#IDevento");
  EXPECT_EQ(assinado.signature.DigestValue(), "dv=");
  EXPECT_EQ(assinado.signature.SignatureValue(), "sv=");
  // Another kind of document is no error, and nothing of it is read.
  TRetEventoNFe outro;
  // This document holds a version, a status and a result, which LerLote would accept; only the
  // root's name keeps them out. The empty versao shows that not even the root's attributes were
  // read.
  outro.XML = "<retConsSitNFe versao=\"4.00\"><cStat>100</cStat><retEvento><infEvento/></retEvento></retConsSitNFe>";
  ASSERT_TRUE(outro.LerXml());
  EXPECT_EQ(outro.cStat, 0);
  EXPECT_EQ(outro.versao, "");
  EXPECT_TRUE(outro.retEvento.empty());
}

TEST(RetornosTest, VoidingRequestAndReply) {
  TinutNFe inut;
  inut.tpAmb = taHomologacao;
  inut.cUF = 35;
  // Given with four digits; the Id and the ano element carry two, so 2024 becomes 24.
  inut.ano = 2024;
  // The punctuation has to vanish from the Id as well as from the CNPJ element.
  inut.CNPJ = "12.345.678/0001-95";
  inut.modelo = 65;
  inut.serie = 1;
  inut.nNFIni = 15;
  inut.nNFFin = 17;
  inut.xJust = "Falha <no> caixa & sistema";
  inut.Versao = "4.00";
  const std::string xml = inut.GerarXML();
  // The widths are fixed: ID, 2 for the state, 2 for the year, 14 for the CNPJ, 2 for the model, 3
  // for the series and 9 for each of the two numbers. 2+2+2+14+2+3+9+9 gives the 43 characters
  // checked next.
  EXPECT_EQ(inut.ID, std::string("ID") + "35" + "24" + "12345678000195" + "65" + "001" + "000000015" + "000000017");
  EXPECT_EQ(inut.ID.size(), 43u);
  // The whole text, element by element, as the authority's schema orders it.
  EXPECT_EQ(xml, "<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut Id=\"" + inut.ID +
                     "\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>24</ano>"
                     "<CNPJ>12345678000195</CNPJ><mod>65</mod><serie>1</serie><nNFIni>15</nNFIni><nNFFin>17</nNFFin>"
                     "<xJust>Falha &lt;no&gt; caixa &amp; sistema</xJust></infInut></inutNFe>");
  // GerarXML changes the object, since it stores the Id and shortens the year. The second call
  // starts from 24 instead of 2024 and must still arrive at the same text.
  EXPECT_EQ(inut.GerarXML(), xml) << "a second call writes the same text";
  EXPECT_EQ(inut.ano, 24) << "a second call keeps the two-digit year";
  // A number wider than its Id width is written whole.
  inut.tpAmb = taProducao;
  // Ten digits in a place meant for nine: nothing is cut off. After the first 25 characters come
  // 000000015 and the full 1234567890, which makes the Id 44 characters long.
  inut.nNFFin = 1234567890;
  // The call inside this check also renews ID, so the two checks that follow depend on it having
  // run.
  EXPECT_NE(inut.GerarXML().find("<tpAmb>1</tpAmb>"), std::string::npos);
  EXPECT_EQ(inut.ID.substr(25), "0000000151234567890");
  EXPECT_EQ(inut.ID.size(), 44u);

  TinutNFe cpf;
  cpf.cUF = 51;
  cpf.CNPJ = "12345678909";
  cpf.ano = 24;
  // State 51 writes a CPF element and fills the number with zeros to 14 digits in the Id, which
  // keeps the Id's positions as they are for a CNPJ.
  EXPECT_NE(cpf.GerarXML().find("<CPF>12345678909</CPF>"), std::string::npos);
  EXPECT_EQ(cpf.ID.substr(6, 14), "00012345678909");
  // Elsewhere a CPF goes into the Id and the CNPJ element as its 11 digits.
  cpf.cUF = 33;
  EXPECT_NE(cpf.GerarXML().find("<CNPJ>12345678909</CNPJ>"), std::string::npos);
  // Three less than the usual 43, since the CPF goes in with 11 digits instead of 14.
  EXPECT_EQ(cpf.ID.size(), 40u);
  EXPECT_EQ(cpf.ID.substr(0, 17), "ID332412345678909");

  TRetInutNFe r;
  // The request stands first and is empty, so the values can only come from the answer behind it.
  r.XML = "<ProcInutNFe><inutNFe/><retInutNFe versao=\"4.00\"><infInut><cStat>102</cStat><nProt>1</nProt>"
          "</infInut></retInutNFe></ProcInutNFe>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 102);
  EXPECT_EQ(r.nProt, "1");
}

// Every field of the voiding answer, read from the answer itself and from
// the processed document that wraps it; blanks trimmed, numbers by their
// digits, the time as written with its offset dropped, a CPF in place of the
// CNPJ, and what is missing as empty or 0; a re-read forgets the earlier answer.
TEST(RetornosTest, VoidingAnswerFieldsAreReadWhole) {
  // The values differ from each other almost throughout, so a field filled from the wrong element
  // would show. nNFFin has leading zeros, and two of the texts have blanks around them.
  const std::string infInut =
      "<infInut Id=\"ID352612345678000195650010000000150000000017\"><tpAmb>2</tpAmb><verAplic> SP_NFE_PL_009 "
      "</verAplic><cStat>102</cStat><xMotivo>Inutilização de número homologado</xMotivo><cUF>35</cUF>"
      "<ano>26</ano><CNPJ>12345678000195</CNPJ><mod>65</mod><serie>1</serie><nNFIni>15</nNFIni>"
      "<nNFFin>0017</nNFFin><dhRecbto>2026-03-04T05:06:07-03:00</dhRecbto><nProt> 135260000000123 </nProt>"
      "<xJust>Numeração pulada por falha no caixa</xJust></infInut>";
  const std::string resposta =
      "<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + infInut + "</retInutNFe>";
  // In the wrapped form the request comes first and has an infInut of its own with status 999;
  // taking the first infInut of the document would report that number.
  for (const std::string& xml : {resposta, "<ProcInutNFe versao=\"4.00\"><inutNFe versao=\"4.00\"><infInut>"
                                           "<cStat>999</cStat></infInut></inutNFe>" +
                                               resposta + "</ProcInutNFe>"}) {
    // Twelve characters are enough to tell the two roots apart in a failure message.
    SCOPED_TRACE(xml.substr(0, 12));
    TRetInutNFe r;
    r.XML = xml;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, "4.00");
    EXPECT_EQ(r.Id, "ID352612345678000195650010000000150000000017");
    EXPECT_EQ(r.tpAmb, taHomologacao);
    EXPECT_EQ(r.verAplic, "SP_NFE_PL_009");
    EXPECT_EQ(r.cStat, 102) << "the answer's infInut, never the request's";
    EXPECT_EQ(r.xMotivo, "Inutilização de número homologado");
    EXPECT_EQ(r.cUF, 35);
    EXPECT_EQ(r.ano, 26);
    EXPECT_EQ(r.CNPJ, "12345678000195");
    EXPECT_EQ(r.modelo, 65);
    EXPECT_EQ(r.serie, 1);
    EXPECT_EQ(r.nNFIni, 15);
    EXPECT_EQ(r.nNFFin, 17);
    // In this pattern mm is the month and nn the minutes. The six parts of the date and time all
    // differ, so exchanging two of them would change the text.
    EXPECT_EQ(platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", r.dhRecbto), "04/03/2026 05:06:07");
    EXPECT_EQ(r.nProt, "135260000000123");
    EXPECT_EQ(r.xJust, "Numeração pulada por falha no caixa");
  }
  TRetInutNFe cpf;
  // One document covers two cases: a CPF delivered in the CNPJ field, and an environment outside
  // the table.
  cpf.XML = "<retInutNFe versao=\"4.00\"><infInut><tpAmb>9</tpAmb><CPF>12345678909</CPF></infInut></retInutNFe>";
  ASSERT_TRUE(cpf.LerXml());
  EXPECT_EQ(cpf.CNPJ, "12345678909");
  EXPECT_EQ(cpf.tpAmb, taProducao) << "anything but 1 or 2 reads as production";
  EXPECT_EQ(cpf.cStat, 0);
  EXPECT_EQ(cpf.nProt, "");
  EXPECT_EQ(cpf.dhRecbto, 0);
  // Numbers past the 32-bit fields read as 0, never as a wrapped other number.
  TRetInutNFe largo;
  // 4294967297 is 2^32 + 1 and would wrap to 1, a believable note number. The series is the
  // largest 32-bit value and must come through whole.
  largo.XML = "<retInutNFe><infInut><nNFIni>99999999999</nNFIni><nNFFin>4294967297</nNFFin>"
              "<serie>2147483647</serie><cStat>0000000000000000000000102</cStat><cUF>000000000000000000035</cUF>"
              "</infInut></retInutNFe>";
  ASSERT_TRUE(largo.LerXml());
  EXPECT_EQ(largo.nNFIni, 0);
  EXPECT_EQ(largo.nNFFin, 0);
  EXPECT_EQ(largo.serie, 2147483647);
  EXPECT_EQ(largo.cStat, 102) << "leading zeros, however many, are no overflow";
  EXPECT_EQ(largo.cUF, 35);
  // A reader read again forgets the earlier answer: a text without infInut
  // leaves every field empty and reads as false, never as the last answer.
  TRetInutNFe reusado;
  // Filled with a complete answer first, so that a field left over from it could be noticed at
  // all.
  reusado.XML = resposta;
  ASSERT_TRUE(reusado.LerXml());
  ASSERT_EQ(reusado.cStat, 102);
  // Both texts contain the success status 102, once directly under the root and once in the
  // request's infInut. Neither place belongs to the answer, so a looser search would report a
  // voiding that the answer does not confirm.
  for (const char* semInfInut : {"<retInutNFe versao=\"4.00\"><cStat>102</cStat></retInutNFe>",
                                 "<ProcInutNFe versao=\"4.00\"><inutNFe><infInut><cStat>102</cStat></infInut>"
                                 "</inutNFe></ProcInutNFe>"}) {
    SCOPED_TRACE(semInfInut);
    // Filled again in each round; otherwise the second text would meet an object already emptied
    // by the first and prove nothing.
    reusado.XML = resposta;
    ASSERT_TRUE(reusado.LerXml());
    reusado.XML = semInfInut;
    EXPECT_FALSE(reusado.LerXml());
    // The reset leaves out the input text, so a caller can still log or store what was refused.
    EXPECT_EQ(reusado.XML, semInfInut) << "the text itself is kept";
    EXPECT_EQ(reusado.versao, "");
    EXPECT_EQ(reusado.Id, "");
    EXPECT_EQ(reusado.tpAmb, taProducao);
    EXPECT_EQ(reusado.verAplic, "");
    EXPECT_EQ(reusado.cStat, 0);
    EXPECT_EQ(reusado.xMotivo, "");
    EXPECT_EQ(reusado.xJust, "");
    EXPECT_EQ(reusado.cUF, 0);
    EXPECT_EQ(reusado.ano, 0);
    EXPECT_EQ(reusado.CNPJ, "");
    EXPECT_EQ(reusado.modelo, 0);
    EXPECT_EQ(reusado.serie, 0);
    EXPECT_EQ(reusado.nNFIni, 0);
    EXPECT_EQ(reusado.nNFFin, 0);
    EXPECT_EQ(reusado.dhRecbto, 0);
    EXPECT_EQ(reusado.nProt, "");
  }
  TRetInutNFe vazio;
  // An object whose XML was not set behaves like an empty reply.
  EXPECT_FALSE(vazio.LerXml());
  vazio.XML = "<retInutNFe><infInut>";
  EXPECT_FALSE(vazio.LerXml()) << "malformed text";
}

// An answer of kind R read from `xml`, and the one number `campo` picks from it.
template <typename R, typename F>
std::function<int(const std::string&)> NumeroLido(F campo) {
  // campo is captured by value because the closure outlives this call: it is stored in the table
  // below. std::function hides the reader type, so pickers for different readers fit into one
  // column.
  return [campo](const std::string& xml) {
    // if constexpr compiles only the branch that fits R. Without it, TRetConsSitNFe, which needs a
    // layout version, would not build with the other branch.
    auto r = [] {
      if constexpr (std::is_same_v<R, TRetConsSitNFe>) {
        return std::make_unique<R>("4.00");
      } else {
        return std::make_unique<R>();
      }
    }();
    // The same technique for the input: the receipt reader has no XML field to assign in these
    // tests, only its Leitor.
    if constexpr (std::is_same_v<R, TRetConsReciDFe>) {
      r->Leitor.SetArquivo(xml);
    } else {
      r->XML = xml;
    }
    // The result is not examined here. If the read fails, the wanted number is missing or campo
    // throws at an empty list, and the test fails at that row.
    r->LerXml();
    return campo(*r);
  };
}

// Every 32-bit number of every answer kind. A hostile or broken answer with a
// value past 32 bits must not wrap into another small number (4294967396
// would read as 100, "authorised"): it reads as 0. The largest 32-bit value
// reads whole, and leading zeros count for nothing, however many.
TEST(RetornosTest, NumbersWiderThanTheirFieldsReadAsZero) {
  // One row of the table: two names for the failure message, the text to read and the function
  // that fetches the number from the finished reader.
  struct Campo {
    const char* resposta;
    const char* campo;
    std::string xml;     // '#' stands for the number
    std::string schema;  // when set, `xml` travels packed in a distribution answer
    std::function<int(const std::string&)> ler;
  };
  // Each number in this document is a mark, and one value replaces them all. A single text
  // therefore serves every procEvento row, with each row looking at a different field.
  const std::string eventoGuardado =
      "<procEventoNFe><evento><infEvento><cOrgao>#</cOrgao><nSeqEvento>#</nSeqEvento><detEvento><tpAutor>#</tpAutor>"
      "<itensAverbados><nItem>#</nItem><nItemDue>#</nItemDue><qItem>#</qItem><motAlteracao>#</motAlteracao>"
      "</itensAverbados></detEvento></infEvento></evento><retEvento><infEvento><cOrgao>#</cOrgao><cStat>#</cStat>"
      "<nSeqEvento>#</nSeqEvento></infEvento></retEvento></procEventoNFe>";
  const std::string resumoEvento = "<resEvento><cOrgao>#</cOrgao><nSeqEvento>#</nSeqEvento></resEvento>";
  const char* procEvento = "procEventoNFe_v1.00.xsd";
  const char* resEvento = "resEvento_v1.01.xsd";
  // Some rows carry a fixed status beside the mark because the group is read only under it: 100
  // opens protNFe and 101 opens retCancNFe in the situation reply, and 104 opens the protocols of
  // the receipt reply.
  const Campo campos[] = {
      {"status", "cStat", "<retConsStatServ><cStat>#</cStat></retConsStatServ>", "",
       NumeroLido<TRetConsStatServ>([](auto& r) { return r.cStat; })},
      {"status", "cUF", "<retConsStatServ><cUF>#</cUF></retConsStatServ>", "",
       NumeroLido<TRetConsStatServ>([](auto& r) { return r.cUF; })},
      {"status", "tMed", "<retConsStatServ><tMed>#</tMed></retConsStatServ>", "",
       NumeroLido<TRetConsStatServ>([](auto& r) { return r.tMed; })},
      {"envio", "cStat", "<retEnviNFe><cStat>#</cStat></retEnviNFe>", "",
       NumeroLido<TretEnvDFe>([](auto& r) { return r.cStat; })},
      {"envio", "cUF", "<retEnviNFe><cUF>#</cUF></retEnviNFe>", "",
       NumeroLido<TretEnvDFe>([](auto& r) { return r.cUF; })},
      {"envio", "infRec/tMed", "<retEnviNFe><infRec><tMed>#</tMed></infRec></retEnviNFe>", "",
       NumeroLido<TretEnvDFe>([](auto& r) { return r.infRec.tMed; })},
      {"situacao", "cStat", "<retConsSitNFe><cStat>#</cStat></retConsSitNFe>", "",
       NumeroLido<TRetConsSitNFe>([](auto& r) { return r.cStat; })},
      {"situacao", "cUF", "<retConsSitNFe><cUF>#</cUF></retConsSitNFe>", "",
       NumeroLido<TRetConsSitNFe>([](auto& r) { return r.cUF; })},
      {"situacao", "protNFe/cStat",
       "<retConsSitNFe><cStat>100</cStat><protNFe><infProt><cStat>#</cStat></infProt></protNFe></retConsSitNFe>", "",
       NumeroLido<TRetConsSitNFe>([](auto& r) { return r.protNFe.cStat; })},
      {"situacao", "protNFe/cMsg",
       "<retConsSitNFe><cStat>100</cStat><protNFe><infProt><cMsg>#</cMsg></infProt></protNFe></retConsSitNFe>", "",
       NumeroLido<TRetConsSitNFe>([](auto& r) { return r.protNFe.cMsg; })},
      {"situacao", "retCancNFe/cStat",
       "<retConsSitNFe><cStat>101</cStat><retCancNFe><infCanc><cStat>#</cStat></infCanc></retCancNFe></retConsSitNFe>",
       "", NumeroLido<TRetConsSitNFe>([](auto& r) { return r.retCancNFe.cStat; })},
      {"situacao", "retCancNFe/cUF",
       "<retConsSitNFe><cStat>101</cStat><retCancNFe><infCanc><cUF>#</cUF></infCanc></retCancNFe></retConsSitNFe>", "",
       NumeroLido<TRetConsSitNFe>([](auto& r) { return r.retCancNFe.cUF; })},
      {"situacao", "procEventoNFe/cStat",
       "<retConsSitNFe><procEventoNFe><retEvento><infEvento><cStat>#</cStat></infEvento></retEvento></procEventoNFe>"
       "</retConsSitNFe>",
       "", NumeroLido<TRetConsSitNFe>([](auto& r) { return r.procEventoNFe.at(0).cStat; })},
      {"recibo", "cStat", "<retConsReciNFe><cStat>#</cStat></retConsReciNFe>", "",
       NumeroLido<TRetConsReciDFe>([](auto& r) { return r.cStat; })},
      {"recibo", "protNFe/cStat",
       "<retConsReciNFe><cStat>104</cStat><protNFe><infProt><cStat>#</cStat></infProt></protNFe></retConsReciNFe>", "",
       NumeroLido<TRetConsReciDFe>([](auto& r) { return r.ProtDFe[0].cStat; })},
      {"evento", "cOrgao", "<retEnvEvento><cOrgao>#</cOrgao></retEnvEvento>", "",
       NumeroLido<TRetEventoNFe>([](auto& r) { return r.cOrgao; })},
      {"evento", "cStat", "<retEnvEvento><cStat>#</cStat></retEnvEvento>", "",
       NumeroLido<TRetEventoNFe>([](auto& r) { return r.cStat; })},
      {"evento", "retEvento/cOrgao",
       "<retEnvEvento><retEvento><infEvento><cOrgao>#</cOrgao></infEvento></retEvento></retEnvEvento>", "",
       NumeroLido<TRetEventoNFe>([](auto& r) { return r.retEvento.at(0).cOrgao; })},
      {"evento", "retEvento/cStat",
       "<retEnvEvento><retEvento><infEvento><cStat>#</cStat></infEvento></retEvento></retEnvEvento>", "",
       NumeroLido<TRetEventoNFe>([](auto& r) { return r.retEvento.at(0).cStat; })},
      {"evento", "retEvento/nSeqEvento",
       "<retEnvEvento><retEvento><infEvento><nSeqEvento>#</nSeqEvento></infEvento></retEvento></retEnvEvento>", "",
       NumeroLido<TRetEventoNFe>([](auto& r) { return r.retEvento.at(0).nSeqEvento; })},
      {"evento", "retEvento/cOrgaoAutor",
       "<retEnvEvento><retEvento><infEvento><cOrgaoAutor>#</cOrgaoAutor></infEvento></retEvento></retEnvEvento>", "",
       NumeroLido<TRetEventoNFe>([](auto& r) { return r.retEvento.at(0).cOrgaoAutor; })},
      {"evento", "evento/cOrgao", "<evento><infEvento><cOrgao>#</cOrgao></infEvento></evento>", "",
       NumeroLido<TRetEventoNFe>([](auto& r) { return r.InfEvento.cOrgao; })},
      {"evento", "evento/nSeqEvento", "<evento><infEvento><nSeqEvento>#</nSeqEvento></infEvento></evento>", "",
       NumeroLido<TRetEventoNFe>([](auto& r) { return r.InfEvento.nSeqEvento; })},
      {"evento", "detEvento/cOrgaoAutor",
       "<evento><infEvento><detEvento><cOrgaoAutor>#</cOrgaoAutor></detEvento></infEvento></evento>", "",
       NumeroLido<TRetEventoNFe>([](auto& r) { return r.InfEvento.detEvento.cOrgaoAutor; })},
      {"evento", "detEvento/nTentativa",
       "<evento><infEvento><detEvento><nTentativa>#</nTentativa></detEvento></infEvento></evento>", "",
       NumeroLido<TRetEventoNFe>([](auto& r) { return r.InfEvento.detEvento.nTentativa; })},
      {"evento", "itemPedido/@numItem",
       "<evento><infEvento><detEvento><itemPedido numItem=\"#\"/></detEvento></infEvento></evento>", "",
       NumeroLido<TRetEventoNFe>([](auto& r) { return r.InfEvento.detEvento.itemPedido.at(0).numItem; })},
      {"cadastro", "cStat", "<retConsCad><infCons><cStat>#</cStat></infCons></retConsCad>", "",
       NumeroLido<TRetConsCad>([](auto& r) { return r.cStat; })},
      {"cadastro", "cUF", "<retConsCad><infCons><cUF>#</cUF></infCons></retConsCad>", "",
       NumeroLido<TRetConsCad>([](auto& r) { return r.cUF; })},
      {"cadastro", "infCad/cSit", "<retConsCad><infCons><infCad><cSit>#</cSit></infCad></infCons></retConsCad>", "",
       NumeroLido<TRetConsCad>([](auto& r) { return r.InfCad.at(0).cSit; })},
      {"cadastro", "infCad/indCredNFe",
       "<retConsCad><infCons><infCad><indCredNFe>#</indCredNFe></infCad></infCons></retConsCad>", "",
       NumeroLido<TRetConsCad>([](auto& r) { return r.InfCad.at(0).indCredNFe; })},
      {"cadastro", "infCad/indCredCTe",
       "<retConsCad><infCons><infCad><indCredCTe>#</indCredCTe></infCad></infCons></retConsCad>", "",
       NumeroLido<TRetConsCad>([](auto& r) { return r.InfCad.at(0).indCredCTe; })},
      {"cadastro", "infCad/CNAE", "<retConsCad><infCons><infCad><CNAE>#</CNAE></infCad></infCons></retConsCad>", "",
       NumeroLido<TRetConsCad>([](auto& r) { return r.InfCad.at(0).CNAE; })},
      {"cadastro", "ender/cMun",
       "<retConsCad><infCons><infCad><ender><cMun>#</cMun></ender></infCad></infCons></retConsCad>", "",
       NumeroLido<TRetConsCad>([](auto& r) { return r.InfCad.at(0).cMun; })},
      {"csc", "cStat", "<retAdmCscNFCe><cStat>#</cStat></retAdmCscNFCe>", "",
       NumeroLido<TRetAdmCSCNFCe>([](auto& r) { return r.cStat; })},
      {"csc", "dadosCsc/idCsc", "<retAdmCscNFCe><dadosCsc><idCsc>#</idCsc></dadosCsc></retAdmCscNFCe>", "",
       NumeroLido<TRetAdmCSCNFCe>([](auto& r) { return r.dadosCsc.at(0).idCsc; })},
      {"inutilizacao", "cStat", "<retInutNFe><infInut><cStat>#</cStat></infInut></retInutNFe>", "",
       NumeroLido<TRetInutNFe>([](auto& r) { return r.cStat; })},
      {"inutilizacao", "nNFFin", "<retInutNFe><infInut><nNFFin>#</nNFFin></infInut></retInutNFe>", "",
       NumeroLido<TRetInutNFe>([](auto& r) { return r.nNFFin; })},
      {"distribuicao", "cStat", "<retDistDFeInt><cStat>#</cStat></retDistDFeInt>", "",
       NumeroLido<TRetDistDFeInt>([](auto& r) { return r.cStat; })},
      {"distribuicao", "resEvento/cOrgao", resumoEvento, resEvento,
       NumeroLido<TRetDistDFeInt>([](auto& r) { return r.docZip.at(0).resEvento.cOrgao; })},
      {"distribuicao", "resEvento/nSeqEvento", resumoEvento, resEvento,
       NumeroLido<TRetDistDFeInt>([](auto& r) { return r.docZip.at(0).resEvento.nSeqEvento; })},
      {"distribuicao", "procEvento/cOrgao", eventoGuardado, procEvento,
       NumeroLido<TRetDistDFeInt>([](auto& r) { return r.docZip.at(0).procEvento.cOrgao; })},
      {"distribuicao", "procEvento/nSeqEvento", eventoGuardado, procEvento,
       NumeroLido<TRetDistDFeInt>([](auto& r) { return r.docZip.at(0).procEvento.nSeqEvento; })},
      {"distribuicao", "procEvento/tpAutor", eventoGuardado, procEvento,
       NumeroLido<TRetDistDFeInt>([](auto& r) { return r.docZip.at(0).procEvento.detEvento.tpAutor; })},
      {"distribuicao", "itensAverbados/nItem", eventoGuardado, procEvento,
       NumeroLido<TRetDistDFeInt>(
           [](auto& r) { return r.docZip.at(0).procEvento.detEvento.itensAverbados.at(0).nItem; })},
      {"distribuicao", "itensAverbados/nItemDue", eventoGuardado, procEvento,
       NumeroLido<TRetDistDFeInt>(
           [](auto& r) { return r.docZip.at(0).procEvento.detEvento.itensAverbados.at(0).nItemDue; })},
      {"distribuicao", "itensAverbados/qItem", eventoGuardado, procEvento,
       NumeroLido<TRetDistDFeInt>(
           [](auto& r) { return r.docZip.at(0).procEvento.detEvento.itensAverbados.at(0).qItem; })},
      {"distribuicao", "itensAverbados/motAlteracao", eventoGuardado, procEvento,
       NumeroLido<TRetDistDFeInt>(
           [](auto& r) { return r.docZip.at(0).procEvento.detEvento.itensAverbados.at(0).motAlteracao; })},
      {"distribuicao", "retEvento/cOrgao", eventoGuardado, procEvento,
       NumeroLido<TRetDistDFeInt>([](auto& r) { return r.docZip.at(0).procEvento.RetinfEvento.cOrgao; })},
      {"distribuicao", "retEvento/cStat", eventoGuardado, procEvento,
       NumeroLido<TRetDistDFeInt>([](auto& r) { return r.docZip.at(0).procEvento.RetinfEvento.cStat; })},
      {"distribuicao", "retEvento/nSeqEvento", eventoGuardado, procEvento,
       NumeroLido<TRetDistDFeInt>([](auto& r) { return r.docZip.at(0).procEvento.RetinfEvento.nSeqEvento; })},
  };
  struct Valor {
    const char* texto;
    int lido;
  };
  // The two middle values lie on either side of the limit, so the check fails both if the bound is
  // too wide and if it is one too narrow.
  const Valor valores[] = {
      {"4294967396", 0},              // 2^32 + 100: wrapped, it would read 100
      {"2147483648", 0},              // one past the largest: wrapped, negative
      {"2147483647", 2147483647},     // the largest reads whole
      {"000000000000000000035", 35},  // 19 zeros then 35: only significant digits count
  };
  for (const Campo& c : campos) {
    for (const Valor& v : valores) {
      SCOPED_TRACE(std::string(c.resposta) + " " + c.campo + " = " + v.texto);
      std::string xml = c.xml;
      // Searches from the start after each replacement until no mark is left. It ends because none
      // of the values contains a # itself.
      for (size_t p; (p = xml.find('#')) != std::string::npos;) xml.replace(p, 1, v.texto);
      if (!c.schema.empty()) {
        // Packed only after the marks are replaced; once compressed, the text has no mark left to
        // find. The outer answer is then the same for all packed rows, apart from the schema name.
        xml = "<retDistDFeInt versao=\"1.01\"><cStat>138</cStat><loteDistDFeInt><docZip NSU=\"1\" schema=\"" +
              c.schema + "\">" + CodificarBase64(CompactarGzip(xml)) + "</docZip></loteDistDFeInt></retDistDFeInt>";
      }
      // ler makes a new reader on each call, so lists that append cannot mix the values of
      // different rounds.
      EXPECT_EQ(c.ler(xml), v.lido);
    }
  }
}

// The register query's answer and the CSC administration's request and answer.
TEST(RetornosTest, RegisterAndSecurityCodeMessages) {
  struct Pedido {
    TpcnIndOperacaoCSC indOp;
    int idCsc;
    const char* corpo;
  };
  // Each expected text runs up to the closing tag, so an unwanted element after it would break the
  // match. That is how the first two rows show that dadosCsc is written only for the revocation.
  // The id is padded to six digits: 2 becomes 000002.
  const Pedido pedidos[] = {
      {iocConsultar, 2, "<tpAmb>2</tpAmb><indOp>1</indOp><raizCNPJ>12345678</raizCNPJ></admCscNFCe>"},
      {iocNovo, 0, "<indOp>2</indOp><raizCNPJ>12345678</raizCNPJ></admCscNFCe>"},
      {iocRevogar, 2,
       "<indOp>3</indOp><raizCNPJ>12345678</raizCNPJ><dadosCsc><idCsc>000002</idCsc><codigoCsc>CSC1</codigoCsc>"
       "</dadosCsc></admCscNFCe>"},
  };
  for (const Pedido& p : pedidos) {
    SCOPED_TRACE(p.corpo);
    TAdmCSCNFCe adm;
    adm.versao = "1.00";
    adm.tpAmb = taHomologacao;
    adm.indOp = p.indOp;
    adm.raizCNPJ = "12345678";
    adm.idCsc = p.idCsc;
    // Set for each operation, also for those that must not write it, so its absence from the
    // message follows from indOp and not from an empty field.
    adm.codigoCsc = "CSC1";
    const std::string xml = adm.GerarXML();
    EXPECT_EQ(xml.rfind(std::string("<admCscNFCe xmlns=\"") + kNamespaceNFe + "\" versao=\"1.00\">", 0), 0u) << xml;
    EXPECT_NE(xml.find(p.corpo), std::string::npos) << xml;
  }

  TRetAdmCSCNFCe novo;
  // Two codes in one answer, the first with a padded id: 000001 reads as 1, and each code stays
  // with its own id.
  novo.XML = "<retAdmCscNFCe versao=\"1.00\"><tpAmb>2</tpAmb><indOp>2</indOp><cStat>151</cStat><xMotivo> Gerado "
             "</xMotivo><dadosCsc><idCsc>000001</idCsc><codigoCsc>A1</codigoCsc></dadosCsc><dadosCsc><idCsc>2</idCsc>"
             "<codigoCsc>B2</codigoCsc></dadosCsc></retAdmCscNFCe>";
  ASSERT_TRUE(novo.LerXml());
  EXPECT_EQ(novo.indOp, iocNovo);
  EXPECT_EQ(novo.xMotivo, "Gerado");
  ASSERT_EQ(novo.dadosCsc.size(), 2u);
  EXPECT_EQ(novo.dadosCsc[0].idCsc, 1);
  EXPECT_EQ(novo.dadosCsc[1].codigoCsc, "B2");
  TRetAdmCSCNFCe estranho;
  // An unknown operation is no failure: the read succeeds and the caller sees iocConsultar.
  estranho.XML = "<retAdmCscNFCe><indOp>7</indOp></retAdmCscNFCe>";
  ASSERT_TRUE(estranho.LerXml());
  EXPECT_EQ(estranho.indOp, iocConsultar) << "an operation outside the table reads as the first";

  TRetConsCad cad;
  // Documents that lost their leading zeros are filled up again: the 12-digit CNPJ to 14 digits
  // and the 10-digit CPF to 11. The first CPF has its full length and must stay as it is.
  const std::string tres =
      "<retConsCad versao=\"2.00\"><infCons><cStat>111</cStat><CNPJ>123456780001</CNPJ>"
      "<infCad><IE>1</IE><CPF>12345678909</CPF></infCad><infCad><IE>2</IE><CPF>1234567890</CPF></infCad>"
      "<infCad><IE>3</IE><CNPJ>123456780001</CNPJ><ender><xLgr>RUA A</xLgr><cMun>3550308</cMun><CEP>01001000</CEP>"
      "</ender></infCad></infCons></retConsCad>";
  cad.XML = tres;
  ASSERT_TRUE(cad.LerXml());
  EXPECT_EQ(cad.CNPJ, "00123456780001");
  ASSERT_EQ(cad.InfCad.size(), 3u);
  EXPECT_EQ(cad.InfCad[0].CPF, "12345678909") << "an 11-digit CPF is kept";
  EXPECT_EQ(cad.InfCad[1].CPF, "01234567890");
  EXPECT_EQ(cad.InfCad[2].CNPJ, "00123456780001");
  EXPECT_EQ(cad.InfCad[2].xLgr, "RUA A");
  EXPECT_EQ(cad.InfCad[2].CEP, "01001000");
  // Unlike the event and receipt readers, this one empties its list on each read, so the same text
  // gives three items again and not six.
  ASSERT_TRUE(cad.LerXml());
  EXPECT_EQ(cad.InfCad.size(), 3u) << "a second read replaces the items";
}

TEST(RetornosTest, SoapEnvelopesAreUnwrapped) {
  // The message lies below three wrappers: Envelope, Body and the service's result element, each
  // in a namespace different from that of the message.
  const std::string envelope =
      "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
      "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
      "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><cStat>107</cStat>"
      "</retConsStatServ></nfeResultMsg></soap:Body></soap:Envelope>";
  const std::string corpo = ConteudoResultadoSoap(envelope);
  // The extracted text must begin with the message's own tag and parse alone, since it is handed
  // straight to a reader afterwards.
  EXPECT_EQ(corpo.rfind("<retConsStatServ", 0), 0u) << corpo;
  TRetConsStatServ r;
  r.XML = corpo;
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 107);
  // Text without an envelope comes back unchanged, even when it is not XML, so a caller may pass a
  // bare reply through the same function.
  EXPECT_EQ(ConteudoResultadoSoap("<retConsStatServ/>"), "<retConsStatServ/>");
  EXPECT_EQ(ConteudoResultadoSoap("não é xml"), "não é xml");
}

// The message is found by the result element's name, at whatever depth the
// service puts it: the distribution service answers one level deeper than
// the 4.00 services, and must not be read as its result element.
TEST(DesembrulhoSoapTest, TheMessageIsFoundByTheResultElementsName) {
  const std::string soap = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>";
  const std::string fim = "</soap:Body></soap:Envelope>";
  // This message has a name that starts with ret, like the others, but arrives inside one more
  // element than theirs do.
  const std::string dist =
      "<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb><cStat>137</cStat>"
      "<xMotivo>Nenhum documento localizado</xMotivo><ultNSU>000000000000007</ultNSU><maxNSU>000000000000007</maxNSU>"
      "</retDistDFeInt>";
  struct Caso {
    const char* nome;
    std::string envelope;
    const char* raiz;  // nullptr: the text comes back as given
  };
  // The third row has the result element in capitals, with a prefix and in the other SOAP
  // namespace. The last has a message but no element named as a result, and then nothing may be
  // unwrapped.
  const Caso casos[] = {
      {"4.00 service", soap + "<nfeResultMsg xmlns=\"x\"><retConsStatServ versao=\"4.00\"/></nfeResultMsg>" + fim,
       "<retConsStatServ"},
      {"distribution operation response",
       soap + "<nfeDistDFeInteresseResponse xmlns=\"x\"><nfeDistDFeInteresseResult>" + dist +
           "</nfeDistDFeInteresseResult></nfeDistDFeInteresseResponse>" + fim,
       "<retDistDFeInt"},
      {"result in another letter case and prefix",
       "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><r:Resp xmlns:r=\"y\">"
       "<r:NFECONSULTANF2RESULT><retConsSitNFe/></r:NFECONSULTANF2RESULT></r:Resp></s:Body></s:Envelope>",
       "<retConsSitNFe"},
      {"no result element", soap + "<outraCoisa><retConsStatServ/></outraCoisa>" + fim, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string corpo = ConteudoResultadoSoap(c.envelope);
    if (c.raiz == nullptr) {
      // Not even the envelope is removed in this case: the whole input has to come back unchanged.
      EXPECT_EQ(corpo, c.envelope);
    } else {
      EXPECT_EQ(corpo.rfind(c.raiz, 0), 0u) << corpo;
    }
  }
  TRetDistDFeInt r;
  // Taken by position: the distribution row has to remain second in the table, or this part reads
  // another message.
  r.XML = ConteudoResultadoSoap(casos[1].envelope);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 137);
  // The NSU is kept as text with its leading zeros, not as a number.
  EXPECT_EQ(r.ultNSU, "000000000000007");
}

// A reply, or a document packed in it, whose bytes do not follow the encoding
// it declares is refused or read without a line on stderr: libxml2 would
// print its "encoding error" lines there, from any thread that parses.
TEST(DistribuicaoSilenciosaTest, BytesOutsideTheDeclaredEncodingWriteNothingToStderr) {
  // In Shift_JIS 0x81 opens a two-byte character that a blank cannot complete, and 0xff and 0xfe
  // start none, so the decoder must run into an error.
  const std::string ruim = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><resNFe><xNome>\x81\x20\xff\xfe</xNome></resNFe>";
  // The bad bytes are out of sight here: the outer reply is plain ASCII and parses well, and the
  // error appears only when the packed document is unpacked and parsed.
  const std::string comDocumentoRuim =
      "<retDistDFeInt versao=\"1.01\"><cStat>138</cStat><ultNSU>000000000000001</ultNSU><loteDistDFeInt>"
      "<docZip NSU=\"000000000000001\" schema=\"resNFe_v1.01.xsd\">" +
      CodificarBase64(CompactarGzip(ruim)) + "</docZip></loteDistDFeInt></retDistDFeInt>";
  // In the second case the reply itself has the wrong bytes, so the very first parse meets them.
  const std::string respostaRuim =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><retDistDFeInt versao=\"1.01\"><xMotivo>\x81\x20\xff"
      "</xMotivo></retDistDFeInt>";
  for (const std::string& xml : {comDocumentoRuim, respostaRuim}) {
    std::string saida;
    // A thread of its own: nothing parsed before on it has set any handler.
    std::thread leitura([&] {
      ::testing::internal::CaptureStderr();
      // Unwrapping parses the text too, so it takes place while stderr is being captured; the
      // reader then gets both the raw and the unwrapped form.
      for (const std::string& texto : {xml, ConteudoResultadoSoap(xml)}) {
        TRetDistDFeInt r;
        r.XML = texto;
        // An exception leaving a thread's function would end the whole test program through
        // std::terminate, so it must be caught in here.
        try {
          (void)r.LerXml();
        } catch (const std::exception&) {
          // Refusing the document is fine; printing is not.
        }
      }
      // Fetched in the same thread, which also ends the capture; googletest allows one capture of
      // stderr at a time, and the next round starts another.
      saida = ::testing::internal::GetCapturedStderr();
    });
    // The thread writes to saida by reference, so the text may be looked at only after joining.
    leitura.join();
    EXPECT_EQ(saida, "");
  }
}

TEST(RetornosTest, DistributionUnpacksDocumentsWithinBounds) {
  const std::string res =
      "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>K</chNFe><CNPJ>1</CNPJ>"
      "<xNome>LOJA</xNome><nProt>9</nProt><cSitNFe>1</cSitNFe></resNFe>";
  // The same two steps in which a docZip travels: compressed first, then written as Base64 so that
  // it fits into XML.
  const std::string doc = CodificarBase64(CompactarGzip(res));
  TRetDistDFeInt r;
  // The document's NSU ends in 200 and the reply's ultNSU in 201, so mixing up the two would show
  // in the checks below.
  r.XML = "<retDistDFeInt versao=\"1.01\"><tpAmb>1</tpAmb><cStat>138</cStat><ultNSU>000000000000201</ultNSU>"
          "<maxNSU>000000000000999</maxNSU><loteDistDFeInt><docZip NSU=\"000000000000200\" schema=\"resNFe_v1.01.xsd\">" +
          doc + "</docZip></loteDistDFeInt></retDistDFeInt>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.ultNSU, "000000000000201");
  ASSERT_EQ(r.docZip.size(), 1u);
  EXPECT_EQ(r.docZip[0].RaizDocumento, "resNFe");
  EXPECT_EQ(r.docZip[0].resDFe.xNome, "LOJA");
  EXPECT_EQ(r.docZip[0].NSU, "000000000000200");

  // A packed document larger than the bound is refused, not inflated.
  const std::string grande = CodificarBase64(CompactarGzip(std::string(2 * 1024 * 1024, 'a')));
  // Two MiB of one letter shrink to a few KiB, so the size of the packed text gives no warning.
  // The limit of 1 MiB has to apply to what comes out of the decompression.
  EXPECT_THROW(DescompactarDocZip(grande, 1024 * 1024), EFiscalDFeException);
  // Bytes in neither gzip nor zlib form are named as such; a damaged stream
  // of either form says it is damaged.
  EXPECT_EQ(teste::Mensagem([&] { DescompactarDocZip(CodificarBase64("não é gzip")); }),
            "O seu compilador não tem suporte nativo a ZipFile.");
  std::string danificado = CompactarGzip(res);
  // Cutting off the second half leaves the gzip header intact. The form is recognised, and the
  // failure has to be reported as truncated data rather than as an unknown format.
  danificado.resize(danificado.size() / 2);
  EXPECT_EQ(teste::Mensagem([&] { DescompactarDocZip(CodificarBase64(danificado)); }),
            "Falha ao descompactar o docZip: dados truncados");
  // compressBound gives the largest size compress may need for this input, so the buffer cannot
  // turn out too small.
  std::string zlib(compressBound(res.size()), '\0');
  uLongf tamanho = zlib.size();
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(zlib.data()), &tamanho, reinterpret_cast<const Bytef*>(res.data()),
                     res.size()),
            Z_OK);
  // compress has set tamanho to the bytes really written; without this cut the unused zeros of the
  // buffer would be packed behind the stream.
  zlib.resize(tamanho);
  EXPECT_EQ(DescompactarDocZip(CodificarBase64(zlib)), res) << "zlib data as well as gzip";

  // The request in its three forms.
  struct Pedido {
    const char* ultNSU;
    const char* NSU;
    const char* chave;
    const char* trecho;
    bool semAlertas;
  };
  // The field that is filled decides the form of the query. ultNSU is padded to 15 digits, so 4211
  // becomes 000000000004211, and a text without digits becomes 15 zeros. The two keys differ only
  // in the last digit, the check digit, and the wrong one is expected to raise an alert.
  const Pedido pedidos[] = {
      {"4211", "", "", "<distNSU><ultNSU>000000000004211</ultNSU></distNSU>", true},
      {"abc", "", "", "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>", true},
      {"", "000000000000057", "", "<consNSU><NSU>000000000000057</NSU></consNSU>", true},
      {"", "123456789012345", "", "<consNSU><NSU>123456789012345</NSU></consNSU>", true},  // NSUs are 64-bit
      {"", "", "35240112345678000195550010000000011123456789",
       "<consChNFe><chNFe>35240112345678000195550010000000011123456789</chNFe></consChNFe>", true},
      {"", "", "35240112345678000195550010000000011123456781",
       "<consChNFe><chNFe>35240112345678000195550010000000011123456781</chNFe></consChNFe>", false},
  };
  for (const Pedido& p : pedidos) {
    SCOPED_TRACE(p.trecho);
    TDistDFeInt pedido("1.01", "xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "nfeDadosMsg", "consChNFe", "chNFe",
                       true);
    pedido.tpAmb = taHomologacao;
    pedido.cUFAutor = 35;
    pedido.CNPJCPF = "12345678000195";
    pedido.ultNSU = p.ultNSU;
    pedido.NSU = p.NSU;
    pedido.chDFe = p.chave;
    // False reports an alert, not a missing message: the checks below run for the wrong key as
    // well and find the request fully written.
    EXPECT_EQ(pedido.GerarXML(), p.semAlertas);
    const std::string& xml = pedido.Gerador.ArquivoFormatoXML();
    EXPECT_EQ(xml.rfind("<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
                        "<tpAmb>2</tpAmb><cUFAutor>35</cUFAutor><CNPJ>12345678000195</CNPJ>",
                        0),
              0u)
        << xml;
    // The closing tags are part of the search, so the chosen form has to be the last thing in the
    // request and a second form behind it would fail.
    EXPECT_NE(xml.find(std::string(p.trecho) + "</distDFeInt></nfeDadosMsg>"), std::string::npos) << xml;
    if (!p.semAlertas) {
      // Exactly one alert, and it has to be there before the next line reads the first entry.
      ASSERT_EQ(pedido.Gerador.ListaDeAlertas().size(), 1u);
      EXPECT_NE(pedido.Gerador.ListaDeAlertas()[0].find("Chave do DFe inválida"), std::string::npos);
    }
  }
}

// The seeds of the reply readers' fuzz targets go through every reader,
// plain and unwrapped from their envelopes.
TEST(RetornosTest, FuzzSeedsReadWithoutHarm) {
  // Taken from the source tree, not from the build output, so the test needs that tree to be
  // present where it runs.
  const std::filesystem::path corpus = std::filesystem::path(platform::testing::SourceDir()) / "fuzz" / "corpus";
  int lidos = 0;
  // The layout has two levels, one folder for each target with its seeds inside. The inner loop
  // opens a directory, so a loose file at the upper level would make it throw.
  for (const auto& pasta : std::filesystem::directory_iterator(corpus)) {
    for (const auto& arquivo : std::filesystem::directory_iterator(pasta.path())) {
      // Binary mode hands over the bytes as stored, which matters for seeds with broken encodings
      // or unusual line ends.
      std::ifstream in(arquivo.path(), std::ios::binary);
      const std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const std::string& xml : {texto, ConteudoResultadoSoap(texto)}) {
        // No values are checked for the seeds. The test passes if every read returns; an exception
        // from any of the first six readers would fail it, since they report trouble through their
        // result.
        TRetConsStatServ a;
        a.XML = xml;
        a.LerXml();
        TretEnvDFe b;
        b.XML = xml;
        b.LerXml();
        TRetConsSitNFe c("4.00");
        c.XML = xml;
        c.LerXml();
        TRetConsReciDFe d;
        d.Leitor.SetArquivo(xml);
        d.LerXml();
        TRetEventoNFe e;
        e.XML = xml;
        e.LerXml();
        TRetInutNFe f;
        f.XML = xml;
        f.LerXml();
        TRetDistDFeInt g;
        g.XML = xml;
        // The distribution reader alone may raise, and only this type is accepted; another
        // exception still fails the test.
        try {
          g.LerXml();
        } catch (const EFiscalDFeException&) {
        }
      }
      ++lidos;
    }
  }
  // Without a lower limit, an empty corpus folder would let the test pass without having read
  // anything.
  EXPECT_GT(lidos, 10);
  TRetDistDFeInt dist;
  // This one seed has a fixed meaning: it must be an envelope around a distribution reply with a
  // single packed resNFe. Renaming or replacing it breaks the checks below, while other seeds can
  // be exchanged freely as long as enough remain.
  std::ifstream in(corpus / "nfe_ret_dist_dfe" / "envelope.xml");
  dist.XML = ConteudoResultadoSoap(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  ASSERT_TRUE(dist.LerXml());
  ASSERT_EQ(dist.docZip.size(), 1u);
  EXPECT_EQ(dist.docZip[0].RaizDocumento, "resNFe");
}

}  // namespace
}  // namespace nfe
