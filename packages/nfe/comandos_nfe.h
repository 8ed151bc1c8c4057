// The command mailbox's command line, apart from running it: who sent it
// (TCaller) and its fields. Fields are separated by ";" and numbered from 1;
// a missing field reads as empty and a numeric field that is no integer
// reads as -999 ("none"). Pure functions over text; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace packages::nfe {

enum class TCaller { clNone, clPedidoVendas, clServiceorders, clInvoicegen };

// "None" for the note and order ids of a command.
inline constexpr int32_t kSemId = -999;

// The caller of a command line: field 1 when it is one of the tags
// "SERVICEORDERS", "PEDIDO_VENDAS", "INVOICEGENS"; otherwise the first of the
// three, in that order, found anywhere in the line; clNone without any.
TCaller Chamador(std::string_view linha);

// NTFI_ORIGEM_NOTA of a sales-order (0) or service-order (1) caller; -1 others.
int OrigemDoChamador(TCaller chamador);

// Fields 2 to 5 of a sales-order or service-order command.
struct ComandoNfe {
  int32_t nota = kSemId;
  int32_t pedido = kSemId;
  std::string comando;
  std::string extra;
};
ComandoNfe DecodificarComandos(std::string_view linha);

// Fields 3 (order) and 2 (origin) of an invoice-generator command.
struct ComandoInvoicegens {
  int32_t pedido = kSemId;
  int32_t origem = kSemId;
};
ComandoInvoicegens DecodificarComandosInvoicegens(std::string_view linha);

// A field as an id: optional blanks around an optionally signed decimal that
// fits 32 bits; anything else is kSemId.
int32_t IdDoCampo(std::string_view campo);

// The command passes the first check: not empty and a part of
// "#ENVIAR#IMPRIMIR#CANCELAR#CONSULTAR" (so "IAR" passes and later matches
// no step).
bool ComandoAceito(std::string_view comando);

// The reply to an unrecognised command: a fixed text and the whole line.
std::string TextoComandoNaoReconhecido(std::string_view linha);

}  // namespace packages::nfe
