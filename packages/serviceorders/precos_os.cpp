/*
 * Decides whether a line sold below its final price, or an order with a discount, may go through.
 * PrecosDaLinha reads the four table prices of a line, and both decisions rest on them: a line
 * compares its own sale price, while a discount compares the money kept with the floors summed
 * over the charged lines. The first faixa that passes selects the rights to look for. The current
 * user is tried first, then a second user through the autoriza callback, and each refusal ends in
 * false.
 */
#include "packages/serviceorders/precos_os.h"

#include <cmath>

#include "platform/db/statement.h"

namespace packages::serviceorders {

namespace db = platform::db;

// The rights do not rise with the faixa: 2 gives 1524 and 3 gives 1523. They must agree with the
// supervisor column of kFaixas in AutorizaDesconto. 0 means no right.
int32_t DireitoDaFaixa(int faixa) {
  switch (faixa) {
    case 1:
      return 1522;
    case 2:
      return 1524;
    case 3:
      return 1523;
    default:
      return 0;
  }
}

// The range check must come first because faixa indexes the array. A price passes when it reaches
// either of two neighbouring entries: with {100, 70, 80, 90} and faixa 1, 75 fails against 100 but
// reaches 70.
bool PassaFaixa(const std::array<double, 4>& precos, int faixa, double preco) {
  if (faixa < 1 || faixa > 3) return false;
  return precos[faixa - 1] <= preco || precos[faixa] <= preco;
}

PrecosOS::PrecosOS(TdmOs_Simplificada& dm) : dm_(dm), f_(dm.Funcoes()) {}

std::optional<std::array<double, 4>> PrecosOS::PrecosDaLinha(int tipoItem, size_t linha) {
  const db::DataSet& ds = tipoItem == kItemServico ? dm_.cdsOs_Servicos : dm_.cdsOs_Pecas;
  const char* prefixo = tipoItem == kItemServico ? "OSSR_" : "OSPC_";
  auto campo = [&](const char* nome) { return ds.Get(linha, std::string(prefixo) + nome); };
  // A grid variant is priced by its product's row.
  db::Value produto = campo("TPRC_PROD_ID");
  if (tipoItem == kItemPeca && TdmOs_Simplificada::Texto(produto).empty()) produto = campo("TPRC_PROG_PROD_ID");
  std::optional<std::array<double, 4>> precos;
  f_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t,
                    "SELECT TPRC_PRC_FINAL, TPRC_PRC_MINIMO, TPRC_PRC_ESP, TPRC_PRC_VAREJO FROM TAB_PRECO"
                    " WHERE TPRC_ID = :TPRC AND TPRC_EMPR_ID = :EMPRESA AND TPRC_GENE_EMPR_ID_TAB_PRC = :EMPRESA"
                    " AND TPRC_GENE_TGEN_ID_TAB_PRC = 514 AND TPRC_GENE_ID_TAB_PRC = :TABELA"
                    " AND TPRC_PROD_ID = :PRODUTO AND TPRC_PROD_EMPR_ID = :PRODEMPRESA");
    s.Set("TPRC", campo("TPRC_ID"));
    s.Set("EMPRESA", f_.Emp_ID());
    s.Set("TABELA", dm_.Os("OSSP_TPRC_GENE_ID_TAB_PRC"));
    s.Set("PRODUTO", produto);
    // With integration on, the product is looked up under company 0, while the price row itself is
    // still that of the current company.
    s.Set("PRODEMPRESA", f_.GetIntegracao() ? 0 : f_.Emp_ID());
    s.Execute();
    // A NULL price reads as 0. When no row is found the result stays empty, so callers can tell a
    // missing price from a price of 0.
    if (s.Fetch()) precos = std::array<double, 4>{s.GetDouble(0).value_or(0), s.GetDouble(1).value_or(0),
                                                  s.GetDouble(2).value_or(0), s.GetDouble(3).value_or(0)};
  });
  return precos;
}

// A line without a price row fails like one priced too low. A database error becomes an alert and
// false, so it refuses the price instead of reaching the caller.
bool PrecosOS::ValidaPrecoItem(int faixa, int tipoItem, size_t linha) {
  try {
    const db::DataSet& ds = tipoItem == kItemServico ? dm_.cdsOs_Servicos : dm_.cdsOs_Pecas;
    const double preco =
        TdmOs_Simplificada::Numero(ds.Get(linha, tipoItem == kItemServico ? "OSSR_VALOR_VENDA" : "OSPC_VALOR_VENDA"));
    std::optional<std::array<double, 4>> precos = PrecosDaLinha(tipoItem, linha);
    return precos && PassaFaixa(*precos, faixa, preco);
  } catch (const std::exception&) {
    f_.Alerta("Erro no processo de validação do preço do produto selecionado.", platform::kAlertaInformacao);
    return false;
  }
}

bool PrecosOS::AutorizaPrecoItem(int tipoItem, size_t linha, const std::function<bool(int32_t)>& autoriza) {
  const db::DataSet& ds = tipoItem == kItemServico ? dm_.cdsOs_Servicos : dm_.cdsOs_Pecas;
  const char* venda = tipoItem == kItemServico ? "OSSR_VALOR_VENDA" : "OSPC_VALOR_VENDA";
  const char* final = tipoItem == kItemServico ? "OSSR_VALOR_FINAL" : "OSPC_VALOR_FINAL";
  // A sale price equal to or above the final one needs no right, and the price table is not read.
  if (!(TdmOs_Simplificada::Numero(ds.Get(linha, venda)) < TdmOs_Simplificada::Numero(ds.Get(linha, final)))) return true;
  int faixa = 0;
  // Stops at the first faixa that passes. With the prices {100, 70, 80, 90}, a sale at 75 stops at
  // faixa 1 and asks for right 1522.
  for (int k = 1; k <= 3 && faixa == 0; ++k) {
    if (ValidaPrecoItem(k, tipoItem, linha)) faixa = k;
  }
  static constexpr char kSemPrivilegio[] = "Usuário sem previlégios e/ou preço abaixo no mínimo permitido.";
  if (faixa == 0) {
    f_.Alerta(kSemPrivilegio, platform::kAlertaInformacao);
    return false;
  }
  const int32_t direito = DireitoDaFaixa(faixa);
  if (f_.BuscaPermissaoUsuario(direito)) return true;
  if (f_.Alerta("Usuário sem permissão para o valor informado.\rDeseja entrar com outro usuário e senha?",
                platform::kAlertaAviso, true) != 6) {
    return false;
  }
  // The callback is tested before the call because calling an empty std::function throws; without
  // one the answer is a refusal.
  if (autoriza && autoriza(direito)) return true;
  f_.Alerta(kSemPrivilegio, platform::kAlertaInformacao);
  return false;
}

bool PrecosOS::ValidaDesconto(int faixa) {
  double minimo = 0, especial = 0, varejo = 0;
  auto soma = [&](int tipoItem, const char* quantidade) {
    const db::DataSet& ds = tipoItem == kItemServico ? dm_.cdsOs_Servicos : dm_.cdsOs_Pecas;
    for (size_t i = 0; i < ds.RowCount(); ++i) {
      std::optional<std::array<double, 4>> precos = PrecosDaLinha(tipoItem, i);
      if (!precos) continue;
      const double q = TdmOs_Simplificada::Numero(ds.Get(i, quantidade));
      minimo += (*precos)[1] * q;
      especial += (*precos)[2] * q;
      varejo += (*precos)[3] * q;
    }
  };
  // Only the kinds the order charges add to the floors, as the payments cover nothing else. Two
  // parts with a minimum of 70 give a floor of 140, which 150 paid with 10 of change just reaches.
  if (dm_.boolCobra_Pecas) soma(kItemPeca, "OSPC_QTDE");
  if (dm_.boolCobra_Serv) soma(kItemServico, "OSSR_QTDE");
  // What the shop keeps: cash given back as change never pays a discount.
  const double pago = dm_.TotalPago() - TdmOs_Simplificada::Numero(dm_.Os("OSSP_TROCO"));
  // Money is compared in whole cents: 3 x 1.10 is a floor of 3.30, and a
  // payment of 3.30 reaches it.
  const auto centavos = [](double valor) { return std::llround(valor * 100.0); };
  switch (faixa) {
    case 1:
      return centavos(pago) >= centavos(minimo);
    case 2:
      return centavos(pago) >= centavos(especial);
    case 3:
      return centavos(pago) >= centavos(varejo);
    default:
      return false;
  }
}

bool PrecosOS::AutorizaDesconto(const std::function<bool(int32_t)>& autoriza) {
  if (!(TdmOs_Simplificada::Numero(dm_.Os("OSSP_VALOR_DESCONTO")) > 0)) return true;
  struct Faixa {
    int faixa;
    std::array<int32_t, 3> direitos;  // 0: none
    int32_t supervisor;
  };
  // Any one right in a row is enough, so 1523 serves all three faixas and 1522 only the first. The
  // supervisor right is the one asked of the second user.
  static constexpr Faixa kFaixas[] = {{1, {1522, 1524, 1523}, 1522}, {2, {1524, 1523, 0}, 1524}, {3, {1523, 0, 0}, 1523}};
  static constexpr char kSemPrivilegio[] = "Usuário sem privilégios e/ou preço abaixo no mínimo permitido.";
  for (const Faixa& f : kFaixas) {
    // The first floor reached settles the matter, since every path below returns. The final alert
    // is met only when the money kept is under all three floors, and then no second user is
    // offered.
    if (!ValidaDesconto(f.faixa)) continue;
    for (int32_t direito : f.direitos) {
      if (direito != 0 && f_.BuscaPermissaoUsuario(direito)) return true;
    }
    if (f_.Alerta("Usuário sem permissão para o valor informado.\rDeseja entrar com outro usuário e senha?",
                  platform::kAlertaAviso, true) != 6) {
      return false;
    }
    if (autoriza && autoriza(f.supervisor)) return true;
    f_.Alerta(kSemPrivilegio, platform::kAlertaInformacao);
    return false;
  }
  f_.Alerta(kSemPrivilegio, platform::kAlertaInformacao);
  return false;
}

}  // namespace packages::serviceorders
