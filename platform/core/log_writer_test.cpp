#include "platform/core/log_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/file_gate.h"
#include "platform/core/whole_file.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

using platform::testing::TempDir;

TEST(LogWriter, LineFormatCarriesMillisecondsWithAtLeastTwoDigits) {
  EXPECT_EQ(FormatLogLine(EncodeDateTime(2024, 3, 5, 14, 7, 9, 7), "#dbok#"),
            "[05/03/2024 14:07:09:07]-#dbok#\r\n");
  EXPECT_EQ(FormatLogLine(EncodeDateTime(2024, 12, 31, 23, 59, 59, 123), "x"),
            "[31/12/2024 23:59:59:123]-x\r\n");
}

TEST(LogWriter, AppendsInWin1252AndDropsLinesItCannotWrite) {
  TempDir folder;
  const LogWriter log(folder.Path() / "logs" / "log_zozerirorad.txt");
  EXPECT_TRUE(log.WriteAt(EncodeDateTime(2024, 3, 5, 14, 7, 9, 7), "#iniciando#"));
  EXPECT_TRUE(log.WriteAt(EncodeDateTime(2024, 3, 5, 14, 7, 10), "Não conectado"));
  EXPECT_EQ(ReadWholeFile(log.Path()),
            "[05/03/2024 14:07:09:07]-#iniciando#\r\n[05/03/2024 14:07:10:00]-N\xE3o conectado\r\n");

  EXPECT_FALSE(LogWriter("").Write("perdida"));
  // Held by another writer beyond the gate's tries: the line is lost.
  const LogWriter impatient(log.Path(), 2);
  {
    FileGate gate = FileGate::Acquire(log.Path());
    ASSERT_TRUE(gate.Held());
    std::thread other([&] { EXPECT_FALSE(impatient.Write("perdida")); });
    other.join();
  }
  EXPECT_EQ(ReadWholeFile(log.Path()).find("perdida"), std::string::npos);
  EXPECT_TRUE(impatient.Write("ok"));
}

// Lines made together come out whole, in their order, each stamped and
// converted as a line of its own, after what the file already held; held
// beyond the tries, all of them are lost and none half-written.
TEST(LogWriter, LinesMadeTogetherAreAppendedInOrder) {
  TempDir folder;
  const LogWriter log(folder.Path() / "log_nfce.txt", 2);
  ASSERT_TRUE(log.Write("#antes#"));
  EXPECT_TRUE(log.WriteLines({"#sucesso_envio:7#", "Não enviada", "#LogAguardando#"}));
  const std::string texto = ReadWholeFile(log.Path());
  std::vector<std::string> linhas;
  for (size_t inicio = 0, fim; (fim = texto.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2) {
    const std::string linha = texto.substr(inicio, fim - inicio);
    const size_t carimbo = linha.find("]-");
    ASSERT_EQ(linha.front(), '[') << linha;
    ASSERT_NE(carimbo, std::string::npos) << linha;
    linhas.push_back(linha.substr(carimbo + 2));
  }
  EXPECT_EQ(linhas, (std::vector<std::string>{"#antes#", "#sucesso_envio:7#", "N\xE3o enviada", "#LogAguardando#"}));

  {
    FileGate gate = FileGate::Acquire(log.Path());
    ASSERT_TRUE(gate.Held());
    std::thread other([&] { EXPECT_FALSE(log.WriteLines({"#perdida1#", "#perdida2#"})); });
    other.join();
  }
  EXPECT_EQ(ReadWholeFile(log.Path()), texto);
  EXPECT_FALSE(LogWriter("").WriteLines({"x"}));
}

}  // namespace
}  // namespace platform
