/*
 * Puts a six-X name template in the system temporary folder, lets mkstemp create the file, closes
 * its descriptor and returns the path.
 */
#include "packages/labels/report/temp_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace packages::labels {

std::string GetTempFile(std::string_view prefix) {
  std::string nome = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  // mkstemp overwrites the X characters in place, so it needs a writable, null-terminated buffer.
  std::vector<char> modelo(nome.begin(), nome.end());
  modelo.push_back('\0');
  const int fd = ::mkstemp(modelo.data());
  if (fd < 0) throw std::runtime_error("não foi possível criar um arquivo temporário");
  ::close(fd);
  return std::string(modelo.data());
}

}  // namespace packages::labels
