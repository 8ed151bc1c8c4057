/*
 * Turns the Omie client's accounts and categories into the rows a picker shows, and maps the local
 * kinds to the client's kinds. Categories are filtered by kind, cleaned and sorted once; the
 * search then works on those finished rows and returns positions in them, so its result holds only
 * while the list is unchanged.
 */
#include "packages/configuracoes/omie_params.h"

#include <algorithm>

#include "packages/common/funcoes.h"
#include "platform/core/ascii_text.h"

namespace packages::configuracoes {

shared::omie::TipoContaCorrente TipoCCLocaltoTipoCCInterface(TTipoCC tipo) {
  switch (tipo) {
    case TTipoCC::tcCaixa: return shared::omie::TipoContaCorrente::kCaixa;
    case TTipoCC::tcBancaria: return shared::omie::TipoContaCorrente::kBanco;
    case TTipoCC::tcCartao: return shared::omie::TipoContaCorrente::kCartao;
    case TTipoCC::tcCrediario: return shared::omie::TipoContaCorrente::kCrediario;
  }
  // Reached only by a value outside the four enumerators, such as one cast from an integer.
  return shared::omie::TipoContaCorrente::kCaixa;
}

shared::omie::TipoCategoria TipoCatCCLocaltoTipoCatCCInterface(TTipoCategoria tipo) {
  return tipo == TTipoCategoria::tcaCredito ? shared::omie::TipoCategoria::kCredito
                                            : shared::omie::TipoCategoria::kDebito;
}

std::vector<LinhaContaOmie> LinhasContas(const std::vector<shared::omie::ContaCorrenteOmie>& contas) {
  std::vector<LinhaContaOmie> linhas;
  linhas.reserve(contas.size());
  for (const auto& c : contas) linhas.push_back({std::to_string(c.codigo), c.descricao, c.categoria});
  return linhas;
}

std::vector<LinhaCategoriaOmie> LinhasCategorias(const std::vector<shared::omie::CategoriaOmie>& categorias,
                                                 TTipoCategoria tipo) {
  std::vector<LinhaCategoriaOmie> linhas;
  for (const auto& c : categorias) {
    // Both flags must be explicit: "S"/"S", "N"/"N" or an empty flag makes neither of the two
    // true, and the row is skipped for both kinds.
    const bool despesa = c.contaDespesa == "S" && c.contaReceita == "N";
    const bool receita = c.contaDespesa == "N" && c.contaReceita == "S";
    if (tipo == TTipoCategoria::tcaCredito ? !receita : !despesa) continue;
    linhas.push_back({c.codigo, platform::ToUpper(TFuncoes::EliminaCaracteres(c.descricao)), c.natureza});
  }
  // Codes compare as text, so "1.10" comes before "1.2"; equal codes keep the order in which Omie
  // sent them.
  std::stable_sort(linhas.begin(), linhas.end(),
                   [](const LinhaCategoriaOmie& a, const LinhaCategoriaOmie& b) { return a.CODIGO < b.CODIGO; });
  return linhas;
}

std::vector<size_t> FiltraCategorias(const std::vector<LinhaCategoriaOmie>& linhas, std::string_view texto) {
  std::vector<size_t> visiveis;
  for (size_t i = 0; i < linhas.size(); ++i) {
    // compare clamps the length to the description, so a search text longer than it is simply
    // unequal and nothing is read past the end.
    if (linhas[i].DESCRICAO.compare(0, texto.size(), texto) == 0) visiveis.push_back(i);
  }
  return visiveis;
}

}  // namespace packages::configuracoes
