#include "nfe_component/danfe/codigos_graficos.h"

#include <qrencode.h>
#include <zint.h>

#include <memory>
#include <string>

#include "nfe_component/codes/exceptions.h"

namespace nfe {

namespace {

struct ApagarSimboloZint {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

struct ApagarQrCode {
  void operator()(QRcode* q) const { QRcode_free(q); }
};

}  // namespace

SimboloCode128 CodificarCode128(std::string_view dados) {
  std::unique_ptr<zint_symbol, ApagarSimboloZint> simbolo(ZBarcode_Create());
  if (!simbolo) throw EFiscalNFeException("Código de barras: memória insuficiente");
  simbolo->symbology = BARCODE_CODE128;
  simbolo->show_hrt = 0;
  simbolo->whitespace_width = 0;
  simbolo->border_width = 0;
  const int erro = ZBarcode_Encode_and_Buffer_Vector(
      simbolo.get(), reinterpret_cast<const unsigned char*>(dados.data()),
      static_cast<int>(dados.size()), 0);
  if (erro >= ZINT_ERROR || simbolo->vector == nullptr || simbolo->vector->width <= 0 ||
      simbolo->width <= 0) {
    throw EFiscalNFeException(std::string("Código de barras não gerado: ") + simbolo->errtxt);
  }
  // The vector output is in zint's own scale; bring it back to modules.
  const double porModulo = simbolo->vector->width / simbolo->width;
  SimboloCode128 resultado;
  resultado.LarguraModulos = simbolo->width;
  for (const zint_vector_rect* r = simbolo->vector->rectangles; r != nullptr; r = r->next) {
    resultado.Barras.push_back({r->x / porModulo, r->width / porModulo});
  }
  return resultado;
}

SimboloQrCode CodificarQrCode(std::string_view texto) {
  if (texto.empty()) throw EFiscalNFeException("QR Code não gerado: texto vazio");
  const std::string copia(texto);  // libqrencode wants a terminated text
  std::unique_ptr<QRcode, ApagarQrCode> qr(
      QRcode_encodeData(static_cast<int>(copia.size()),
                        reinterpret_cast<const unsigned char*>(copia.data()), 0, QR_ECLEVEL_M));
  if (!qr) throw EFiscalNFeException("QR Code não gerado: texto longo demais");
  SimboloQrCode resultado;
  resultado.Lado = qr->width;
  const size_t total = static_cast<size_t>(qr->width) * static_cast<size_t>(qr->width);
  resultado.Modulos.resize(total);
  for (size_t i = 0; i < total; ++i) resultado.Modulos[i] = qr->data[i] & 1;
  return resultado;
}

}  // namespace nfe
