#include "platform/core/whole_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

using platform::testing::TempDir;

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WholeFileTest, ReplacedBytesReadBackExactly) {
  TempDir dir;
  const auto file = dir / "dados.bin";
  const std::string bytes("a\0b\r\n\xe7\xff", 7);
  ReplaceFileAtomically(file, bytes);
  EXPECT_EQ(ReadWholeFile(file), bytes);
  ReplaceFileAtomically(file, "");
  EXPECT_EQ(ReadWholeFile(file), "");
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"dados.bin"});
}

TEST(WholeFileTest, ReplacementKeepsTheOldPermissionsAndGivesANewFile0644) {
  TempDir dir;
  const auto file = dir / "config.ini";
  ReplaceFileAtomically(file, "x");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ReplaceFileAtomically(file, "y");
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // A file holding a secret asks for its own mode, whatever the old one was.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  ReplaceFileAtomically(file, "chave", 0600);
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A write that fails halfway (the file-size limit stops it) leaves the old
// content in place and no temporary file behind. Run in a child process so
// the limit touches nothing else.
TEST(WholeFileTest, FailedWriteLeavesTheOldFileIntact) {
  TempDir dir;
  const auto file = dir / "contadores.txt";
  const std::string old = "conteúdo anterior\n";
  ReplaceFileAtomically(file, old);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      ReplaceFileAtomically(file, std::string(1 << 20, 'n'));
    } catch (const FileError& e) {
      const std::string text = e.what();
      ::_exit(text.find(file.string()) != std::string::npos ? 0 : 2);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error reported; 2: the error does not name the file";
  EXPECT_EQ(ReadWholeFile(file), old);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"contadores.txt"});
}

TEST(WholeFileTest, WhatCannotBeReadOrWrittenIsAnErrorNamingTheFile) {
  TempDir dir;
  const struct {
    const char* what;
    std::filesystem::path path;
  } unreadable[] = {
      {"missing", dir / "nao_existe.xml"},
      {"a folder", dir.Path()},
      {"inside a missing folder", dir / "sem_pasta" / "nota.xml"},
  };
  for (const auto& c : unreadable) {
    SCOPED_TRACE(c.what);
    try {
      ReadWholeFile(c.path);
      ADD_FAILURE() << "read without error";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << e.what();
    }
  }
  // Only a missing file is "nothing" for the files made on first use.
  EXPECT_EQ(ReadWholeFileIfExists(dir / "nao_existe.xml"), std::nullopt);
  EXPECT_THROW(ReadWholeFileIfExists(dir.Path()), FileError);
  std::filesystem::create_directory(dir / "pasta");
  const std::filesystem::path unwritable[] = {dir / "sem_pasta" / "nota.xml", dir / "pasta"};
  for (const auto& path : unwritable) {
    SCOPED_TRACE(path.string());
    EXPECT_THROW(ReplaceFileAtomically(path, "x"), FileError);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "pasta"));
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"pasta"});
}

}  // namespace
}  // namespace platform
