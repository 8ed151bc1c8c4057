// The note data module on a real embedded database: the log as another
// program reads it, the XML containers, note lookup and deletion, the range
// checks and the component configuration from CONF_NFE.
#include "packages/nfe/dm_nfe.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cctype>

#include <QBuffer>
#include <QImage>
#include <fstream>

#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/status_servico_nfe.h"
#include "platform/db/statement.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"
#include "platform/testing/run_tool.h"
#include "shared/xmlzip/xml_zip.h"
#include "platform/db/testing/consulta.h"

namespace packages::nfe {
namespace {

namespace db = platform::db;

// Shared by all tests below, ConfigFiscalTest included. Helpers write through the host's
// connection in transactions of their own, and the module under test then reads what they
// committed.
class DmNfeTest : public ::testing::Test {
 protected:
  // The user row goes in before the module is built. The log entries carry this user's full name
  // and NomeUsuario returns it.
  void SetUp() override {
    Executa("INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO) VALUES (1, 'João Operador')");
    dm_ = std::make_unique<TdmNfe>(host_.Funcoes());
  }
  // Each call is a complete transaction, so a row or trigger made here is already committed when
  // the next line calls the module.
  void Executa(const std::string& sql, const db::Params& params = {}) {
    db::Transaction t(host_.Conexao());
    db::Statement s(t, sql);
    for (const auto& [nome, valor] : params) s.Set(nome, valor);
    s.Execute();
    t.Commit();
  }
  int64_t Conta(const std::string& sql) { return platform::db::testing::Conta(host_.Conexao(), sql); }
  // Gives the first column of the first row as raw bytes. No row and a NULL both give an empty
  // string, so a test that needs to tell them apart has to count rows as well.
  std::string Blob(const std::string& sql) {
    db::Transaction t(host_.Conexao());
    db::Statement s(t, sql);
    s.Execute();
    std::string bytes;
    if (s.Fetch() && !s.Get(0).IsNull()) {
      // The column may arrive as binary or as text depending on its type, and each kind has its
      // own accessor.
      bytes = s.Get(0).GetKind() == db::Value::Kind::kBinary ? s.Get(0).AsBinary().bytes : s.Get(0).AsText();
    }
    t.Commit();
    return bytes;
  }
  // An empty tipoNfe is stored as NULL, which GetIdNota has to treat like 0. The XML name ends in
  // the id, so note 904 gets a name ending in 904-nfe.xml; tests that spell the name out rely on
  // this.
  void Nota(int id, int numero, int serie, int situacao, std::optional<int> tipoNfe, int empresa = 1) {
    Executa(
        "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, NTFI_SITUACAO_NFE, "
        "NTFI_TIPO_NFE, NTFI_ARQUIVO_XML) VALUES (:ID, :EMPR, :NUM, :SERIE, :SIT, :TIPO, :ARQ)",
        {{"ID", id}, {"EMPR", empresa}, {"NUM", numero}, {"SERIE", serie}, {"SIT", situacao}, {"TIPO", tipoNfe},
         {"ARQ", "35190111222333000181550010000000" + std::to_string(id) + "-nfe.xml"}});
  }
  // Directory order is unspecified, so the result suits checks for an empty folder or a single
  // file. Comparing several names would need a sort first.
  std::vector<std::string> ArquivosTemp() {
    std::vector<std::string> nomes;
    for (const auto& e : std::filesystem::directory_iterator(dm_->GetTempDir())) {
      nomes.push_back(e.path().filename().string());
    }
    return nomes;
  }

  // The host has to outlive the module that uses its functions, and members are destroyed from the
  // last to the first.
  testing::TestHost host_;
  std::unique_ptr<TdmNfe> dm_;
};

TEST_F(DmNfeTest, LogEntriesAreStoredNewestFirstInWin1252WithCrLfAndTheSeparator) {
  Nota(900, 15, 1, 0, 0);
  dm_->AbreNota(900);
  // AdicionaLog needs the note in edition and throws otherwise. The two entries stay in the open
  // row until "Gravar" stores them.
  dm_->StatusNota("Editar");
  dm_->AdicionaLog("msg1");
  dm_->AdicionaLog("msg2");
  dm_->StatusNota("Gravar");
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());

  // The host lets go of the database while the external tool opens the same file, and connects
  // again before the next query of the test.
  host_.Desconecta();
  const std::string saida = db::testing::RunIsql(
      host_.Banco().File(), "SET BLOB ALL;\nSELECT NTFI_VALIDACAO FROM NOTAS_FISCAIS WHERE NTFI_ID = 900;\n");
  host_.Reconecta();
  // The full line is 108 underscores. The search for 109 further down makes sure that it is not
  // longer, which a plain find of 108 would miss.
  const std::string separador(108, '_');
  // E3 is the single Windows-1252 byte for the accented letter; in UTF-8 it would be two bytes and
  // this search would fail. Starting at the closing bracket leaves out the time stamp, which
  // changes from run to run.
  const auto p2 = saida.find("] - Usuario: Jo\xE3o Operador\r\nmsg2\r\n" + separador + "\r\n");
  const auto p1 = saida.find("] - Usuario: Jo\xE3o Operador\r\nmsg1\r\n" + separador + "\r\n");
  ASSERT_NE(p2, std::string::npos) << saida;
  ASSERT_NE(p1, std::string::npos) << saida;
  // The second message was added last and has to stand nearer the start of the text.
  EXPECT_LT(p2, p1);
  EXPECT_EQ(saida.find(std::string(109, '_')), std::string::npos);
  // Each entry is followed by the previous content and one more CR LF: the
  // first entry on an empty log ends with an empty line, and so on.
  const std::string texto = Blob("SELECT NTFI_VALIDACAO FROM NOTAS_FISCAIS WHERE NTFI_ID = 900");
  // The 6 is three CR LF pairs. The first entry ends its separator with one and gets another for
  // the empty content after it; adding the second entry puts one more behind the whole old text.
  EXPECT_EQ(texto.substr(texto.size() - 6 - separador.size()), separador + "\r\n\r\n\r\n");
  EXPECT_EQ(texto.substr(0, 1), "[");
}

TEST_F(DmNfeTest, UnderAMailboxCommandTheLogMessagesAreCollectedExceptThePrintNotice) {
  Nota(901, 16, 1, 0, 0);
  dm_->AbreNota(901);
  dm_->StatusNota("Editar");
  // No command is set yet, so this message goes to the log only and the reply stays empty.
  dm_->AdicionaLog("fora do comando");
  EXPECT_EQ(host_.Funcoes().WindowsReturn(), "");
  host_.Funcoes().SetWindowsParams("ENVIAR;901");
  dm_->AdicionaLog("msg1");
  dm_->AdicionaLog("Danfe impresso");
  dm_->AdicionaLog("msg2");
  // Each collected message is preceded by one blank, which explains the leading one. The print
  // notice leaves no gap, not even a second blank.
  EXPECT_EQ(host_.Funcoes().WindowsReturn(), " msg1 msg2");
}

// The reply carries exactly the messages the note's log took: one that could
// not be written (no note in edition, no server to date it) is not in it.
TEST_F(DmNfeTest, AMessageTheLogDidNotTakeIsNotInTheMailboxReply) {
  Nota(903, 18, 1, 0, 0);
  dm_->AbreNota(903);
  host_.Funcoes().SetWindowsParams("ENVIAR;903");
  // The note is open but not in edition, so the log refuses the entry. The reply must still be
  // empty, which means a message may be added to it only after the log took it.
  EXPECT_THROW(dm_->AdicionaLog("fora da edição"), std::logic_error);
  EXPECT_EQ(host_.Funcoes().WindowsReturn(), "");
  dm_->StatusNota("Editar");
  dm_->AdicionaLog("gravada");
  // Without a connection the entry cannot be dated, so the call fails even though the note is in
  // edition. Neither the reply nor the open row may keep any of that text.
  host_.Desconecta();
  EXPECT_ANY_THROW(dm_->AdicionaLog("sem servidor"));
  host_.Reconecta();
  EXPECT_EQ(host_.Funcoes().WindowsReturn(), " gravada");
  const std::string log = dm_->cdsNotaFiscal.Get(0, "NTFI_VALIDACAO").AsText();
  EXPECT_NE(log.find("gravada"), std::string::npos);
  EXPECT_EQ(log.find("sem servidor"), std::string::npos);
}

// Only the entry the row names comes out of the container (its case may
// differ, as the points of sale store it); without it nothing is written.
TEST_F(DmNfeTest, UnloadingWritesOnlyTheEntryTheRowNames) {
  Nota(904, 19, 1, 0, 0);
  const std::string nome = "35190111222333000181550010000000904-nfe.xml";
  std::string maiusculo = nome;
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char can hold.
  for (char& c : maiusculo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Caso {
    // The first case puts the wanted entry first, the second puts it last and in upper case, and
    // the third leaves it out. Taking simply the first entry would pass the first case only.
    std::vector<shared::XmlZipEntry> entradas;
    const char* esperado;  // null: error
  } casos[] = {
      {{{nome, "<nota/>"}, {"intrusa-nfe.xml", "<intrusa/>"}}, "<nota/>"},
      {{{"intrusa-nfe.xml", "<intrusa/>"}, {maiusculo, "<nota/>"}}, "<nota/>"},
      {{{"intrusa-nfe.xml", "<intrusa/>"}}, nullptr},
  };
  for (const Caso& caso : casos) {
    // The container is written straight to the table, so the note has to be opened again for each
    // case before the module sees it.
    Executa("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 904",
            {{"XML", db::Binary{shared::ComprimirBytes(caso.entradas)}}});
    dm_->AbreNota(904);
    if (caso.esperado == nullptr) {
      EXPECT_THROW(dm_->UnLoadXML(nome, false), shared::XmlZipError);
      EXPECT_TRUE(ArquivosTemp().empty());
      continue;
    }
    const std::string caminho = dm_->UnLoadXML(nome, false);
    // The file is named as the row has it, also when the entry inside the container is in upper
    // case, and the other entry leaves no file.
    EXPECT_EQ(ArquivosTemp(), std::vector<std::string>{nome});
    EXPECT_EQ(shared::ReadFileBytes(caminho), caso.esperado);
    // The next case compares the whole folder content, so the file of this one has to be gone
    // first.
    TdmNfe::LimpaArquivo(caminho);
  }
}

TEST_F(DmNfeTest, XmlGoesIntoTheNoteAsOneEntryContainerAndComesBackByteIdentical) {
  Nota(902, 17, 1, 0, 0);
  dm_->AbreNota(902);
  const std::string nome = dm_->cdsNotaFiscal.Get(0, "NTFI_ARQUIVO_XML").AsText();
  // Bytes a text layer would change: a BOM-less declaration, WIN1252-unsafe
  // UTF-8, a lone CR and a trailing NUL-free tail.
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe>A\xC3\xA7\xC3\xA3o\r<x/>\n</NFe>";
  // The stream is a temporary and is closed at the end of this statement, so the content is
  // complete on disk before LoadXML reads it. Binary mode keeps the lone CR and LF as they are.
  std::ofstream(dm_->GetTempDir() + nome, std::ios::binary) << xml;
  dm_->StatusNota("Editar");
  // The blanks around the name are deliberate: they must be trimmed before the file is looked up.
  // The false selects the note's own XML and not its cancellation.
  dm_->LoadXML("  " + nome + " ", false);
  dm_->StatusNota("Gravar");
  // LoadXML takes the source file out of the temp folder once its content is in the row, and
  // leaves no container there either.
  EXPECT_TRUE(ArquivosTemp().empty());

  // Decoded by an independent reader: zlib and little-endian 32-bit fields.
  ::nfe::testes::PastaTemporaria pasta;
  const std::string blob = Blob("SELECT NTFI_XML FROM NOTAS_FISCAIS WHERE NTFI_ID = 902");
  pasta.Gravar("nota.zip", blob);
  // The script inflates the whole blob, then reads the entry count and, for each entry, a length
  // and name followed by a length and data. It steps one byte past the data, so a reader that
  // forgets this byte loses its place from the second entry on.
  pasta.Gravar("ler.py", R"PY(
import sys, zlib, struct
raw = zlib.decompress(open(sys.argv[1], 'rb').read())
(n,) = struct.unpack_from('<i', raw, 0)
pos = 4
out = [str(n)]
for _ in range(n):
    (tn,) = struct.unpack_from('<i', raw, pos); pos += 4
    nome = raw[pos:pos + tn].decode('cp1252'); pos += tn
    (td,) = struct.unpack_from('<i', raw, pos); pos += 4
    dados = raw[pos:pos + td]; pos += td + 1
    out.append(nome)
    open(sys.argv[2], 'wb').write(dados)
print('|'.join(out))
)PY");
  std::string saida;
  ASSERT_EQ(::nfe::testes::Executar(platform::testing::Python3() + " " + (pasta.Caminho() / "ler.py").string() + " " +
                                      (pasta.Caminho() / "nota.zip").string() + " " +
                                      (pasta.Caminho() / "dados.bin").string(),
                                  saida),
            0)
      << saida;
  // The 1 is the entry count and the name is the trimmed one, without the blanks passed to
  // LoadXML.
  EXPECT_EQ(saida, "1|" + nome + "\n");
  EXPECT_EQ(shared::ReadFileBytes(pasta.Caminho() / "dados.bin"), xml);

  // Round trip through UnLoadXML, reloaded from the database.
  dm_->AbreNota(902);
  // The row has a file name of its own, so the name passed in is not used. The third argument
  // sends the file to the given folder in place of the temp folder.
  const std::string caminho = dm_->UnLoadXML("ignorado.xml", false, pasta.Caminho().string());
  EXPECT_EQ(caminho, (pasta.Caminho() / nome).string());
  EXPECT_EQ(shared::ReadFileBytes(caminho), xml);
  EXPECT_FALSE(std::filesystem::exists(caminho + ".Zip"));
}

TEST_F(DmNfeTest, ContainersAndFilesAreRemovedAlsoWhenStoringFails) {
  Nota(903, 18, 1, 0, 0);
  dm_->AbreNota(903);
  const std::string nome = dm_->cdsNotaFiscal.Get(0, "NTFI_ARQUIVO_XML").AsText();
  // A missing file leaves the column as it was.
  dm_->StatusNota("Editar");
  // A file that does not exist is passed over without an exception, so the caller has to look at
  // the column to know whether anything was stored.
  dm_->LoadXML(nome, true);
  EXPECT_TRUE(dm_->cdsNotaFiscal.Get(0, "NTFI_XML_CANCELAMENTO").IsNull());
  // A path in place of a name is refused, and the files it could name stay untouched.
  std::ofstream(dm_->GetTempDir() + nome, std::ios::binary) << "<a/>";
  // The real file is present in the temp folder at this point, yet the name with a folder step is
  // refused before it is resolved to anything.
  EXPECT_THROW(dm_->LoadXML("../" + nome, false), shared::XmlZipError);
  // A note whose stored container is damaged: the unpacking fails and no container is left.
  dm_->cdsNotaFiscal.Set(0, "NTFI_XML", db::Binary{"isto nao e zlib"});
  EXPECT_THROW(dm_->UnLoadXML("", false), shared::XmlZipError);
  std::filesystem::remove(dm_->GetTempDir() + nome);
  EXPECT_TRUE(ArquivosTemp().empty());
  // The cancellation name replaces ".xml".
  std::ofstream(dm_->GetTempDir() + nome.substr(0, nome.size() - 4) + "_Cancelamento.xml") << "<canc/>";
  // The caller still passes the note's ordinary name. The true makes LoadXML derive the
  // cancellation name and fill the cancellation column.
  dm_->LoadXML(nome, true);
  EXPECT_TRUE(ArquivosTemp().empty());
  const auto entradas = shared::DescomprimirBytes(dm_->cdsNotaFiscal.Get(0, "NTFI_XML_CANCELAMENTO").AsBinary().bytes);
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_EQ(entradas[0].data, "<canc/>");
}

TEST_F(DmNfeTest, AContingencyRecordIsFilledLikeALetterAndTakesItsXmlFromTheTempFolder) {
  Nota(904, 19, 1, 6, 0);
  dm_->AbreNota(904);
  dm_->AbreContingencias();
  ASSERT_EQ(dm_->cdsContingencia.RowCount(), 0u);
  // Appending already fills the note, the company and a fresh id from the open note, so AbreNota
  // and AbreContingencias have to come first. The caller sets only the remaining fields.
  const size_t linha = dm_->cdsContingencia.Append();
  EXPECT_EQ(dm_->cdsContingencia.Get(linha, "NTFC_NTFI_ID").AsInteger(), 904);
  EXPECT_EQ(dm_->cdsContingencia.Get(linha, "NTFC_EMPR_ID").AsInteger(), 1);
  EXPECT_FALSE(dm_->cdsContingencia.Get(linha, "NTFC_ID").IsNull());
  dm_->cdsContingencia.Set(linha, "NTFC_FORMA_EMISSAO", 9);
  // A missing file leaves the column alone; a present one is packed and removed.
  dm_->LoadXMLContingencia("offline.xml", linha);
  EXPECT_TRUE(dm_->cdsContingencia.Get(linha, "NTFC_XML").IsNull());
  std::ofstream(dm_->GetTempDir() + "offline.xml", std::ios::binary) << "<NFe>offline</NFe>";
  // Once stored, the file is removed from the temp folder; the blanks around its name are trimmed
  // as in LoadXML.
  dm_->LoadXMLContingencia(" offline.xml ", linha);
  EXPECT_TRUE(ArquivosTemp().empty());
  EXPECT_THROW(dm_->LoadXMLContingencia("../offline.xml", linha), shared::XmlZipError);
  {
    db::Transaction t(host_.Conexao());
    // The updates run in the caller's transaction and become permanent only with the commit below.
    ASSERT_TRUE(dm_->cdsContingencia.ApplyUpdates(t).Ok());
    t.Commit();
  }
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS_CONTINGENCIA WHERE NTFC_NTFI_ID = 904 AND NTFC_FORMA_EMISSAO = 9 "
                  "AND NTFC_USER_ID = 1"),
            1);
  // A record the database refuses, applied row by row: said in the letters'
  // words, kept pending; the other row is stored.
  Executa("CREATE EXCEPTION E_CONT 'registro de contingencia recusado'");
  // The trigger refuses form 5 and lets every other form through, so of the two rows added next
  // exactly one can be stored.
  Executa("CREATE TRIGGER T_CONT FOR NOTAS_FISCAIS_CONTINGENCIA BEFORE INSERT AS BEGIN "
          "IF (NEW.NTFC_FORMA_EMISSAO = 5) THEN EXCEPTION E_CONT; END");
  for (int forma : {5, 7}) dm_->cdsContingencia.Set(dm_->cdsContingencia.Append(), "NTFC_FORMA_EMISSAO", forma);
  {
    // With no error limit the run goes on after the refused row, so form 7 is still written and
    // the commit keeps it.
    db::Transaction t(host_.Conexao());
    (void)dm_->cdsContingencia.ApplyUpdates(t, db::kNoErrorLimit);
    t.Commit();
  }
  ASSERT_EQ(host_.Dialogs().Alertas().size(), 1u);
  EXPECT_EQ(host_.Dialogs().Alertas()[0].mensagem, "Erro ao gravar carta de correção!");
  EXPECT_EQ(host_.Dialogs().Alertas()[0].tipo, 0);
  // The two are the first record with form 9 and the one with form 7; the refused form 5 is not
  // among them.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS_CONTINGENCIA WHERE NTFC_NTFI_ID = 904"), 2);
  const auto entradas =
      shared::DescomprimirBytes(Blob("SELECT NTFC_XML FROM NOTAS_FISCAIS_CONTINGENCIA WHERE NTFC_NTFI_ID = 904"));
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_EQ(entradas[0].data, "<NFe>offline</NFe>");
}

TEST_F(DmNfeTest, NotesAreFoundByNumberSeriesAndModelWithNullCountingAsNfe) {
  Nota(910, 50, 1, 3, std::nullopt);
  Nota(911, 51, 1, 3, 1);
  // Same number and series as note 910 but in company 2, so a lookup that ignored the company
  // would have two candidates.
  Nota(912, 50, 1, 3, 0, 2);
  struct Caso {
    int numero, serie, tipo, esperado;
  };
  // Type 0 finds note 910, whose type is NULL, while type 1 does not. Nothing found is 0 and not
  // an exception, as for 51 with type 0 or for the unused series 2.
  const Caso casos[] = {{50, 1, 0, 910}, {50, 1, 1, 0}, {51, 1, 1, 911}, {51, 1, 0, 0}, {50, 2, 0, 0}};
  for (const Caso& c : casos) {
    EXPECT_EQ(dm_->GetIdNota(c.numero, c.serie, c.tipo), c.esperado) << c.numero << "/" << c.tipo;
  }
  // Outside text never becomes SQL.
  Executa("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_CNPJ, CLIE_EMAIL) VALUES (77, 1, '123.456.789-09', "
          "'cliente@exemplo')");
  // The register has the document with punctuation and the call has bare digits. The two forms
  // must meet, whichever side carries the dots.
  EXPECT_EQ(dm_->RetornaEmailCliente("12345678909"), "cliente@exemplo");
  // The note's document as stored by hand: blanks, a line break, its punctuation.
  Executa("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_CNPJ, CLIE_EMAIL) VALUES (78, 2, '11.222.333/0001-81', "
          "'empresa@exemplo')");
  // This customer belongs to company 2 and is found all the same, so the e-mail lookup is not
  // limited to the current company.
  for (const char* documento : {"11222333000181", " 11222333000181\r\n", "11.222.333/0001-81"}) {
    EXPECT_EQ(dm_->RetornaEmailCliente(documento), "empresa@exemplo") << documento;
  }
  // The quotes are treated as part of a document that nobody has, and the answer is an empty
  // address.
  EXPECT_EQ(dm_->RetornaEmailCliente("1' OR '1'='1"), "");
  // The customer register of the service orders and the Omie client pull
  // store the bare digits: those customers are found too.
  Executa("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_CNPJ, CLIE_EMAIL) VALUES (79, 1, '44555666000177', "
          "'compras@exemplo')");
  Executa("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_CNPJ, CLIE_EMAIL) VALUES (80, 1, '98765432100', "
          "'pessoa@exemplo')");
  EXPECT_EQ(dm_->RetornaEmailCliente("44555666000177"), "compras@exemplo");
  EXPECT_EQ(dm_->RetornaEmailCliente("44.555.666/0001-77"), "compras@exemplo");
  EXPECT_EQ(dm_->RetornaEmailCliente("987.654.321-00"), "pessoa@exemplo");
  EXPECT_EQ(dm_->NomeUsuario(), "João Operador");
}

TEST_F(DmNfeTest, RangeChecksAgreeWithTheListedFormInOneQuery) {
  // When the last number is below the first, the list holds just the first. The range check has to
  // follow the same reading of a reversed range.
  EXPECT_EQ(TdmNfe::RetornaSequencia(5, 3), "(5)");
  EXPECT_EQ(TdmNfe::RetornaSequencia(3, 5), "(3,4,5)");
  Nota(920, 100, 7, 3, 0);
  Nota(921, 200, 7, 4, 0);
  Nota(922, 300, 7, 6, 0);
  Nota(923, 400, 7, 3, 0, 2);  // another company counts
  Nota(924, 500, 8, 3, 0);
  struct Caso {
    const char* serie;
    const char* serie2;
    int64_t primeiro, ultimo;
    bool livre;
  };
  // Series 7 and 8 (the demo notes use series 1).
  const Caso casos[] = {{"7", "7", 101, 199, true},   {"7", "7", 100, 100, false}, {"7", "7", 150, 250, false},
                        {"7", "7", 250, 350, true},   {"7", "7", 390, 410, false}, {"7", "8", 450, 550, false},
                        {"7", "7", 450, 550, true},   {"7", "7", 100, 50, false},  {"7", "7", 99, 50, true},
                        {"7", "7", 1, 200000, false}, {"9", "9", 1, 200000, true}};
  for (const Caso& c : casos) {
    EXPECT_EQ(dm_->ValidaIntervaloNotas(c.serie, c.serie2, c.primeiro, c.ultimo), c.livre)
        << c.serie << "/" << c.serie2 << " " << c.primeiro << ".." << c.ultimo;
  }
  // The series comes in as text but must be a number, and anything else is refused with an
  // exception before a query is made of it.
  EXPECT_THROW(dm_->ValidaIntervaloNotas("1; DROP TABLE X", "1", 1, 2), std::invalid_argument);

  Executa("INSERT INTO INUTILIZACAO_NFE (INUT_ID, INUT_EMPR_ID, INUT_SERIE, INUT_NUMERO_INICIAL, INUT_NUMERO_FINAL) "
          "VALUES (1, 1, 1, 10, 20)");
  Executa("INSERT INTO INUTILIZACAO_NFE (INUT_ID, INUT_EMPR_ID, INUT_SERIE, INUT_NUMERO_INICIAL, INUT_NUMERO_FINAL) "
          "VALUES (1, 2, 1, 30, 40)");
  struct Voids {
    int serie;
    int64_t primeiro, ultimo;
    bool livre;
  };
  // Touching a bound is enough: 5..10 meets the start of 10..20 and 20..25 meets its end, while
  // 21..29 is free. A range that encloses the stored one is blocked too. Voids of company 2 do not
  // count here, so 30..40 is free, unlike in the note check above.
  const Voids inut[] = {{1, 1, 9, true},   {1, 5, 10, false}, {1, 20, 25, false}, {1, 21, 29, true},
                        {1, 1, 100, false}, {1, 30, 40, true}, {2, 10, 20, true},  {1, 25, 5, true}};
  for (const Voids& c : inut) {
    EXPECT_EQ(dm_->ValidaIntervaloInutilizados(c.serie, c.primeiro, c.ultimo), c.livre)
        << c.serie << " " << c.primeiro << ".." << c.ultimo;
  }
}

TEST_F(DmNfeTest, DeletingAWaitingNoteRemovesExactlyItsRowsInOneTransaction) {
  // Two waiting notes, both numbered -1 as every unsent note is.
  Nota(930, -1, 1, 0, 0);
  Nota(931, -1, 1, 0, 0);
  for (int nota : {930, 931}) {
    // Ids are the note times ten plus the index, so 930 gets 9300 and 9301 and 931 gets 9310 and
    // 9311, with no clash between the notes.
    for (int i = 0; i < 2; ++i) {
      Executa("INSERT INTO NOTAS_FISCAIS_ITENS (NTIT_ID, NTIT_EMPR_ID, NTIT_NTFI_ID, NTIT_NTFI_EMPR_ID) "
              "VALUES (:ID, 1, :NOTA, 1)",
              {{"ID", nota * 10 + i}, {"NOTA", nota}});
      Executa("INSERT INTO NOTAS_FISCAIS_ACERTOS (NFAC_ID, NFAC_NTFI_ID, NFAC_NTFI_EMPR_ID) VALUES (:ID, :NOTA, 1)",
              {{"ID", nota * 10 + i}, {"NOTA", nota}});
    }
  }
  // Both notes share number and series, so the delete has to go by id; by number it would take
  // note 930 and its rows as well.
  dm_->ExcluirNotaFiscal(931);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_ID IN (930, 931)"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_ID = 930"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_ID = 930"), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_ID = 931"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_ID = 930"), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_ID = 931"), 0);

  // A trigger refusing the item delete: nothing changes and the caller hears of it.
  Executa("CREATE EXCEPTION E_ITENS_PRESOS 'itens presos'");
  Executa("CREATE TRIGGER T_ITENS_PRESOS FOR NOTAS_FISCAIS_ITENS BEFORE DELETE AS BEGIN "
          "EXCEPTION E_ITENS_PRESOS; END");
  // The failure must reach the caller, and whatever was deleted before the items has to come back
  // with the rollback. That is why the settlement rows are counted again as well.
  EXPECT_ANY_THROW(dm_->ExcluirNotaFiscal(930));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_ID = 930"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_ID = 930"), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_ID = 930"), 2);
}

TEST_F(DmNfeTest, NoteListsByDayAndByNumberAndTheSmallCounters) {
  // The date is set by a second statement because Nota leaves the emission date empty. Series 6
  // keeps these notes apart from others when the dates are checked.
  const auto emite = [&](int id, int numero, int situacao, const char* quando) {
    Nota(id, numero, 6, situacao, 0);
    Executa("UPDATE NOTAS_FISCAIS SET NTFI_DTA_EMISSAO = CAST(:QUANDO AS TIMESTAMP) WHERE NTFI_ID = :ID",
            {{"QUANDO", std::string(quando)}, {"ID", id}});
  };
  emite(940, 7001, 3, "2026-03-10 00:00:00");
  emite(941, 7002, 4, "2026-03-11 23:59:59");
  emite(942, 7003, 6, "2026-03-11 12:00:00");
  emite(943, 7004, 3, "2026-03-12 00:00:00");
  const auto ids = [&] {
    std::vector<int64_t> v;
    for (size_t i = 0; i < dm_->cdsNotaFiscal.RowCount(); ++i) v.push_back(dm_->cdsNotaFiscal.Get(i, "NTFI_ID").AsInteger());
    return v;
  };
  // The 8 o'clock in the upper bound does not cut the day short: the note at 23:59:59 is listed
  // and the one at midnight of the 12th is not. Note 942 lies within the days but is left out for
  // its state 6.
  dm_->AtualizaNotas(platform::EncodeDateTime(2026, 3, 10), platform::EncodeDateTime(2026, 3, 11, 8));
  EXPECT_EQ(ids(), (std::vector<int64_t>{940, 941}));
  EXPECT_EQ(dm_->cdsNotaFiscal.Get(1, "SITUACAO_NOTA").AsText(), "Cancelada");
  // The integer overload lists by number with both ends included, and here the note in state 6
  // does appear, labelled as contingency.
  dm_->AtualizaNotas(7002, 7004);
  EXPECT_EQ(ids(), (std::vector<int64_t>{941, 942, 943}));
  EXPECT_EQ(dm_->cdsNotaFiscal.Get(1, "SITUACAO_NOTA").AsText(), "Contingencia");
  EXPECT_EQ(dm_->cdsNotaFiscal.Get(0, "TIPO_NOTA").AsText(), "Saida");

  // The latest note of series 6 is dated the 12th at midnight. The same moment is accepted and one
  // minute earlier is not; a series without notes, such as 5, accepts even a date in 2000.
  EXPECT_TRUE(dm_->ValidaDataEmissao(6, 6, platform::EncodeDateTime(2026, 3, 12)));
  EXPECT_FALSE(dm_->ValidaDataEmissao(6, 6, platform::EncodeDateTime(2026, 3, 11, 23, 59)));
  EXPECT_TRUE(dm_->ValidaDataEmissao(5, 5, platform::EncodeDateTime(2000, 1, 1)));

  // Reading the next number also uses it up, so two calls in a row give 1 and 2. Call it once per
  // letter.
  EXPECT_EQ(dm_->BuscaProximoNumeroCartaDeCorrecao(), 1);
  EXPECT_EQ(dm_->BuscaProximoNumeroCartaDeCorrecao(), 2);
  Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO) VALUES (5, 1, 'OS-0005')");
  // The call also fills cdsOS, which the next check reads, so that check has to come before the
  // lookup for company 2 further down.
  EXPECT_EQ(dm_->GetNumeroOs(5, 1), "OS-0005");
  // The order's recipient attributes come with its number: no customer reads as 9.
  EXPECT_EQ(platform::db::FormatValue(dm_->cdsOS.Get(0, "CLIE_TP_IE")), "9");
  EXPECT_TRUE(std::filesystem::is_regular_file(TdmNfe::GetModuleName())) << TdmNfe::GetModuleName();
  // Order 5 exists only for company 1. Asked for under company 2, it gives an empty number and no
  // exception.
  EXPECT_EQ(dm_->GetNumeroOs(5, 2), "");
  const int64_t nsu = dm_->GetLastNSU();
  dm_->SetLastNSU(nsu + 10);
  EXPECT_EQ(dm_->GetLastNSU(), nsu + 10);
  // A second module on the same host reads the new value, which shows that it does not live only
  // in the first module's memory.
  EXPECT_EQ(TdmNfe(host_.Funcoes()).GetLastNSU(), nsu + 10);
}

class ConfigFiscalTest : public DmNfeTest {
 protected:
  // Changes only the stored row. The module keeps its old settings until AtualizaConfigFiscal or
  // its NFC-e counterpart is called.
  void Conf(const std::string& sets) { Executa("UPDATE CONF_NFE SET " + sets + " WHERE CNFE_EMPR_ID = 1"); }
};

TEST_F(ConfigFiscalTest, EmissionFormEnvironmentAndVersionFollowTheRowOrStayAsBefore) {
  // These are references into the module's own component, so they show the new values after each
  // configuration without being fetched again.
  auto& geral = dm_->FiscalNFe().Configuracoes().Geral();
  auto& ws = dm_->FiscalNFe().Configuracoes().WebServices();
  struct Caso {
    const char* forma;
    ::nfe::TpcnTipoEmissao esperada;
  };
  // Each row after the previous one: 2, 3, 5, 8 and 9 keep what was there.
  const Caso casos[] = {{"4", ::nfe::teDPEC}, {"2", ::nfe::teDPEC},    {"6", ::nfe::teSVCAN}, {"3", ::nfe::teSVCAN},
                        {"7", ::nfe::teSVCRS}, {"5", ::nfe::teSVCRS},  {"8", ::nfe::teSVCRS}, {"9", ::nfe::teSVCRS},
                        {"1", ::nfe::teNormal}, {"NULL", ::nfe::teNormal}};
  for (const Caso& c : casos) {
    Conf(std::string("CNFE_FORMA_EMISSAO = ") + c.forma);
    dm_->AtualizaConfigFiscal();
    EXPECT_EQ(geral.FormaEmissao(), c.esperada) << c.forma;
  }
  ::nfe::TFiscalNFe nfce;
  // The two columns get different contingency forms, so reading the wrong one would give teDPEC
  // and not teSVCRS.
  Conf("CNFE_NFCE_FORMA_EMISSAO = 7, CNFE_FORMA_EMISSAO = 4");
  dm_->AtualizaConfigFiscalNFCE(nfce);
  EXPECT_EQ(nfce.Configuracoes().Geral().FormaEmissao(), ::nfe::teSVCRS);
  EXPECT_EQ(nfce.Configuracoes().Geral().ModeloDF(), ::nfe::moNFCe);
  EXPECT_EQ(nfce.Configuracoes().Geral().CSC(), "DEMO0CSC0000000000000000000000000000");
  // Configuring a separate component for NFC-e must not switch the module's own component to the
  // other model.
  EXPECT_EQ(geral.ModeloDF(), ::nfe::moNFe);

  // The module's own component serves NF-e and NFC-e actions in turn: an
  // empty emission form of one model is the normal one, so the other
  // model's contingency never stays in force.
  struct Vez {
    const char* sets;
    bool nfce;
    ::nfe::TpcnTipoEmissao esperada;
  };
  // The rows are run in this order on one component. The second and fourth follow a contingency of
  // the other model and expect normal emission, which fails if an empty form merely keeps what was
  // there.
  const Vez vezes[] = {{"CNFE_FORMA_EMISSAO = 6, CNFE_NFCE_FORMA_EMISSAO = NULL", false, ::nfe::teSVCAN},
                       {"CNFE_FORMA_EMISSAO = 6, CNFE_NFCE_FORMA_EMISSAO = NULL", true, ::nfe::teNormal},
                       {"CNFE_FORMA_EMISSAO = NULL, CNFE_NFCE_FORMA_EMISSAO = 7", true, ::nfe::teSVCRS},
                       {"CNFE_FORMA_EMISSAO = NULL, CNFE_NFCE_FORMA_EMISSAO = 7", false, ::nfe::teNormal}};
  for (const Vez& v : vezes) {
    SCOPED_TRACE(std::string(v.sets) + (v.nfce ? " NFC-e" : " NF-e"));
    Conf(v.sets);
    if (v.nfce) {
      dm_->AtualizaConfigFiscalNFCE(dm_->FiscalNFe());
    } else {
      dm_->AtualizaConfigFiscal();
    }
    EXPECT_EQ(geral.FormaEmissao(), v.esperada);
  }
  // An empty DANFE type is the portrait one, also after a landscape one.
  Conf("CNFE_TIPO_DANFE = 1");
  dm_->AtualizaConfigFiscal();
  EXPECT_EQ(dm_->DanfeNFe().tipoDanfe, ::nfe::tiPaisagem);
  Conf("CNFE_TIPO_DANFE = NULL");
  dm_->AtualizaConfigFiscal();
  EXPECT_EQ(dm_->DanfeNFe().tipoDanfe, ::nfe::tiRetrato);
  // Puts the settings back to zero so that the version and environment checks below do not run
  // under a contingency form.
  Conf("CNFE_TIPO_DANFE = 0, CNFE_FORMA_EMISSAO = 0, CNFE_NFCE_FORMA_EMISSAO = 0");

  // Of the values tried, only 1 selects layout 4.00. Zero, NULL and the unknown 2 fall back to
  // 3.10, so an unfilled setting means the older layout.
  for (const char* versao : {"0", "NULL", "2"}) {
    Conf(std::string("CNFE_VERSAO_PROTOCOLO = ") + versao);
    dm_->AtualizaConfigFiscal();
    EXPECT_EQ(dm_->Versao(), TNfeVersion::v31) << versao;
    EXPECT_EQ(geral.VersaoDF(), ::nfe::ve310);
  }
  Conf("CNFE_VERSAO_PROTOCOLO = 1");
  dm_->AtualizaConfigFiscal();
  EXPECT_EQ(dm_->Versao(), TNfeVersion::v40);
  EXPECT_EQ(geral.VersaoDF(), ::nfe::ve400);

  Conf("CNFE_AMBIENTE = 1");
  dm_->AtualizaConfigFiscal();
  EXPECT_EQ(ws.Ambiente(), ::nfe::taProducao);
  // Zero names no environment and leaves the previous one in force, so production stays on here.
  // The change to 2 below shows that a named one does replace it.
  Conf("CNFE_AMBIENTE = 0");
  dm_->AtualizaConfigFiscal();
  EXPECT_EQ(ws.Ambiente(), ::nfe::taProducao);
  Conf("CNFE_AMBIENTE = 2, CNFE_UF_WS = 'RJ', CNFE_PROXY_HOST = 'proxy.local', CNFE_PROXY_PORTA = '3128', "
       "CNFE_PROXY_SENHA = 'segredo-proxy', CNFE_CERTIFICADO_SENHA = 'segredo-cert', CNFE_TIPO_DANFE = 1");
  std::vector<std::string> avisos;
  // Collects the text of each notice raised during the configuration. Both passwords set above
  // contain the same marker word, so one search per notice at the end shows whether either got
  // out.
  dm_->OnConfiguracao = [&](const std::string& grupo) { avisos.push_back(grupo); };
  dm_->AtualizaConfigFiscal();
  EXPECT_EQ(ws.Ambiente(), ::nfe::taHomologacao);
  EXPECT_EQ(ws.UF(), "RJ");
  // A state the row no longer names is no state, never the one read before.
  for (const char* uf : {"NULL", "'rj'", "'XX'"}) {
    Conf(std::string("CNFE_UF_WS = ") + uf);
    dm_->AtualizaConfigFiscal();
    EXPECT_EQ(ws.UF(), "") << uf;
    // Going back to a valid state before the next case means that an empty result there comes from
    // that case and is not left over from the one before.
    Conf("CNFE_UF_WS = 'RJ'");
    dm_->AtualizaConfigFiscal();
  }
  EXPECT_EQ(ws.ProxyHost(), "proxy.local");
  EXPECT_EQ(ws.ProxyPort(), "3128");
  EXPECT_EQ(ws.ProxyPass(), "segredo-proxy");
  EXPECT_EQ(ws.TimeOut(), 15000);
  EXPECT_EQ(ws.Tentativas(), 10);
  EXPECT_TRUE(ws.Salvar());
  EXPECT_FALSE(geral.Salvar());
  EXPECT_EQ(dm_->FiscalNFe().Configuracoes().Arquivos().PathSalvar(), dm_->GetTempDir());
  EXPECT_EQ(dm_->DanfeNFe().tipoDanfe, ::nfe::tiPaisagem);
  for (const auto& aviso : avisos) {
    EXPECT_EQ(aviso.find("segredo"), std::string::npos) << aviso;
  }
  // The private folder is the owner's alone.
  const auto permissoes = std::filesystem::status(dm_->GetTempDir()).permissions();
  // The mask drops the special bits and compares the rest with read, write and search for the
  // owner alone, so any right for group or others fails the check.
  EXPECT_EQ(permissoes & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

// A protocol type the security layer does not know is said, not passed over
// with the last company's protocol left in force: configuring refuses it, and
// the service check tells the user what and where to fix.
TEST_F(ConfigFiscalTest, AnSslTypeOutsideTheKnownOnesIsSaidWhereTheUserChecksTheService) {
  struct Caso {
    const char* valor;
    bool aceito;
    ::nfe::TSSLType tipo;
  };
  // Refused values alternate with accepted ones, so each refusal happens while a valid protocol
  // from the case before is set. NULL is accepted and means LT_all; 8, 9 and -1 lie outside 0 to
  // 7.
  const Caso casos[] = {{"5", true, ::nfe::TSSLType::LT_TLSv1_2}, {"8", false, {}},
                        {"7", true, ::nfe::TSSLType::LT_SSHv2},   {"-1", false, {}},
                        {"NULL", true, ::nfe::TSSLType::LT_all},  {"9", false, {}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    Conf(std::string("CNFE_SSL_TYPE = ") + c.valor);
    if (c.aceito) {
      EXPECT_NO_THROW(dm_->AtualizaConfigFiscal());
      EXPECT_EQ(dm_->FiscalNFe().SSL().SSLType(), c.tipo);
      continue;
    }
    const std::string esperado = std::string("Tipo de SSL ") + c.valor +
                                 " inválido nas configurações da NF-e da empresa: escolha um tipo de 0 a 7.";
    try {
      dm_->AtualizaConfigFiscal();
      // Reached only when the configuration did not throw. Without it a silently accepted value
      // would pass the test.
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), esperado);
    }
    // The service check configures the module itself and turns the exception into an answer. The
    // user gets the same sentence, placed between the statement that nothing was sent and the
    // place to correct it, with a CR between the lines.
    const RespostaStatus resposta = StatusServicoNfe(*dm_).Consultar();
    EXPECT_FALSE(resposta.operando);
    EXPECT_EQ(resposta.retornoXml,
              "A consulta não saiu deste computador: as configurações de NF-e da empresa não puderam ser lidas.\r" +
                  esperado + "\rCorrija em Configurações › 8.NF-e.");
  }
}

TEST_F(ConfigFiscalTest, AuthorisedListIsReadOnceInSectionOrder) {
  // SQL literals have no escapes for line breaks, so the CR and LF are joined in by code. The
  // second text further down uses LF alone.
  Conf("CNFE_CNPJ_AUTORIZADOS = '[CNPJ]' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'CNPJ_1=11222333000181' || "
       "ASCII_CHAR(13) || ASCII_CHAR(10) || 'CNPJ_2=12345678909'");
  dm_->AtualizaConfigFiscal();
  const std::vector<std::string> esperado = {"11222333000181", "12345678909"};
  EXPECT_EQ(dm_->GetCnpjAutorizados(), esperado);
  Conf("CNFE_CNPJ_AUTORIZADOS = '[CNPJ]' || ASCII_CHAR(10) || 'CNPJ_0=99999999000191'");
  dm_->AtualizaConfigFiscal();
  // The list read by the first configuration stays for the life of the module. A change in the
  // settings reaches only a module created afterwards.
  EXPECT_EQ(dm_->GetCnpjAutorizados(), esperado);
  // Only the [CNPJ] section counts, so A=1 under the other one is skipped. Values keep the order
  // of the lines whatever their keys are called, and the empty value of A stays in the list as an
  // empty text.
  EXPECT_EQ(TdmNfe::AdicionarCNPJAutorizacao("[OUTRA]\nA=1\n[CNPJ]\nB=2\nA=\n"),
            (std::vector<std::string>{"2", ""}));
}

TEST_F(ConfigFiscalTest, ALogoOf120By80ExpandsOnlyTheReceipt) {
  QImage imagem(120, 80, QImage::Format_RGB32);
  imagem.fill(Qt::white);
  // The picture is encoded in memory, so the stored column and the file written later can be
  // compared byte for byte.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  imagem.save(&buffer, "BMP");
  // Starts from a row without a logo, where the path has to be empty before the picture is stored.
  Executa("UPDATE CONF_NFE SET CNFE_LOGO_MARCA = NULL WHERE CNFE_EMPR_ID = 1");
  dm_->AtualizaConfigFiscal();
  EXPECT_EQ(dm_->DanfeNFe().logo, "");
  const std::string logo(bytes.constData(), static_cast<size_t>(bytes.size()));
  Executa("UPDATE CONF_NFE SET CNFE_LOGO_MARCA = :LOGO WHERE CNFE_EMPR_ID = 1", {{"LOGO", db::Binary{logo}}});
  dm_->AtualizaConfigFiscal();
  ::nfe::TFiscalNFe nfce;
  dm_->AtualizaConfigFiscalNFCE(nfce);
  // Width and height are read from the picture itself. The same 120 by 80 logo is expanded on the
  // NFC-e receipt and not on the NF-e printout.
  EXPECT_EQ(dm_->DanfeNFe().logoLargura, 120);
  EXPECT_EQ(dm_->DanfeNFe().logoAltura, 80);
  EXPECT_FALSE(dm_->DanfeNFe().expandeLogoMarca);
  EXPECT_TRUE(dm_->DanfeNFCe().expandeLogoMarca);
  EXPECT_EQ(shared::ReadFileBytes(dm_->DanfeNFe().logo), logo);
  EXPECT_EQ(std::filesystem::path(dm_->DanfeNFe().logo).filename(), "LogoNFe.bmp");

  // Taken out of the settings while the module is open: gone from both
  // printouts at the next configuration.
  const std::string arquivo = dm_->DanfeNFe().logo;
  Executa("UPDATE CONF_NFE SET CNFE_LOGO_MARCA = NULL WHERE CNFE_EMPR_ID = 1");
  dm_->AtualizaConfigFiscal();
  dm_->AtualizaConfigFiscalNFCE(nfce);
  // Each printout has settings of its own, refreshed by its own configuration call, so both calls
  // above are needed before the two are compared.
  for (const ConfiguracaoDanfe* danfe : {&dm_->DanfeNFe(), &dm_->DanfeNFCe()}) {
    EXPECT_EQ(danfe->logo, "");
    EXPECT_EQ(danfe->logoLargura, 0);
    EXPECT_FALSE(danfe->expandeLogoMarca);
  }
  EXPECT_FALSE(std::filesystem::exists(arquivo));
}

}  // namespace
}  // namespace packages::nfe
