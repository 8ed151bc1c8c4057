// The request objects of TSaibWebInterface. Each is written as one JSON object
// with a member per property plus "_Json", the compact JSON text of the listed
// keys (so every value travels twice; the filter's key inside "_Json" is
// "fitroSql", as the service reads it). Bodies are plain ASCII: anything above
// 0x7F goes out as a \u escape. Plain values; copy freely.
#pragma once

#include <cstdint>
#include <string>

namespace shared::saibweb {

struct TSaibWebCaixasReq {
  std::string numeroCaixa;

  std::string _Json() const;
  std::string Corpo() const;
};

// Listings of stock places, sellers and customers.
struct TSaibWebListarReq {
  int32_t pagina = 0;
  int32_t registrosPorPagina = 0;
  std::string ordenarPor;
  std::string filtroSql;

  std::string _Json() const;
  std::string Corpo() const;
};
using TSaibWebListarEstoquesReq = TSaibWebListarReq;
using TSaibWebListarVendedoresReq = TSaibWebListarReq;
using TSaibWebListarClientesReq = TSaibWebListarReq;

// The product listing also names a stock place, as a member only.
struct TSaibWebListarProdutosReq {
  int32_t pagina = 0;
  int32_t registrosPorPagina = 0;
  std::string ordenarPor;
  std::string filtroSql;
  int32_t idEstoque = 0;

  std::string _Json() const;
  std::string Corpo() const;
};

struct TSaibWebListarSelectReq {
  int32_t pagina = 0;
  int32_t registrosPorPagina = 0;
  std::string sql;

  std::string _Json() const;
  std::string Corpo() const;
};

// A fiscal coupon: the NFC-e's XML in Base64 with its route, cash register and
// stock place. `cancelada` travels as a member only.
struct TSaibWebCupomFiscal4Req {
  std::string rotaId;
  std::string caixaId;
  std::string numeroChaveNf;
  int32_t numeroNf = 0;
  std::string estoqueId;
  std::string codigoOriginal;
  std::string xmlNf;
  bool cancelada = false;

  std::string _Json() const;
  std::string Corpo() const;
};

}  // namespace shared::saibweb
