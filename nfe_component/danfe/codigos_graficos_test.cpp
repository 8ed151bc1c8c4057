#include "nfe_component/danfe/codigos_graficos.h"

#include <gtest/gtest.h>

#include <string>

#include "nfe_component/codes/exceptions.h"

namespace nfe {
namespace {

TEST(CodigosGraficos, AccessKeyIsCode128SetCAndBarsStayInsideTheSymbol) {
  const std::string chave = "35181211222333000181550010000040011202405179";
  const SimboloCode128 simbolo = CodificarCode128(chave);
  // Set C packs two digits per symbol: start, 22 pairs and the check symbol
  // of 11 modules each, and the 13-module stop. Set B would need 47 symbols.
  EXPECT_EQ(simbolo.LarguraModulos, 277);
  ASSERT_FALSE(simbolo.Barras.empty());
  EXPECT_DOUBLE_EQ(simbolo.Barras.front().inicio, 0);
  double fim = 0;
  for (const BarraCodigo& b : simbolo.Barras) {
    EXPECT_GE(b.inicio, fim);
    EXPECT_GE(b.largura, 1);
    EXPECT_LE(b.largura, 4);
    fim = b.inicio + b.largura;
  }
  EXPECT_DOUBLE_EQ(fim, 277);  // the stop pattern ends in a bar
  EXPECT_THROW(CodificarCode128(""), EFiscalNFeException);
}

TEST(CodigosGraficos, QrCodeIsSquareWithItsFinderPatternsAndRefusesWhatDoesNotFit) {
  const SimboloQrCode qr = CodificarQrCode(
      "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35181211222333000181650010000010011202405171|2|1|1|0123");
  ASSERT_GE(qr.Lado, 21);
  EXPECT_EQ((qr.Lado - 17) % 4, 0);  // 21, 25, ... modules per side
  EXPECT_EQ(qr.Modulos.size(), static_cast<size_t>(qr.Lado * qr.Lado));
  // Finder pattern corners: dark outer ring, light ring inside it.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{qr.Lado - 7, 0}, std::pair{0, qr.Lado - 7}}) {
    EXPECT_TRUE(qr.Escuro(x, y));
    EXPECT_TRUE(qr.Escuro(x + 6, y + 6));
    EXPECT_FALSE(qr.Escuro(x + 1, y + 1));
    EXPECT_TRUE(qr.Escuro(x + 3, y + 3));
  }
  EXPECT_THROW(CodificarQrCode(""), EFiscalNFeException);
  EXPECT_THROW(CodificarQrCode(std::string(5000, 'x')), EFiscalNFeException);
}

}  // namespace
}  // namespace nfe
