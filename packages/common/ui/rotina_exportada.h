// What the routines a package exports to outside programs share: finding
// the host they run in and handing text back through a caller's buffer.
// UI thread only.
#pragma once

#include <cstddef>
#include <string>

class QWidget;

namespace packages::ui {

// The text an exported routine gives when no host is running in the process.
inline constexpr char kSemHost[] = "Não consegui me comunicar com o Varejon.\r\rVerifique se ele está aberto!";

// The host's main form: the top-level window that owns "funcBasico"; null
// without an application or such a window.
QWidget* FormPrincipalDoHost();

// Writes `texto` (UTF-8) as NUL-terminated UTF-16 into `destino`, cut to
// `capacidade` code units including the terminator. Nothing when the buffer
// is null or empty.
void EscreveUtf16(const std::string& texto, char16_t* destino, size_t capacidade);

}  // namespace packages::ui
