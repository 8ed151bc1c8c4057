// The two machine-readable codes of the printouts, as geometry in module
// units for the renderers to scale: Code-128 (the access key of the DANFE,
// encoded by the printouts' bar-code layer, which picks code set C for a run
// of digits) and the QR code of the NFC-e (libqrencode, error correction
// level M).
// Pure functions over their input; safe from any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace nfe {

// One dark bar: where it starts and how wide it is, in modules.
struct BarraCodigo {
  double inicio = 0;
  double largura = 0;
};

class SimboloCode128 {
 public:
  double LarguraModulos = 0;  // the whole symbol, quiet zones excluded
  std::vector<BarraCodigo> Barras;
};

// The Code-128 symbol of `dados` (ASCII). Throws EFiscalNFeException with
// libzint's reason when the text cannot be encoded (empty, too long, not
// ASCII).
SimboloCode128 CodificarCode128(std::string_view dados);

class SimboloQrCode {
 public:
  int Lado = 0;                  // modules per side
  std::vector<uint8_t> Modulos;  // Lado * Lado, row by row; 1 = dark
  bool Escuro(int x, int y) const { return Modulos[static_cast<size_t>(y * Lado + x)] != 0; }
};

// The QR code of `texto` (bytes as they stand, 8-bit mode). Throws
// EFiscalNFeException when the text is empty or does not fit a QR code.
SimboloQrCode CodificarQrCode(std::string_view texto);

}  // namespace nfe
