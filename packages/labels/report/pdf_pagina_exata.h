// Qt's PDF writer gives a page its size in whole points, so a 40 × 25 mm roll
// label would come out 39.86 × 24.99 mm and the label printer would feed it
// short. AcertaTamanhoPagina writes the page boxes of a PDF Qt wrote again
// with the exact size and moves the cross-reference offsets by what that
// added. Any thread (file I/O only).
#pragma once

#include <string>

namespace packages::labels {

// Sets every page's /MediaBox of the PDF at `path` to `larguraMm` × `alturaMm`.
// Throws std::runtime_error when the file cannot be read or written or is not
// laid out as Qt writes it (one classic cross-reference table).
void AcertaTamanhoPagina(const std::string& path, double larguraMm, double alturaMm);

}  // namespace packages::labels
