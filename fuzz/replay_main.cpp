// Replays a fuzz target's corpus without libFuzzer: every file of the folders
// (or files) named on the command line goes once through the target's
// LLVMFuzzerTestOneInput, in name order, so the ordinary test build keeps every
// case the fuzzers ever found. Exits 1 when a folder is missing or holds no
// input; a faulty input crashes the program (or trips a sanitizer) like it
// crashed the fuzzer, and the last "replaying" line names it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/whole_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

std::vector<std::filesystem::path> Inputs(const std::filesystem::path& where) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_regular_file(where)) {
    files.push_back(where);
  } else if (std::filesystem::is_directory(where)) {
    for (const auto& entry : std::filesystem::directory_iterator(where)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  size_t total = 0;
  for (int i = 1; i < argc; ++i) {
    const std::vector<std::filesystem::path> files = Inputs(argv[i]);
    if (files.empty()) {
      std::fprintf(stderr, "no input in %s\n", argv[i]);
      return 1;
    }
    for (const auto& file : files) {
      std::fprintf(stderr, "replaying %s\n", file.c_str());
      const std::string bytes = platform::ReadWholeFile(file);
      // A copy of exactly the input's size, so a read past its end is caught
      // by AddressSanitizer as it would be under libFuzzer.
      std::vector<uint8_t> copy(bytes.begin(), bytes.end());
      LLVMFuzzerTestOneInput(copy.data(), copy.size());
      ++total;
    }
  }
  std::printf("%zu inputs replayed\n", total);
  return total > 0 ? 0 : 1;
}
