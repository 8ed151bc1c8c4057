// Receivable side of the session postings: service-order, receivable and
// sales-order payments become receivables with their history and, when paid
// at once, a settlement; reversed sales-order payments cancel their titles;
// current-account deposits reach the cash book.
#include <set>
#include <utility>

#include "packages/dailycashrun/gerador_movimento.h"
#include "packages/dailycashrun/linhas.h"
#include "packages/dailycashrun/movimento_sql.h"
#include "platform/core/dialogs.h"
#include "platform/db/statement.h"

namespace packages::dailycashrun {

using platform::db::Decimal;
using platform::db::Timestamp;
using platform::db::Value;

// One payment as the receivable it becomes.
struct GeradorMovimento::PagamentoReceber {
  int origem = 0;  // 9 service order, 16 receivable, 21 sales order
  int32_t id = 0;
  int32_t empresa = 0;
  Value tipoEmpresa, tipoTgen;
  int32_t tipo = 0;
  std::optional<platform::TDateTime> vencimento;
  Value cheque;
  Decimal valor;
  Value cliente, clienteEmpresa;
  Value plano[4];
  Value cpag, cpagEmpresa;
  bool cpagSoQuitado = false;  // receivable payments: the payable link only on a settled title
  Value bancoEmpresa, bancoTgen, banco;
  Value agencia, documento, titular;
  Value numero;
  std::string descricao;
  Value crecOrigem, crecOrigemEmpresa;
  int conciliar = 999;          // reconcile mark of the immediate settlement
  bool acertoCompleto = false;  // the settlement also carries due date and document
  // The payment columns every settlement table has under its own prefix.
  void LeDoAcerto(const Linha& l, const std::string& pre);
};

namespace {

bool NaoGeraTitulo(int32_t tipo) { return tipo == 1 || tipo == 11 || tipo == 12 || tipo == 13; }

Value Campo(const Linha& l, std::string_view campo) { return l[campo]; }

// A payment's cheque text cut to the `caracteres` its receivable or settlement
// column holds: the payment tables allow longer agencies and documents, and a
// session must post whatever the till accepted.
Value Cabe(const Value& v, size_t caracteres) {
  if (v.GetKind() != Value::Kind::kText) return v;
  return Value(platform::CortaTexto(v.AsText(), caracteres));
}

// The receivable's number: the generating row's id as text, none when it has none.
Value ComoTexto(const Linha& l, std::string_view campo) {
  const Value& v = l[campo];
  if (v.IsNull()) return Value();
  return Value(platform::db::FormatValue(v));
}

}  // namespace

// The payment columns every settlement table has under its own prefix
// ("ACER", "ACCR", "ACPF"): kind, due date, cheque, value, account plan,
// payable, bank, branch and document.
void GeradorMovimento::PagamentoReceber::LeDoAcerto(const Linha& l, const std::string& pre) {
  tipoEmpresa = Campo(l, pre + "_GENE_EMPR_ID_TIPO_PGTO");
  tipoTgen = Campo(l, pre + "_GENE_TGEN_ID_TIPO_PGTO");
  tipo = l.Int0(pre + "_GENE_ID_TIPO_PGTO");
  vencimento = l.Data(pre + "_DTA_VCTO");
  cheque = Campo(l, pre + "_BAIXA_CHEQUE");
  valor = l.Dinheiro(pre + "_VALOR_DOC");
  plano[0] = Campo(l, pre + "_PLCT_ID");
  plano[1] = Campo(l, pre + "_PLCT_EMPR_ID");
  plano[2] = Campo(l, pre + "_PLCT_CECU_ID");
  plano[3] = Campo(l, pre + "_PLCT_CECU_EMPR_ID");
  cpag = Campo(l, pre + "_CPAG_ID");
  cpagEmpresa = Campo(l, pre + "_CPAG_EMPR_ID");
  bancoEmpresa = Campo(l, pre + "_GENE_EMPR_ID_BCO");
  bancoTgen = Campo(l, pre + "_GENE_TGEN_ID_BCO");
  banco = Campo(l, pre + "_GENE_ID_BCO");
  agencia = Campo(l, pre + "_AGENCIA");
  documento = Campo(l, pre + "_NR_DOC");
}

void GeradorMovimento::PostaReceber(const PagamentoReceber& p) {
  const bool cheque = !p.cheque.IsNull() && p.cheque.AsInteger() == 1;
  const bool quitado = (p.tipo == 2 && p.vencimento && *p.vencimento <= hoje_) || cheque;
  const int32_t titulo = Sequencia("CONTAS_RECEBER");
  const bool temBanco = !p.banco.IsNull() && p.banco.AsInteger() > 0;
  const bool comCpag = !p.cpagSoQuitado || quitado;
  const Decimal valor = p.valor.Rescale(2);
  // CONTAS_RECEBER holds 15, 25 and 80 characters of them.
  const Value agencia = Cabe(p.agencia, 15);
  const Value documento = Cabe(p.documento, 25);
  const Value titular = Cabe(p.titular, 80);
  GravaNomeando("Erro na conciliação.", [&] {
    t_.Execute(
        "INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID,\r\n"
        "  CREC_GENE_EMPR_ID_TAB_MOV, CREC_GENE_TGEN_ID_TAB_MOV, CREC_GENE_ID_TAB_MOV, CREC_CAMPO1_TAB_MOV,\r\n"
        "  CREC_CAMPO2_TAB_MOV, CREC_CAMPO3_TAB_MOV, CREC_DTA_EMISSAO, CREC_DTA_CADASTRO, CREC_DTA_VCTO,\r\n"
        "  CREC_VALOR, CREC_VALOR_JUROS, CREC_VALOR_MORA, CREC_PLCT_ID, CREC_PLCT_EMPR_ID, CREC_PLCT_CECU_ID,\r\n"
        "  CREC_PLCT_CECU_EMPR_ID, CREC_STATUS, CREC_DTA_PGTO, CREC_VALOR_PAGO, CREC_CPAG_ID, CREC_CPAG_EMPR_ID,\r\n"
        "  CREC_BAIXA_CHEQUE, CREC_GENE_EMPR_ID_TIPO_PGTO, CREC_GENE_TGEN_ID_TIPO_PGTO, CREC_GENE_ID_TIPO_PGTO,\r\n"
        "  CREC_GENE_EMPR_ID_BCO, CREC_GENE_TGEN_ID_BCO, CREC_GENE_ID_BCO, CREC_AGENCIA, CREC_NR_DOC,\r\n"
        "  CREC_NOME_PROP_DOC, CREC_NUMERO, CREC_DESCRICAO, CREC_USER_ID, CREC_CREC_ID, CREC_CREC_EMPR_ID)\r\n"
        "VALUES (:ID, :EMPR, :CLIE, :CLIE_EMPR, 0, :ORIGEM, 1, :CAMPO1, :CAMPO2, 0, :AGORA, :AGORA, :VCTO,\r\n"
        "  :VALOR, :JUROS, :MORA, :PLCT, :PLCT_EMPR, :CECU, :CECU_EMPR, :STATUS, :PGTO, :PAGO, :CPAG, :CPAG_EMPR,\r\n"
        "  :CHEQUE, :TIPO_EMPR, :TIPO_TGEN, :TIPO, :BCO_EMPR, :BCO_TGEN, :BCO, :AGENCIA, :DOC, :TITULAR,\r\n"
        "  :NUMERO, :DESCRICAO, :USUARIO, :CREC, :CREC_EMPR)",
        {{"ID", titulo},
         {"EMPR", empresa_},
         {"CLIE", p.cliente},
         {"CLIE_EMPR", p.clienteEmpresa},
         {"ORIGEM", p.origem},
         {"CAMPO1", p.id},
         {"CAMPO2", p.empresa},
         {"AGORA", Timestamp{agora_}},
         {"VCTO", p.vencimento ? Value(Timestamp{*p.vencimento}) : Value()},
         {"VALOR", valor},
         {"JUROS", jurosMora_.juros},
         {"MORA", jurosMora_.mora},
         {"PLCT", p.plano[0]},
         {"PLCT_EMPR", p.plano[1]},
         {"CECU", p.plano[2]},
         {"CECU_EMPR", p.plano[3]},
         {"STATUS", quitado ? "F" : "A"},
         {"PGTO", quitado && p.vencimento ? Value(Timestamp{*p.vencimento}) : Value()},
         {"PAGO", quitado ? valor : Decimal(0, 2)},
         {"CPAG", comCpag ? p.cpag : Value()},
         {"CPAG_EMPR", comCpag ? p.cpagEmpresa : Value()},
         {"CHEQUE", p.cheque},
         {"TIPO_EMPR", p.tipoEmpresa},
         {"TIPO_TGEN", p.tipoTgen},
         {"TIPO", p.tipo},
         {"BCO_EMPR", temBanco ? p.bancoEmpresa : Value()},
         {"BCO_TGEN", temBanco ? p.bancoTgen : Value()},
         {"BCO", temBanco ? p.banco : Value()},
         {"AGENCIA", agencia},
         {"DOC", documento},
         {"TITULAR", titular},
         {"NUMERO", p.numero},
         {"DESCRICAO", p.descricao},
         {"USUARIO", usuario_},
         {"CREC", p.crecOrigem},
         {"CREC_EMPR", p.crecOrigemEmpresa}});
  });
  InsereMovCReceber(titulo, valor, kMovEmissao, usuario_);
  if (!quitado) return;
  InsereMovCReceber(titulo, valor, cheque ? kMovChequeCompensado : kMovQuitado, usuario_);
  // The settlement records what was paid, so that a later reversal of the
  // title gives back the right amount.
  GravaNomeando("Erro ao gravar os cheques a vista.", [&] {
    t_.Execute(
        "INSERT INTO ACERTOS_CONTAS_RECEBER (ACCR_ID, ACCR_EMPR_ID, ACCR_CREC_ID, ACCR_CREC_EMPR_ID,\r\n"
        "  ACCR_GENE_EMPR_ID_TIPO_PGTO, ACCR_GENE_TGEN_ID_TIPO_PGTO, ACCR_GENE_ID_TIPO_PGTO, ACCR_CONCILIAR,\r\n"
        "  ACCR_PLCT_ID, ACCR_PLCT_EMPR_ID, ACCR_PLCT_CECU_ID, ACCR_PLCT_CECU_EMPR_ID, ACCR_DTA_CADASTRO,\r\n"
        "  ACCR_DTA_LCTO, ACCR_USER_ID, ACCR_VALOR_DOC, ACCR_DTA_VCTO, ACCR_AGENCIA, ACCR_NR_DOC,\r\n"
        "  ACCR_NOME_PROP_DOC)\r\n"
        "VALUES (:ID, :EMPR, :CREC, :EMPR, 0, 6, 1, :CONCILIAR, :PLCT, :PLCT_EMPR, :CECU, :CECU_EMPR, :AGORA,\r\n"
        "  :AGORA, :USUARIO, :VALOR, :VCTO, :AGENCIA, :DOC, :TITULAR)",
        {{"ID", Sequencia("ACERTOS_CONTAS_RECEBER")},
         {"EMPR", empresa_},
         {"CREC", titulo},
         {"CONCILIAR", p.conciliar},
         {"PLCT", p.plano[0]},
         {"PLCT_EMPR", p.plano[1]},
         {"CECU", p.plano[2]},
         {"CECU_EMPR", p.plano[3]},
         {"AGORA", Timestamp{agora_}},
         {"USUARIO", usuario_},
         {"VALOR", valor},
         {"VCTO", p.acertoCompleto && p.vencimento ? Value(Timestamp{*p.vencimento}) : Value()},
         {"AGENCIA", p.acertoCompleto ? agencia : Value()},
         {"DOC", p.acertoCompleto ? documento : Value()},
         {"TITULAR", p.acertoCompleto ? Cabe(titular, 60) : Value()}});
  });
}

void GeradorMovimento::GeraMovOrdemServico(const Sessao& sessao) {
  std::set<std::pair<int32_t, int32_t>> postados;
  for (const Linha& l :
       LeLinhas(t_, sql::kAcertosOrdemServico, {{"CAIX_ID", sessao.id}, {"CAIX_EMPR_ID", sessao.empresa}})) {
    if (l.Int0("ACER_SITUACAO") != 1 || NaoGeraTitulo(l.Int0("ACER_GENE_ID_TIPO_PGTO"))) continue;
    if (!postados.emplace(l.Int0("ACER_ID"), l.Int0("ACER_EMPR_ID")).second) continue;
    PagamentoReceber p;
    p.origem = 9;
    p.id = l.Int0("ACER_ID");
    p.empresa = l.Int0("ACER_EMPR_ID");
    p.LeDoAcerto(l, "ACER");
    p.cliente = Campo(l, "OSSP_CLIE_ID");
    p.clienteEmpresa = Campo(l, "OSSP_CLIE_EMPR_ID");
    p.titular = Campo(l, "ACER_NOME_PROP_DOC");
    p.numero = ComoTexto(l, "ACER_ORDS_ID");
    p.descricao = "REF. RECEBIMENTO O.S. Nº " + l.Texto("OSSP_NUMERO");
    p.conciliar = 999;
    PostaReceber(p);
  }
}

void GeradorMovimento::GeraMovContasAReceber(const Sessao& sessao) {
  std::set<std::pair<int32_t, int32_t>> postados;
  for (const Linha& l :
       LeLinhas(t_, sql::kAcertosContasReceber, {{"CAIX_ID", sessao.id}, {"CAIX_EMPR_ID", sessao.empresa}})) {
    if (l.Dinheiro("ACCR_VALOR_DOC") < Decimal(0, 2) || NaoGeraTitulo(l.Int0("ACCR_GENE_ID_TIPO_PGTO"))) continue;
    if (!postados.emplace(l.Int0("ACCR_ID"), l.Int0("ACCR_EMPR_ID")).second) continue;
    PagamentoReceber p;
    p.origem = 16;
    p.id = l.Int0("ACCR_ID");
    p.empresa = l.Int0("ACCR_EMPR_ID");
    p.LeDoAcerto(l, "ACCR");
    p.cliente = Campo(l, "CREC_CLIE_ID");
    p.clienteEmpresa = Campo(l, "CREC_CLIE_EMPR_ID");
    p.cpagSoQuitado = true;
    p.titular = Campo(l, "ACCR_NOME_PROP_DOC");
    p.numero = ComoTexto(l, "ACCR_CREC_ID");
    p.descricao = "REF. RECEBIMENTO TITULO Nº " + l.Texto("ACCR_CREC_ID");
    p.crecOrigem = Campo(l, "CREC_ID");
    p.crecOrigemEmpresa = empresa_;
    p.conciliar = 0;
    PostaReceber(p);
  }
}

void GeradorMovimento::GeraMovPedidos(const Sessao& sessao) {
  std::set<std::pair<int32_t, int32_t>> postados;
  for (const Linha& l :
       LeLinhas(t_, sql::kAcertosPedidos, {{"CAIX_ID", sessao.id}, {"CAIX_EMPR_ID", sessao.empresa}})) {
    const int32_t id = l.Int0("ACPF_ID");
    const int32_t empresa = l.Int0("ACPF_EMPR_ID");
    if (l.Int0("ACPF_SITUACAO") != 1) {
      TrataEstornoContasAReceber(id, empresa, 21, "10009", l.Int("ACPF_USER_ID"));
      continue;
    }
    if (NaoGeraTitulo(l.Int0("ACPF_GENE_ID_TIPO_PGTO"))) continue;
    if (!postados.emplace(id, empresa).second) continue;
    PagamentoReceber p;
    p.origem = 21;
    p.id = id;
    p.empresa = empresa;
    p.LeDoAcerto(l, "ACPF");
    p.cliente = Campo(l, "PDFT_CLIE_ID");
    p.clienteEmpresa = Campo(l, "PDFT_CLIE_EMPR_ID");
    p.numero = ComoTexto(l, "ACPF_PDFT_ID");
    p.descricao = "REF. RECEBIMENTO PEDIDO Nº " + l.Texto("ACPF_PDFT_ID");
    p.conciliar = 999;
    p.acertoCompleto = true;
    PostaReceber(p);
  }
}

void GeradorMovimento::GerarMovConveniados(const Sessao& sessao) {
  const std::vector<Linha> depositos =
      LeLinhas(t_, sql::kConveniados, {{"CAIX_ID", sessao.id}, {"CAIX_EMP_ID", sessao.empresa}});
  if (depositos.empty()) return;
  const std::optional<int32_t> plano = Plano("10020");
  // Cost centre 0 is held until the session commits, as a till closing holds
  // the cost centres it writes: a closing writing the same cash book
  // meanwhile is waited for, and the balance runs on from its entry.
  LeLinhas(t_, "SELECT CECU_ID FROM CENTRO_CUSTO WHERE CECU_ID = :CECU_ID AND CECU_EMPR_ID = :EMPR_ID WITH LOCK",
           {{"CECU_ID", 0}, {"EMPR_ID", empresa_}});
  for (const Linha& l : depositos) {
    bool negativo = false;
    // Read in the session's transaction: the rows this run just wrote count.
    const Decimal saldo = SaldoCentroCusto(0, negativo);
    const Decimal valor = l.Dinheiro("CAMV_VALOR");
    LivroCaixaMov lc;
    lc.id = Sequencia("LIVRO_CAIXA");
    lc.empresa = empresa_;
    lc.planoId = plano;
    lc.planoEmpresa = empresa_;
    lc.planoCentroCusto = 0;
    lc.planoCentroCustoEmpresa = empresa_;
    lc.origemEmpresa = 0;
    lc.origemTipo = 10;
    lc.origemId = 3;
    lc.campo1 = l.Int0("CAMV_ID");
    lc.campo2 = empresa_;
    lc.campo3 = 0;
    lc.lancamento = l.Data("CAMV_DT_CADASTRO").value_or(0);
    lc.valor = valor;
    lc.saldo = Decimal(saldo.Units() + valor.Units(), 2);
    // Registered when it is written, as every cash-book row.
    lc.cadastro = TFuncoes::DataServidor(*f_.Conexao(), true);
    lc.usuario = usuario_;
    // The cash book reports a refused row in its own words.
    try {
      f_.MovimentoLivroCaixa(1, lc, "");
    } catch (const platform::db::DbError& e) {
      throw std::runtime_error(std::string("cdsLivroCaixaReconcileError =>") + e.what());
    }
  }
}

}  // namespace packages::dailycashrun
