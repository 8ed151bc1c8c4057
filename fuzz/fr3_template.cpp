// Fuzz target: the reader of the old report engine's label templates (its
// "fr3" XML) on arbitrary bytes. Any input either reads as a layout within
// our bounds, whose stored form reads back the same, or raises
// LabelTemplateError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "packages/labels/report/fr3_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace packages::labels;
  try {
    const ModeloLido lido = LeModeloFr3(std::string_view(reinterpret_cast<const char*>(data), size));
    if (lido.layout.items.size() > kMaxItems) __builtin_trap();
    if (lido.layout.label.columns < 1 || lido.layout.label.columns > kMaxColumns) __builtin_trap();
    if (!(LabelTemplate::FromJson(lido.layout.ToJson()) == lido.layout)) __builtin_trap();
  } catch (const LabelTemplateError&) {
  }
  return 0;
}
