// Payable side of the session postings: payable and purchase-invoice
// payments not made in cash become payables with their history and, for
// cheques (type 2), a settlement at once; reversed purchase-invoice payments
// cancel their titles.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "packages/dailycashrun/gerador_movimento.h"
#include "packages/dailycashrun/linhas.h"
#include "packages/dailycashrun/movimento_sql.h"
#include "platform/db/statement.h"

namespace packages::dailycashrun {

using platform::db::Decimal;
using platform::db::Timestamp;
using platform::db::Value;

// One payment as the payable it becomes.
struct GeradorMovimento::PagamentoPagar {
  int origem = 0;  // 17 payable, 35 purchase invoice
  // Together with origem, id and empresa form the key that PostaPagar stores in the
  // CPAG_..._TAB_MOV columns and searches there to recognise a payment already posted.
  int32_t id = 0;
  int32_t empresa = 0;
  Value fornecedor;
  Value vencimento;
  Decimal valor;
  // Either may be null: invoice payments bring their own amounts, while payable payments take the
  // configured ones.
  Value juros, mora;
  // Fixed order, relied on by both inserts: account plan, its company, cost centre, its company.
  Value plano[4];
  Value tipoEmpresa, tipoTgen;
  // Type 1 is left out by both callers; type 2 makes the title settled from the start.
  int32_t tipo = 0;
  bool pagamentoComData = false;  // a settled payable records its payment date
  std::string numero;
};

namespace {

// Keeps a null as null, where Linha::Dinheiro would give 0.00, so an invoice payment with no
// interest recorded does not become one with zero interest. A value of 12.5 comes back as 12.50.
Value DinheiroOuNulo(const Linha& l, std::string_view campo) {
  std::optional<Decimal> d = l.Decimal(campo);
  return d ? Value(d->Rescale(2)) : Value();
}

}  // namespace

// Writes the title first, then its history, then the settlement, because the later rows refer to
// the title's id. Everything goes through t_, so the rows belong to the session's transaction.
void GeradorMovimento::PostaPagar(const PagamentoPagar& p) {
  // A payment reaches the run from every session that lists it (registered
  // on one, moved in another): the supplier owes it once, so a payment whose
  // payable an earlier session already posted is left alone.
  if (!LeLinhas(t_,
                "SELECT FIRST 1 CPAG_ID FROM CONTAS_PAGAR\r\n"
                "WHERE CPAG_CAMPO1_TAB_MOV = :ID AND CPAG_CAMPO2_TAB_MOV = :EMPR AND CPAG_GENE_EMPR_ID_TAB_MOV = 0\r\n"
                "AND CPAG_GENE_TGEN_ID_TAB_MOV = :ORIGEM AND CPAG_GENE_ID_TAB_MOV = 1 AND COALESCE(CPAG_STATUS, '') <> 'C'",
                {{"ID", p.id}, {"EMPR", p.empresa}, {"ORIGEM", p.origem}})
           .empty()) {
    // Only a title that is not cancelled stops the posting. A null status counts as not cancelled,
    // while a payment whose sole title has status C gets a new one.
    return;
  }
  const bool quitado = p.tipo == 2;
  const int32_t titulo = Sequencia("CONTAS_PAGAR");
  // Rounded once here, so that title, history and settlement all carry the same two-place amount.
  const Decimal valor = p.valor.Rescale(2);
  GravaNomeando("Erro ao gravar contas a pagar.", [&] {
    // The title belongs to the run's company, while CPAG_CAMPO2_TAB_MOV keeps the payment's own.
    // Flooring agora_ drops the time of day, so 45000.75 is registered as 45000, and the issue
    // date keeps the full value. An open title gets status A with no paid amount; a settled one
    // gets F and is paid in full.
    t_.Execute(
        "INSERT INTO CONTAS_PAGAR (CPAG_ID, CPAG_EMPR_ID, CPAG_USER_ID, CPAG_DTA_CADASTRO, CPAG_FORN_ID,\r\n"
        "  CPAG_GENE_EMPR_ID_TAB_MOV, CPAG_GENE_TGEN_ID_TAB_MOV, CPAG_GENE_ID_TAB_MOV, CPAG_CAMPO1_TAB_MOV,\r\n"
        "  CPAG_CAMPO2_TAB_MOV, CPAG_CAMPO3_TAB_MOV, CPAG_DTA_EMISSAO, CPAG_DTA_VCTO, CPAG_VALOR,\r\n"
        "  CPAG_VALOR_JUROS, CPAG_VALOR_MORA, CPAG_PLCT_ID, CPAG_PLCT_EMPR_ID, CPAG_PLCT_CECU_ID,\r\n"
        "  CPAG_PLCT_CECU_EMPR_ID, CPAG_DTA_PGTO, CPAG_VALOR_PAGO, CPAG_STATUS, CPAG_GENE_EMPR_ID_TIPO_PGTO,\r\n"
        "  CPAG_GENE_TGEN_ID_TIPO_PGTO, CPAG_GENE_ID_TIPO_PGTO, CPAG_NUMERO, CPAG_DESCRICAO)\r\n"
        "VALUES (:ID, :EMPR, :USUARIO, :HOJE, :FORN, 0, :ORIGEM, 1, :CAMPO1, :CAMPO2, 0, :AGORA, :VCTO, :VALOR,\r\n"
        "  :JUROS, :MORA, :PLCT, :PLCT_EMPR, :CECU, :CECU_EMPR, :PGTO, :PAGO, :STATUS, :TIPO_EMPR, :TIPO_TGEN,\r\n"
        "  :TIPO, :NUMERO, :DESCRICAO)",
        {{"ID", titulo},
         {"EMPR", empresa_},
         {"USUARIO", usuario_},
         {"HOJE", Timestamp{std::floor(agora_)}},
         {"FORN", p.fornecedor},
         {"ORIGEM", p.origem},
         {"CAMPO1", p.id},
         {"CAMPO2", p.empresa},
         {"AGORA", Timestamp{agora_}},
         {"VCTO", p.vencimento},
         {"VALOR", valor},
         {"JUROS", p.juros},
         {"MORA", p.mora},
         {"PLCT", p.plano[0]},
         {"PLCT_EMPR", p.plano[1]},
         {"CECU", p.plano[2]},
         {"CECU_EMPR", p.plano[3]},
         {"PGTO", quitado && p.pagamentoComData ? p.vencimento : Value()},
         {"PAGO", quitado ? Value(valor) : Value()},
         {"STATUS", quitado ? "F" : "A"},
         {"TIPO_EMPR", p.tipoEmpresa},
         {"TIPO_TGEN", p.tipoTgen},
         {"TIPO", p.tipo},
         {"NUMERO", p.numero},
         {"DESCRICAO", "REF. PAGAMENTO TITULO Nº " + p.numero}});
  });
  // Every new title has an issue entry, settled or not. An open title ends here, with no
  // settlement.
  InsereMovCPagar(titulo, valor, kMovEmissao, usuario_);
  if (!quitado) return;
  InsereMovCPagar(titulo, valor, kMovQuitado, usuario_);
  GravaNomeando("Erro ao gravar os acertos do contas a pagar.", [&] {
    // The amount is negated in the settlement: 150.00 is 15000 units, stored as -15000 units at
    // two places, or -150.00. The payment type is the fixed 0, 6, 1 and not p.tipo;
    // GeraMovContasAPagar skips type 1, so a settlement written here would not produce another
    // payable.
    t_.Execute(
        "INSERT INTO ACERTOS_CONTAS_PAGAR (ACPG_ID, ACPG_EMPR_ID, ACPG_DTA_CADASTRO, ACPG_USER_ID, ACPG_CPAG_ID,\r\n"
        "  ACPG_CPAG_EMPR_ID, ACPG_GENE_EMPR_ID_TIPO_PGTO, ACPG_GENE_TGEN_ID_TIPO_PGTO, ACPG_GENE_ID_TIPO_PGTO,\r\n"
        "  ACPG_CONCILIAR, ACPG_PLCT_ID, ACPG_PLCT_EMPR_ID, ACPG_PLCT_CECU_ID, ACPG_PLCT_CECU_EMPR_ID,\r\n"
        "  ACPG_VALOR_DOC, ACPG_DTA_LCTO)\r\n"
        "VALUES (:ID, :EMPR, :HOJE, :USUARIO, :CPAG, :EMPR, 0, 6, 1, 999, :PLCT, :PLCT_EMPR, :CECU, :CECU_EMPR,\r\n"
        "  :VALOR, :AGORA)",
        {{"ID", Sequencia("ACERTOS_CONTAS_PAGAR")},
         {"EMPR", empresa_},
         {"HOJE", Timestamp{std::floor(agora_)}},
         {"USUARIO", usuario_},
         {"CPAG", titulo},
         {"PLCT", p.plano[0]},
         {"PLCT_EMPR", p.plano[1]},
         {"CECU", p.plano[2]},
         {"CECU_EMPR", p.plano[3]},
         {"VALOR", Decimal(-valor.Units(), 2)},
         {"AGORA", Timestamp{agora_}}});
  });
}

// Turns each non-cash payable settlement of the session into a payable of its own. Rows with a key
// already seen are dropped before PostaPagar, which makes the wider check against earlier
// sessions.
void GeradorMovimento::GeraMovContasAPagar(const Sessao& sessao) {
  std::set<std::pair<int32_t, int32_t>> postados;
  for (const Linha& l :
       LeLinhas(t_, sql::kAcertosContasPagar, {{"CAIX_ID", sessao.id}, {"CAIX_EMPR_ID", sessao.empresa}})) {
    if (l.Int0("ACPG_GENE_ID_TIPO_PGTO") == 1) continue;
    if (!postados.emplace(l.Int0("ACPG_ID"), l.Int0("ACPG_EMPR_ID")).second) continue;
    PagamentoPagar p;
    p.origem = 17;
    p.id = l.Int0("ACPG_ID");
    p.empresa = l.Int0("ACPG_EMPR_ID");
    p.fornecedor = l["CPAG_FORN_ID"];
    p.vencimento = l["ACPG_DTA_VCTO"];
    p.valor = l.Dinheiro("ACPG_VALOR_DOC");
    // Interest and late charge come from the configured values given to the generator, not from
    // the payment row.
    p.juros = jurosMora_.juros;
    p.mora = jurosMora_.mora;
    p.plano[0] = l["ACPG_PLCT_ID"];
    p.plano[1] = l["ACPG_PLCT_EMPR_ID"];
    p.plano[2] = l["ACPG_PLCT_CECU_ID"];
    p.plano[3] = l["ACPG_PLCT_CECU_EMPR_ID"];
    p.tipoEmpresa = l["ACPG_GENE_EMPR_ID_TIPO_PGTO"];
    p.tipoTgen = l["ACPG_GENE_TGEN_ID_TIPO_PGTO"];
    p.tipo = l.Int0("ACPG_GENE_ID_TIPO_PGTO");
    // For type 2, PostaPagar then records the due date as the payment date.
    p.pagamentoComData = true;
    // The number is the id of the title being paid, so the description names that title and not
    // the new one.
    p.numero = l.Texto("CPAG_ID");
    PostaPagar(p);
  }
}

void GeradorMovimento::GeraMovNfEntrada(const Sessao& sessao) {
  std::vector<Linha> linhas =
      LeLinhas(t_, sql::kAcertosNfEntrada, {{"CAIX_ID", sessao.id}, {"CAIX_EMPR_ID", sessao.empresa}});
  // The union has no order of its own: payments in key order, valid ones first.
  std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) {
    // Situation is compared before id, so (1, 80) comes before (999, 12) and new titles are posted
    // ahead of the cancellations. The stable sort keeps rows equal in both, such as one id in two
    // companies, in query order.
    return std::tuple(a.Int0("NFAC_SITUACAO"), a.Int0("NFAC_ID")) <
           std::tuple(b.Int0("NFAC_SITUACAO"), b.Int0("NFAC_ID"));
  });
  std::set<std::pair<int32_t, int32_t>> postados;
  for (const Linha& l : linhas) {
    const int32_t id = l.Int0("NFAC_ID");
    const int32_t empresa = l.Int0("NFAC_EMPR_ID");
    // A payment both moved in the session and registered on it is one payment.
    if (!postados.emplace(id, empresa).second) continue;
    // Tested before the payment type, so that the reversal of a cash payment is handled too. A
    // null situation reads as 0 and takes this path as well.
    if (l.Int0("NFAC_SITUACAO") != 1) {
      TrataEstornoContasAPagar(id, empresa, 35, "10018", l.Int("NFAC_USER_ID"));
      continue;
    }
    if (l.Int0("NFAC_GENE_ID_TP_PGTO") == 1) continue;
    PagamentoPagar p;
    p.origem = 35;
    p.id = id;
    p.empresa = empresa;
    p.fornecedor = l["NFEN_FORN_ID"];
    p.vencimento = l["NFAC_DTA_VCTO"];
    p.valor = l.Dinheiro("NFAC_VALOR");
    // Unlike payable payments, these use the interest and late charge of their own row.
    p.juros = DinheiroOuNulo(l, "NFAC_VALOR_JUROS");
    p.mora = DinheiroOuNulo(l, "NFAC_VALOR_MORA");
    p.plano[0] = l["NFAC_PLCT_ID"];
    p.plano[1] = l["NFAC_PLCT_EMPR_ID"];
    p.plano[2] = l["NFAC_PLCT_CECU_ID"];
    p.plano[3] = l["NFAC_PLCT_CECU_EMPR_ID"];
    p.tipoEmpresa = l["NFAC_GENE_EMPR_ID_TP_PGTO"];
    p.tipoTgen = l["NFAC_GENE_TGEN_ID_TP_PGTO"];
    p.tipo = l.Int0("NFAC_GENE_ID_TP_PGTO");
    // A type 2 payment still gets status F and its paid amount, but the payment date stays null.
    p.pagamentoComData = false;
    p.numero = l.Texto("NFAC_NFEN_ID");
    PostaPagar(p);
  }
}

}  // namespace packages::dailycashrun
