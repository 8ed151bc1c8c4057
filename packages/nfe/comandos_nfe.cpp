/*
 * Takes a command line apart as plain text, without keeping state between calls. Chamador names
 * the sender, and that answer tells which decoder fits the line, since the two decoders read the
 * ids from different fields. Both pass their numeric fields through IdDoCampo, so unreadable text
 * turns into kSemId instead of an exception.
 */
#include "packages/nfe/comandos_nfe.h"

#include <charconv>
#include <utility>

#include "shared/funcoes/funcoes.h"

namespace packages::nfe {

namespace {

// The order counts: when field 1 is no tag, Chamador returns the first entry of this table found
// in the line, not the leftmost one in the text.
constexpr std::pair<std::string_view, TCaller> kTags[] = {
    {"SERVICEORDERS", TCaller::clServiceorders},
    {"PEDIDO_VENDAS", TCaller::clPedidoVendas},
    {"INVOICEGENS", TCaller::clInvoicegen},
};

std::string Campo(std::string_view linha, int n) { return shared::TFuncoes::Buscar_Coluna(linha, n, ";"); }

// Field `n` and everything after it: the last field is the user's own text
// (a cancellation reason), which may hold the separator itself.
std::string CamposDesde(std::string_view linha, int n) {
  // Skips n - 1 separators: for n = 5, "A;12;-999;CANCELAR;x; y" yields "x; y". A line with fewer
  // separators yields an empty text.
  size_t inicio = 0;
  for (int campo = 1; campo < n; ++campo) {
    const size_t separador = linha.find(';', inicio);
    if (separador == std::string_view::npos) return {};
    inicio = separador + 1;
  }
  return std::string(linha.substr(inicio));
}

}  // namespace

TCaller Chamador(std::string_view linha) {
  // Field 1 first: a cancellation reason that happens to hold another tag
  // must not change who is asking.
  const std::string primeiro = Campo(linha, 1);
  for (const auto& [tag, chamador] : kTags) {
    if (primeiro == tag) return chamador;
  }
  for (const auto& [tag, chamador] : kTags) {
    if (linha.find(tag) != std::string_view::npos) return chamador;
  }
  return TCaller::clNone;
}

int OrigemDoChamador(TCaller chamador) {
  switch (chamador) {
    case TCaller::clPedidoVendas:
      return 0;
    case TCaller::clServiceorders:
      return 1;
    default:
      return -1;
  }
}

int32_t IdDoCampo(std::string_view campo) {
  while (!campo.empty() && campo.front() == ' ') campo.remove_prefix(1);
  while (!campo.empty() && campo.back() == ' ') campo.remove_suffix(1);
  if (campo.empty()) return kSemId;
  // std::from_chars accepts a minus sign but no plus, so "+8" has to lose its sign here to read as
  // 8.
  if (campo.front() == '+') campo.remove_prefix(1);
  int32_t valor = 0;
  const auto [fim, erro] = std::from_chars(campo.data(), campo.data() + campo.size(), valor);
  // Both tests are needed: 99999999999 sets the error code, while "1.5" reads 1 without error and
  // is refused because reading stopped at the dot.
  if (erro != std::errc() || fim != campo.data() + campo.size()) return kSemId;
  return valor;
}

ComandoNfe DecodificarComandos(std::string_view linha) {
  ComandoNfe c;
  c.nota = IdDoCampo(Campo(linha, 2));
  c.pedido = IdDoCampo(Campo(linha, 3));
  c.comando = Campo(linha, 4);
  c.extra = CamposDesde(linha, 5);
  return c;
}

ComandoInvoicegens DecodificarComandosInvoicegens(std::string_view linha) {
  ComandoInvoicegens c;
  c.pedido = IdDoCampo(Campo(linha, 3));
  c.origem = IdDoCampo(Campo(linha, 2));
  return c;
}

bool ComandoAceito(std::string_view comando) {
  constexpr std::string_view kComandos = "#ENVIAR#IMPRIMIR#CANCELAR#CONSULTAR";
  // Searching for an empty text succeeds at position 0, hence the separate test for it.
  return !comando.empty() && kComandos.find(comando) != std::string_view::npos;
}

std::string TextoComandoNaoReconhecido(std::string_view linha) {
  return "Erro interno, não foi possível identificar o comando para ser executado pelo Zozerirorad de NFE\r\r"
         "Comando Enviado:" +
         std::string(linha);
}

}  // namespace packages::nfe
