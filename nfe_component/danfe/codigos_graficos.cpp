/*
 * Turns text into bar and module geometry by calling an encoder and copying its result into
 * structures the caller owns. Empty or unencodable input ends in an EFiscalNFeException, so
 * callers never receive a half-filled symbol. The Code-128 path also rescales positions, while the
 * QR path copies one value per module.
 */
#include "nfe_component/danfe/codigos_graficos.h"

#include <qrencode.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "nfe_component/codes/exceptions.h"
#include "platform/print/barcode.h"

namespace nfe {

namespace {

struct ApagarQrCode {
  void operator()(QRcode* q) const { QRcode_free(q); }
};

}  // namespace

// Quiet zones are switched off, so positions count from the symbol's own edge and the renderer
// must leave the blank margin.
SimboloCode128 CodificarCode128(std::string_view dados) {
  platform::print::BarcodeSymbol simbolo;
  try {
    simbolo = platform::print::EncodeBarcode(dados, platform::print::Symbology::kCode128, /*showText=*/false,
                                             /*quietZones=*/false);
  } catch (const std::invalid_argument& e) {
    throw EFiscalNFeException(std::string("Código de barras não gerado: ") + e.what());
  }
  // Also keeps the division below from dividing by zero.
  if (simbolo.modules <= 0) throw EFiscalNFeException("Código de barras não gerado");
  // The geometry is in the encoder's own scale; bring it back to modules.
  const double porModulo = simbolo.width / simbolo.modules;
  SimboloCode128 resultado;
  resultado.LarguraModulos = simbolo.modules;
  // With a width of 554 for 277 modules the scale is 2, so a bar at 22 starts at module 11.
  for (const auto& barra : simbolo.bars) resultado.Barras.push_back({barra.x / porModulo, barra.width / porModulo});
  return resultado;
}

SimboloQrCode CodificarQrCode(std::string_view texto) {
  if (texto.empty()) throw EFiscalNFeException("QR Code não gerado: texto vazio");
  const std::string copia(texto);  // libqrencode wants a terminated text
  // Version 0 lets libqrencode choose the smallest size that fits; the unique_ptr frees the code
  // even if a resize throws.
  std::unique_ptr<QRcode, ApagarQrCode> qr(
      QRcode_encodeData(static_cast<int>(copia.size()),
                        reinterpret_cast<const unsigned char*>(copia.data()), 0, QR_ECLEVEL_M));
  if (!qr) throw EFiscalNFeException("QR Code não gerado: texto longo demais");
  SimboloQrCode resultado;
  resultado.Lado = qr->width;
  const size_t total = static_cast<size_t>(qr->width) * static_cast<size_t>(qr->width);
  resultado.Modulos.resize(total);
  // Only the lowest bit tells dark from light; libqrencode keeps other flags in the rest of the
  // byte.
  for (size_t i = 0; i < total; ++i) resultado.Modulos[i] = qr->data[i] & 1;
  return resultado;
}

}  // namespace nfe
