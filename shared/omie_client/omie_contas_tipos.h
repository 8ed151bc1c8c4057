// Plain values the host's forms exchange with the Omie client (current
// accounts, categories, a customer to register), usable without the client.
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

// A local customer registered in Omie by the host.
struct ClienteInclusaoOmie {
  int id = 0;  // travels as Omie's integration code
  std::string razaoSocial;
  std::string cnpjCpf;  // digits
  std::string cidade;
  std::string estado;
  std::string tags;  // ";"-separated, e.g. "Cliente;Transportadora"
};

}  // namespace shared::omie
