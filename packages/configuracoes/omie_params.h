// The lists of the Omie account and category picker ("Paramêtros Omie"):
// the company's Omie current accounts of one kind, and the Omie categories
// of one kind (revenue only, or expense only: a category that is both or
// neither is offered for no kind) in code order, with descriptions cleaned
// and upper-cased, and the search by the beginning of the description.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/omie_client/omie_contas_tipos.h"

namespace packages::configuracoes {

enum class TTipoCC { tcCaixa, tcBancaria, tcCartao, tcCrediario };
enum class TTipoCategoria { tcaCredito, tcaDebito };

shared::omie::TipoContaCorrente TipoCCLocaltoTipoCCInterface(TTipoCC tipo);
shared::omie::TipoCategoria TipoCatCCLocaltoTipoCatCCInterface(TTipoCategoria tipo);

// "-1": nothing chosen.
inline constexpr char kNadaEscolhido[] = "-1";

struct LinhaContaOmie {
  std::string CC_ID;  // the account code in decimal
  std::string DESCRICAO;
  std::string CATEGORIA;
};

struct LinhaCategoriaOmie {
  std::string CODIGO;
  std::string DESCRICAO;
  std::string NATUREZA;
};

std::vector<LinhaContaOmie> LinhasContas(const std::vector<shared::omie::ContaCorrenteOmie>& contas);
std::vector<LinhaCategoriaOmie> LinhasCategorias(const std::vector<shared::omie::CategoriaOmie>& categorias,
                                                 TTipoCategoria tipo);
// The rows whose description begins with `texto`, taken as typed (the
// descriptions are upper case); all rows for an empty text.
std::vector<size_t> FiltraCategorias(const std::vector<LinhaCategoriaOmie>& linhas, std::string_view texto);

}  // namespace packages::configuracoes
