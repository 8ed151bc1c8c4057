/*
 * Exercises GerarXML from end to end: a note and its protocol go in as files, fields or preset
 * texts, and either a joined nfeProc or an alert comes out. Small helpers build the shortest note
 * and reply texts the builder accepts, and a temporary directory holds them for the length of a
 * test. Each case uses its own TProcNFe, because a successful call keeps the gathered texts and a
 * later call would not read the files again. Refusals are checked by a part of the alert text, so
 * the expected strings depend on the alert format of the generator. One test also runs the date
 * command of the system.
 */
#include "nfe_component/model/proc_nfe.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

namespace nfe {
namespace {

namespace fs = std::filesystem;

// The two keys differ only in their first two digits, 35 and 13, the state code that a contingency
// authoriser's clock is taken from. They also serve as "this note" and "another note".
constexpr const char* kChaveSP = "35181211222333000181550010000000101123456706";
constexpr const char* kChaveAM = "13181211222333000181550010000000101123456706";

// A directory that lives as long as the test. Its name joins the process id and a random number,
// so that test processes running side by side do not share files.
class Pasta {
 public:
  Pasta() {
    std::random_device rd;
    caminho_ = fs::temp_directory_path() /
               ("proc_nfe_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    fs::create_directories(caminho_);
  }
  ~Pasta() {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the whole test program.
    std::error_code ec;
    fs::remove_all(caminho_, ec);
  }
  // Returns the full path, ready to be assigned to a file field. The stream is a temporary, closed
  // before the return, and writing the same name again replaces the content.
  std::string Gravar(const std::string& nome, const std::string& texto) const {
    const std::string p = (caminho_ / nome).string();
    std::ofstream(p, std::ios::binary) << texto;
    return p;
  }

 private:
  fs::path caminho_;
};

// The Id is in double quotes because the key is searched for as Id="NFe. The XML declaration is
// there on purpose: the builder must cut it off. cUF stays 35 for either key, since the builder
// does not read it.
std::string NFe(const std::string& chave) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
         "<infNFe versao=\"4.00\" Id=\"NFe" + chave + "\"><ide><cUF>35</cUF></ide></infNFe></NFe>";
}

// The offset that the system's own tzdata tools give for that wall time.
std::string OffsetDoSistema(const char* zona, const char* quando) {
  // TZ applies to this one command only, so the zone of the test process stays untouched. The
  // format %:z of GNU date prints the offset as hours and minutes with a colon, such as -02:00.
  std::string cmd = std::string("TZ=") + zona + " date -d '" + quando + "' +%:z";
  FILE* p = ::popen(cmd.c_str(), "r");
  char buf[32] = {};
  if (p) {
    // When the command prints nothing the buffer is emptied, and the caller compares against an
    // empty string.
    if (!fgets(buf, sizeof buf, p)) buf[0] = 0;
    ::pclose(p);
  }
  // The line read ends in a newline, which has to go before the offset is placed inside the
  // expected element.
  std::string s(buf);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Fills what the fields path needs to succeed, except chNFe: the key then comes from the note
// file, with no earlier key to compare. cMsg and xMsg stay unset, so no message elements are
// written.
void Campos(TProcNFe& p) {
  p.tpAmb = taProducao;
  p.verAplic = "SP_NFE_PL009_V4";
  // December 2018 falls in São Paulo's summer time, so the expected offset is -02:00 and not the
  // -03:00 of standard time. A fixed offset per state would be caught.
  p.dhRecbto = platform::EncodeDateTime(2018, 12, 1, 10, 20, 30);
  p.nProt = "135180000000001";
  p.digVal = "YWJj";
  p.cStat = 100;
  p.xMotivo = "Autorizado o uso da NF-e";
  p.versao = "4.00";
}

TEST(TProcNFeTest, BuildsFromFieldsWithTheAuthorisersStateOffset) {
  Pasta pasta;
  TProcNFe p;
  Campos(p);
  p.ArquivoNFe = pasta.Gravar("nfe.xml", NFe(kChaveSP));
  ASSERT_TRUE(p.GerarXML());
  // The key was not set by the caller; GerarXML read it from the Id attribute and left it in the
  // field.
  EXPECT_EQ(p.chNFe, kChaveSP);
  // Compared as a whole, so order, spacing and extra elements count too. The only XML declaration
  // is the one written before nfeProc; the one in the note file is gone.
  const std::string esperado =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                  "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">") +
      "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" +
      kChaveSP + "\"><ide><cUF>35</cUF></ide></infNFe></NFe>"
      "<protNFe versao=\"4.00\"><infProt Id=\"ID135180000000001\"><tpAmb>1</tpAmb>"
      "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + kChaveSP + "</chNFe>"
      "<dhRecbto>2018-12-01T10:20:30-02:00</dhRecbto><nProt>135180000000001</nProt>"
      "<digVal>YWJj</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
      "</infProt></protNFe></nfeProc>";
  EXPECT_EQ(p.Gerador.ArquivoFormatoXML(), esperado);
}

// The offsets chosen by the builder are checked against a second source, the zone data that the
// date command uses.
TEST(TProcNFeTest, ReceiptOffsetsMatchTheSystemTzdataForSaoPauloAndManaus) {
  const std::string sp = OffsetDoSistema("America/Sao_Paulo", "2018-12-01 10:20:30");
  const std::string am = OffsetDoSistema("America/Manaus", "2018-12-01 10:20:30");
  // Pinning the answers of the system first makes a machine with missing or different zone data
  // fail here, and not look like an error in the builder.
  EXPECT_EQ(sp, "-02:00");
  EXPECT_EQ(am, "-04:00");
  Pasta pasta;
  // "SP" and "AM" name the state directly. "SVRS202401" starts with "SV", so the state comes from
  // the key instead: 13 is Amazonas, which gives the offset of Manaus.
  for (const auto& [verAplic, chave, esperado] :
       {std::tuple{"SP_NFE_PL009_V4", kChaveSP, sp}, std::tuple{"AM4.00", kChaveAM, am},
        std::tuple{"SVRS202401", kChaveAM, am}}) {
    SCOPED_TRACE(verAplic);
    TProcNFe p;
    Campos(p);
    p.verAplic = verAplic;
    p.ArquivoNFe = pasta.Gravar("nfe.xml", NFe(chave));
    ASSERT_TRUE(p.GerarXML());
    EXPECT_NE(p.XMLProt.find("<dhRecbto>2018-12-01T10:20:30" + esperado + "</dhRecbto>"),
              std::string::npos)
        << p.XMLProt;
  }
}

TEST(TProcNFeTest, ProtocolIdVersionAndMessageRules) {
  Pasta pasta;
  const std::string arquivo = pasta.Gravar("nfe.xml", NFe(kChaveSP));
  struct Caso {
    const char* nProt;
    const char* versao;
    const char* idEsperado;
    // An expected value ending in "<" runs into the closing tag, which proves that no offset
    // follows the seconds.
    const char* dhEsperado;
    const char* versaoEsperada;
  };
  // The layout version is compared as text with "3.10": the version equal to it gets the offset,
  // while "2.00" and the empty string sort before it and do not. The first row shows that a number
  // already holding "ID" is not prefixed twice.
  const Caso casos[] = {
      {"ID135000", "4.00", "ID135000", "2018-12-01T10:20:30-02:00", "versao=\"4.00\""},
      {"135000", "3.10", "ID135000", "2018-12-01T10:20:30-02:00", "versao=\"3.10\""},
      {"135000", "2.00", "ID135000", "2018-12-01T10:20:30<", "versao=\"2.00\""},
      {"135000", "", "ID135000", "2018-12-01T10:20:30<", "versao=\"\""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nProt) + " " + c.versao);
    TProcNFe p;
    Campos(p);
    p.nProt = c.nProt;
    p.versao = c.versao;
    // A message is set here so that the cMsg and xMsg pair is written, and its markup characters
    // must come out escaped.
    p.cMsg = 7;
    p.xMsg = "Aviso <importante> & urgente";
    p.xMotivo = "Rejeicao & outra";
    p.ArquivoNFe = arquivo;
    ASSERT_TRUE(p.GerarXML());
    EXPECT_NE(p.XMLProt.find(std::string("<infProt Id=\"") + c.idEsperado + "\">"), std::string::npos);
    EXPECT_NE(p.XMLProt.find(std::string("<dhRecbto>") + c.dhEsperado), std::string::npos)
        << p.XMLProt;
    EXPECT_NE(p.XMLProt.find(std::string("<protNFe ") + c.versaoEsperada + ">"), std::string::npos);
    EXPECT_NE(p.XMLProt.find("<cMsg>7</cMsg><xMsg>Aviso &lt;importante&gt; &amp; urgente</xMsg>"),
              std::string::npos);
    EXPECT_NE(p.XMLProt.find("<xMotivo>Rejeicao &amp; outra</xMotivo>"), std::string::npos);
  }
}

// The reply holds two parts, and its status 101 selects infCanc. That part has no cStat, so the
// status of the reply is used in its place, and no chNFe, so only the key of the reply is
// compared.
TEST(TProcNFeTest, StatusReplyOfACancelledNoteTakesTheCancellationPart) {
  Pasta pasta;
  TProcNFe p;
  p.versao = "4.00";
  p.ArquivoNFe = pasta.Gravar("nfe.xml", NFe(kChaveSP));
  p.ArquivoRetSituacao = pasta.Gravar(
      "sit.xml",
      std::string("<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_1</verAplic>"
                  "<cStat>101</cStat><xMotivo>Cancelamento homologado</xMotivo><chNFe>") +
          kChaveSP +
          "</chNFe><protNFe><infProt><dhRecbto>2018-12-01T09:00:00-02:00</dhRecbto>"
          "<nProt>111</nProt></infProt></protNFe><retCancNFe><infCanc Id=\"ID222\">"
          "<dhRecbto>2018-12-02T11:00:00-02:00</dhRecbto><nProt>222</nProt></infCanc>"
          "</retCancNFe><digVal>ZGln</digVal></retConsSitNFe>");
  ASSERT_TRUE(p.GerarXML());
  // Number 222 and the date of 2 December come from the cancellation part, while tpAmb, verAplic,
  // chNFe, digVal and xMotivo come from the reply around it. The 111 of the original protocol must
  // not appear.
  EXPECT_EQ(p.XMLProt,
            std::string("<protNFe versao=\"4.00\"><infProt Id=\"ID222\"><tpAmb>2</tpAmb>"
                        "<verAplic>SP_1</verAplic><chNFe>") +
                kChaveSP +
                "</chNFe><dhRecbto>2018-12-02T11:00:00-02:00</dhRecbto><nProt>222</nProt>"
                "<digVal>ZGln</digVal><cStat>101</cStat><xMotivo>Cancelamento homologado"
                "</xMotivo></infProt></protNFe>");
}

// The builder takes the first occurrence of a tag, so the cStat and chNFe of the reply have to
// stand before the protocol part. The optional message goes after it.
std::string Situacao(const std::string& chaveResposta, const std::string& cStat, const std::string& protocolo,
                     const std::string& mensagem = "") {
  return "<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_1</verAplic><cStat>" + cStat +
         "</cStat><xMotivo>Motivo</xMotivo><cUF>35</cUF><dhRecbto>2018-12-01T09:00:00-02:00</dhRecbto><chNFe>" +
         chaveResposta + "</chNFe>" + protocolo + "<digVal>ZGln</digVal>" + mensagem + "</retConsSitNFe>";
}

// The status is fixed at 100, so a case built with this can be refused only for its key or its
// number.
std::string InfProt(const std::string& chave, const std::string& nProt) {
  return "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>" + chave +
         "</chNFe><dhRecbto>2018-12-01T09:00:00-02:00</dhRecbto><nProt>" + nProt +
         "</nProt><cStat>100</cStat></infProt></protNFe>";
}

// A status reply gives a processed note only for this note's key and with a
// protocol number; anything else is an alert, and nothing is written.
TEST(TProcNFeSituacaoTest, StatusReplyWithoutThisNotesProtocolIsAnAlert) {
  Pasta pasta;
  // The first two cases lack a number, one by having no protocol part and one by an empty nProt.
  // The next two differ in where the foreign key stands: in the reply itself, or only inside its
  // protocol part.
  const struct {
    const char* nome;
    std::string resposta;
    const char* alerta;  // nullptr: accepted
  } casos[] = {
      {"rejeitada sem protNFe", Situacao(kChaveSP, "217", ""),
       "ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."},
      {"autorizada sem nProt", Situacao(kChaveSP, "100", InfProt(kChaveSP, "")),
       "ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."},
      {"autorizada de outra chave", Situacao(kChaveAM, "100", InfProt(kChaveAM, "135180000000009")),
       "ID:XR01/SITUAÇÃO/chNFe(Chave da NFe) - Retorno de outra NF-e."},
      {"protocolo de outra chave", Situacao(kChaveSP, "100", InfProt(kChaveAM, "135180000000009")),
       "ID:XR01/SITUAÇÃO/chNFe(Chave da NFe) - Retorno de outra NF-e."},
      {"autorizada desta chave", Situacao(kChaveSP, "100", InfProt(kChaveSP, "135180000000001")), nullptr},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TProcNFe p;
    p.versao = "4.00";
    p.ArquivoNFe = pasta.Gravar("nfe.xml", NFe(kChaveSP));
    p.ArquivoRetSituacao = pasta.Gravar("sit.xml", caso.resposta);
    std::string alertas;
    const bool gerou = p.GerarXML();
    // Joined into one text, so that the check does not depend on the position of the alert and a
    // failure prints them all.
    for (const auto& a : p.Gerador.ListaDeAlertas()) alertas += a + "\n";
    if (caso.alerta == nullptr) {
      EXPECT_TRUE(gerou) << alertas;
      EXPECT_NE(p.Gerador.ArquivoFormatoXML().find("<nProt>135180000000001</nProt>"), std::string::npos);
      // This reply carries no message, and empty message elements must not be written in its
      // place.
      EXPECT_EQ(p.XMLProt.find("<cMsg>"), std::string::npos);
      EXPECT_EQ(p.XMLProt.find("<xMsg>"), std::string::npos);
    } else {
      EXPECT_FALSE(gerou);
      EXPECT_TRUE(p.Gerador.ArquivoFormatoXML().empty());
      EXPECT_NE(alertas.find(caso.alerta), std::string::npos) << alertas;
    }
  }
}

TEST(TProcNFeSituacaoTest, StatusReplyMessageIsKeptWhenTheReplyCarriesOne) {
  Pasta pasta;
  TProcNFe p;
  p.versao = "4.00";
  p.ArquivoNFe = pasta.Gravar("nfe.xml", NFe(kChaveSP));
  p.ArquivoRetSituacao = pasta.Gravar(
      "sit.xml", Situacao(kChaveSP, "100", InfProt(kChaveSP, "135180000000001"),
                          "<cMsg>200</cMsg><xMsg>Mensagem da SEFAZ</xMsg>"));
  ASSERT_TRUE(p.GerarXML());
  // Matching from xMotivo to the closing tag fixes the order as well: the message elements come
  // last in infProt.
  EXPECT_NE(p.XMLProt.find("<xMotivo>Motivo</xMotivo><cMsg>200</cMsg><xMsg>Mensagem da SEFAZ</xMsg></infProt>"),
            std::string::npos)
      << p.XMLProt;
}

// The batch has its own status, 104, which is not one that joins a note. A receipt passes only if
// the status is read inside the group of the note.
std::string Recibo(const std::string& grupos) {
  return "<retConsReciNFe versao=\"4.00\"><tpAmb>1</tpAmb><cStat>104</cStat>" + grupos +
         "</retConsReciNFe>";
}

// Holds just what the receipt path reads: the key, the number and an authorised status.
std::string GrupoProt(const std::string& chave, const std::string& nProt) {
  return "<protNFe versao=\"4.00\"><infProt><chNFe>" + chave + "</chNFe><nProt>" + nProt +
         "</nProt><cStat>100</cStat></infProt></protNFe>";
}

TEST(TProcNFeTest, ReceiptReplyTakesOnlyTheGroupOfThisNote) {
  Pasta pasta;
  TProcNFe p;
  p.versao = "4.00";
  p.nProt = "999";  // preset by a caller: must not attach another note's protocol
  p.ArquivoNFe = pasta.Gravar("nfe.xml", NFe(kChaveSP));
  // The group of the other note comes first, so code that simply took the first protocol would
  // fail.
  p.ArquivoRetRecibo =
      pasta.Gravar("rec.xml", Recibo(GrupoProt(kChaveAM, "111") + GrupoProt(kChaveSP, "222")));
  // The first group raises an alert because its key differs. Finding the right group clears the
  // list; without that the call would return false in spite of the match.
  ASSERT_TRUE(p.GerarXML());
  EXPECT_EQ(p.nProt, "222");
  EXPECT_NE(p.XMLProt.find("<nProt>222</nProt>"), std::string::npos);
  // A bare "111" is a sound search only because the key of this note does not contain those
  // digits. It does contain 222, which is why the check above includes the tags.
  EXPECT_EQ(p.XMLProt.find("111"), std::string::npos);
  EXPECT_NE(p.Gerador.ArquivoFormatoXML().find("</NFe><protNFe"), std::string::npos);
}

// A call that fails keeps nothing it gathered: called again on the same
// object once the note file is there, or the receipt carries the protocol,
// it gathers again and writes the processed note.
TEST(TProcNFeTest, RetryAfterAFailureGathersAgain) {
  Pasta pasta;
  struct Caso {
    const char* nome;
    bool deCampos;
    std::string reciboAntes;
  };
  const Caso casos[] = {
      {"NoteFileMissingAtFirst", true, ""},
      {"ReceiptRejectedAtFirst", false,
       Recibo("<protNFe versao=\"4.00\"><infProt><chNFe>" + std::string(kChaveSP) +
              "</chNFe><cStat>204</cStat><xMotivo>Duplicidade de NF-e</xMotivo></infProt></protNFe>")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Creates the file to obtain its path; the fields case deletes it again so that the note is
    // missing on the first call.
    const std::string arquivoNFe = pasta.Gravar(std::string(c.nome) + "-nfe.xml", "");
    TProcNFe p;
    p.versao = "4.00";
    p.ArquivoNFe = arquivoNFe;
    if (c.deCampos) {
      // The number set here sends the first call down the fields path even though no key could be
      // read. A protocol text is built, but the alerts about the note keep it from being stored.
      Campos(p);
      fs::remove(arquivoNFe);
    } else {
      pasta.Gravar(std::string(c.nome) + "-nfe.xml", NFe(kChaveSP));
      // The first receipt names this note with status 204 and no number, so the first call ends in
      // the alert for a missing number.
      p.ArquivoRetRecibo = pasta.Gravar(std::string(c.nome) + "-rec.xml", c.reciboAntes);
    }
    EXPECT_FALSE(p.GerarXML());
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML().empty());

    // Same paths, new content: the object is not touched between the calls, so success shows that
    // it read the files again.
    pasta.Gravar(std::string(c.nome) + "-nfe.xml", NFe(kChaveSP));
    if (!c.deCampos)
      pasta.Gravar(std::string(c.nome) + "-rec.xml", Recibo(GrupoProt(kChaveSP, "135180000000001")));
    if (!p.GerarXML()) {
      ADD_FAILURE() << "retry failed: " << p.Gerador.ListaDeAlertas().front();
      // Moves on to the next case, where an ASSERT would end the whole test.
      continue;
    }
    const std::string& proc = p.Gerador.ArquivoFormatoXML();
    EXPECT_NE(proc.find("Id=\"NFe" + std::string(kChaveSP) + "\""), std::string::npos) << proc;
    EXPECT_NE(proc.find("<nProt>135180000000001</nProt>"), std::string::npos) << proc;
  }
}

TEST(TProcNFeTest, FailuresAreAlertsAndWriteNothing) {
  Pasta pasta;
  const std::string nfe = pasta.Gravar("nfe.xml", NFe(kChaveSP));
  struct Caso {
    const char* nome;
    std::string recibo;
    std::string situacao;
    std::string arquivoNFe;
    const char* alerta;
  };
  // The files are written while this table is built. Some inputs raise several alerts, and a row
  // names the one it looks for: a missing note with no replies gives XR04, XR01 and XR06, so two
  // rows share that input and check different alerts.
  const Caso casos[] = {
      {"ReceiptWithoutProtocol", pasta.Gravar("r1.xml", Recibo("")), "", nfe,
       "PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."},
      {"ReceiptOfOtherNotesOnly", pasta.Gravar("r2.xml", Recibo(GrupoProt(kChaveAM, "1"))), "",
       nfe, "PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."},
      {"MissingReceipt", (fs::path(nfe).parent_path() / "nada.xml").string(), "", nfe,
       "ID:XR06/PROTOCOLO(PROTOCOLO) - Arquivo não encontrado."},
      {"MissingStatus", "", (fs::path(nfe).parent_path() / "nada.xml").string(), nfe,
       "ID:XR06/SITUAÇÃO(SITUAÇÃO) - Arquivo não encontrado."},
      {"MissingNote", "", "", (fs::path(nfe).parent_path() / "nada.xml").string(),
       "ID:XR04/NFE(NFE) - Arquivo não encontrado."},
      // A key in single quotes is not taken: no key, and nothing to build from.
      {"NoteKeyInSingleQuotes", "", "",
       pasta.Gravar("aspas.xml", "<NFe xmlns=\"x\"><infNFe Id='NFe" + std::string(kChaveSP) +
                                     "'></infNFe></NFe>"),
       "ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado."},
      {"NoReplyNoKeyNoProtocol", "", "", (fs::path(nfe).parent_path() / "nada.xml").string(),
       "ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado."},
      // With both replies named neither is read, so there is no protocol.
      {"BothRepliesNamed", pasta.Gravar("r3.xml", Recibo(GrupoProt(kChaveSP, "222"))),
       pasta.Gravar("s3.xml", "<retConsSitNFe><cStat>100</cStat></retConsSitNFe>"), nfe,
       "ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TProcNFe p;
    p.versao = "4.00";
    p.ArquivoNFe = c.arquivoNFe;
    p.ArquivoRetRecibo = c.recibo;
    p.ArquivoRetSituacao = c.situacao;
    EXPECT_FALSE(p.GerarXML());
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML().empty());
    std::string alertas;
    for (const auto& a : p.Gerador.ListaDeAlertas()) alertas += a + "\n";
    EXPECT_NE(alertas.find(c.alerta), std::string::npos) << alertas;
  }
}

// Only an authorised or denied protocol (a cancellation for the cancellation
// part) joins its note, whichever way the protocol comes in: a rejection that
// carries a number for this very key (a duplicate, say) never gives an
// nfeProc.
TEST(TProcNFeStatusTest, OnlyAuthorisedOrDeniedProtocolsJoinTheNoteInEveryPath) {
  Pasta pasta;
  const std::string nfe = pasta.Gravar("nfe.xml", NFe(kChaveSP));
  // All replies are written before the loop reads the first one, so each needs its own name. With
  // a shared name every row would read the last text written.
  int arquivos = 0;
  // The status of the reply and that of the part are set apart, so that a case can make them
  // disagree.
  auto situacao = [&](const std::string& cStatResposta, const std::string& parte) {
    return pasta.Gravar("sit" + std::to_string(++arquivos) + ".xml", "<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><cStat>" + cStatResposta +
                                       "</cStat><xMotivo>M</xMotivo><chNFe>" + kChaveSP + "</chNFe>" + parte +
                                       "</retConsSitNFe>");
  };
  auto infProt = [](const std::string& cStat) {
    return "<protNFe versao=\"4.00\"><infProt><chNFe>" + std::string(kChaveSP) +
           "</chNFe><dhRecbto>2018-12-01T09:00:00-02:00</dhRecbto><nProt>135180000000001</nProt><cStat>" + cStat +
           "</cStat></infProt></protNFe>";
  };
  auto infCanc = [](const std::string& cStat) {
    return "<retCancNFe><infCanc Id=\"ID222\"><chNFe>" + std::string(kChaveSP) +
           "</chNFe><dhRecbto>2018-12-02T11:00:00-02:00</dhRecbto><nProt>222</nProt><cStat>" + cStat +
           "</cStat></infCanc></retCancNFe>";
  };
  enum Via { kSituacao, kRecibo, kCampos, kTexto };
  struct Caso {
    const char* nome;
    Via via;
    std::string arquivo;  // reply file, or the protocol text for kTexto
    int cStatCampos;
    bool aceita;
  };
  // In the row with 100 outside and 539 inside, the status of the part decides and the note is
  // refused. The cancellation row with 101 and 580 shows the same for infCanc.
  const Caso casos[] = {
      {"status reply, authorised", kSituacao, situacao("100", infProt("100")), 0, true},
      {"status reply, authorised late", kSituacao, situacao("150", infProt("150")), 0, true},
      {"status reply, denied", kSituacao, situacao("302", infProt("302")), 0, true},
      {"status reply, duplicate with a number", kSituacao, situacao("100", infProt("539")), 0, false},
      {"status reply, rejection with a number", kSituacao, situacao("204", infProt("204")), 0, false},
      {"status reply, cancellation part", kSituacao, situacao("101", infCanc("101")), 0, true},
      {"status reply, cancellation part refused", kSituacao, situacao("101", infCanc("580")), 0, false},
      {"receipt reply, authorised", kRecibo, pasta.Gravar("r1.xml", Recibo(GrupoProt(kChaveSP, "222"))), 0, true},
      {"receipt reply, rejection with a number", kRecibo,
       pasta.Gravar("r2.xml", "<retConsReciNFe versao=\"4.00\"><cStat>104</cStat><protNFe versao=\"4.00\"><infProt><chNFe>" +
                                  std::string(kChaveSP) + "</chNFe><nProt>222</nProt><cStat>539</cStat></infProt>"
                                  "</protNFe></retConsReciNFe>"),
       0, false},
      {"fields, authorised", kCampos, "", 100, true},
      {"fields, denied", kCampos, "", 110, true},
      {"fields, rejection", kCampos, "", 539, false},
      {"fields, no status", kCampos, "", 0, false},
      {"protocol text, authorised", kTexto, infProt("100"), 0, true},
      {"protocol text, rejection", kTexto, infProt("539"), 0, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TProcNFe p;
    // The fields are filled for all ways in, so a reply or a text has to win over a preset number
    // that looks usable.
    Campos(p);
    // Outside the fields rows this is 0, a status that joins nothing; an accepted row there shows
    // that the field was not consulted.
    p.cStat = c.cStatCampos;
    p.ArquivoNFe = nfe;
    if (c.via == kSituacao) p.ArquivoRetSituacao = c.arquivo;
    if (c.via == kRecibo) p.ArquivoRetRecibo = c.arquivo;
    if (c.via == kTexto) {
      // With both texts preset nothing is gathered, and the protocol text meets the status rule
      // directly.
      p.XMLNFe = NFe(kChaveSP);
      p.XMLProt = c.arquivo;
    }
    const bool gerou = p.GerarXML();
    std::string alertas;
    for (const auto& a : p.Gerador.ListaDeAlertas()) alertas += a + "\n";
    EXPECT_EQ(gerou, c.aceita) << alertas;
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML().empty(), !c.aceita);
    if (!c.aceita) {
      // The refused rows share this alert whichever way the protocol came in, which shows that the
      // status was the reason and not a missing file or number.
      EXPECT_NE(alertas.find("PROTOCOLO/cStat(Status do protocolo)"), std::string::npos) << alertas;
    } else if (c.via != kTexto) {
      EXPECT_EQ(p.Gerador.ArquivoFormatoXML().find("<cStat>539</cStat>"), std::string::npos);
    }
  }
}

// A protocol text handed in without a status of its own (none, empty, not a
// number) says nothing about the note: it never joins it.
TEST(TProcNFeProtocoloSemStatusTest, ProtocolTextWithoutAStatusGivesNoProcessedNote) {
  // The part name can be changed to infCanc, because its presence makes the builder apply the
  // cancellation statuses instead of the protocol ones.
  const auto protocolo = [](const std::string& status, const char* parte = "infProt") {
    return std::string("<protNFe versao=\"4.00\"><") + parte + "><chNFe>" + kChaveSP +
           "</chNFe><nProt>135180000000001</nProt>" + status + "</" + parte + "></protNFe>";
  };
  struct Caso {
    const char* nome;
    std::string texto;
    bool aceita;
  };
  const Caso casos[] = {
      {"no cStat", protocolo(""), false},
      {"empty cStat", protocolo("<cStat></cStat>"), false},
      {"cStat not a number", protocolo("<cStat>cem</cStat>"), false},
      {"cancellation part without cStat", protocolo("", "infCanc"), false},
      {"authorised", protocolo("<cStat>100</cStat>"), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TProcNFe p;
    p.versao = "4.00";
    p.XMLNFe = NFe(kChaveSP);
    p.XMLProt = c.texto;
    EXPECT_EQ(p.GerarXML(), c.aceita);
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML().empty(), !c.aceita);
    std::string alertas;
    for (const auto& a : p.Gerador.ListaDeAlertas()) alertas += a + "\n";
    if (!c.aceita) {
      // The ending matters: an unreadable status counts as -1 and is reported as no value, while a
      // readable but refused one is reported with its number.
      EXPECT_NE(alertas.find("PROTOCOLO/cStat(Status do protocolo) - Nenhum valor informado"), std::string::npos)
          << alertas;
    }
  }
}

TEST(TProcNFeStatusTest, FieldsWithoutThisNotesProtocolGiveNoProcessedNote) {
  // A reply that carries no receipt date leaves the model's "no date": written
  // out it would store the note as received on 1899-12-30.
  struct Caso {
    const char* nome;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*tirar)(TProcNFe&);
    const char* alerta;
  };
  const Caso casos[] = {
      {"no protocol number", [](TProcNFe& p) { p.nProt.clear(); },
       "PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."},
      {"no receipt date", [](TProcNFe& p) { p.dhRecbto = 0; },
       "PROTOCOLO/dhRecbto(Data de recebimento) - Nenhum valor informado."},
      // The protocol handed in is another note's: it must not be joined to
      // this one under this note's key.
      {"protocol of another key", [](TProcNFe& p) { p.chNFe = kChaveAM; },
       "PROTOCOLO/chNFe(Chave da NFe) - Protocolo de outra NF-e."},
  };
  Pasta pasta;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TProcNFe p;
    Campos(p);
    // Runs after Campos, which would otherwise put the number and the date back.
    c.tirar(p);
    p.ArquivoNFe = pasta.Gravar("nfe.xml", NFe(kChaveSP));
    EXPECT_FALSE(p.GerarXML());
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML().empty());
    // Exactly one alert is expected: the checks on the fields form a chain that stops at the first
    // one that fails.
    ASSERT_EQ(p.Gerador.ListaDeAlertas().size(), 1u);
    EXPECT_NE(p.Gerador.ListaDeAlertas()[0].find(c.alerta), std::string::npos) << p.Gerador.ListaDeAlertas()[0];
    // The failed gathering must leave no protocol behind, or the next call would skip gathering.
    EXPECT_TRUE(p.XMLProt.empty());
  }
}

// A protocol text as short as one can be that still says it authorises.
constexpr char kProtocoloMinimo[] = "<protNFe><cStat>100</cStat></protNFe>";

TEST(TProcNFeTest, PresetTextsAreJoinedWithoutReadingFiles) {
  TProcNFe p;
  p.versao = "4.00";
  // This path does not exist, so any attempt to read the note would raise an alert and fail the
  // test.
  p.ArquivoNFe = "/nonexistent/nfe.xml";
  // Only the span from "<NFe xmlns" to "</NFe>" is kept; "lixo" and "resto" must be missing from
  // the result.
  p.XMLNFe = "lixo<NFe xmlns=\"x\"><a/></NFe>resto";
  p.XMLProt = kProtocoloMinimo;
  ASSERT_TRUE(p.GerarXML());
  EXPECT_EQ(p.Gerador.ArquivoFormatoXML(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
            "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=\"x\"><a/></NFe>" +
                std::string(kProtocoloMinimo) + "</nfeProc>");
}

// The minimal protocol has status 100, so when it is the text given it passes the status rule, and
// the alert is about the missing note.
TEST(TProcNFeTest, OnlyOnePresetTextIsAnAlertNotAnEmptyProc) {
  // A preset text skips the gathering, so the missing one is never found.
  for (const bool comNFe : {true, false}) {
    SCOPED_TRACE(comNFe);
    TProcNFe p;
    p.versao = "4.00";
    (comNFe ? p.XMLNFe : p.XMLProt) = comNFe ? NFe(kChaveSP) : kProtocoloMinimo;
    EXPECT_FALSE(p.GerarXML());
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML().empty());
    ASSERT_EQ(p.Gerador.ListaDeAlertas().size(), 1u);
    EXPECT_NE(p.Gerador.ListaDeAlertas()[0].find(
                  comNFe ? "ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."
                         : "ID:XR04/NFE(NFE) - Nenhum valor informado."),
              std::string::npos)
        << p.Gerador.ListaDeAlertas()[0];
  }
}

TEST(TProcNFeTest, NoteTextWithoutTheNFeElementIsAnAlertNotAnEmptyProc) {
  TProcNFe p;
  p.versao = "4.00";
  // The element is searched for as "<NFe xmlns", so a tag without a namespace does not count as
  // the note. The call returns before the generator receives anything, which leaves the output
  // empty.
  p.XMLNFe = "<NFe><infNFe/></NFe>";
  p.XMLProt = kProtocoloMinimo;
  EXPECT_FALSE(p.GerarXML());
  EXPECT_TRUE(p.Gerador.ArquivoFormatoXML().empty());
  ASSERT_EQ(p.Gerador.ListaDeAlertas().size(), 1u);
  EXPECT_NE(p.Gerador.ListaDeAlertas()[0].find("ID:XR04/NFE(NFE) - Nenhum valor informado."),
            std::string::npos);
}

}  // namespace
}  // namespace nfe
