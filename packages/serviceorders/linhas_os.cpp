/*
 * Applies the line rules of a service order directly to the rows of dm_.cdsOs_Servicos and
 * dm_.cdsOs_Pecas, with one flag choosing the set and the column prefix. Price, quantity and
 * discount are separate steps: the total uses the unit price already in the row and the discount
 * compares that price with the table price, so a new price has to be set first. Valida only reads
 * and reports the first refused line, while Desfaz and RecalculaDescontos also post the lines they
 * change.
 */
#include "packages/serviceorders/linhas_os.h"

#include <initializer_list>

#include "packages/serviceorders/numeros_os.h"

namespace packages::serviceorders {

namespace db = platform::db;
using db::Value;

namespace {

std::string T(const Value& v) { return TdmOs_Simplificada::Texto(v); }
double N(const Value& v) { return TdmOs_Simplificada::Numero(v); }
// The column `campo` of a service ("OSSR_") or part ("OSPC_") line.
std::string C(bool servico, const char* campo) { return std::string(servico ? "OSSR_" : "OSPC_") + campo; }

}  // namespace

LinhasOS::LinhasOS(TdmOs_Simplificada& dm) : dm_(dm) {}

db::DataSet& LinhasOS::Lista(bool servico) { return servico ? dm_.cdsOs_Servicos : dm_.cdsOs_Pecas; }

bool LinhasOS::Posta(bool servico, size_t linha) { return servico ? dm_.PostServico(linha) : dm_.PostPeca(linha); }

// Values are kept by field position, not by name, so a copy is good only for a line of the same
// set.
std::vector<Value> LinhasOS::Copia(const db::DataSet& ds, size_t linha) {
  std::vector<Value> valores;
  for (size_t i = 0; i < ds.FieldCount(); ++i) valores.push_back(ds.GetAt(linha, i));
  return valores;
}

void LinhasOS::Desfaz(bool servico, size_t linha, const std::vector<Value>& original) {
  db::DataSet& ds = Lista(servico);
  for (size_t i = 0; i < original.size() && i < ds.FieldCount(); ++i) {
    // Only values that differ are written back, so fields that never changed are not touched.
    if (!(ds.GetAt(linha, i) == original[i])) ds.SetAt(linha, i, original[i]);
  }
  Posta(servico, linha);
}

// A column whose text is empty counts as missing. The set is chosen here again because Lista is
// not const.
bool LinhasOS::Completa(bool servico, size_t linha) const {
  const db::DataSet& ds = servico ? dm_.cdsOs_Servicos : dm_.cdsOs_Pecas;
  for (const std::string& campo : {std::string("PROD_DESCRICAO"), C(servico, "VALOR_FINAL"), std::string("PROD_UNIDADE"),
                                   C(servico, "QTDE"), C(servico, "VALOR_VENDA")}) {
    if (T(ds.Get(linha, campo)).empty()) return false;
  }
  return true;
}

// Empties the item keys, prices, description and unit but leaves quantity, total and discount as
// they were. Completa then answers false, and Valida refuses the line for its missing price row.
void LinhasOS::LimpaItem(bool servico, size_t linha) {
  db::DataSet& ds = Lista(servico);
  if (servico) {
    for (const char* c : {"OSSR_TPRC_ID", "OSSR_TPRC_EMPR_ID", "OSSR_TPRC_PROD_ID", "OSSR_TPRC_PROD_EMPR_ID",
                          "OSSR_VALOR_FINAL", "OSSR_VALOR_VENDA", "PROD_DESCRICAO", "PROD_UNIDADE"}) {
      ds.Set(linha, c, Value());
    }
    return;
  }
  // A part can refer to a plain product or to a grid variant, so the keys of both are emptied
  // along with PRODUTO_ID.
  for (const char* c : {"OSPC_TPRC_ID", "OSPC_TPRC_EMPR_ID", "OSPC_TPRC_PROD_ID", "OSPC_TPRC_PROD_EMPR_ID",
                        "OSPC_TPRC_PROG_ID", "OSPC_TPRC_PROG_EMPR_ID", "OSPC_TPRC_PROG_PROD_ID",
                        "OSPC_TPRC_PROG_PROD_EMPR_ID", "OSPC_VALOR_FINAL", "OSPC_VALOR_VENDA", "PROD_DESCRICAO",
                        "PROD_UNIDADE", "PRODUTO_ID"}) {
    ds.Set(linha, c, Value());
  }
}

void LinhasOS::AplicaQuantidade(bool servico, size_t linha, double quantidade) {
  // Written as a negation so that NaN is turned away together with zero and negative quantities;
  // the line then keeps its old quantity and total.
  if (!(quantidade > 0)) return;
  db::DataSet& ds = Lista(servico);
  ds.Set(linha, C(servico, "QTDE"), quantidade);
  // Uses the unit price now in the row, so AplicaPreco has to run before this. 3 × 3.335 = 10.005
  // is stored as 10.00.
  ds.Set(linha, C(servico, "VALOR_TOTAL"), Truncar(quantidade * N(ds.Get(linha, C(servico, "VALOR_VENDA"))), 2));
}

// Sets the price alone. Total and discount still belong to the old price until AplicaQuantidade
// and AplicaDesconto are called.
double LinhasOS::AplicaPreco(bool servico, size_t linha, double preco) {
  db::DataSet& ds = Lista(servico);
  const double final = N(ds.Get(linha, C(servico, "VALOR_FINAL")));
  // With a table price of 40 and the setting "0", a price of 10 becomes 40, while 45 stays 45.
  // Callers should go on with the returned price, as it may differ from the one they passed.
  if (preco < final && dm_.Conf("CFOS_PERM_DESC_ITEM") == "0") preco = final;
  ds.Set(linha, C(servico, "VALOR_VENDA"), preco);
  return preco;
}

void LinhasOS::AplicaDesconto(bool servico, size_t linha) {
  db::DataSet& ds = Lista(servico);
  const double venda = N(ds.Get(linha, C(servico, "VALOR_VENDA")));
  const double final = N(ds.Get(linha, C(servico, "VALOR_FINAL")));
  // Table price 80 sold at 75 gives 5; sold at 81 it gives 0, so the discount is not negative when
  // the price is above the table.
  ds.Set(linha, C(servico, "VALOR_DESCONTO"), venda < final ? final - venda : 0.0);
}

void LinhasOS::RecalculaDescontos() {
  for (const bool servico : {false, true}) {
    db::DataSet& ds = Lista(servico);
    for (size_t i = 0; i < ds.RowCount(); ++i) {
      // Only the discount is worked out again here; quantity and unit price stay as the line holds
      // them.
      AplicaDesconto(servico, ds.Edit(i));
      Posta(servico, i);
    }
  }
  // Summed once after both loops, so that the order's totals are taken from lines already posted.
  dm_.SomaOS();
}

// Goes through the parts and then the services, each in row order, and stops at the first refusal.
// Within a line missing keys come before bad values. Empty lists pass.
std::optional<LinhasOS::Recusa> LinhasOS::Valida() const {
  using Onde = Recusa::Onde;
  using Campo = Recusa::Campo;
  auto preenchidas = [](const db::DataSet& ds, size_t linha, std::initializer_list<const char*> campos) {
    for (const char* campo : campos) {
      if (T(ds.Get(linha, campo)).empty()) return false;
    }
    return true;
  };
  const db::DataSet& pecas = dm_.cdsOs_Pecas;
  for (size_t i = 0; i < pecas.RowCount(); ++i) {
    // Keys, the order, the price row and its table; then a plain product or a grid variant.
    const bool chaves = preenchidas(pecas, i,
                                    {"OSPC_ID", "OSPC_EMPR_ID", "OSPC_OSSP_ID", "OSPC_OSSP_EMPR_ID", "OSPC_TPRC_ID",
                                     "OSPC_TPRC_EMPR_ID", "OSPC_TPRC_GENE_EMPR_ID_TAB_PRC",
                                     "OSPC_TPRC_GENE_TGEN_ID_TAB_PRC", "OSPC_TPRC_GENE_ID_TAB_PRC"});
    const bool plano = preenchidas(pecas, i, {"OSPC_TPRC_PROD_ID", "OSPC_TPRC_PROD_EMPR_ID"});
    const bool variante = preenchidas(pecas, i,
                                      {"OSPC_TPRC_PROG_ID", "OSPC_TPRC_PROG_EMPR_ID", "OSPC_TPRC_PROG_PROD_ID",
                                       "OSPC_TPRC_PROG_PROD_EMPR_ID"});
    // The common keys are required in any case, and then one complete set of product keys is
    // enough, plain or variant.
    if (!chaves || (!plano && !variante)) {
      return Recusa{Onde::kPecaIncompleta, "Informe todos os dados da peça antes de tentar inserí-lo.", false, i,
                    Campo::kItem};
    }
    if (!plano) continue;
    // The negated comparison refuses NaN as well as zero and negative quantities.
    if (!(N(pecas.Get(i, "OSPC_QTDE")) > 0)) {
      return Recusa{Onde::kValor, "Não e possível inserir quantidade menor ou igual a 0!", false, i, Campo::kQuantidade};
    }
    // A price of exactly 0 is accepted; only negative ones are refused.
    if (N(pecas.Get(i, "OSPC_VALOR_VENDA")) < 0) {
      return Recusa{Onde::kValor, "Não e possível inserir valor unitário menor que 0!", false, i, Campo::kPreco};
    }
  }
  const db::DataSet& servicos = dm_.cdsOs_Servicos;
  for (size_t i = 0; i < servicos.RowCount(); ++i) {
    // A service has no grid variant, so its product keys stand in the same list as the rest.
    if (!preenchidas(servicos, i,
                     {"OSSR_ID", "OSSR_EMPR_ID", "OSSR_OSSP_ID", "OSSR_OSSP_EMPR_ID", "OSSR_TPRC_ID", "OSSR_TPRC_EMPR_ID",
                      "OSSR_TPRC_GENE_EMPR_ID_TAB_PRC", "OSSR_TPRC_GENE_TGEN_ID_TAB_PRC", "OSSR_TPRC_GENE_ID_TAB_PRC",
                      "OSSR_TPRC_PROD_ID", "OSSR_TPRC_PROD_EMPR_ID"})) {
      return Recusa{Onde::kServicoIncompleto, "Informe todos os dados do serviço antes de tentar inserí-lo.", true, i,
                    Campo::kItem};
    }
    if (!(N(servicos.Get(i, "OSSR_QTDE")) > 0)) {
      return Recusa{Onde::kValor, "Não e possível inserir quantidade menor ou igual a 0!", true, i, Campo::kQuantidade};
    }
    if (N(servicos.Get(i, "OSSR_VALOR_VENDA")) < 0) {
      return Recusa{Onde::kValor, "Não e possível inserir valor unitário menor que 0.", true, i, Campo::kPreco};
    }
  }
  return std::nullopt;
}

// Splits an answer such as "3;1;CARLOS" into id 3, company 1 and name CARLOS. An empty answer
// clears id and name. The row is put under edit but not posted here.
void LinhasOS::DefineTecnico(db::DataSet& ds, size_t linha, const char* id, const char* empresa, const char* nome,
                             const std::string& resposta) {
  ds.Edit(linha);
  ds.Set(linha, id,
         resposta.empty() ? Value() : Value(TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(resposta, 1)))));
  // What happens to the company without an answer depends on the set: it is cleared on the order's
  // own set, recognised by its address, and kept on a line.
  if (!resposta.empty()) {
    ds.Set(linha, empresa, TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(resposta, 2))));
  } else if (&ds == &dm_.cdsOs_Simplificada) {
    ds.Set(linha, empresa, Value());
  }
  ds.Set(linha, nome, resposta.empty() ? Value() : Value(TFuncoes::Buscar_Coluna(resposta, 3)));
}

}  // namespace packages::serviceorders
