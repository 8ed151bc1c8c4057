#include "platform/core/whole_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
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

// The two ways of replacing a file: flushed to disk, and for readers only.
using Replace = void (*)(const std::filesystem::path&, std::string_view, std::optional<unsigned>);
const struct {
  const char* name;
  Replace replace;
} kReplacements[] = {{"atomically", &ReplaceFileAtomically}, {"for readers", &ReplaceFileForReaders}};

TEST(WholeFileTest, ReplacedBytesReadBackExactly) {
  for (const auto& r : kReplacements) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    const auto file = dir / "dados.bin";
    const std::string bytes("a\0b\r\n\xe7\xff", 7);
    r.replace(file, bytes, std::nullopt);
    EXPECT_EQ(ReadWholeFile(file), bytes);
    r.replace(file, "", std::nullopt);
    EXPECT_EQ(ReadWholeFile(file), "");
    r.replace(file, "chave", 0600);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"dados.bin"});
  }
}

// A reader in another process, reading while the file is replaced again and
// again with contents of different sizes, always finds one of them whole.
TEST(WholeFileTest, AReaderNeverSeesAPartlyReplacedFile) {
  for (const auto& r : kReplacements) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    const auto file = dir / "retorno.xml";
    const std::string longer = "<ret>" + std::string(256 * 1024, 'a') + "</ret>";
    const std::string shorter = "<ret>" + std::string(1000, 'b') + "</ret>";
    r.replace(file, longer, std::nullopt);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0; i < 300; ++i) r.replace(file, i % 2 ? longer : shorter, std::nullopt);
      ::_exit(0);
    }
    int reads = 0, partial = 0;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      const std::string seen = ReadWholeFile(file);
      ++reads;
      if (seen != longer && seen != shorter) ++partial;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(partial, 0) << "of " << reads << " reads";
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"retorno.xml"});
  }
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

// Replaces `file` with 1 MiB in a child process whose file-size limit stops
// the write at 4 KiB (so the limit touches nothing else); the replacement must
// fail with an error naming the file.
void ExpectCutShortWriteFailsNamingTheFile(Replace replace, const std::filesystem::path& file) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      replace(file, std::string(1 << 20, 'n'), std::nullopt);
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
}

// A write that fails halfway (the file-size limit stops it) leaves the old
// content in place and no temporary file behind. Run in a child process so
// the limit touches nothing else.
TEST(WholeFileTest, FailedWriteLeavesTheOldFileIntact) {
  for (const auto& r : kReplacements) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    const auto file = dir / "contadores.txt";
    const std::string old = "conteúdo anterior\n";
    r.replace(file, old, std::nullopt);
    ExpectCutShortWriteFailsNamingTheFile(r.replace, file);
    EXPECT_EQ(ReadWholeFile(file), old);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"contadores.txt"});
  }
}

// A file that does not exist yet appears only whole: written for readers
// with its data cut short (the file-size limit), it does not appear at all,
// and written whole it has the mode a new file gets.
TEST(WholeFileTest, ANewFileAppearsOnlyWhole) {
  for (const auto& r : kReplacements) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    const auto file = dir / "127-env-lot-soap.xml";
    ExpectCutShortWriteFailsNamingTheFile(r.replace, file);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{});
    const std::string whole = "<soap>" + std::string(10000, 'x') + "</soap>";
    r.replace(file, whole, std::nullopt);
    EXPECT_EQ(ReadWholeFile(file), whole);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"127-env-lot-soap.xml"});
  }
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
    for (const auto& r : kReplacements) EXPECT_THROW(r.replace(path, "x", std::nullopt), FileError);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "pasta"));
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"pasta"});
}

// A folder whose default ACL names another user (as one set on an
// installation's bin/ or on the folder above it): a file written there, new
// or replacing one, holds exactly the mode it is given and no entry of that
// ACL, which a chmod to 0640 would otherwise open to that user.
TEST(WholeFileAcl, AFolderDefaultAclGivesTheWrittenFileNoEntry) {
  TempDir dir("whole-file-acl");
  // POSIX ACL, xattr version 2: owner rwx, user 46999 r-x, group r-x, mask r-x, other r-x.
  const struct {
    uint16_t tag, perm;
    uint32_t id;
  } entries[] = {{0x01, 7, 0xFFFFFFFF}, {0x02, 5, 46999}, {0x04, 5, 0xFFFFFFFF}, {0x10, 5, 0xFFFFFFFF}, {0x20, 5, 0xFFFFFFFF}};
  std::string acl(4, '\0');
  const uint32_t version = 2;
  std::memcpy(acl.data(), &version, 4);
  for (const auto& e : entries) {
    char raw[8];
    std::memcpy(raw, &e.tag, 2);
    std::memcpy(raw + 2, &e.perm, 2);
    std::memcpy(raw + 4, &e.id, 4);
    acl.append(raw, 8);
  }
  if (::setxattr(dir.Path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "this file system takes no ACL: " << std::strerror(errno);
  }
  for (const auto& way : kReplacements) {
    for (const bool existed : {false, true}) {
      const std::filesystem::path file = dir / (std::string(existed ? "velho-" : "novo-") + way.name + ".ini");
      if (existed) way.replace(file, "antes\n", 0600u);
      way.replace(file, "Password=segredo\n", 0640u);
      SCOPED_TRACE(file.string());
      errno = 0;
      EXPECT_LT(::getxattr(file.c_str(), "system.posix_acl_access", nullptr, 0), 0);
      EXPECT_EQ(errno, ENODATA);
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
  }
}

}  // namespace
}  // namespace platform
