// The readers of the source texts a database stores (defaults, computed
// columns and indices, checks) over any text: pieces always move forward and
// stay inside the text, a source written with its line ended never ends in a
// line comment, what is left after leading comments is a tail of the text,
// and a cleaned default grows at most by its line breaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "updater/comparer/source_text.h"
#include "updater/engine/ib_db_extract.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  using namespace updater::comparer;

  for (size_t at = 0; at < text.size();) {
    const SqlPiece piece = PieceAt(text, at);
    if (piece.end <= at || piece.end > text.size()) std::abort();
    at = piece.end;
  }
  const std::string ended = EndingItsLine(text);
  if (EndsInLineComment(ended)) std::abort();
  if (ended.size() > text.size() + 2) std::abort();

  const std::string_view rest = AfterLeadingComments(text);
  if (rest.size() > text.size() || std::string_view(text).substr(text.size() - rest.size()) != rest) std::abort();

  const std::string cleaned = updater::engine::CleanDefaultSource(text);
  if (cleaned.size() > 2 * text.size()) std::abort();
  return 0;
}
