// The Omie current accounts and categories as the Omie client hands them to
// the host's pickers: plain values, usable without the client itself.
#pragma once

#include <cstdint>
#include <string>

namespace shared::omie {

// Kinds of Omie current account the host lists.
enum class TipoContaCorrente { kCaixa, kBanco, kCartao, kCrediario };

struct ContaCorrenteOmie {
  int64_t codigo = 0;
  std::string descricao;
  std::string categoria;
};

enum class TipoCategoria { kCredito, kDebito };

struct CategoriaOmie {
  std::string natureza;
  std::string descricao;
  std::string codigo;
  std::string contaDespesa;  // "S" or "N"
  std::string contaReceita;  // "S" or "N"
};

}  // namespace shared::omie
