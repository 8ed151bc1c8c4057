// The XML export on a real embedded database: the subfolder names of both
// ranges, which notes each range takes, the cancellation twin, files equal to
// the stored containers, a second export into the same folder, the refused
// ranges and a folder that cannot be made.
#include "packages/nfe/exportacao_xml.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <map>
#include <set>

#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/testing/notas_exportacao.h"

namespace packages::nfe {
namespace {

namespace db = platform::db;
using exemplo::NotaExportacao;

// Ids of the test notes start above the demo data's.
constexpr int kIds = 8000;

platform::TDateTime Dia(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0) {
  return platform::EncodeDateTime(ano, mes, dia, hora, minuto, segundo);
}

// name -> bytes of every file in a folder.
std::map<std::string, std::string> Arquivos(const std::filesystem::path& pasta) {
  std::map<std::string, std::string> arquivos;
  for (const auto& e : std::filesystem::directory_iterator(pasta)) {
    arquivos[e.path().filename().string()] = shared::ReadFileBytes(e.path());
  }
  return arquivos;
}

// Runs the export against a test host with its own database and recorded dialogs. Notas and Espera
// both add kIds to the small ids used in the tests, so a note and its expected files are written
// with the same number.
class ExportacaoXmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dm_ = std::make_unique<TdmNfe>(host_.Funcoes());
    exportacao_ = std::make_unique<ExportacaoXml>(*dm_);
  }
  void Notas(std::initializer_list<NotaExportacao> notas) {
    db::Transaction t(host_.Conexao());
    // Each note is copied out of the list so that its id can be shifted: 1 is stored as 8001. All
    // of them are committed before the export opens a transaction of its own.
    for (NotaExportacao n : notas) {
      n.id += kIds;
      exemplo::InsereNotaExportacao(t, n);
    }
    t.Commit();
  }
  // Returns the texts of all alerts the host has recorded so far, so a test that exports twice
  // sees the messages of both runs.
  std::vector<std::string> Alertas() {
    std::vector<std::string> textos;
    for (const auto& a : host_.Dialogs().Alertas()) textos.push_back(a.mensagem);
    return textos;
  }
  // The files a note must leave: its XML and, when cancelled, the twin.
  static void Espera(std::map<std::string, std::string>& esperado, int id, bool cancelada) {
    id += kIds;
    esperado[exemplo::ArquivoExportacao(id)] = exemplo::XmlExportacao(id);
    if (cancelada) {
      // The twin's name is spelled out here rather than taken from NotaXmlStore, so the comparison
      // also checks the name the export builds.
      esperado[exemplo::ChaveExportacao(id) + "-nfe_Cancelamento.xml"] = exemplo::XmlCancelamentoExportacao(id);
    }
  }

  // Declaration order matters: dm_ is built on the host's helper and exportacao_ holds a reference
  // to *dm_. Members are destroyed in reverse, so each one goes before what it refers to.
  testing::TestHost host_;
  ::nfe::testes::PastaTemporaria pasta_;
  std::unique_ptr<TdmNfe> dm_;
  std::unique_ptr<ExportacaoXml> exportacao_;
};

TEST(ExportacaoXmlNomes, SubfoldersNameTheRange) {
  EXPECT_EQ(ExportacaoXml::NomePastaPeriodo(Dia(2025, 2, 1), Dia(2025, 2, 28)), "De_01-02-25_a_28-02-25");
  EXPECT_EQ(ExportacaoXml::NomePastaNumeros(10, 20), "De_10_a_20");
}

TEST_F(ExportacaoXmlTest, PeriodTakesAuthorisedAndCancelledNotesOfTheCompanyWithTheCancellationTwin) {
  // The values are id, number, status, emission, company and whether the note is cancelled. Notes
  // 3 to 6 each break exactly one condition of the query (status, date, status, company), so a
  // condition that got lost would show up as an extra file. Note 2 sits on the last second the
  // range accepts.
  Notas({{1, 101, 3, Dia(2025, 2, 1)},
         {2, 102, 4, Dia(2025, 2, 28, 23, 59, 59), 1, true},
         {3, 103, 6, Dia(2025, 2, 10)},             // contingency: only by number
         {4, 104, 3, Dia(2025, 3, 1)},              // after the last day
         {5, 105, 5, Dia(2025, 2, 10)},             // rejected
         {6, 106, 3, Dia(2025, 2, 10), 2}});        // another company
  const std::string pasta = pasta_.Caminho().string();

  EXPECT_TRUE(exportacao_->PorPeriodo(pasta, Dia(2025, 2, 1), Dia(2025, 2, 28)));
  const auto destino = pasta_.Caminho() / "De_01-02-25_a_28-02-25";
  std::map<std::string, std::string> esperado;
  Espera(esperado, 1, false);
  Espera(esperado, 2, true);
  EXPECT_EQ(Arquivos(destino), esperado);
  // Two notes give three files: one for note 1, and the XML plus its twin for note 2.
  EXPECT_EQ(exportacao_->ArquivosGerados(), 3u);
  ASSERT_EQ(Alertas().size(), 1u);
  EXPECT_EQ(Alertas()[0], "Arquivos gerado com sucesso em:\r\n \"" + destino.string() + "\"");
  // The aguarde message is hidden again.
  ASSERT_FALSE(host_.Dialogs().Aguardes().empty());
  EXPECT_FALSE(host_.Dialogs().Aguardes().back().mostrar);

  // A second export into the existing folder writes again.
  std::filesystem::remove(destino / exemplo::ArquivoExportacao(kIds + 1));
  // Note 1's file was deleted just before, so the equality below shows that this run wrote it
  // again and did not merely find old files.
  EXPECT_TRUE(exportacao_->PorPeriodo(pasta, Dia(2025, 2, 1), Dia(2025, 2, 28)));
  EXPECT_EQ(Arquivos(destino), esperado);
}

TEST_F(ExportacaoXmlTest, NumberRangeAlsoTakesContingencyNotesOfAnySeries) {
  // The emission dates run from December to March because a number range must ignore them. Notes 1
  // and 3 sit on the two bounds, 10 and 20; note 4 is inside but has status 0, and note 5 is one
  // number past the end.
  Notas({{1, 10, 6, Dia(2025, 1, 5)},
         {2, 15, 3, Dia(2024, 12, 5), 1, true},
         {3, 20, 4, Dia(2025, 3, 5)},
         {4, 12, 0, Dia(2025, 1, 5)},
         {5, 21, 3, Dia(2025, 1, 5)}});
  ASSERT_TRUE(exportacao_->PorNumero(pasta_.Caminho().string(), 10, 20));
  std::map<std::string, std::string> esperado;
  Espera(esperado, 1, false);
  Espera(esperado, 2, true);
  Espera(esperado, 3, false);
  EXPECT_EQ(Arquivos(pasta_.Caminho() / "De_10_a_20"), esperado);
  // Only status 6 in the range is still exported by number, never by date.
  ASSERT_TRUE(exportacao_->PorNumero(pasta_.Caminho().string(), 10, 10));
  EXPECT_EQ(Arquivos(pasta_.Caminho() / "De_10_a_10").size(), 1u);
  // Notes 1, 4 and 5 were all emitted on this day with statuses 6, 0 and 3, so only note 5 may
  // appear in the folder by date.
  ASSERT_TRUE(exportacao_->PorPeriodo(pasta_.Caminho().string(), Dia(2025, 1, 5), Dia(2025, 1, 5)));
  const auto porData = Arquivos(pasta_.Caminho() / "De_05-01-25_a_05-01-25");
  EXPECT_EQ(porData.count(exemplo::ArquivoExportacao(kIds + 1)), 0u);
  EXPECT_EQ(porData.count(exemplo::ArquivoExportacao(kIds + 5)), 1u);
}

TEST_F(ExportacaoXmlTest, RefusedRangesAndEmptySelectionsKeepTheDialogOpenAndWriteNothing) {
  Notas({{1, 50, 3, Dia(2025, 2, 1)}});
  const std::string pasta = pasta_.Caminho().string();
  // One refused or empty request and the message it must give. The export is held as a callable so
  // that the loop can run each case under its own trace name.
  struct Caso {
    const char* nome;
    std::function<bool()> exporta;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"no first date", [&] { return exportacao_->PorPeriodo(pasta, std::nullopt, Dia(2025, 2, 1)); },
       "Informe um intervado de datas Válido !"},
      {"no last date", [&] { return exportacao_->PorPeriodo(pasta, Dia(2025, 2, 1), std::nullopt); },
       "Informe um intervado de datas Válido !"},
      {"last before first", [&] { return exportacao_->PorPeriodo(pasta, Dia(2025, 2, 2), Dia(2025, 2, 1)); },
       "Informe um intervado de datas Válido !"},
      {"number zero", [&] { return exportacao_->PorNumero(pasta, 0, 10); }, "Informe um intervado de notas Válido !"},
      {"last number below first", [&] { return exportacao_->PorNumero(pasta, 10, 9); },
       "Informe um intervado de notas Válido !"},
      {"no note in the dates", [&] { return exportacao_->PorPeriodo(pasta, Dia(2025, 3, 1), Dia(2025, 3, 2)); },
       "Não á notas neste intervalo de datas!"},
      {"no note in the numbers", [&] { return exportacao_->PorNumero(pasta, 51, 60); },
       "Não á notas neste intervalo!"},
  };
  // The host keeps alerts across cases, so each case must add exactly one to the number already
  // seen.
  size_t vistos = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_FALSE(caso.exporta());
    const auto alertas = host_.Dialogs().Alertas();
    ASSERT_EQ(alertas.size(), vistos + 1);
    EXPECT_EQ(alertas.back().mensagem, caso.mensagem);
    EXPECT_EQ(alertas.back().tipo, platform::kAlertaInformacao);
    vistos = alertas.size();
  }
  // Not even a subfolder may appear: a refused range returns before Exporta is called, and an
  // empty selection returns before the folder is created.
  EXPECT_TRUE(std::filesystem::is_empty(pasta_.Caminho()));
}

TEST_F(ExportacaoXmlTest, AFolderThatCannotBeMadeIsToldAndClosesTheDialog) {
  Notas({{1, 50, 3, Dia(2025, 2, 1)}});
  // Two levels are missing, and the export creates only the last level of its path, so making
  // "De_50_a_50" fails without any need for special permissions.
  const auto semPai = pasta_.Caminho() / "nao" / "existe";
  EXPECT_TRUE(exportacao_->PorNumero(semPai.string(), 50, 50));
  ASSERT_EQ(Alertas().size(), 1u);
  EXPECT_EQ(Alertas()[0], "Erro ao criar pasta :\r\n \"" + (semPai / "De_50_a_50").string() + "\"");
}

TEST_F(ExportacaoXmlTest, ABrokenContainerIsShownAndKeepsTheFilesAlreadyWritten) {
  // Rows are read in id order, so note 8001 is already on disk when the damaged container of note
  // 8002 is reached.
  Notas({{1, 50, 3, Dia(2025, 2, 1)}, {2, 51, 3, Dia(2025, 2, 1)}});
  {
    db::Transaction t(host_.Conexao());
    db::Statement s(t, "UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 8002");
    s.Set("XML", db::Binary{"not a container"});
    s.Execute();
    t.Commit();
  }
  EXPECT_TRUE(exportacao_->PorNumero(pasta_.Caminho().string(), 50, 51));
  ASSERT_EQ(Alertas().size(), 1u);
  EXPECT_EQ(host_.Dialogs().Alertas()[0].tipo, platform::kAlertaErro);
  // The one file is that of the first note; the error ends the run without removing it.
  EXPECT_EQ(Arquivos(pasta_.Caminho() / "De_50_a_51").size(), 1u);
}

// Only the entry each row names leaves its container: a second entry stored
// beside the note is never exported, and a container without the named entry
// is an error that names the note.
TEST_F(ExportacaoXmlTest, OnlyTheEntryTheRowNamesIsExportedAndAMissingOneIsAnError) {
  Notas({{1, 60, 3, Dia(2025, 3, 1)}, {2, 61, 3, Dia(2025, 3, 1)}});
  // Replaces a note's stored container and commits, so that the next export sees it. It takes the
  // full database id, so callers add kIds themselves, unlike with Notas.
  const auto Troca = [&](int id, const std::vector<shared::XmlZipEntry>& entradas) {
    db::Transaction t(host_.Conexao());
    db::Statement s(t, "UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = :ID");
    s.Set("XML", db::Binary{shared::ComprimirBytes(entradas)});
    s.Set("ID", id);
    s.Execute();
    t.Commit();
  };
  // The note's entry differs from the row's name only in case, and an
  // intruder comes after it.
  std::string nome = exemplo::ArquivoExportacao(kIds + 1);
  // toupper is undefined for negative values, hence the cast through unsigned char. The stored
  // entry is now all upper case while the row keeps its own spelling; the file on disk must carry
  // the row's name.
  for (char& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Troca(kIds + 1, {{nome, exemplo::XmlExportacao(kIds + 1)}, {"intruso-nfe.xml", "<outra/>"}});
  EXPECT_TRUE(exportacao_->PorNumero(pasta_.Caminho().string(), 60, 60));
  std::map<std::string, std::string> esperado;
  Espera(esperado, 1, false);
  EXPECT_EQ(Arquivos(pasta_.Caminho() / "De_60_a_60"), esperado);

  // The container is valid but lacks the entry the row names. Its only entry must not be taken as
  // a substitute.
  Troca(kIds + 2, {{"intruso-nfe.xml", "<outra/>"}});
  EXPECT_TRUE(exportacao_->PorNumero(pasta_.Caminho().string(), 61, 61));
  const auto alertas = host_.Dialogs().Alertas();
  ASSERT_FALSE(alertas.empty());
  EXPECT_EQ(alertas.back().tipo, platform::kAlertaErro);
  // The number in the message is the note number, 61, not the database id 8002.
  EXPECT_NE(alertas.back().mensagem.find("Nota 61: "), std::string::npos) << alertas.back().mensagem;
  // The subfolder exists, since it is made before the first container is opened; that is why it
  // can be listed here and found empty.
  EXPECT_TRUE(Arquivos(pasta_.Caminho() / "De_61_a_61").empty());
}

TEST(ExportacaoXmlPasta, DefaultsToAWritableFolder) {
  ::nfe::testes::PastaTemporaria programa, casa;
  // The "xml" folder does not have to exist beforehand: probing a candidate creates it, as the
  // next check confirms.
  EXPECT_EQ(ExportacaoXml::PastaPadrao(programa.Caminho()), (programa.Caminho() / "xml").string());
  EXPECT_TRUE(std::filesystem::is_directory(programa.Caminho() / "xml"));

  // A program folder where no folder can be made (here: a file in the way).
  shared::WriteFileReplacing(programa.Caminho() / "bloqueio", "x");
  // setenv may invalidate the pointer getenv returned, so the value is copied first. Afterwards
  // the pointer serves only to tell whether HOME was set at all.
  const char* anterior = getenv("HOME");
  const std::string antes = anterior ? anterior : "";
  setenv("HOME", casa.Caminho().c_str(), 1);
  // "bloqueio" is a regular file, so no "xml" folder can be made beneath it and the search moves
  // on to HOME. HOME is read during the call, so the temporary value takes effect and can be
  // restored before the result is checked.
  const std::string padrao = ExportacaoXml::PastaPadrao(programa.Caminho() / "bloqueio");
  if (anterior) setenv("HOME", antes.c_str(), 1); else unsetenv("HOME");
  EXPECT_EQ(padrao, (casa.Caminho() / "xml").string());
}

}  // namespace
}  // namespace packages::nfe
