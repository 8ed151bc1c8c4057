#include "shared/xmlzip/nota_xml_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <memory>

#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "platform/testing/temp_dir.h"
#include "shared/xmlzip/entrada_nomeada.h"
#include "shared/xmlzip/xml_zip.h"

namespace shared {
namespace {

namespace fs = std::filesystem;
namespace db = platform::db;

const std::string kChave = "35201212345678000195650010000000011000000019";
const std::string kArquivo = kChave + "-nfe.xml";

std::string NotaXml(const std::string& chave = kChave) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
         "<infNFe Id=\"NFe" + chave + "\" versao=\"4.00\"><ide><xNome>Ação</xNome></ide></infNFe></NFe>";
}

void WriteBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class NotaXmlStoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { database_ = std::make_unique<db::testing::TestDatabase>(); }
  static void TearDownTestSuite() { database_.reset(); }

  void SetUp() override {
    conexao_ = database_->Connect();
    funcoes_.SetConexao(&conexao_);
    db::ExecuteAutoCommit(conexao_, "DELETE FROM NOTAS_FISCAIS");
    db::ExecuteAutoCommit(conexao_,
                          "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_ARQUIVO_XML) VALUES (7, 1, :A)",
                          {{"A", kArquivo}});
  }

  NotaXmlStore Store() {
    return NotaXmlStore(funcoes_, pasta_.Path(), [this](std::string_view linha) { log_.emplace_back(linha); });
  }

  // A column of note 7/1, read raw.
  std::optional<std::string> Coluna(const std::string& coluna) {
    db::Transaction t(conexao_);
    db::Statement s(t, "SELECT " + coluna + " FROM NOTAS_FISCAIS WHERE NTFI_ID = 7 AND NTFI_EMPR_ID = 1");
    s.Execute();
    EXPECT_TRUE(s.Fetch());
    return coluna.find("XML") != std::string::npos && coluna != "NTFI_ARQUIVO_XML" ? s.GetBinary(0)
                                                                                  : s.GetText(0);
  }

  void GuardarContainer(const std::string& nome, const std::string& conteudo) {
    db::ExecuteAutoCommit(conexao_, "UPDATE NOTAS_FISCAIS SET NTFI_XML = :X WHERE NTFI_ID = 7",
                          {{"X", db::Binary{ComprimirBytes({{nome, conteudo}})}}});
  }

  std::vector<std::string> ArquivosNaPasta() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(pasta_.Path())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  static std::unique_ptr<db::testing::TestDatabase> database_;
  db::Connection conexao_;
  TFuncoes funcoes_;
  platform::testing::TempDir pasta_;
  std::vector<std::string> log_;
};

std::unique_ptr<db::testing::TestDatabase> NotaXmlStoreTest::database_;

TEST_F(NotaXmlStoreTest, LoadThenUnloadRoundTripsTheNoteXml) {
  auto store = Store();
  EXPECT_FALSE(store.LoadXML(7, 1, false, kArquivo));  // no file yet: nothing stored
  EXPECT_FALSE(Coluna("NTFI_XML"));

  WriteBytes(pasta_ / kArquivo, NotaXml());
  EXPECT_TRUE(store.LoadXML(7, 1, false, " " + kArquivo + " "));
  EXPECT_TRUE(ArquivosNaPasta().empty());  // the XML and its .Zip are cleaned up

  const auto blob = Coluna("NTFI_XML");
  ASSERT_TRUE(blob);
  EXPECT_EQ(blob->substr(0, 2), "\x78\xDA");
  EXPECT_EQ(DescomprimirBytes(*blob), (std::vector<XmlZipEntry>{{kArquivo, NotaXml()}}));
  EXPECT_FALSE(Coluna("NTFI_XML_CANCELAMENTO"));

  std::string caminho;
  store.UnLoadXML(7, 1, caminho, false, kArquivo);
  EXPECT_EQ(caminho, (pasta_ / kArquivo).string());
  EXPECT_EQ(ReadFileBytes(caminho), NotaXml());
  EXPECT_EQ(ArquivosNaPasta(), std::vector<std::string>{kArquivo});  // no .Zip left
  EXPECT_EQ(log_, std::vector<std::string>{"#UnLoadXML#"});
}

// A container already lying in the folder under the note's ".Zip" name (an
// earlier run's, another note's) is never what LoadXML stores.
TEST_F(NotaXmlStoreTest, AContainerLeftInTheFolderIsNeverStoredAsTheNotes) {
  struct Caso {
    const char* titulo;
    bool cancelamento;
    bool comArquivo;
  };
  const Caso casos[] = {{"note, its file missing", false, false},
                        {"note, its file present", false, true},
                        {"cancellation, its file missing", true, false},
                        {"cancellation, its file present", true, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.titulo);
    db::ExecuteAutoCommit(conexao_, "UPDATE NOTAS_FISCAIS SET NTFI_XML = NULL, NTFI_XML_CANCELAMENTO = NULL");
    const std::string nome = c.cancelamento ? NotaXmlStore::NomeCancelamento(kArquivo) : kArquivo;
    const std::string coluna = c.cancelamento ? "NTFI_XML_CANCELAMENTO" : "NTFI_XML";
    WriteBytes(pasta_ / (nome + ".Zip"), ComprimirBytes({{nome, "<outra nota/>"}}));
    if (c.comArquivo) WriteBytes(pasta_ / nome, NotaXml());
    auto store = Store();
    EXPECT_EQ(store.LoadXML(7, 1, c.cancelamento, kArquivo), c.comArquivo);
    if (c.comArquivo) {
      ASSERT_TRUE(Coluna(coluna));
      EXPECT_EQ(DescomprimirBytes(*Coluna(coluna)), (std::vector<XmlZipEntry>{{nome, NotaXml()}}));
    } else {
      EXPECT_FALSE(Coluna(coluna));
    }
    EXPECT_TRUE(ArquivosNaPasta().empty());
  }
}

TEST_F(NotaXmlStoreTest, CancellationGoesToItsOwnColumnUnderItsOwnName) {
  auto store = Store();
  const std::string evento = kChave + "-nfe_Cancelamento.xml";
  EXPECT_EQ(NotaXmlStore::NomeCancelamento(kArquivo), evento);
  WriteBytes(pasta_ / evento, "<procEventoNFe/>");
  EXPECT_TRUE(store.LoadXML(7, 1, true, kArquivo));
  EXPECT_FALSE(Coluna("NTFI_XML"));
  EXPECT_EQ(DescomprimirBytes(*Coluna("NTFI_XML_CANCELAMENTO")),
            (std::vector<XmlZipEntry>{{evento, "<procEventoNFe/>"}}));
}

TEST_F(NotaXmlStoreTest, GravarXMLNotaReportsWhatWentWrong) {
  WriteBytes(pasta_ / "c.Zip", ComprimirBytes({{kArquivo, NotaXml()}}));
  std::string erro = "antigo";
  EXPECT_FALSE(NotaXmlStore::GravarXMLNota(8, 1, false, erro, funcoes_, pasta_ / "c.Zip"));
  EXPECT_EQ(erro, "Nota fiscal não encontrada!");

  EXPECT_FALSE(NotaXmlStore::GravarXMLNota(7, 1, false, erro, funcoes_, pasta_ / "faltando.Zip"));
  EXPECT_NE(erro, "");
  EXPECT_NE(erro, "Nota fiscal não encontrada!");

  // Inside the helper's own transaction the store waits for its owner.
  ASSERT_TRUE(funcoes_.StartCommit());
  EXPECT_TRUE(NotaXmlStore::GravarXMLNota(7, 1, false, erro, funcoes_, pasta_ / "c.Zip"));
  EXPECT_EQ(erro, "");
  EXPECT_FALSE(Coluna("NTFI_XML"));
  ASSERT_TRUE(funcoes_.Rollback());
  EXPECT_FALSE(Coluna("NTFI_XML"));

  EXPECT_TRUE(NotaXmlStore::GravarXMLNota(7, 1, false, erro, funcoes_, pasta_ / "c.Zip"));
  EXPECT_EQ(Coluna("NTFI_XML"), ReadFileBytes(pasta_ / "c.Zip"));
}

// File names the note's XML does not carry: with digits of their own, and
// with none at all (an empty digit string is never found).
class NotaXmlStoreRenomeiaTest : public NotaXmlStoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NotaXmlStoreRenomeiaTest, UnloadRenamesANoteWhoseFileNameTheXmlDoesNotCarry) {
  const std::string antigo = GetParam();
  db::ExecuteAutoCommit(conexao_, "UPDATE NOTAS_FISCAIS SET NTFI_ARQUIVO_XML = :A, NTFI_CHAVE_ACESSO_NFE = NULL",
                        {{"A", antigo}});
  GuardarContainer(antigo, NotaXml());
  auto store = Store();

  std::string caminho;
  store.UnLoadXML(7, 1, caminho, false, antigo);

  EXPECT_EQ(caminho, (pasta_ / kArquivo).string());
  EXPECT_EQ(ReadFileBytes(caminho), NotaXml());
  EXPECT_EQ(ArquivosNaPasta(), std::vector<std::string>{kArquivo});
  EXPECT_EQ(Coluna("NTFI_ARQUIVO_XML"), kArquivo);
  EXPECT_EQ(Coluna("NTFI_CHAVE_ACESSO_NFE"), kChave);
  EXPECT_EQ(DescomprimirBytes(*Coluna("NTFI_XML")), (std::vector<XmlZipEntry>{{kArquivo, NotaXml()}}));
  EXPECT_EQ(log_, std::vector<std::string>{"#UnLoadXML#"});
}

// Read into memory: the same text, name and renamed row as the unpacking to
// a file, and nothing on disk; a name the XML carries is handed back as it is.
TEST_P(NotaXmlStoreRenomeiaTest, ReadingHandsOnWhatUnloadWouldWriteWithoutWritingIt) {
  auto store = Store();
  std::string nome;
  GuardarContainer(kArquivo, NotaXml());
  EXPECT_EQ(store.LerXML(7, 1, false, kArquivo, nome), NotaXml());
  EXPECT_EQ(nome, kArquivo);

  const std::string antigo = GetParam();
  db::ExecuteAutoCommit(conexao_, "UPDATE NOTAS_FISCAIS SET NTFI_ARQUIVO_XML = :A, NTFI_CHAVE_ACESSO_NFE = NULL",
                        {{"A", antigo}});
  GuardarContainer(antigo, NotaXml());
  nome.clear();
  EXPECT_EQ(store.LerXML(7, 1, false, antigo, nome), NotaXml());
  EXPECT_EQ(nome, kArquivo);
  EXPECT_EQ(Coluna("NTFI_ARQUIVO_XML"), kArquivo);
  EXPECT_EQ(Coluna("NTFI_CHAVE_ACESSO_NFE"), kChave);
  EXPECT_EQ(DescomprimirBytes(*Coluna("NTFI_XML")), (std::vector<XmlZipEntry>{{kArquivo, NotaXml()}}));
  EXPECT_TRUE(ArquivosNaPasta().empty());
  EXPECT_EQ(log_, (std::vector<std::string>{"#UnLoadXML#", "#UnLoadXML#"}));
}

INSTANTIATE_TEST_SUITE_P(Nomes, NotaXmlStoreRenomeiaTest, ::testing::Values("nota 987.xml", "semdigitos.xml"));

TEST_F(NotaXmlStoreTest, UnloadFailsCleanlyOnBadRowsAndNames) {
  auto store = Store();
  std::string caminho = "inalterado";

  // Nothing stored yet.
  EXPECT_THROW(store.UnLoadXML(7, 1, caminho, false, kArquivo), XmlZipError);
  // No such note.
  EXPECT_THROW(store.UnLoadXML(99, 1, caminho, false, kArquivo), XmlZipError);
  // Damaged column value.
  db::ExecuteAutoCommit(conexao_, "UPDATE NOTAS_FISCAIS SET NTFI_XML = :X", {{"X", db::Binary{"\x78\xDA lixo"}}});
  EXPECT_THROW(store.UnLoadXML(7, 1, caminho, false, kArquivo), XmlZipError);
  // The container's entry is named otherwise than the row says.
  GuardarContainer("outro.xml", NotaXml());
  EXPECT_THROW(store.UnLoadXML(7, 1, caminho, false, kArquivo), XmlZipError);
  // A name from the row that would leave the folder.
  EXPECT_THROW(store.UnLoadXML(7, 1, caminho, false, "../" + kArquivo), XmlZipError);
  // Renaming needed, but the XML has no usable key (absent, or one that would
  // leave the folder).
  for (const std::string chave : {"", "../../evil"}) {
    GuardarContainer("nota.xml", chave.empty() ? "<NFe/>" : NotaXml(chave));
    EXPECT_THROW(store.UnLoadXML(7, 1, caminho, false, "nota.xml"), XmlZipError);
  }
  EXPECT_EQ(caminho, "inalterado");
  EXPECT_EQ(Coluna("NTFI_ARQUIVO_XML"), kArquivo);
  for (const auto& nome : ArquivosNaPasta()) EXPECT_EQ(nome.find(".Zip"), std::string::npos) << nome;
  EXPECT_FALSE(fs::exists(pasta_.Path().parent_path() / "evil-nfe.xml"));
}

// Failures in the middle of unpacking or renaming a note, and containers that
// would take more than the store allows.
class NotaXmlStoreFalhasTest : public NotaXmlStoreTest {};

// The rename's store fails (a trigger refuses the new container): the row
// keeps its old name, key and container, and a later unpack still works.
TEST_F(NotaXmlStoreFalhasTest, FailedRenameLeavesTheRowAsItWas) {
  const std::string antigo = "nota 987.xml";
  db::ExecuteAutoCommit(conexao_, "UPDATE NOTAS_FISCAIS SET NTFI_ARQUIVO_XML = :A, NTFI_CHAVE_ACESSO_NFE = NULL",
                        {{"A", antigo}});
  GuardarContainer(antigo, NotaXml());
  const auto antes = Coluna("NTFI_XML");
  db::ExecuteAutoCommit(conexao_, "CREATE EXCEPTION E_CONTAINER_RECUSADO 'container recusado'");
  db::ExecuteAutoCommit(conexao_,
                        "CREATE TRIGGER T_RECUSA_CONTAINER FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
                        "IF (NEW.NTFI_XML IS DISTINCT FROM OLD.NTFI_XML) THEN EXCEPTION E_CONTAINER_RECUSADO; END");
  auto store = Store();
  std::string caminho = "inalterado";
  EXPECT_THROW(store.UnLoadXML(7, 1, caminho, false, antigo), platform::db::DbError);
  EXPECT_EQ(caminho, "inalterado");
  EXPECT_EQ(Coluna("NTFI_ARQUIVO_XML"), antigo);
  EXPECT_EQ(Coluna("NTFI_CHAVE_ACESSO_NFE"), std::nullopt);
  EXPECT_EQ(Coluna("NTFI_XML"), antes);
  EXPECT_FALSE(fs::exists(pasta_ / kArquivo));

  db::ExecuteAutoCommit(conexao_, "DROP TRIGGER T_RECUSA_CONTAINER");
  db::ExecuteAutoCommit(conexao_, "DROP EXCEPTION E_CONTAINER_RECUSADO");
  store.UnLoadXML(7, 1, caminho, false, antigo);
  EXPECT_EQ(caminho, (pasta_ / kArquivo).string());
  EXPECT_EQ(ReadFileBytes(caminho), NotaXml());
}

// A container holding other entries besides the note's: only the entry the
// row names reaches the folder.
TEST_F(NotaXmlStoreFalhasTest, OnlyTheEntryTheRowNamesIsWritten) {
  db::ExecuteAutoCommit(conexao_, "UPDATE NOTAS_FISCAIS SET NTFI_XML = :X WHERE NTFI_ID = 7",
                        {{"X", db::Binary{ComprimirBytes({{"outro.xml", "<x/>"}, {kArquivo, NotaXml()},
                                                           {"nota..v2.xml", "<y/>"}})}}});
  auto store = Store();
  std::string caminho;
  store.UnLoadXML(7, 1, caminho, false, kArquivo);
  EXPECT_EQ(ReadFileBytes(caminho), NotaXml());
  EXPECT_EQ(ArquivosNaPasta(), std::vector<std::string>{kArquivo});
}

// The note's entry is found as the point of sale's file systems compare
// names: the exact name first, else the one entry equal without regard to
// case; no entry, or two equal without regard to case and none exact, is an
// error. Nothing else of the container is ever taken for the note.
TEST(EntradaDaNotaTest, ExactNameFirstElseTheSingleEntryEqualWithoutRegardToCase) {
  const std::string nome = kChave + "-nfe.xml";
  const std::string maiusculo = kChave + "-NFe.xml";
  const std::string todoMaiusculo = kChave + "-NFE.XML";
  struct Caso {
    const char* descricao;
    std::vector<std::string> nomes;
    int esperado;             // index, or -1 for an error
    const char* erro = "";
  };
  const Caso casos[] = {
      {"exact", {"outro.xml", nome}, 1},
      {"case differs", {"outro.xml", maiusculo}, 1},
      {"exact wins over one differing in case", {todoMaiusculo, nome, maiusculo}, 1},
      {"two differing in case, none exact", {maiusculo, "outro.xml", todoMaiusculo}, -1, "mais de um arquivo"},
      {"none", {"outro.xml", kChave + "-nfe.xml.bak"}, -1, "não contém o arquivo"},
      {"empty container", {}, -1, "não contém o arquivo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    std::vector<XmlZipEntry> entradas;
    for (const std::string& n : c.nomes) entradas.push_back({n, "<" + std::to_string(entradas.size()) + "/>"});
    if (c.esperado >= 0) {
      EXPECT_EQ(EntradaDaNota(entradas, nome), static_cast<size_t>(c.esperado));
    } else {
      try {
        EntradaDaNota(entradas, nome);
        ADD_FAILURE() << "sem exceção";
      } catch (const XmlZipError& e) {
        EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(nome), std::string::npos) << e.what();
      }
    }
  }
}

TEST_F(NotaXmlStoreFalhasTest, AnEntryNamedInAnotherCaseIsTheNoteAndKeepsTheRowsName) {
  GuardarContainer(kChave + "-NFe.XML", NotaXml());
  auto store = Store();
  std::string nome;
  EXPECT_EQ(store.LerXML(7, 1, false, kArquivo, nome), NotaXml());
  EXPECT_EQ(nome, kArquivo);
  EXPECT_EQ(Coluna("NTFI_ARQUIVO_XML"), kArquivo);
}

TEST_F(NotaXmlStoreFalhasTest, ContainerLargerThanTheStoresLimitIsRefused) {
  GuardarContainer(kArquivo, NotaXml() + std::string(5000, ' '));
  NotaXmlStore store(funcoes_, pasta_.Path(), {}, XmlZipLimits{4096, 4096});
  std::string caminho = "inalterado";
  try {
    store.UnLoadXML(7, 1, caminho, false, kArquivo);
    FAIL() << "sem exceção";
  } catch (const XmlZipError& e) {
    EXPECT_STREQ(e.what(), "XmlZip: conteúdo descompactado maior que o limite de 4096 bytes");
  }
  EXPECT_EQ(caminho, "inalterado");
  EXPECT_TRUE(ArquivosNaPasta().empty());
}

}  // namespace
}  // namespace shared
