// The profile-file reader over hand-edited ini files: any text parses, every
// section and key it lists can be read, and writing the file out and reading
// it again gives the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view texto(reinterpret_cast<const char*>(data), size);
  platform::IniFile ini = platform::IniFile::FromText(texto);

  for (const std::string& secao : ini.ReadSections()) {
    if (!ini.SectionExists(secao)) std::abort();
    for (const std::string& chave : ini.ReadSection(secao)) {
      if (!ini.ValueExists(secao, chave)) std::abort();
      (void)ini.ReadString(secao, chave);
      (void)ini.ReadInteger(secao, chave, -1);
      (void)ini.ReadBool(secao, chave);
    }
    (void)ini.ReadSectionValues(secao);
  }

  // A written file whose first name starts with the bytes of a UTF-8 byte-order
  // mark reads back as a marked file; every other one reads back the same.
  const std::string escrito = ini.ToText();
  if (escrito.rfind("\xEF\xBB\xBF", 0) != 0 && platform::IniFile::FromText(escrito).ToText() != escrito) {
    std::abort();
  }

  ini.WriteString("Geral", "Chave", "valor");
  if (ini.ReadString("Geral", "Chave") != "valor") std::abort();
  ini.DeleteKey("Geral", "Chave");
  ini.EraseSection("Geral");
  (void)ini.ToText();
  return 0;
}
