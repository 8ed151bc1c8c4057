#include "platform/core/log_writer.h"

#include <gtest/gtest.h>

#include "platform/core/file_gate.h"
#include "platform/core/text_file.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

using platform::testing::TempDir;

std::string ReadBytes(const std::filesystem::path& path) {
  return ReadTextFile(path, TextEncoding::kAsIs).value_or("");
}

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
  EXPECT_EQ(ReadBytes(log.Path()),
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
  EXPECT_EQ(ReadBytes(log.Path()).find("perdida"), std::string::npos);
  EXPECT_TRUE(impatient.Write("ok"));
}

}  // namespace
}  // namespace platform
