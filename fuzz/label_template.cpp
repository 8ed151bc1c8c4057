// Fuzz target: the stored label template reader on arbitrary bytes. Any input
// either reads as a template within the bounds, whose stored form reads back
// the same, or raises LabelTemplateError.
// clang++ -std=c++20 -fsanitize=fuzzer,address,undefined -I. $(pkg-config --cflags Qt6Gui) fuzz/label_template.cpp
//   packages/labels/report/label_template.cpp -fPIC
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "packages/labels/report/label_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto t =
        packages::labels::LabelTemplate::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (t.items.size() > packages::labels::kMaxItems) __builtin_trap();
    if (t.label.columns < 1 || t.label.columns > packages::labels::kMaxColumns) __builtin_trap();
    if (!(packages::labels::LabelTemplate::FromJson(t.ToJson()) == t)) __builtin_trap();
  } catch (const packages::labels::LabelTemplateError&) {
  }
  return 0;
}
