// Members of the note data module the dialogs and other packages use: the
// note search list, writing and packing a note's XML, the e-mail archive, the
// company generators and the list that never deletes a note by itself.
#include "packages/nfe/dm_nfe.h"

#include <gtest/gtest.h>

#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/testing/notas_exportacao.h"
#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/run_tool.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe {
namespace {

namespace db = platform::db;

// Each test gets a host and a module of its own, so rows and generators made by one test do not
// reach the next.
class DmNfeMembrosTest : public ::testing::Test {
 protected:
  void SetUp() override { dm_ = std::make_unique<TdmNfe>(host_.Funcoes()); }
  // The insert is committed before returning, so that the module's own reads, made in other
  // transactions, can see the note.
  void Nota(int id, int numero, int serie, int situacao, const char* destinatario, int empresa = 1) {
    db::Transaction t(host_.Conexao());
    db::Statement s(t,
                    "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, "
                    "NTFI_SITUACAO_NFE, NTFI_DEST_NOME) VALUES (:ID, :EMPR, :NUM, :SERIE, :SIT, :DEST)");
    s.Set("ID", id);
    s.Set("EMPR", empresa);
    s.Set("NUM", numero);
    s.Set("SERIE", serie);
    s.Set("SIT", situacao);
    s.Set("DEST", std::string(destinatario));
    s.Execute();
    t.Commit();
  }

  // The module works through the host's functions, so the host is declared first: members are
  // destroyed in reverse order and dm_ goes before it.
  testing::TestHost host_;
  std::unique_ptr<TdmNfe> dm_;
};

TEST_F(DmNfeMembrosTest, SearchListLabelsTheCompanysNotesAndOrdersByNumberThenSeriesDescending) {
  // Numbers below the demo notes', which follow them.
  Nota(8001, 7, 1, 3, "A");
  Nota(8002, 7, 2, 6, "B");
  Nota(8003, 5, 1, 0, "C");
  // The lowest number of all belongs to company 2. It would take the first place if the list were
  // not limited to the current company.
  Nota(8004, 1, 1, 4, "D", 2);
  dm_->AbrePesq_Nota();
  auto& ds = dm_->cdsPesq_Nota;
  ASSERT_GE(ds.RowCount(), 3u);
  // Numbers go up while series go down within a number, so 7/2 comes before 7/1. State 6 has no
  // label in this list, which is why its text is empty.
  const std::tuple<int, int, const char*> esperado[] = {{5, 1, "Aguardando"}, {7, 2, ""}, {7, 1, "Transmitida"}};
  for (size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(ds.Get(r, "NTFI_NUMERO_NOTA").AsInteger(), std::get<0>(esperado[r]));
    EXPECT_EQ(ds.Get(r, "NTFI_SERIE_NOTA").AsInteger(), std::get<1>(esperado[r]));
    EXPECT_EQ(platform::TrimSpace(ds.Get(r, "SITUACAO_NOTA").AsText()), std::get<2>(esperado[r]));
  }
}

TEST_F(DmNfeMembrosTest, TheNoteListNeverDeletesANoteByItself) {
  Nota(8001, 7, 1, 0, "A");
  dm_->AbreNota(8001);
  // The delete is swallowed: the row stays and no pending change is recorded, so a later save of
  // the list has nothing to remove.
  dm_->cdsNotaFiscal.Delete(0);
  EXPECT_EQ(dm_->cdsNotaFiscal.RowCount(), 1u);
  EXPECT_FALSE(dm_->cdsNotaFiscal.HasChanges());
}

TEST_F(DmNfeMembrosTest, ExportXmlWritesTheStoredFileAndComprimirKeepsBothFiles) {
  {
    db::Transaction t(host_.Conexao());
    exemplo::InsereNotaExportacao(t, {8001, 10, 3, platform::EncodeDateTime(2025, 2, 3), 1, false});
    t.Commit();
  }
  dm_->AbreNota(8001);
  ::nfe::testes::PastaTemporaria pasta;
  dm_->ExportXML(pasta.Caminho().string());
  const auto arquivo = pasta.Caminho() / exemplo::ArquivoExportacao(8001);
  // The comparison is on raw bytes, so a changed line ending or encoding during the export would
  // fail it.
  EXPECT_EQ(shared::ReadFileBytes(arquivo), exemplo::XmlExportacao(8001));
  size_t arquivos = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(pasta.Caminho())) ++arquivos;
  EXPECT_EQ(arquivos, 1u);  // no container left behind

  // This call works on a path alone. The container goes beside the file with the extension
  // replaced, and the source is kept, unlike LoadXML, which removes the file it packs.
  TdmNfe::ComprimirXML_(arquivo);
  auto container = arquivo;
  container.replace_extension(".zip");
  EXPECT_TRUE(std::filesystem::exists(arquivo));
  const auto entradas = shared::DescomprimirBytes(shared::ReadFileBytes(container));
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_EQ(entradas[0].name, exemplo::ArquivoExportacao(8001));
  EXPECT_EQ(entradas[0].data, exemplo::XmlExportacao(8001));
  // A missing file packs nothing.
  TdmNfe::ComprimirXML_(pasta.Caminho() / "falta.xml");
  EXPECT_FALSE(std::filesystem::exists(pasta.Caminho() / "falta.zip"));
}

TEST_F(DmNfeMembrosTest, LocalZipFileOpensInAStandardUnzipAndFailsAsFalse) {
  ::nfe::testes::PastaTemporaria pasta;
  // The first piece is 18 bytes long and 2000 more follow, which gives the 2018 that the script
  // prints below.
  const std::string origem = pasta.Gravar("nota.pdf", std::string("%PDF-1.4 conteudo\n") + std::string(2000, 'x'));
  const std::string destino = (pasta.Caminho() / "nota.zip").string();
  ASSERT_TRUE(dm_->LocalZipFile(origem, destino));
  // Python's zipfile module reads the result, so the test does not depend on the project's own
  // unpacker agreeing with its packer.
  const std::string script = pasta.Gravar(
      "ler.py", "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nprint(z.namelist()[0], len(z.read('nota.pdf')))\n");
  std::string lido;
  ASSERT_EQ(::nfe::testes::Executar(platform::testing::Python3() + " " + script + " " + destino, lido), 0) << lido;
  EXPECT_EQ(lido, "nota.pdf 2018\n");
  // A target in a folder that does not exist and a source that does not exist both come back as
  // false, with no exception for the caller to handle.
  EXPECT_FALSE(dm_->LocalZipFile(origem, (pasta.Caminho() / "nao" / "existe.zip").string()));
  EXPECT_FALSE(dm_->LocalZipFile((pasta.Caminho() / "falta.pdf").string(), destino));
}

TEST_F(DmNfeMembrosTest, CompanyGeneratorsAreCreatedWhenMissingAndRestarted) {
  // Reading an unknown generator creates it and gives 0, so callers need no separate creation
  // step.
  EXPECT_EQ(dm_->GetGenerator("TESTE_DM"), 0);
  EXPECT_TRUE(host_.Funcoes().GeneratorExiste("TESTE_DM"));
  EXPECT_TRUE(dm_->SetGenerator("TESTE_DM", 41));
  EXPECT_EQ(dm_->GetGenerator("TESTE_DM"), 41);
  // The stored name is built from the short name and the company, here GEN_TESTE_DM_1 for company
  // 1. That keeps the counters of different companies apart.
  EXPECT_EQ(host_.Funcoes().GetGenerator("GEN_TESTE_DM_1"), 41);
  // The name becomes part of an identifier, which cannot be bound as a parameter, so text that is
  // not a plain name is refused with an exception.
  EXPECT_THROW(dm_->GetGenerator("X; DROP"), std::invalid_argument);
}

}  // namespace
}  // namespace packages::nfe
