/*
 * Exercises the backup choice in two ways: against a real varejon.ini in a temporary folder, and
 * on plain strings passed to the section rewriter. The file test is a single sequence of defaults,
 * write, read back, erase and write with a missing folder, where each step starts from the file
 * the previous one left.
 */
#include "packages/configuracoes/backup_estacao.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace packages::configuracoes {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR and LF as they are on disk, so the comparisons below are byte for byte.
std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(BackupEstacaoTest, TickingWritesBothKeysUntickingRemovesTheSectionAndOthersKeepTheirBytes) {
  // The process id keeps parallel runs out of each other's folder.
  const fs::path pasta = fs::temp_directory_path() / ("backup_estacao_" + std::to_string(::getpid()));
  fs::remove_all(pasta);
  fs::create_directories(pasta / "destino");
  EXPECT_FALSE(LeBackup(pasta).executar);
  EXPECT_EQ(LeBackup(pasta).pasta, PastaBackupPadrao(pasta));
  EXPECT_EQ(PastaBackupPadrao("/opt/varejon"), "/opt/varejon_backup/");

  const std::string outras = "[DBConfig]\nServer=localhost  \nDatabase=/dados/varejon.fdb\n\n[DBParam]\nx = 1\n";
  { std::ofstream(pasta / "varejon.ini", std::ios::binary) << outras; }
  GravaBackup(pasta, (pasta / "destino").string());
  const BackupEstacao b = LeBackup(pasta);
  EXPECT_TRUE(b.executar);
  EXPECT_EQ(b.pasta, (pasta / "destino").string());
  // rfind from position 0 can match only there, so this is a starts-with check.
  EXPECT_EQ(Le(pasta / "varejon.ini").rfind(outras, 0), 0u);

  GravaBackup(pasta, std::nullopt);
  EXPECT_EQ(Le(pasta / "varejon.ini"), outras);

  // A folder that does not exist leaves the section erased.
  GravaBackup(pasta, (pasta / "nao_existe").string());
  EXPECT_EQ(Le(pasta / "varejon.ini"), outras);
  fs::remove_all(pasta);
}

TEST(BackupEstacaoTest, SectionIsWrittenWithTheLineEndsTheTextWillBeReadWith) {
  const struct {
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"a=1\n", "a=1\n[Backup]\nPastaBackup=/p\nExecutarBackup=1\n"},
      {"a=1\r\n", "a=1\r\n[Backup]\r\nPastaBackup=/p\r\nExecutarBackup=1\r\n"},
      // A last line ended by a lone CR is completed into CR LF.
      {"a=1\r", "a=1\r\n[Backup]\r\nPastaBackup=/p\r\nExecutarBackup=1\r\n"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.texto);
    const std::string uma = SubstituiSecaoBackup(caso.texto, std::string("/p"));
    EXPECT_EQ(uma, caso.esperado);
    // A second pass over its own output must change nothing, so repeated saves cannot pile up
    // sections or blank lines.
    EXPECT_EQ(SubstituiSecaoBackup(uma, std::string("/p")), uma);
  }
}

}  // namespace
}  // namespace packages::configuracoes
