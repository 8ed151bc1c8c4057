// The mailbox's command line as the senders write it and as they might
// garble it: the caller, the fields, the ids and the first command check.
#include "packages/nfe/comandos_nfe.h"

#include <gtest/gtest.h>

namespace packages::nfe {
namespace {

TEST(ComandosNfeTest, CallerComesFromTheFirstFieldThenFromTheLine) {
  const std::pair<const char*, TCaller> casos[] = {
      {"SERVICEORDERS;12;-999;ENVIAR", TCaller::clServiceorders},
      {"PEDIDO_VENDAS;17;-999;ENVIAR", TCaller::clPedidoVendas},
      {"INVOICEGENS;1;55", TCaller::clInvoicegen},
      // A reason naming another tag does not change who asks.
      {"PEDIDO_VENDAS;17;-999;CANCELAR;erro aberto no SERVICEORDERS", TCaller::clPedidoVendas},
      // Not in field 1: the whole line, in the fixed order of the tags.
      {"X;INVOICEGENS e PEDIDO_VENDAS", TCaller::clPedidoVendas},
      {" SERVICEORDERS;1;-999;ENVIAR", TCaller::clServiceorders},
      {"OUTRO;1;-999;ENVIAR", TCaller::clNone},
      {"", TCaller::clNone},
  };
  for (const auto& [linha, esperado] : casos) {
    SCOPED_TRACE(linha);
    EXPECT_EQ(Chamador(linha), esperado);
  }
}

TEST(ComandosNfeTest, FieldsAndIdsDecodeWithMinus999ForAnythingThatIsNoInteger) {
  struct Caso {
    const char* linha;
    int32_t nota, pedido;
    const char* comando;
    const char* extra;
  };
  const Caso casos[] = {
      {"SERVICEORDERS;12;-999;ENVIAR", 12, kSemId, "ENVIAR", ""},
      {"SERVICEORDERS;12;-999;CANCELAR;Cliente desistiu da compra", 12, kSemId, "CANCELAR",
       "Cliente desistiu da compra"},
      // The reason is the user's text to the end of the line, separators and all.
      {"SERVICEORDERS;12;-999;CANCELAR;Venda em dobro; cliente pagou na outra", 12, kSemId, "CANCELAR",
       "Venda em dobro; cliente pagou na outra"},
      {"PEDIDO_VENDAS;abc;7;IMPRIMIR", kSemId, 7, "IMPRIMIR", ""},
      {"PEDIDO_VENDAS; 5 ;+8;CONSULTAR", 5, 8, "CONSULTAR", ""},
      {"PEDIDO_VENDAS;99999999999;1.5;ENVIAR", kSemId, kSemId, "ENVIAR", ""},
      {"PEDIDO_VENDAS", kSemId, kSemId, "", ""},
      {"PEDIDO_VENDAS;;;;", kSemId, kSemId, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linha);
    const ComandoNfe d = DecodificarComandos(c.linha);
    EXPECT_EQ(d.nota, c.nota);
    EXPECT_EQ(d.pedido, c.pedido);
    EXPECT_EQ(d.comando, c.comando);
    EXPECT_EQ(d.extra, c.extra);
  }
  const ComandoInvoicegens i = DecodificarComandosInvoicegens("INVOICEGENS;1;55");
  EXPECT_EQ(i.origem, 1);
  EXPECT_EQ(i.pedido, 55);
  EXPECT_EQ(DecodificarComandosInvoicegens("INVOICEGENS;1;x").pedido, kSemId);
}

TEST(ComandosNfeTest, FirstCheckTakesAnyPartOfTheCommandList) {
  for (const char* aceito : {"ENVIAR", "IMPRIMIR", "CANCELAR", "CONSULTAR", "IAR", "#ENV", "R#C"}) {
    EXPECT_TRUE(ComandoAceito(aceito)) << aceito;
  }
  for (const char* recusado : {"", "enviar", "EXCLUIR", "ENVIAR "}) EXPECT_FALSE(ComandoAceito(recusado)) << recusado;
  EXPECT_EQ(TextoComandoNaoReconhecido("SERVICEORDERS;1;-999;XYZ"),
            "Erro interno, não foi possível identificar o comando para ser executado pelo Zozerirorad de NFE\r\r"
            "Comando Enviado:SERVICEORDERS;1;-999;XYZ");
}

}  // namespace
}  // namespace packages::nfe
