#include "transmitter/workers/envia_app/envia_app.h"

#include <cmath>
#include <exception>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/counters_file.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "transmitter/workers/espera_trava_linha.h"

namespace transmitter {
namespace {

// The address of the type chosen on the order: one join per address kind
// (GENERICA 0/2/n), of which at most the order's own kind matches. A customer
// may hold several addresses of one kind: only the first with a street joins,
// or the order would come back once per address.
struct TipoEndereco {
  const char* alias;
  int id;
};
constexpr TipoEndereco kEnderecos[] = {{"E2", 2}, {"E1", 1}, {"E3", 3}, {"E4", 4}};

std::string JoinsEnderecos() {
  std::string sql;
  for (const TipoEndereco& t : kEnderecos) {
    const std::string e = t.alias;
    const std::string c = "C" + e.substr(1);
    const std::string u = "U" + e.substr(1);
    sql += " LEFT JOIN CLIENTE_END " + e + " ON (" + e + ".CLEN_CLIE_ID = CL.CLIE_ID AND " + e +
           ".CLEN_CLIE_EMPR_ID = CL.CLIE_EMPR_ID AND " + e + ".CLEN_GENE_EMPR_ID_TP_END = PD.PDFT_GENE_EMPR_ID_TP_END AND " +
           e + ".CLEN_GENE_TGEN_ID_TP_END = PD.PDFT_GENE_TGEN_ID_TP_END AND " + e +
           ".CLEN_GENE_ID_TP_END = PD.PDFT_GENE_ID_TP_END AND " + e + ".CLEN_GENE_EMPR_ID_TP_END = 0 AND " + e +
           ".CLEN_GENE_TGEN_ID_TP_END = 2 AND " + e + ".CLEN_GENE_ID_TP_END = " + std::to_string(t.id) + " AND " + e +
           ".CLEN_ID = (SELECT FIRST 1 X.CLEN_ID FROM CLIENTE_END X WHERE X.CLEN_CLIE_ID = CL.CLIE_ID AND"
           " X.CLEN_CLIE_EMPR_ID = CL.CLIE_EMPR_ID AND X.CLEN_GENE_EMPR_ID_TP_END = 0 AND X.CLEN_GENE_TGEN_ID_TP_END = 2"
           " AND X.CLEN_GENE_ID_TP_END = " + std::to_string(t.id) +
           " ORDER BY CASE WHEN COALESCE(X.CLEN_ENDERECO, '') <> '' THEN 0 ELSE 1 END, X.CLEN_ID))";
    sql += " LEFT JOIN GENERICA " + c + " ON (" + c + ".GENE_EMPR_ID = " + e + ".CLEN_GENE_EMPR_ID_CIDADE AND " + c +
           ".GENE_TGEN_ID = " + e + ".CLEN_GENE_TGEN_ID_CIDADE AND " + c + ".GENE_ID = " + e + ".CLEN_GENE_ID_CIDADE)";
    sql += " LEFT JOIN GENERICA " + u + " ON (" + u + ".GENE_EMPR_ID = " + c + ".GENE_GENE_EMPR_ID_PROP AND " + u +
           ".GENE_TGEN_ID = " + c + ".GENE_GENE_TGEN_ID_PROP AND " + u + ".GENE_ID = " + c + ".GENE_GENE_ID_PROP)";
  }
  return sql;
}

// The field of the first address (commercial, residential, billing,
// delivery) whose street is filled, else an empty text.
std::string CampoEndereco(const std::string& campo, const char* prefixoTabela, const std::string& nome) {
  std::string sql = "CASE";
  for (const TipoEndereco& t : kEnderecos) {
    const std::string e = t.alias;
    const std::string tabela = std::string(prefixoTabela) == "E" ? e : std::string(prefixoTabela) + e.substr(1);
    sql += " WHEN COALESCE(" + e + ".CLEN_ENDERECO, '') <> '' THEN " + tabela + "." + campo;
  }
  return sql + " ELSE '' END " + nome;
}

std::string SqlPedidos() {
  return "SELECT PD.PDFT_ID VENDA_CODIGO_INTEGRACAO, CL.CLIE_ID CLIENTE_CODIGO_INTEGRACAO,"
         " CL.CLIE_RAZAO_SOCIAL CLIENTE_NOME,"
         " (SELECT FIRST 1 '('||TE.CLIT_DDD ||')'|| REPLACE(TE.CLIT_NUMERO, '-', '') FROM CLIENTE_TEL TE"
         " WHERE (TE.CLIT_CLIE_ID = CL.CLIE_ID AND TE.CLIT_CLIE_EMPR_ID = CL.CLIE_EMPR_ID)) CLIENTE_TELEFONE, " +
         CampoEndereco("CLEN_ENDERECO", "E", "CLIENTE_ENDERECO") + ", " +
         CampoEndereco("CLEN_COMPLEMENTO", "E", "CLIENTE_COMPLEMENTO") + ", " +
         CampoEndereco("CLEN_NUMERO", "E", "CLIENTE_NUMERO") + ", " +
         CampoEndereco("CLEN_BAIRRO", "E", "CLIENTE_BAIRRO") + ", " +
         CampoEndereco("GENE_DESCR", "C", "CLIENTE_CIDADE") + ", " + CampoEndereco("GENE_PAR1", "U", "CLIENTE_ESTADO") +
         // Longer observations would fail the whole query: their first 1000
         // characters go.
         ", CL.CLIE_EMAIL AS CLIENTE_EMAIL,"
         " CAST(SUBSTRING(CL.CLIE_OBS FROM 1 FOR 1000) AS VARCHAR(1000)) AS CLIENTE_OBSERVACOES,"
         " VEND_ID AS VENDEDOR_CODIGO_INTEGRACAO, VEND_NOME AS VENDEDOR_NOME,"
         " CL.CLIE_EMPR_ID CLIENTE_EMPRESA, VEND_EMPR_ID VENDEDOR_EMPRESA,"
         " PD.PDFT_VALOR_PEDIDO PEDIDO_VALOR_PEDIDO, PD.PDFT_DTA_CADASTRO PEDIDO_DATA_CADASTRO,"
         " PD.PDFT_STATUS_ID PEDIDO_STATUS_ID, COALESCE(PDFT_DASH_STATUS_ID, 0) DASH_STATUS,"
         " COALESCE(CLIE_DASH_STATUS_ID, 0) CLIE_DASH_STATUS, COALESCE(VEND_DASH_STATUS_ID, 0) VEND_DASH_STATUS"
         " FROM PEDIDO_FAT PD"
         " INNER JOIN VENDEDOR ON (VEND_ID = PDFT_VEND_ID AND VEND_EMPR_ID = PDFT_VEND_EMPR_ID)"
         " LEFT JOIN CLIENTES CL ON (CL.CLIE_ID = PD.PDFT_CLIE_ID AND CL.CLIE_EMPR_ID = PD.PDFT_CLIE_EMPR_ID)" +
         JoinsEnderecos() +
         " WHERE PD.PDFT_EMPR_ID = :EMPR AND PD.PDFT_STATUS_ID IN (3,4) AND COALESCE(PDFT_DASH_STATUS_ID, 0) IN (0, 1)"
         " ORDER BY PD.PDFT_ID";
}

// Items of plain products (products without grade variants) and of grade
// variants: the code sent is the product id, respectively the grade id. The
// stock is the order's company's: with shared registers every company keeps
// its own stock row of a product.
constexpr char kItens[] =
    "SELECT PDIT_ID PDIT_CODIGO_INTEGRACAO, PDIT_PDFT_ID PDIT_PDFT_CODIGO_INTEGRACAO,"
    " PI.PDIT_TPRC_PROD_ID PDIT_PROD_CODIGO_INTEGRACAO, 0 GRADE, PROD_DESCRICAO, PDIT_QTDE, PDIT_VALOR_UNITARIO,"
    " PDIT_VALOR_DESCONTO, PDIT_VALOR_VENDA, PDIT_VALOR_FINAL, PROD_PRC_CUSTO, KARDEX.KARD_ESTOQUE_ATUAL ESTOQUE_ATUAL,"
    " PROD_EST_MINIMO, PROD_UNIDADE, COALESCE(PROD_DASH_STATUS_ID,0) PROD_DASH_STATUS"
    " FROM PEDIDO_FAT_ITENS PI"
    " INNER JOIN PRODUTOS PR ON (PR.PROD_ID = PI.PDIT_TPRC_PROD_ID AND PR.PROD_EMPR_ID = PI.PDIT_TPRC_PROD_EMPR_ID)"
    " LEFT JOIN KARDEX ON (KARD_PROD_ID = PROD_ID AND KARD_PROD_EMPR_ID = PROD_EMPR_ID AND KARD_EMPR_ID = :EMPR)"
    " WHERE PDIT_EMPR_ID = :EMPR AND PDIT_PDFT_ID = :PDFT AND PDIT_PDFT_EMPR_ID = PDIT_EMPR_ID"
    " AND NOT EXISTS (SELECT 1 FROM PRODUTO_GRADE WHERE PROG_PROD_ID = PR.PROD_ID AND PROG_PROD_EMPR_ID = "
    "PR.PROD_EMPR_ID)"
    " UNION ALL "
    "SELECT PDIT_ID, PDIT_PDFT_ID, PG.PROG_ID, 1, PROD_DESCRICAO, PDIT_QTDE, PDIT_VALOR_UNITARIO,"
    " PDIT_VALOR_DESCONTO, PDIT_VALOR_VENDA, PDIT_VALOR_FINAL, PROD_PRC_CUSTO, KARDEX_GRADE.KGRD_QTDE_ATUAL,"
    " PROD_EST_MINIMO, PROD_UNIDADE, COALESCE(PROD_DASH_STATUS_ID,0)"
    " FROM PEDIDO_FAT_ITENS PI"
    " INNER JOIN PRODUTO_GRADE PG ON (PG.PROG_ID = PI.PDIT_TPRC_PROG_ID AND PG.PROG_PROD_EMPR_ID = "
    "PI.PDIT_TPRC_PROG_PROD_EMPR_ID)"
    " INNER JOIN PRODUTOS PR ON (PR.PROD_ID = PG.PROG_PROD_ID AND PR.PROD_EMPR_ID = PG.PROG_PROD_EMPR_ID)"
    " LEFT JOIN KARDEX_GRADE ON (KGRD_PROG_ID = PG.PROG_ID AND KGRD_PROG_PROD_EMPR_ID = PG.PROG_PROD_EMPR_ID"
    " AND KGRD_EMPR_ID = :EMPR)"
    " WHERE PDIT_EMPR_ID = :EMPR AND PDIT_PDFT_ID = :PDFT AND PDIT_PDFT_EMPR_ID = PDIT_EMPR_ID"
    " ORDER BY 1";

constexpr char kAcertos[] =
    "SELECT ACERTOS_PEDIDO_FAT.ACPF_PDFT_ID VENDA_CODIGO_INTEGRACAO, ACERTOS_PEDIDO_FAT.ACPF_ID "
    "ACERTO_CODIGO_INTEGRACAO, GENE_DESCR ACERTO_DESCRICAO, ACPF_VALOR_DOC VALOR"
    " FROM ACERTOS_PEDIDO_FAT"
    " INNER JOIN GENERICA ON (GENE_EMPR_ID = ACPF_GENE_EMPR_ID_TIPO_PGTO AND GENE_TGEN_ID = ACPF_GENE_TGEN_ID_TIPO_PGTO"
    " AND GENE_ID = ACPF_GENE_ID_TIPO_PGTO)"
    " WHERE ACERTOS_PEDIDO_FAT.ACPF_PDFT_ID = :PDFT AND ACERTOS_PEDIDO_FAT.ACPF_PDFT_EMPR_ID = :EMPR"
    " ORDER BY ACERTOS_PEDIDO_FAT.ACPF_ID";

// The final price of the company's default price table (GENERICA 514 with
// NUMBER1 = 1); a variant takes its product's price.
constexpr char kPreco[] =
    "COALESCE((SELECT FIRST 1 TAB_PRECO.TPRC_PRC_FINAL FROM TAB_PRECO WHERE TPRC_PROD_ID = PR.PROD_ID AND "
    "TPRC_PROD_EMPR_ID = PR.PROD_EMPR_ID AND TAB_PRECO.TPRC_GENE_TGEN_ID_TAB_PRC = 514 AND TPRC_GENE_ID_TAB_PRC = "
    "(SELECT FIRST 1 GENE_ID FROM GENERICA WHERE GENE_TGEN_ID = 514 AND GENE_EMPR_ID = PR.PROD_EMPR_ID AND "
    "GENE_NUMBER1 = 1)), 0)";

// The products of register :EMPR the service does not know yet, each with the
// stock of company :LOJA (the store the worker sends for).
std::string SqlProdutos() {
  return std::string(
             "SELECT * FROM ("
             "SELECT PR.PROD_ID PRODUTO_CODIGO_INTEGRACAO, 0 GRADE, PR.PROD_DESCRICAO PRODUTO_DESCRICAO,"
             " COALESCE(PR.PROD_PRC_CUSTO,0) PRODUTO_PRC_CUSTO, COALESCE(KARDEX.KARD_ESTOQUE_ATUAL,0) "
             "PRODUTO_EST_ATUAL,"
             " COALESCE(PR.PROD_EST_MINIMO,0) PRODUTO_EST_MININO, PR.PROD_UNIDADE PRODUTO_UNIDADE,"
             " COALESCE(PR.PROD_DASH_STATUS_ID,0) PROD_DASH_STATUS, ") +
         kPreco +
         " PRODUTO_PRC_FINAL"
         " FROM PRODUTOS PR"
         " LEFT JOIN KARDEX ON (KARD_PROD_ID = PROD_ID AND KARD_PROD_EMPR_ID = PROD_EMPR_ID AND KARD_EMPR_ID = :LOJA)"
         " WHERE PR.PROD_EMPR_ID = :EMPR AND NOT EXISTS (SELECT 1 FROM PRODUTO_GRADE WHERE PROG_PROD_ID = PR.PROD_ID "
         "AND PROG_PROD_EMPR_ID = PR.PROD_EMPR_ID)"
         " UNION ALL "
         "SELECT PG.PROG_ID, 1, PG.PROG_DESCRICAO, COALESCE(PR.PROD_PRC_CUSTO,0), "
         "COALESCE(KARDEX_GRADE.KGRD_QTDE_ATUAL,0),"
         " COALESCE(PR.PROD_EST_MINIMO,0), PR.PROD_UNIDADE, COALESCE(PR.PROD_DASH_STATUS_ID,0), " +
         kPreco +
         " FROM PRODUTO_GRADE PG"
         " INNER JOIN PRODUTOS PR ON (PR.PROD_ID = PG.PROG_PROD_ID AND PR.PROD_EMPR_ID = PG.PROG_PROD_EMPR_ID)"
         " LEFT JOIN KARDEX_GRADE ON (KGRD_PROG_ID = PG.PROG_ID AND KGRD_PROG_PROD_EMPR_ID = PG.PROG_PROD_EMPR_ID"
         " AND KGRD_EMPR_ID = :LOJA)"
         " WHERE PG.PROG_PROD_EMPR_ID = :EMPR"
         ") WHERE PROD_DASH_STATUS = 0 ORDER BY GRADE, PRODUTO_CODIGO_INTEGRACAO";
}

std::string Aparado(std::string texto) {
  const auto inicio = texto.find_first_not_of(" \t\r\n");
  if (inicio == std::string::npos) return {};
  return texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1);
}

std::string Texto(platform::db::Statement& s, const char* coluna) { return s.GetText(coluna).value_or(""); }
double Numero(platform::db::Statement& s, const char* coluna) { return s.GetDouble(coluna).value_or(0); }
int32_t Inteiro(platform::db::Statement& s, const char* coluna) { return s.GetInt(coluna).value_or(0); }

std::string FormatoData(platform::TDateTime valor) { return platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", valor); }

}  // namespace

struct TEnviaAPP::Pedido {
  int32_t id = 0;
  int32_t cliente = 0;
  int32_t vendedor = 0;
  // Where the customer and the seller are registered: the order's company,
  // or company 0 when the companies share their registers.
  int32_t clienteEmpresa = 0;
  int32_t vendedorEmpresa = 0;
  int32_t vendedorStatus = 0;
  int32_t clienteStatus = 0;
  // The names as stored when read: what the shop's edit of an unknown seller
  // or customer changes, where its flag, 0 before and after, does not.
  std::string vendedorNomeLido;
  std::string clienteNomeLido;
  std::string vendedorNome;
  shared::dashboard::TAdicionarVendasReq venda;
};

struct TEnviaAPP::Produto {
  int32_t codigo = 0;
  bool grade = false;
  std::string descricaoLida;  // as stored when read
  nlohmann::ordered_json objeto;
};

TEnviaAPP::TEnviaAPP(platform::db::ConnectionParams parametros, const shared::dashboard::TDashboardInterface& cliente,
                     int32_t empresa, platform::UiPoster postToUi)
    : DbServiceWorker("TEnviaAPP", std::move(parametros), std::chrono::milliseconds(10000), std::move(postToUi)),
      cliente_(cliente),
      empresa_(empresa),
      loja_(cliente.Config().lojaId),
      empresaProdutos_(empresa) {}

TEnviaAPP::~TEnviaAPP() { StopAndJoin(); }

void TEnviaAPP::Iniciar() {
  GravarLog("Iniciando comunicação Dashboard...");
  if (!Conectar()) Terminate();
}

void TEnviaAPP::Finalizar() { GravarLog("Encerrando envio DASHBOARD..."); }

int TEnviaAPP::ContarPedidos() {
  GravarLog("#ContarCupons#");
  platform::db::Transaction transacao(Conexao(), {.readOnly = true});
  platform::db::Statement consulta(transacao,
                                   "SELECT COUNT(*) FROM PEDIDO_FAT PD WHERE PD.PDFT_EMPR_ID = :EMPR"
                                   " AND PD.PDFT_STATUS_ID IN (3,4) AND COALESCE(PDFT_DASH_STATUS_ID, 0) IN (0,1)");
  consulta.Set("EMPR", empresa_);
  consulta.Execute();
  const int total = consulta.Fetch() ? consulta.GetInt(0).value_or(0) : 0;
  transacao.Commit();
  ContarSemParar([&](platform::CountersFile& c) {
    return c.GravarContador(DataReferencia(), platform::kDashboardAguardando, total);
  });
  return total;
}

int32_t TEnviaAPP::EmpresaDosProdutos() {
  platform::db::Transaction transacao(Conexao(), {.readOnly = true});
  platform::db::Statement consulta(transacao,
                                   "SELECT COALESCE(CSIS_FLG_INTEGRACAO, 0) FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 0");
  consulta.Execute();
  const bool compartilhado = consulta.Fetch() && consulta.GetInt(0).value_or(0) == 1;
  transacao.Commit();
  return compartilhado ? 0 : empresa_;
}

void TEnviaAPP::RunOnePass() {
  if (!Conectar()) return;
  empresaProdutos_ = EmpresaDosProdutos();
  AtualizaPedidos();
  AtualizaProdutos();
  produtosEnviados_.clear();
  gradesEnviadas_.clear();
  gradesVendidas_ = {};
}

void TEnviaAPP::AtualizaPedidos() {
  GravarLog("#AtualizaPedidos#");
  std::vector<Pedido> pedidos;
  {
    platform::db::Transaction transacao(Conexao(), {.readOnly = true});
    platform::db::Statement consulta(transacao, SqlPedidos());
    consulta.Set("EMPR", empresa_);
    consulta.Execute();
    while (consulta.Fetch()) {
      Pedido p;
      p.id = Inteiro(consulta, "VENDA_CODIGO_INTEGRACAO");
      p.cliente = Inteiro(consulta, "CLIENTE_CODIGO_INTEGRACAO");
      p.vendedor = Inteiro(consulta, "VENDEDOR_CODIGO_INTEGRACAO");
      p.clienteEmpresa = Inteiro(consulta, "CLIENTE_EMPRESA");
      p.vendedorEmpresa = Inteiro(consulta, "VENDEDOR_EMPRESA");
      p.vendedorStatus = Inteiro(consulta, "VEND_DASH_STATUS");
      p.clienteStatus = Inteiro(consulta, "CLIE_DASH_STATUS");
      p.vendedorNomeLido = Texto(consulta, "VENDEDOR_NOME");
      p.clienteNomeLido = Texto(consulta, "CLIENTE_NOME");
      p.vendedorNome = Aparado(p.vendedorNomeLido);
      shared::dashboard::TAdicionarVendasReq& v = p.venda;
      v.empresa = loja_;
      v.venda_codigo_integracao = std::to_string(p.id);
      v.venda_origem_venda = 0;
      v.cliente_codigo_integracao = p.cliente;
      v.cliente_nome = Aparado(Texto(consulta, "CLIENTE_NOME"));
      v.cliente_telefone = Aparado(Texto(consulta, "CLIENTE_TELEFONE"));
      v.cliente_endereco = Aparado(Texto(consulta, "CLIENTE_ENDERECO"));
      v.cliente_complemento = Aparado(Texto(consulta, "CLIENTE_COMPLEMENTO"));
      v.cliente_numero = Aparado(Texto(consulta, "CLIENTE_NUMERO"));
      v.cliente_bairro = Aparado(Texto(consulta, "CLIENTE_BAIRRO"));
      v.cliente_cidade = Aparado(Texto(consulta, "CLIENTE_CIDADE"));
      v.cliente_estado = Aparado(Texto(consulta, "CLIENTE_ESTADO"));
      v.cliente_email = Aparado(Texto(consulta, "CLIENTE_EMAIL"));
      v.cliente_observacoes = Aparado(Texto(consulta, "CLIENTE_OBSERVACOES"));
      v.vendedor_codigo_integracao = p.vendedor;
      v.venda_valor_pedido = Numero(consulta, "PEDIDO_VALOR_PEDIDO");
      const std::optional<platform::TDateTime> data = consulta.GetDateTime("PEDIDO_DATA_CADASTRO");
      v.SetVenda_data_cadastro(data ? FormatoData(*data) : std::string());
      v.venda_dash_status = Inteiro(consulta, "DASH_STATUS");
      v.venda_status_id = Inteiro(consulta, "PEDIDO_STATUS_ID");
      pedidos.push_back(std::move(p));
    }
    transacao.Commit();
  }
  ContarSemParar([&](platform::CountersFile& c) {
    return c.GravarContador(DataReferencia(), platform::kDashboardAguardando, static_cast<int>(pedidos.size()));
  });
  for (const Pedido& pedido : pedidos) {
    if (Terminated() || SemPosseNaPassagem()) break;
    bool aceito = false;
    try {
      aceito = EnviarPedido(pedido);
    } catch (const std::exception& e) {
      // This order's failure: logged once, and the orders behind it go on.
      GravarLog("Pedido " + std::to_string(pedido.id) + ": " + e.what());
      continue;
    }
    if (!aceito) continue;
    std::optional<int> total;
    if (ContarSemParar([&](platform::CountersFile& c) {
          total = c.Increment(DataReferencia(), platform::kDashboardSucesso);
          return total.has_value();
        })) {
      GravarLog("#sucesso_envio DASHBOARD_SUCESSO:" + std::to_string(*total) + "#");
    }
    ContarSemParar([&](platform::CountersFile& c) {
      return c.GravarAguardando(DataReferencia(), platform::kDashboardAguardando, -1).has_value();
    });
  }
  vendedoresEnviados_.clear();
}

bool TEnviaAPP::EnviarPedido(const Pedido& pedido) {
  shared::dashboard::TAdicionarVendasReq venda = pedido.venda;
  const bool vendedorConhecido = pedido.vendedorStatus != 0 || vendedoresEnviados_.count(pedido.vendedor) > 0;
  venda.vendedor_nome = vendedorConhecido ? std::string() : pedido.vendedorNome;
  std::set<int32_t> produtos, grades;
  // The flags as read with the items, by product and by variant: marked
  // only while they still hold it.
  Lidos lidos;
  {
    platform::db::Transaction transacao(Conexao(), {.readOnly = true});
    // A variant sold earlier in the round whose product the shop changed
    // since goes with its description again.
    EsquecerGradesMudadas(transacao);
    GravarLog("#AtualizaItensPedido#");
    platform::db::Statement itens(transacao, kItens);
    itens.Set("EMPR", empresa_);
    itens.Set("PDFT", pedido.id);
    itens.Execute();
    while (itens.Fetch()) {
      shared::dashboard::TAdicionarVendasItens item;
      const int32_t codigo = Inteiro(itens, "PDIT_PROD_CODIGO_INTEGRACAO");
      const bool grade = Inteiro(itens, "GRADE") == 1;
      const std::set<int32_t>& enviados = grade ? gradesEnviadas_ : produtosEnviados_;
      item.empresa = loja_;
      item.venda_item_codigo_integracao = Texto(itens, "PDIT_CODIGO_INTEGRACAO");
      item.venda_codigo_integracao = Texto(itens, "PDIT_PDFT_CODIGO_INTEGRACAO");
      item.venda_origem_venda = 0;
      item.produto_codigo_integracao = std::to_string(codigo);
      item.produto_descricao = Inteiro(itens, "PROD_DASH_STATUS") != 0 || enviados.count(codigo) > 0
                                   ? std::string()
                                   : Aparado(Texto(itens, "PROD_DESCRICAO"));
      item.produto_prc_custo = Numero(itens, "PROD_PRC_CUSTO");
      item.produto_prc_final = Numero(itens, "PDIT_VALOR_VENDA");
      item.produto_est_minimo = Numero(itens, "PROD_EST_MINIMO");
      item.produto_est_atual = Numero(itens, "ESTOQUE_ATUAL");
      item.produto_unidade = Texto(itens, "PROD_UNIDADE");
      item.venda_item_quantidade = Numero(itens, "PDIT_QTDE");
      item.venda_item_valor_unitario = Numero(itens, "PDIT_VALOR_UNITARIO");
      item.venda_item_valor_desconto = Numero(itens, "PDIT_VALOR_DESCONTO");
      item.venda_item_valor_venda = Numero(itens, "PDIT_VALOR_VENDA");
      item.venda_item_valor_final = Numero(itens, "PDIT_VALOR_FINAL");
      venda.venda_itens_vendidos.push_back(std::move(item));
      (grade ? grades : produtos).insert(codigo);
      (grade ? lidos.grades : lidos.produtos)[codigo] = Inteiro(itens, "PROD_DASH_STATUS");
      (grade ? lidos.descricoesGrades : lidos.descricoesProdutos)[codigo] = Texto(itens, "PROD_DESCRICAO");
    }
    GravarLog("#AtualizaParcelas#");
    platform::db::Statement acertos(transacao, kAcertos);
    acertos.Set("EMPR", empresa_);
    acertos.Set("PDFT", pedido.id);
    acertos.Execute();
    while (acertos.Fetch()) {
      shared::dashboard::TAdicionarVendasFormaPagamento acerto;
      acerto.empresa = loja_;
      acerto.venda_origem_venda = 0;
      acerto.venda_codigo_integracao = Texto(acertos, "VENDA_CODIGO_INTEGRACAO");
      acerto.acerto_codigo_integracao = Texto(acertos, "ACERTO_CODIGO_INTEGRACAO");
      acerto.acerto_descricao = Aparado(Texto(acertos, "ACERTO_DESCRICAO"));
      acerto.acerto_valor = Numero(acertos, "VALOR");
      venda.venda_formas_pagamento.push_back(std::move(acerto));
    }
    transacao.Commit();
  }
  const auto resposta = cliente_.VendasAdicionar(venda.Corpo());
  bool aceito = resposta && resposta->sucesso;
  if (!aceito) {
    GravarLog((resposta ? resposta->mensagem : std::string()) + " =>" + (resposta ? resposta->erro : std::string()));
    // The service refuses a sale it already has with this code.
    aceito = resposta && resposta->erro.find("\"code\":\"23505\"") != std::string::npos;
  }
  // Counted only once it is marked: an order left pending goes again, and
  // would be counted twice.
  return aceito && MarcarPedido(pedido, produtos, grades, lidos);
}

bool TEnviaAPP::MarcarPedido(const Pedido& pedido, const std::set<int32_t>& produtos, const std::set<int32_t>& grades,
                             const Lidos& lidos) {
  std::set<int32_t> novosProdutos, novasGrades;
  for (int32_t p : produtos) {
    if (!produtosEnviados_.count(p)) novosProdutos.insert(p);
  }
  for (int32_t g : grades) {
    if (!gradesEnviadas_.count(g)) novasGrades.insert(g);
  }
  try {
    platform::db::Transaction transacao(Conexao(), EscritaDeLinha());
    // Up to date only as it was sent: an order the till cancelled (or set to
    // go again) meanwhile goes again as a change of a sale the service has.
    transacao.Execute(
        "UPDATE PEDIDO_FAT SET PDFT_DASH_STATUS_ID = CASE WHEN PDFT_STATUS_ID = :STATUS AND"
        " COALESCE(PDFT_DASH_STATUS_ID, 0) = :DASH THEN 2 ELSE 1 END WHERE PDFT_ID = :ID AND PDFT_EMPR_ID = :EMPR",
        {{"STATUS", pedido.venda.venda_status_id},
         {"DASH", pedido.venda.venda_dash_status},
         {"ID", pedido.id},
         {"EMPR", empresa_}});
    // Known only as they were read: a customer or seller the shop changed
    // while the order went (its flag set back to go again) keeps that flag.
    // One still unknown reads 0 and is set back to 0 by the edit: its name,
    // what went with this order, tells the edit instead.
    if (pedido.cliente != 0) {
      transacao.Execute("UPDATE CLIENTES SET CLIE_DASH_STATUS_ID = 1 WHERE CLIE_ID = :ID AND CLIE_EMPR_ID = :EMPR"
                        " AND COALESCE(CLIE_DASH_STATUS_ID, 0) = :LIDO AND (COALESCE(CLIE_DASH_STATUS_ID, 0) <> 0"
                        " OR COALESCE(CLIE_RAZAO_SOCIAL, '') = :NOME)",
                        {{"ID", pedido.cliente},
                         {"EMPR", pedido.clienteEmpresa},
                         {"LIDO", pedido.clienteStatus},
                         {"NOME", pedido.clienteNomeLido}});
    }
    transacao.Execute("UPDATE VENDEDOR SET VEND_DASH_STATUS_ID = 1 WHERE VEND_ID = :ID AND VEND_EMPR_ID = :EMPR"
                      " AND COALESCE(VEND_DASH_STATUS_ID, 0) = :LIDO AND (COALESCE(VEND_DASH_STATUS_ID, 0) <> 0"
                      " OR COALESCE(VEND_NOME, '') = :NOME)",
                      {{"ID", pedido.vendedor},
                       {"EMPR", pedido.vendedorEmpresa},
                       {"LIDO", pedido.vendedorStatus},
                       {"NOME", pedido.vendedorNomeLido}});
    // A variant went with its product's description: one whose product the
    // shop renamed or set back to go again meanwhile went stale, so it is not
    // taken as known. The catalogue sends it again and its product stays
    // unknown until then.
    for (auto g = novasGrades.begin(); g != novasGrades.end();) {
      g = ProdutoDaGradeComoLido(transacao, *g, lidos) ? std::next(g) : novasGrades.erase(g);
    }
    // Nor is one sold earlier in the round whose product changed since: the
    // product's flag, 0 until every variant went, does not show that edit.
    EsquecerGradesMudadas(transacao);
    std::set<int32_t> gradesConhecidas = gradesEnviadas_;
    gradesConhecidas.insert(novasGrades.begin(), novasGrades.end());
    MarcarProdutos(transacao, novosProdutos, novasGrades, gradesConhecidas, lidos);
    transacao.Commit();
  } catch (const std::exception& e) {
    // Rolled back whole: the order comes back in the next round.
    GravarLog("Pedido " + std::to_string(pedido.id) + ": " + e.what());
    return false;
  }
  vendedoresEnviados_.insert(pedido.vendedor);
  produtosEnviados_.insert(novosProdutos.begin(), novosProdutos.end());
  gradesEnviadas_.insert(novasGrades.begin(), novasGrades.end());
  for (int32_t g : novasGrades) {
    gradesVendidas_.grades[g] = lidos.grades.at(g);
    gradesVendidas_.descricoesGrades[g] = lidos.descricoesGrades.at(g);
  }
  return true;
}

bool TEnviaAPP::ProdutoDaGradeComoLido(platform::db::Transaction& transacao, int32_t grade, const Lidos& lidos) {
  const auto estado = lidos.grades.find(grade);
  const auto descricao = lidos.descricoesGrades.find(grade);
  if (estado == lidos.grades.end() || descricao == lidos.descricoesGrades.end()) return false;
  // The same test as the product's mark: its flag as read, and, while still
  // unknown, the description that went.
  platform::db::Statement s(transacao,
                            "SELECT COUNT(*) FROM PRODUTO_GRADE PG INNER JOIN PRODUTOS PR ON (PR.PROD_ID = PG.PROG_PROD_ID"
                            " AND PR.PROD_EMPR_ID = PG.PROG_PROD_EMPR_ID) WHERE PG.PROG_ID = :ID AND"
                            " PG.PROG_PROD_EMPR_ID = :EMPR AND COALESCE(PR.PROD_DASH_STATUS_ID, 0) = :LIDO AND"
                            " (COALESCE(PR.PROD_DASH_STATUS_ID, 0) <> 0 OR COALESCE(PR.PROD_DESCRICAO, '') = :DESCRICAO)");
  s.Set("ID", grade);
  s.Set("EMPR", empresaProdutos_);
  s.Set("LIDO", estado->second);
  s.Set("DESCRICAO", descricao->second);
  s.Execute();
  return s.Fetch() && s.GetInt64(0).value_or(0) > 0;
}

void TEnviaAPP::EsquecerGradesMudadas(platform::db::Transaction& transacao) {
  for (auto g = gradesVendidas_.grades.begin(); g != gradesVendidas_.grades.end();) {
    if (ProdutoDaGradeComoLido(transacao, g->first, gradesVendidas_)) {
      ++g;
      continue;
    }
    gradesEnviadas_.erase(g->first);
    gradesVendidas_.descricoesGrades.erase(g->first);
    g = gradesVendidas_.grades.erase(g);
  }
}

void TEnviaAPP::MarcarProdutos(platform::db::Transaction& transacao, const std::set<int32_t>& produtos,
                               const std::set<int32_t>& grades, const std::set<int32_t>& gradesConhecidas,
                               const Lidos& lidos) {
  // A product is marked known only while its flag holds what was read with
  // what went (0 for the catalogue, which lists only those): one the shop
  // changed meanwhile, its flag set back to go again, keeps that flag.
  const auto lido = [](const std::map<int32_t, int32_t>& mapa, int32_t codigo) {
    const auto it = mapa.find(codigo);
    return it == mapa.end() ? 0 : it->second;
  };
  // A product still unknown reads 0 and an edit sets it back to 0: the
  // description that went with the order's items tells that edit instead.
  const auto marca = [&](int32_t produto, int32_t estado, const std::map<int32_t, std::string>& descricoes,
                         int32_t codigo) {
    const auto descricao = descricoes.find(codigo);
    if (descricao == descricoes.end()) {
      transacao.Execute(
          "UPDATE PRODUTOS SET PROD_DASH_STATUS_ID = 1 WHERE PROD_ID = :ID AND PROD_EMPR_ID = :EMPR"
          " AND COALESCE(PROD_DASH_STATUS_ID, 0) = :LIDO",
          {{"ID", produto}, {"EMPR", empresaProdutos_}, {"LIDO", estado}});
    } else {
      transacao.Execute(
          "UPDATE PRODUTOS SET PROD_DASH_STATUS_ID = 1 WHERE PROD_ID = :ID AND PROD_EMPR_ID = :EMPR"
          " AND COALESCE(PROD_DASH_STATUS_ID, 0) = :LIDO AND (COALESCE(PROD_DASH_STATUS_ID, 0) <> 0"
          " OR COALESCE(PROD_DESCRICAO, '') = :DESCRICAO)",
          {{"ID", produto}, {"EMPR", empresaProdutos_}, {"LIDO", estado}, {"DESCRICAO", descricao->second}});
    }
  };
  for (int32_t produto : produtos) marca(produto, lido(lidos.produtos, produto), lidos.descricoesProdutos, produto);
  // A variant is known through its product's flag, which covers all the
  // product's variants: it is set only once every one of them went, or the
  // others would never reach the catalogue and would be sold without a
  // description.
  std::set<int32_t> produtosVistos;
  for (int32_t grade : grades) {
    platform::db::Statement irmas(transacao,
                                  "SELECT G.PROG_PROD_ID, S.PROG_ID FROM PRODUTO_GRADE G"
                                  " INNER JOIN PRODUTO_GRADE S ON (S.PROG_PROD_ID = G.PROG_PROD_ID AND"
                                  " S.PROG_PROD_EMPR_ID = G.PROG_PROD_EMPR_ID)"
                                  " WHERE G.PROG_ID = :ID AND G.PROG_PROD_EMPR_ID = :EMPR");
    irmas.Set("ID", grade);
    irmas.Set("EMPR", empresaProdutos_);
    irmas.Execute();
    std::optional<int32_t> produto;
    bool todasConhecidas = true;
    while (irmas.Fetch()) {
      produto = irmas.GetInt(0);
      if (!gradesConhecidas.count(irmas.GetInt(1).value_or(0))) todasConhecidas = false;
    }
    if (!produto || !todasConhecidas || !produtosVistos.insert(*produto).second) continue;
    marca(*produto, lido(lidos.grades, grade), lidos.descricoesGrades, grade);
  }
}

void TEnviaAPP::AtualizaProdutos() {
  GravarLog("#AtualizaSinocronismoProdutos#");
  auto lerProdutos = [this] {
    std::vector<Produto> produtos;
    platform::db::Transaction transacao(Conexao(), {.readOnly = true});
    // A variant sold earlier in the round whose product changed since is
    // listed again.
    EsquecerGradesMudadas(transacao);
    platform::db::Statement consulta(transacao, SqlProdutos());
    consulta.Set("EMPR", empresaProdutos_);
    consulta.Set("LOJA", empresa_);  // the stock is the store's
    consulta.Execute();
    while (consulta.Fetch()) {
      Produto p;
      p.codigo = Inteiro(consulta, "PRODUTO_CODIGO_INTEGRACAO");
      p.grade = Inteiro(consulta, "GRADE") == 1;
      p.objeto["empresa"] = loja_;
      p.objeto["produto_codigo_integracao"] = std::to_string(p.codigo);
      p.descricaoLida = Texto(consulta, "PRODUTO_DESCRICAO");
      p.objeto["produto_descricao"] = Aparado(p.descricaoLida);
      p.objeto["produto_prc_custo"] = Numero(consulta, "PRODUTO_PRC_CUSTO");
      p.objeto["produto_prc_final"] = Numero(consulta, "PRODUTO_PRC_FINAL");
      p.objeto["produto_est_minimo"] = Numero(consulta, "PRODUTO_EST_MININO");
      p.objeto["produto_est_atual"] = Numero(consulta, "PRODUTO_EST_ATUAL");
      p.objeto["produto_unidade"] = Aparado(Texto(consulta, "PRODUTO_UNIDADE"));
      produtos.push_back(std::move(p));
    }
    transacao.Commit();
    return produtos;
  };

  const platform::TDateTime ultimo =
      Contadores().LerDataHora(platform::kSecaoProdutoSync, platform::kChaveLastSyncProdutos);
  GravarLog("#Verificando último sincronismo dos dados de produtos:" + FormatoData(ultimo) + "#");
  std::vector<Produto> produtos = lerProdutos();
  // The pass ends saying how many products are still unknown to the service
  // (or what stopped the sending), also on a day whose catalogue went already.
  auto relatar = [&](const std::string& erro) {
    GravarLog(erro.empty() ? std::to_string(lerProdutos().size()) + " produtos foram sincronizados!" : erro);
  };
  if (std::floor(ultimo) == std::floor(DataReferencia()) && !produtos.empty()) {
    relatar({});
    return;
  }

  // Each product goes into at most one batch per pass: a refused batch is
  // not rebuilt in the same pass, so the loop ends whatever the service says.
  std::set<std::pair<bool, int32_t>> tentados;
  std::string erro;
  while (!Terminated() && !produtos.empty()) {
    nlohmann::ordered_json lote = nlohmann::ordered_json::array();
    std::set<int32_t> loteProdutos, loteGrades;
    // Listed because unknown (0): a product renamed while its batch went
    // reads 0 again, so its description as sent tells the edit.
    Lidos lidos;
    for (const Produto& p : produtos) {
      if (lote.size() >= kLoteProdutos) break;
      // A variant sold in this round is known already.
      if (p.grade && gradesEnviadas_.count(p.codigo)) continue;
      if (!tentados.insert({p.grade, p.codigo}).second) continue;
      lote.push_back(p.objeto);
      (p.grade ? loteGrades : loteProdutos).insert(p.codigo);
      if (!p.grade) lidos.descricoesProdutos[p.codigo] = p.descricaoLida;
    }
    if (lote.empty()) break;
    std::unique_ptr<shared::dashboard::TDashboardProdutosSyncResp> resposta;
    try {
      resposta = cliente_.ProdutosSincronizar(lote.dump());
    } catch (const std::exception& e) {
      GravarLog(e.what());
      erro = e.what();
      break;
    }
    if (resposta && resposta->sucesso) {
      try {
        // Another program's lock on a product of the batch (its edit not yet
        // committed) leaves the batch unmarked after a short wait: its
        // products go with the next catalogue, and the worker goes on.
        platform::db::Transaction transacao(Conexao(), EscritaDeLinha());
        // A product renamed while this batch went makes its variants sold
        // earlier stale: not known, they go in the next batch.
        EsquecerGradesMudadas(transacao);
        std::set<int32_t> gradesConhecidas = gradesEnviadas_;
        gradesConhecidas.insert(loteGrades.begin(), loteGrades.end());
        MarcarProdutos(transacao, loteProdutos, loteGrades, gradesConhecidas, lidos);
        transacao.Commit();
        gradesEnviadas_ = std::move(gradesConhecidas);
      } catch (const std::exception& e) {
        GravarLog(e.what());
      }
    } else if (resposta) {
      GravarLog(resposta->mensagem + " =>" + resposta->erro);
    }
    produtos = lerProdutos();
  }
  ContarSemParar([&](platform::CountersFile& c) {
    return c.GravarDataHora(platform::kSecaoProdutoSync, platform::kChaveLastSyncProdutos, DataReferencia());
  });
  GravarLog("#Setando o último sincronismo dos dados de produtos para:" + FormatoData(DataReferencia()) + "#");
  relatar(erro);
}

}  // namespace transmitter
