/*
 * Loads a company's receivables by filter, asks the slip service which slips it holds for them,
 * and marks the rows as not generated, out of step or synchronised. Generating, synchronising,
 * changing texts, sending and preparing a settlement then work on the ticked rows and report back
 * in text for the user. Rows, slips and flags belong to one load and are reset together. The
 * service takes no part in database transactions, so the steps that register or settle re-read the
 * stored receivable first.
 */
#include "packages/customerslips/dm_customerslips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "platform/core/ascii_text.h"
#include "platform/core/dialogs.h"
#include "platform/core/ini_file.h"
#include "platform/core/utf8_case.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/aguarde.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::customerslips {

namespace {

namespace db = platform::db;
using db::Value;

// Report lines for the user end with kCR; kCRLF sets larger parts apart, such as the errors that
// Sincronizar puts after its successes.
constexpr char kCR[] = "\r";
constexpr char kCRLF[] = "\r\n";
constexpr char kSecaoMensagens[] = "MENSAGENS";

// The text columns the constructor adds to the list. CalculaTextos fills them and MensagemDaLinha
// reads them by the same names, so a name changed here must change there too.
const char* const kCamposTexto[] = {"ASSUNTO",    "EMAIL_COPIA", "DEMOSTRATIVO1", "DEMOSTRATIVO2", "DEMOSTRATIVO3",
                                    "INSTRUCAO1", "INSTRUCAO2",  "INSTRUCAO3",    "INSTRUCAO4"};

// Lets callers take a number from a column without knowing how it is stored. Null and the
// remaining kinds give 0, so a missing amount and an amount of zero look the same to them.
double Numero(const Value& v) {
  switch (v.GetKind()) {
    case Value::Kind::kInteger:
      return static_cast<double>(v.AsInteger());
    case Value::Kind::kDecimal:
      return v.AsDecimal().ToDouble();
    case Value::Kind::kDouble:
      return v.AsDouble();
    case Value::Kind::kText:
      return TFuncoes::ConverteStrToFloat(v.AsText());
    default:
      return 0;
  }
}

// Integers pass straight through, so a large id does not lose digits in a double. Other kinds are
// rounded with halves away from zero (2.5 gives 3), and null gives 0.
int64_t Inteiro(const Value& v) {
  if (v.GetKind() == Value::Kind::kInteger) return v.AsInteger();
  return static_cast<int64_t>(std::llround(Numero(v)));
}

std::string TextoDe(const Value& v) { return db::FormatValue(v); }

// Day 0 stands for no date. DataTexto turns it into an empty text, so two missing dates compare as
// equal in CalculaEstados and MudancaDesdeALista.
platform::TDateTime DataDe(const Value& v) {
  if (v.GetKind() == Value::Kind::kTimestamp) return v.AsTimestamp().value;
  return 0;
}

std::string DataTexto(platform::TDateTime data) {
  return data == 0 ? std::string() : platform::FormatDateTime("dd/mm/yyyy", data);
}

// Amounts are compared through this text, to the cent: 100 and 100.001 both give "100.00" and
// count as equal, where comparing the doubles would report a change.
std::string DuasCasas(double valor) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", valor);
  return buffer;
}

// The UTF-8 character that starts at `i` (a stray byte stands alone).
std::string_view CaractereEm(std::string_view texto, size_t i) {
  // The first byte tells the length: 0xC3 starts a character of two bytes, 0xE2 one of three, 0xF0
  // one of four, and a continuation byte counts alone. The length is cut to what is left of the
  // text. `i` must lie inside the text; the result then has at least one byte, which is what moves
  // the callers' loops forward.
  const auto lead = static_cast<unsigned char>(texto[i]);
  size_t tamanho = 1;
  if (lead >= 0xF0 && lead < 0xF8) {
    tamanho = 4;
  } else if (lead >= 0xE0) {
    tamanho = lead < 0xF0 ? 3 : 1;
  } else if (lead >= 0xC0) {
    tamanho = 2;
  }
  return texto.substr(i, std::min(tamanho, texto.size() - i));
}

// Upper case after cleaning, so accented letters come out as plain capitals.
std::string MaiusculoLimpo(std::string_view texto) { return platform::ToUpper(TFuncoes::EliminaCaracteres(texto)); }

std::string Trim(std::string_view texto) { return std::string(platform::TrimSpace(texto)); }

// A receivable the shop cancelled or took back owes nothing: a slip the
// customer paid for it anyway is a payment to look at by hand (refund it or
// place it on another receivable), never a settlement of that receivable.
// Empty for a status that may be settled; else how it is said.
std::string SituacaoSemBaixa(std::string_view status) {
  // Expects the status trimmed and in capitals, as the callers pass it: a lower-case "c" would
  // read as one that may be settled.
  if (status == "C") return "cancelada";
  if (status == "D") return "devolvida";
  return {};
}

// `pago` tells whether the bank received money for the slip; it adds the request to sort that
// payment out by hand. The text has no line end, so callers append kCR.
std::string SemBaixa(const std::string& id, const std::string& situacao, bool pago) {
  return "Conta " + id + " está " + situacao + (pago ? ", mas o boleto dela foi pago no banco" : "") +
         ": não foi baixada" + (pago ? "; confira o pagamento do cliente e acerte-o à mão." : ".");
}

// The receivable list. Values that come from outside (company, status, ids,
// dates) go in as parameters.
std::string ConsultaContas(const FiltroContas& filtro, db::Params& params, int32_t empresa) {
  // Turns a null part into an empty text. In SQL one null operand makes the whole || result null,
  // so a missing complement alone would blank out the address.
  auto parte = [](const std::string& expr) { return "TRIM(COALESCE(" + expr + ", ''))"; };
  // The inner join on BOLETO limits the list to receivables that have a slip row, matched by id
  // and company; those on payment type, customer and user likewise drop a receivable that lacks
  // its match. Bank, account plan, cost centre, customer finance data and address are outer joins,
  // so their absence leaves null columns and keeps the row.
  std::string sql =
      "SELECT CR.CREC_ID, CR.CREC_EMPR_ID, CR.CREC_CLIE_ID, CR.CREC_CLIE_EMPR_ID,\n"
      " CR.CREC_GENE_EMPR_ID_TAB_MOV, CR.CREC_GENE_TGEN_ID_TAB_MOV, CR.CREC_GENE_ID_TAB_MOV,\n"
      " CR.CREC_CAMPO1_TAB_MOV, CR.CREC_CAMPO2_TAB_MOV, CR.CREC_CAMPO3_TAB_MOV,\n"
      " CR.CREC_DTA_EMISSAO, CR.CREC_DTA_VCTO, CR.CREC_DTA_PGTO, CR.CREC_VALOR, CR.CREC_VALOR_JUROS,\n"
      " CR.CREC_VALOR_MORA, CR.CREC_VALOR_PAGO, CR.CREC_STATUS,\n"
      " CR.CREC_GENE_EMPR_ID_TIPO_PGTO, CR.CREC_GENE_TGEN_ID_TIPO_PGTO, CR.CREC_GENE_ID_TIPO_PGTO,\n"
      " CR.CREC_GENE_EMPR_ID_BCO, CR.CREC_GENE_TGEN_ID_BCO, CR.CREC_GENE_ID_BCO, CR.CREC_AGENCIA,\n"
      " CR.CREC_NR_DOC, CR.CREC_NOME_PROP_DOC, CR.CREC_OBS, CR.CREC_DESCRICAO, CR.CREC_NUMERO,\n"
      " CR.CREC_PLCT_ID, CR.CREC_PLCT_EMPR_ID, CR.CREC_PLCT_CECU_ID, CR.CREC_PLCT_CECU_EMPR_ID,\n"
      " CR.CREC_CANC_MOTIVO, CR.CREC_DTA_CADASTRO, CR.CREC_USER_ID,\n"
      " TP.GENE_DESCR TIPOPAGAMENTO, CL.CLIE_RAZAO_SOCIAL NOMELCLIENTE, CL.CLIE_CNPJ,\n"
      " US.USER_LOGIN NOMEUSUARIO, BC.GENE_DESCR NOME_BANCO, BC.GENE_PAR1 COD_BANCO,\n"
      " BCO.GENE_DESCR BANCO, BCO.GENE_PAR1 CODIGO_BANCO, PL.PLCT_CODIGO, PL.PLCT_DESCRICAO PLANOCONTA,\n"
      " CC.CECU_DESCRICAO, CC.CECU_NR_AGENCIA, CC.CECU_NR_CONTA,\n"
      // A customer without such an address gets null address columns.
      " CASE WHEN EN.CLEN_ID IS NULL THEN NULL ELSE " +
      parte("EN.CLEN_ENDERECO") + " || ' ' || " + parte("CAST(EN.CLEN_NUMERO AS VARCHAR(20))") + " || ' ' || " +
      parte("EN.CLEN_COMPLEMENTO") + " || ' ' || " + parte("EN.CLEN_BAIRRO") +
      " END ENDERECO,\n CASE WHEN EN.CLEN_ID IS NULL THEN NULL ELSE " + parte("CI.GENE_DESCR") + " || ' ' || " +
      parte("ES.GENE_DESCR") + " || '-' || " + parte("ES.GENE_PAR1") + " || ' ' || " + parte("EN.CLEN_CEP") +
      " END CIDADE_UF_CEP,\n CASE WHEN EN.CLEN_ID IS NULL THEN NULL ELSE " + parte("CI.GENE_DESCR") +
      " END CIDADE,\n CASE WHEN EN.CLEN_ID IS NULL THEN NULL ELSE " + parte("ES.GENE_PAR1") +
      " END UF,\n CASE WHEN EN.CLEN_ID IS NULL THEN NULL ELSE " + parte("EN.CLEN_CEP") + " END CEP,\n"
      " CL.CLIE_EMAIL, BO.BOLT_NOSSO_NUMERO, BO.BOLT_MENSAGEM, BO.BOLT_JUROSDIA, BO.BOLT_MULTA, BO.BOLT_URL,\n"
      " BO.BOLT_REGISTRADO, BO.BOLT_IID, BO.BOLT_ASSUNTO, BO.BOLT_EMAIL_COPIA, BO.BOLT_DEMOSTRATIVO2,\n"
      " BO.BOLT_DEMOSTRATIVO3, CF.CLIF_DESC_BOLETO\n"
      "FROM  CONTAS_RECEBER CR\n"
      "INNER JOIN BOLETO BO ON BO.BOLT_CREC_ID = CR.CREC_ID AND BO.BOLT_CREC_EMPR_ID = CR.CREC_EMPR_ID\n"
      "INNER JOIN GENERICA TP ON TP.GENE_EMPR_ID = CR.CREC_GENE_EMPR_ID_TIPO_PGTO"
      " AND TP.GENE_TGEN_ID = CR.CREC_GENE_TGEN_ID_TIPO_PGTO AND TP.GENE_ID = CR.CREC_GENE_ID_TIPO_PGTO\n"
      "INNER JOIN CLIENTES CL ON CL.CLIE_ID = CR.CREC_CLIE_ID AND CL.CLIE_EMPR_ID = CR.CREC_CLIE_EMPR_ID\n"
      "LEFT JOIN CLIENTE_FINANC CF ON CF.CLIF_CLIE_ID = CR.CREC_CLIE_ID AND CF.CLIF_CLIE_EMPR_ID = CR.CREC_CLIE_EMPR_ID"
      " AND CF.CLIF_EMPR_ID = CR.CREC_EMPR_ID\n"
      "INNER JOIN USUARIO US ON US.USER_ID = CR.CREC_USER_ID\n"
      "LEFT OUTER JOIN GENERICA BC ON BC.GENE_EMPR_ID = CR.CREC_GENE_EMPR_ID_BCO"
      " AND BC.GENE_TGEN_ID = CR.CREC_GENE_TGEN_ID_BCO AND BC.GENE_ID = CR.CREC_GENE_ID_BCO\n"
      "LEFT OUTER JOIN PLANO_CONTAS PL ON PL.PLCT_ID = CR.CREC_PLCT_ID AND PL.PLCT_EMPR_ID = CR.CREC_PLCT_EMPR_ID"
      " AND PL.PLCT_CECU_ID = CR.CREC_PLCT_CECU_ID AND PL.PLCT_CECU_EMPR_ID = CR.CREC_PLCT_CECU_EMPR_ID\n"
      "LEFT OUTER JOIN CENTRO_CUSTO CC ON CC.CECU_ID = PL.PLCT_CECU_ID AND CC.CECU_EMPR_ID = PL.PLCT_CECU_EMPR_ID\n"
      "LEFT OUTER JOIN GENERICA BCO ON BCO.GENE_EMPR_ID = CC.CECU_GENE_EMPR_ID_BCO"
      " AND BCO.GENE_TGEN_ID = CC.CECU_GENE_TGEN_ID_BCO AND BCO.GENE_ID = CC.CECU_GENE_ID_BCO\n"
      // The customer's first delivery or main address (lowest id), its city
      // and the city's state: one look-up per row for all five columns.
      "LEFT OUTER JOIN CLIENTE_END EN ON EN.CLEN_CLIE_EMPR_ID = CR.CREC_CLIE_EMPR_ID AND EN.CLEN_ID ="
      " (SELECT FIRST 1 E.CLEN_ID FROM CLIENTE_END E WHERE E.CLEN_CLIE_ID = CR.CREC_CLIE_ID"
      " AND E.CLEN_CLIE_EMPR_ID = CR.CREC_CLIE_EMPR_ID AND E.CLEN_GENE_ID_TP_END IN (1, 2) ORDER BY E.CLEN_ID)\n"
      "LEFT OUTER JOIN GENERICA CI ON CI.GENE_EMPR_ID = EN.CLEN_GENE_EMPR_ID_CIDADE"
      " AND CI.GENE_TGEN_ID = EN.CLEN_GENE_TGEN_ID_CIDADE AND CI.GENE_ID = EN.CLEN_GENE_ID_CIDADE\n"
      "LEFT OUTER JOIN GENERICA ES ON ES.GENE_EMPR_ID = CI.GENE_GENE_EMPR_ID_PROP"
      " AND ES.GENE_TGEN_ID = CI.GENE_GENE_TGEN_ID_PROP AND ES.GENE_ID = CI.GENE_GENE_ID_PROP\n"
      "WHERE CR.CREC_EMPR_ID = :EMPR_ID\n"
      "AND CR.CREC_GENE_ID_TIPO_PGTO = 6\n";
  // Each optional condition below adds its SQL and its parameter in the same block, so a
  // placeholder does not end up without a value, nor a value without its placeholder.
  params.emplace_back("EMPR_ID", empresa);
  // The situation is one letter; anything after it is not part of the filter.
  const std::string situacao = platform::ToUpper(filtro.situacao.substr(0, 1));
  // An empty filter and "T" add no condition, so "Todas" lists every situation, while "Aberta" is
  // cut to "A" and filters on it.
  if (!situacao.empty() && situacao != "T") {
    sql += "AND CR.CREC_STATUS = :STATUS\n";
    params.emplace_back("STATUS", situacao);
  }
  // For customer, cost centre and plan, zero or less means that the filter is not set.
  if (filtro.cliente > 0) {
    sql += "AND CR.CREC_CLIE_ID = :CLIE_ID\n";
    params.emplace_back("CLIE_ID", filtro.cliente);
  }
  if (filtro.centroCusto > 0) {
    sql += "AND CR.CREC_PLCT_CECU_ID = :CECU_ID\n";
    params.emplace_back("CECU_ID", filtro.centroCusto);
  }
  if (filtro.plano > 0) {
    sql += "AND CR.CREC_PLCT_ID = :PLCT_ID\n";
    params.emplace_back("PLCT_ID", filtro.plano);
  }
  // A range counts only when both ends are given; one end alone filters nothing. The ends are
  // widened to whole days: 05/03/2025 to 05/03/2025 runs from 00:00:00 to 23:59:59, as 86399/86400
  // is a day less one second. `nome` keeps the parameters of the three ranges apart, as in PGTO_DE
  // and VCTO_DE.
  auto faixa = [&](const char* coluna, const char* nome, platform::TDateTime de, platform::TDateTime ate) {
    if (de <= 0 || ate <= 0) return;
    const std::string inicio = std::string(nome) + "_DE", fim = std::string(nome) + "_ATE";
    sql += std::string("AND ") + coluna + " >= :" + inicio + "\nAND " + coluna + " <= :" + fim + "\n";
    params.emplace_back(inicio, db::Timestamp{std::floor(de)});
    params.emplace_back(fim, db::Timestamp{std::floor(ate) + (86399.0 / 86400.0)});
  };
  faixa("CR.CREC_DTA_PGTO", "PGTO", filtro.recebidoDe, filtro.recebidoAte);
  faixa("CR.CREC_DTA_VCTO", "VCTO", filtro.vencimentoDe, filtro.vencimentoAte);
  faixa("CR.CREC_DTA_EMISSAO", "EMISSAO", filtro.emissaoDe, filtro.emissaoAte);
  sql += "\nORDER BY CR.CREC_DTA_VCTO, CR.CREC_STATUS\n";
  return sql;
}

}  // namespace

TdmCustomerslips::TdmCustomerslips(TFuncoes& funcLocal, std::filesystem::path pastaIni,
                                   shared::rest::RestTlsSettings tls, std::function<void(const std::string&)> log)
    : funcLocal_(&funcLocal),
      pastaIni_(std::move(pastaIni)),
      boletos_(std::move(tls), {}, std::move(log)),
      cdsContasReceber_("CONTAS_RECEBER", {"CREC_ID", "CREC_EMPR_ID"}) {
  // These columns are not in the query: they live in memory and DerivaEstados fills them after a
  // load. The row methods look them up by name, so they have to be added before the first list is
  // opened.
  const db::ColumnType inteiro{Value::Kind::kInteger};
  const db::ColumnType texto{Value::Kind::kText};
  cdsContasReceber_.AddCalculatedField("SELECIONADA", inteiro);
  cdsContasReceber_.AddCalculatedField("SINCRONIZADO", inteiro);
  cdsContasReceber_.AddCalculatedField("PAGO", inteiro);
  cdsContasReceber_.AddCalculatedField("MENSAGEM_PROPRIA", inteiro);
  for (const char* campo : kCamposTexto) cdsContasReceber_.AddCalculatedField(campo, texto);
  // The lookups read under the captions of the filter they fill.
  cdsClientes_.SetFieldDisplays({{"CLIE_ID", "Código"},
                                 {"CLIE_RAZAO_SOCIAL", "Cliente"},
                                 {"CLIE_NOME_FANTASIA", "Nome Fantasia"},
                                 {"CLIE_CNPJ", "CNPJ/CPF", "", "CNPJ/CPF"}});
  cdsPesqCentroCusto_.SetFieldDisplays({{"CECU_ID", "Código"},
                                        {"CECU_DESCRICAO", "Centro de Custo"},
                                        {"BANCO", "Banco"},
                                        {"CECU_NR_AGENCIA", "Agência"},
                                        {"CECU_NR_CONTA", "Conta"}});
  cdsPesqPlano_.SetFieldDisplays({{"PLCT_ID", "Código"}, {"PLCT_CODIGO", "Conta"}, {"PLCT_DESCRICAO", "Plano de Contas"}});
  PrepareConfig();
}

// Reads varejon.ini again at each call and replaces the client's whole configuration. Missing
// entries give empty texts, and with an empty Url the client answers its calls with a failure. The
// client keeps its own copy, so changing the returned value has no effect on it.
TBoletosConfig TdmCustomerslips::PrepareConfig() {
  const platform::IniFile ini = platform::IniFile::Load(pastaIni_ / "varejon.ini");
  TBoletosConfig config;
  config.tipo = 1;
  config.auth = ini.ReadString("VarejonBoletos", "Auth", "");
  config.url = ini.ReadString("VarejonBoletos", "Url", "");
  config.empresa = Empresa();
  boletos_.SetConfig(config);
  return config;
}

// A missing connection is a mistake in the order of calls, so it ends in a logic_error here and
// not in a null pointer being followed.
db::Connection& TdmCustomerslips::Conexao() const {
  if (funcLocal_->Conexao() == nullptr) throw std::logic_error("TdmCustomerslips sem conexão");
  return *funcLocal_->Conexao();
}

// ---- The receivable list -------------------------------------------------------------

void TdmCustomerslips::FechaLista() {
  // The views are warned before rows disappear and told again once list, slips and flags agree.
  // Rows are removed from the last one back, so the numbers of those still there do not shift.
  if (AntesDeRecarregar) AntesDeRecarregar();
  cdsContasReceber_.CancelUpdates();
  while (cdsContasReceber_.RowCount() > 0) cdsContasReceber_.Delete(cdsContasReceber_.RowCount() - 1);
  cdsContasReceber_.MergeChangeLog();
  listaAberta_ = false;
  // boletoPorConta_ holds positions in cdsBoleto_, so the two are cleared together; an index that
  // outlived its slips would point past the end of the vector.
  cdsBoleto_.clear();
  boletoPorConta_.clear();
  boletosAbertos_ = false;
  if (DepoisDeRecarregar) DepoisDeRecarregar();
}

namespace {

// The views are told however a load ends; a failure of theirs must not
// replace the load's own error while it unwinds.
struct AvisaDepois {
  // Held by reference, so the handler that runs is the one set when the load ends. An unset
  // handler is skipped.
  std::function<void()>& fn;
  ~AvisaDepois() {
    try {
      if (fn) fn();
    } catch (...) {
    }
  }
};

}  // namespace

// Runs the filter's query in its own transaction, then derives slips, states and texts for the
// rows it brought. The flags and slips of the former list are dropped before the query: if it
// throws, listaAberta_ stays false and no old slip is matched with a row.
void TdmCustomerslips::OpenCdsContasReceber(const FiltroContas& filtro) {
  shared::Aguarde aguarde(*funcLocal_);
  if (AntesDeRecarregar) AntesDeRecarregar();
  // Declared after `aguarde`, so it is destroyed first: the views are told while `aguarde` still
  // exists, whether the load ends well or by an exception.
  AvisaDepois depois{DepoisDeRecarregar};

  listaAberta_ = false;
  cdsBoleto_.clear();
  boletoPorConta_.clear();
  boletosAbertos_ = false;
  db::Params params;
  const std::string sql = ConsultaContas(filtro, params, Empresa());
  funcLocal_->EmTransacao([&](db::Transaction& t) { cdsContasReceber_.Open(t, sql, params); });
  DerivaEstados();
}

// Does the second half of a load for rows that are already in cdsContasReceber_, without running
// the query. The service is asked again and the ticks are lost, because DerivaEstados sets
// SELECIONADA back to 0.
void TdmCustomerslips::ListaRelida() {
  shared::Aguarde aguarde(*funcLocal_);
  if (AntesDeRecarregar) AntesDeRecarregar();
  AvisaDepois depois{DepoisDeRecarregar};
  DerivaEstados();
}

// The order matters. Rows first get neutral values, AbreBoletos brings the slips, CalculaEstados
// compares the two, and CalculaTextos chooses its source by the SINCRONIZADO just set. The neutral
// values are more than a default: CalculaEstados leaves the rows alone when there are no slips,
// and they then keep what was set here.
void TdmCustomerslips::DerivaEstados() {
  listaAberta_ = false;
  cdsBoleto_.clear();
  boletoPorConta_.clear();
  boletosAbertos_ = false;
  if (!cdsContasReceber_.IsOpen()) return;
  // Set before the service is asked. If the service fails, the list stays open with
  // boletosAbertos_ false, which is the pair that SituacaoDosBoletosConhecida reports as unknown.
  listaAberta_ = true;
  dataServidor_ = std::floor(shared::TFuncoes::DataServidor(Conexao(), false));
  for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
    cdsContasReceber_.Set(i, "SELECIONADA", 0);
    cdsContasReceber_.Set(i, "SINCRONIZADO", kNaoGerado);
    cdsContasReceber_.Set(i, "PAGO", 0);
    cdsContasReceber_.Post(i);
  }
  AbreBoletos();
  CalculaEstados();
  CalculaTextos();
}

// Fetches the slips of all listed receivables in one call, with ids joined as "7,8,9"; an empty
// list makes no call. A refusal raises nothing here: boletosAbertos_ stays false, and the
// operations that must not mistake an unknown slip for a missing one check that later.
void TdmCustomerslips::AbreBoletos() {
  std::string ids;
  for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
    if (!ids.empty()) ids += ",";
    ids += std::to_string(CrecId(i));
  }
  if (ids.empty()) return;
  TBoletosResp resposta = boletos_.ListarBoletos("", "", ids, "", "");
  if (!resposta.sucesso) return;
  boletosAbertos_ = true;
  // The discount percentage of each customer is taken from the first listed
  // receivable of that customer.
  std::map<int64_t, double> percentualPorCliente;
  for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
    const int64_t cliente = Inteiro(cdsContasReceber_.Get(i, "CREC_CLIE_ID"));
    percentualPorCliente.emplace(cliente, Numero(cdsContasReceber_.Get(i, "CLIF_DESC_BOLETO")));
  }
  cdsBoleto_.reserve(resposta.boletos.size());
  for (TBoleto& boleto : resposta.boletos) {
    BoletoListado listado;
    // A due date that cannot be read becomes 0, shown as an empty text. It then differs from a
    // receivable that has a due date, and the row reads as not synchronised.
    listado.dataVenc = platform::ParseDateTime(boleto.DataVencimento).value_or(0);
    auto achado = percentualPorCliente.find(boleto.ClieId);
    if (achado != percentualPorCliente.end()) {
      // The percentage is made whole before use: 4.6 counts as 5, 2.5 as 2, and 0.4 as 0, which
      // gives no discount. At 5 percent a slip of 250.00 gets a discount of 12.50.
      const double inteiro = std::nearbyint(achado->second);  // halves to even
      if (inteiro > 0) listado.valorDesconto = RoundABNT(inteiro / 100.0 * boleto.ValorCobrado, 2);
    }
    listado.boleto = std::move(boleto);
    // The size before the push_back is the position this slip is about to take. When a reply
    // carries two slips for one receivable, emplace keeps the first as the one BoletoDaConta
    // finds.
    boletoPorConta_.emplace(listado.boleto.CrecId, cdsBoleto_.size());
    cdsBoleto_.push_back(std::move(listado));
  }
}

// False only when rows are listed and the service did not give their slips; a closed or empty list
// leaves nothing to ask. The bulk operations stop on false, because in SINCRONIZADO an unknown
// slip looks just like one that was never generated.
bool TdmCustomerslips::SituacaoDosBoletosConhecida() const {
  return !listaAberta_ || cdsContasReceber_.RowCount() == 0 || boletosAbertos_;
}

// Null means either that the service has no slip for the receivable or that its slips are not
// known. The pointer leads into cdsBoleto_, so it must not be kept beyond the next load or
// FechaLista.
const BoletoListado* TdmCustomerslips::BoletoDaConta(int64_t crecId) const {
  if (!boletosAbertos_) return nullptr;
  auto achado = boletoPorConta_.find(crecId);
  return achado == boletoPorConta_.end() ? nullptr : &cdsBoleto_[achado->second];
}

void TdmCustomerslips::CalculaEstados() {
  // With no slips at all the rows keep the kNaoGerado and PAGO 0 that DerivaEstados gave them.
  if (cdsContasReceber_.RowCount() == 0 || cdsBoleto_.empty()) return;
  for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
    const BoletoListado* listado = BoletoDaConta(CrecId(i));
    int estado = kNaoGerado;
    bool pago = false;
    if (listado != nullptr) {
      const TBoleto& b = listado->boleto;
      const std::string status = platform::ToUpper(Trim(Texto(i, "CREC_STATUS")));
      const std::string statusBoleto = platform::ToUpper(Trim(b.Pago));
      // Received on both sides ends the matter, so a differing amount or text does not bring the
      // row back as out of step. PAGO stays 0 here; a 1 therefore means paid at the bank while the
      // receivable is not yet received.
      if (status == "F" && statusBoleto == "F") {
        estado = kSincronizado;
      } else {
        // A paid slip on an open receivable already fails the first test, "A" against "F", and
        // becomes kNaoSincronizado with PAGO 1, the pair that AplicarDescontoPorPontualidade looks
        // for. Dates are compared by day and amounts to the cent, but BOLT_JUROSDIA exactly, so
        // that value has to travel to the service and back unrounded.
        const bool igual =
            status == statusBoleto &&
            DataTexto(DataDe(cdsContasReceber_.Get(i, "CREC_DTA_VCTO"))) == DataTexto(listado->dataVenc) &&
            // The slip carries the description in capitals without accents.
            Trim(MaiusculoLimpo(Texto(i, "CREC_DESCRICAO"))) == Trim(MaiusculoLimpo(b.Demostrativo1)) &&
            Inteiro(cdsContasReceber_.Get(i, "CREC_CLIE_ID")) == b.ClieId &&
            Texto(i, "BOLT_NOSSO_NUMERO") == b.NossoNumero &&
            Numero(cdsContasReceber_.Get(i, "BOLT_JUROSDIA")) == b.JurosReal &&
            Texto(i, "BOLT_IID") == b.Iid &&
            DuasCasas(Numero(cdsContasReceber_.Get(i, "CREC_VALOR"))) == DuasCasas(b.ValorCobrado);
        estado = igual ? kSincronizado : kNaoSincronizado;
        pago = statusBoleto == "F";
      }
    }
    cdsContasReceber_.Set(i, "SINCRONIZADO", estado);
    cdsContasReceber_.Set(i, "PAGO", pago ? 1 : 0);
    cdsContasReceber_.Post(i);
  }
}

// Fills the text columns of each row from one of three sources: the texts stored for a receivable
// without a slip, the company's defaults when none are stored, or the slip as the service returned
// it. The defaults are loaded afresh first, which replaces whatever cdsMensagens_ held.
void TdmCustomerslips::CalculaTextos() {
  RetornaMensagensIni();
  const MensagensBoleto& padrao = *cdsMensagens_;
  for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
    const BoletoListado* listado = Sincronizado(i) != kNaoGerado ? BoletoDaConta(CrecId(i)) : nullptr;
    cdsContasReceber_.Set(i, "MENSAGEM_PROPRIA", 0);
    if (listado == nullptr && TemMensagemGravada(i)) {
      // The texts typed for this receivable before its slip exists, as
      // "&Mensagens" stored them.
      cdsContasReceber_.Set(i, "MENSAGEM_PROPRIA", 1);
      SetTextoLinha(i, "ASSUNTO", Texto(i, "BOLT_ASSUNTO"));
      SetTextoLinha(i, "EMAIL_COPIA", Texto(i, "BOLT_EMAIL_COPIA"));
      // The first line is not stored per receivable, so the default stands here. The slip itself
      // gets CREC_DESCRICAO in this place, through PrepararBoleto.
      SetTextoLinha(i, "DEMOSTRATIVO1", MaiusculoLimpo(padrao.Demostrativo1));
      SetTextoLinha(i, "DEMOSTRATIVO2", Texto(i, "BOLT_DEMOSTRATIVO2"));
      SetTextoLinha(i, "DEMOSTRATIVO3", Texto(i, "BOLT_DEMOSTRATIVO3"));
      const std::vector<std::string> instrucoes = LinhasInstrucao(GetMsgMacroSub(i, Texto(i, "BOLT_MENSAGEM")));
      // Indexes 0 to 3 need no check, as LinhasInstrucao returns exactly four lines.
      for (size_t n = 0; n < 4; ++n) SetTextoLinha(i, "INSTRUCAO" + std::to_string(n + 1), MaiusculoLimpo(instrucoes[n]));
      continue;
    }
    if (listado == nullptr) {
      // A row without a slip shows the defaults and no instructions of its
      // own: never another receivable's.
      SetTextoLinha(i, "ASSUNTO", padrao.Assunto);
      SetTextoLinha(i, "EMAIL_COPIA", padrao.Email_Copia);
      SetTextoLinha(i, "DEMOSTRATIVO1", padrao.Demostrativo1);
      SetTextoLinha(i, "DEMOSTRATIVO2", padrao.Demostrativo2);
      SetTextoLinha(i, "DEMOSTRATIVO3", padrao.Demostrativo3);
      for (const char* campo : {"INSTRUCAO1", "INSTRUCAO2", "INSTRUCAO3", "INSTRUCAO4"}) SetTextoLinha(i, campo, "");
      continue;
    }
    const TBoleto& b = listado->boleto;
    SetTextoLinha(i, "ASSUNTO", b.Assunto);
    SetTextoLinha(i, "EMAIL_COPIA", b.Email_Copia);
    SetTextoLinha(i, "DEMOSTRATIVO1", b.Demostrativo1);
    SetTextoLinha(i, "DEMOSTRATIVO2", b.Demostrativo2);
    SetTextoLinha(i, "DEMOSTRATIVO3", b.Demostrativo3);
    SetTextoLinha(i, "INSTRUCAO1", b.Instrucao1);
    SetTextoLinha(i, "INSTRUCAO2", b.Instrucao2);
    SetTextoLinha(i, "INSTRUCAO3", b.Instrucao3);
    SetTextoLinha(i, "INSTRUCAO4", b.Instrucao4);
  }
}

// ---- Row fields ------------------------------------------------------------------------

bool TdmCustomerslips::Selecionada(size_t linha) const {
  return Inteiro(cdsContasReceber_.Get(linha, "SELECIONADA")) != 0;
}

void TdmCustomerslips::SetSelecionada(size_t linha, bool marcada) {
  cdsContasReceber_.Set(linha, "SELECIONADA", marcada ? 1 : 0);
  cdsContasReceber_.Post(linha);
}

int TdmCustomerslips::Sincronizado(size_t linha) const {
  return static_cast<int>(Inteiro(cdsContasReceber_.Get(linha, "SINCRONIZADO")));
}

bool TdmCustomerslips::Pago(size_t linha) const { return Inteiro(cdsContasReceber_.Get(linha, "PAGO")) != 0; }

int64_t TdmCustomerslips::CrecId(size_t linha) const { return Inteiro(cdsContasReceber_.Get(linha, "CREC_ID")); }

std::string TdmCustomerslips::Texto(size_t linha, std::string_view campo) const {
  return TextoDe(cdsContasReceber_.Get(linha, campo));
}

// One filled column out of the four is enough. The test is for null and not for emptiness, so a
// column that holds an empty text still counts as stored and keeps the defaults out.
bool TdmCustomerslips::TemMensagemGravada(size_t linha) const {
  for (const char* coluna : {"BOLT_ASSUNTO", "BOLT_EMAIL_COPIA", "BOLT_DEMOSTRATIVO2", "BOLT_DEMOSTRATIVO3"}) {
    if (!cdsContasReceber_.Get(linha, coluna).IsNull()) return true;
  }
  return false;
}

bool TdmCustomerslips::MensagemPropria(size_t linha) const {
  return Inteiro(cdsContasReceber_.Get(linha, "MENSAGEM_PROPRIA")) != 0;
}

// Stores the texts in the receivable's BOLETO row, in a transaction of its own. The first
// statement line and the instructions are not written, since they come from other columns. No row
// updated means the slip row is gone; the throw makes AtualizaMensagens report that receivable as
// failed.
void TdmCustomerslips::GravaMensagemSemBoleto(size_t linha, const MensagensBoleto& textos) {
  int64_t gravadas = 0;
  funcLocal_->EmTransacao([&](db::Transaction& t) {
    gravadas = t.Execute(
        "UPDATE BOLETO SET BOLT_ASSUNTO = :ASSUNTO, BOLT_EMAIL_COPIA = :EMAIL_COPIA,"
        " BOLT_DEMOSTRATIVO2 = :DEMOSTRATIVO2, BOLT_DEMOSTRATIVO3 = :DEMOSTRATIVO3"
        " WHERE BOLT_CREC_ID = :CREC_ID AND BOLT_CREC_EMPR_ID = :EMPR_ID",
        {{"ASSUNTO", textos.Assunto},
         {"EMAIL_COPIA", textos.Email_Copia},
         {"DEMOSTRATIVO2", textos.Demostrativo2},
         {"DEMOSTRATIVO3", textos.Demostrativo3},
         {"CREC_ID", CrecId(linha)},
         {"EMPR_ID", Inteiro(cdsContasReceber_.Get(linha, "CREC_EMPR_ID"))}});
  });
  if (gravadas == 0) throw std::runtime_error("a conta não tem mais o registro de boleto no banco de dados");
}

void TdmCustomerslips::SetTextoLinha(size_t linha, std::string_view campo, std::string valor) {
  cdsContasReceber_.Set(linha, campo, std::move(valor));
  cdsContasReceber_.Post(linha);
}

// Whether the bank was paid is asked only for a row out of step, as CalculaEstados sets PAGO to 1
// in that state alone.
std::string TdmCustomerslips::EstadoBoleto(size_t linha) const {
  switch (Sincronizado(linha)) {
    case kNaoSincronizado:
      return Pago(linha) ? "Não Sincronizado (Recebido)" : "Não Sincronizado (Aberto)";
    case kSincronizado:
      return "Sincronizado";
    default:
      return "Não Gerado";
  }
}

// Ids come in list order, not in the order of ticking. A closed list gives none, which callers
// treat as nothing selected.
std::vector<std::string> TdmCustomerslips::GetIDSelecionado() const {
  std::vector<std::string> ids;
  if (!listaAberta_) return ids;
  for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
    if (Selecionada(i)) ids.push_back(std::to_string(CrecId(i)));
  }
  return ids;
}

// Finds the row again by id, since row numbers hold only for the current load. A closed list or an
// id that is not listed gives no row.
std::optional<size_t> TdmCustomerslips::LinhaDaConta(int64_t crecId) const {
  if (!listaAberta_) return std::nullopt;
  for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
    if (CrecId(i) == crecId) return i;
  }
  return std::nullopt;
}

// ---- Lookups ------------------------------------------------------------------------------

void TdmCustomerslips::AbreClientes() {
  funcLocal_->EmTransacao([&](db::Transaction& t) {
    cdsClientes_.Open(t,
                      "SELECT CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_NOME_FANTASIA, CLIE_CNPJ FROM CLIENTES"
                      " WHERE CLIE_EMPR_ID = :PCLIE_EMPR_ID ORDER BY CLIE_RAZAO_SOCIAL",
                      {{"PCLIE_EMPR_ID", Empresa()}});
  });
}

// The bank is an outer join, so an active cost centre without one is still offered, with its bank
// columns null.
void TdmCustomerslips::AbrePesqCentroCusto() {
  funcLocal_->EmTransacao([&](db::Transaction& t) {
    cdsPesqCentroCusto_.Open(
        t,
        "SELECT CC.CECU_ID, CC.CECU_EMPR_ID, CC.CECU_DESCRICAO, CC.CECU_NR_AGENCIA, CC.CECU_NR_CONTA,"
        " BC.GENE_DESCR BANCO, BC.GENE_PAR1 COD_BANCO,"
        " CASE WHEN CC.CECU_SALDO_NEGATIVO = 1 THEN 'Sim' ELSE 'Não' END SALDO"
        " FROM CENTRO_CUSTO CC LEFT OUTER JOIN GENERICA BC ON BC.GENE_EMPR_ID = CC.CECU_GENE_EMPR_ID_BCO"
        " AND BC.GENE_TGEN_ID = CC.CECU_GENE_TGEN_ID_BCO AND BC.GENE_ID = CC.CECU_GENE_ID_BCO"
        " WHERE CC.CECU_EMPR_ID = :EMPR_ID AND CC.CECU_ATIVO = 1 ORDER BY CC.CECU_DESCRICAO",
        {{"EMPR_ID", Empresa()}});
  });
}

// Offers the accounts of one cost centre whose code contains a dot, so "1.01" is listed and "1" is
// not. std::stoi stops at the first character that is not a digit, so "12 - Loja" gives centre 12;
// a blank text, one without a leading number, or a number too large gives centre 0.
void TdmCustomerslips::OpenClientDataSet(std::string_view centroCusto) {
  int32_t centro = 0;
  try {
    centro = std::stoi(std::string(centroCusto));
  } catch (const std::exception&) {
    centro = 0;
  }
  funcLocal_->EmTransacao([&](db::Transaction& t) {
    cdsPesqPlano_.Open(t,
                       "SELECT PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, PLCT_DESCRICAO"
                       " FROM PLANO_CONTAS WHERE PLCT_EMPR_ID = :EMPR_ID AND PLCT_CECU_ID = :CECU_ID"
                       " AND PLCT_CECU_EMPR_ID = :EMPR_ID AND PLCT_FLG_ATIVA = 1 AND PLCT_FLG_SISTEMA = 0"
                       " AND PLCT_TIPO = 'C' AND PLCT_CODIGO LIKE '%.%' ORDER BY PLCT_CODIGO",
                       {{"EMPR_ID", Empresa()}, {"CECU_ID", centro}});
  });
}

// ---- Small operations ------------------------------------------------------------------

std::string TdmCustomerslips::MontaNossoNumero(std::string_view prefixo, std::string_view numero) {
  // Pads the number with zeros to ten characters and puts the prefix in front: "9" and "123" give
  // "90000000123". A number already longer than ten is kept whole, so no digit is lost.
  std::string resultado(prefixo);
  if (numero.size() < 10) resultado.append(10 - numero.size(), '0');
  resultado += numero;
  return resultado;
}

// Picks day, month and the last two digits of the year by position from a yyyy-mm-dd text:
// "2025-03-05" gives "05/03/25". A part beyond the end of the text stays empty, so an empty text
// gives "//".
std::string TdmCustomerslips::DateMySqlToLocal(std::string_view texto) {
  auto parte = [&](size_t inicio, size_t tamanho) {
    return inicio < texto.size() ? std::string(texto.substr(inicio, tamanho)) : std::string();
  };
  return parte(8, 2) + "/" + parte(5, 2) + "/" + parte(2, 2);
}

// Points go out before the comma becomes a point, so "1.234,56" ends as "1234.56". This relies on
// FormatValue writing the decimals after a comma; CriarMovimentoDesconto stores the result as the
// before and after texts of its history row.
std::string TdmCustomerslips::FormatFloatSQL(double valor) {
  std::string texto = db::FormatValue(Value(valor));
  std::string resultado;
  for (char c : texto) {
    if (c == '.') continue;
    resultado += c == ',' ? '.' : c;
  }
  return resultado;
}

// Both sides are compared in upper case, so asking for "a" removes "A" as well. With ".-/" the
// text "12345-678" becomes "12345678".
std::string TdmCustomerslips::RetirarCaracteres(std::string_view caracteres, std::string_view texto) {
  // Characters, not bytes: an accented letter is two bytes, and removing one
  // of them would break the letter (or another one sharing its first byte).
  std::vector<std::string> retirar;
  for (size_t i = 0; i < caracteres.size();) {
    const std::string_view c = CaractereEm(caracteres, i);
    retirar.push_back(platform::ToUpperUtf8(c));
    i += c.size();
  }
  std::string resultado;
  for (size_t i = 0; i < texto.size();) {
    const std::string_view c = CaractereEm(texto, i);
    if (std::find(retirar.begin(), retirar.end(), platform::ToUpperUtf8(c)) == retirar.end()) resultado += c;
    i += c.size();
  }
  return resultado;
}

double TdmCustomerslips::RoundABNT(double valor, int casas) {
  const double escala = std::pow(10.0, casas);
  const double escalado = valor * escala;
  const double base = std::floor(escalado);
  const double fracao = escalado - base;
  double inteiro;
  // A half, up to the noise of the binary fraction, goes to the even neighbour.
  if (std::fabs(fracao - 0.5) < 1e-9) {
    inteiro = std::fmod(base, 2.0) == 0 ? base : base + 1;
  } else {
    inteiro = std::round(escalado);
  }
  return inteiro / escala;
}

// Splits at CR, LF or CRLF, the pair being one break, and returns exactly four lines. "A\r\nB"
// gives A, B and two empty lines; an empty line in the middle keeps its place, and a fifth line or
// later is dropped.
std::vector<std::string> TdmCustomerslips::LinhasInstrucao(std::string_view mensagem) {
  std::vector<std::string> linhas;
  std::string atual;
  bool algo = false;
  for (size_t i = 0; i < mensagem.size(); ++i) {
    const char c = mensagem[i];
    if (c == '\r' || c == '\n') {
      linhas.push_back(atual);
      atual.clear();
      if (c == '\r' && i + 1 < mensagem.size() && mensagem[i + 1] == '\n') ++i;
      algo = false;
      continue;
    }
    atual += c;
    algo = true;
  }
  // `algo` is false right after a break, so a text that ends in one does not gain an extra empty
  // line.
  if (algo) linhas.push_back(atual);
  linhas.resize(4);
  return linhas;
}

// ---- Slip messages ---------------------------------------------------------------------

std::string TdmCustomerslips::OpencdsConf_Sistema() {
  // A company without a settings row, or with a null column, gives an empty text.
  // RetornaMensagensIni then reads blank for all its keys.
  std::string texto;
  funcLocal_->EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, "SELECT CSIS_MENSAGEM_BOLETO FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = :EMPR_ID");
    s.Set("EMPR_ID", Empresa());
    s.Execute();
    if (s.Fetch()) texto = s.GetText(0).value_or("");
  });
  return texto;
}

// Replaces cdsMensagens_ with what is stored, so edits not yet saved are lost. The instruction
// fields are not filled, because instructions belong to each receivable and come from
// BOLT_MENSAGEM.
void TdmCustomerslips::RetornaMensagensIni() {
  const platform::IniFile ini = platform::IniFile::FromText(OpencdsConf_Sistema());
  MensagensBoleto m;
  m.Demostrativo1 = ini.ReadString(kSecaoMensagens, "DEMOSTRATIVO1", "");
  m.Demostrativo2 = ini.ReadString(kSecaoMensagens, "DEMOSTRATIVO2", "");
  m.Demostrativo3 = ini.ReadString(kSecaoMensagens, "DEMOSTRATIVO3", "");
  m.Assunto = ini.ReadString(kSecaoMensagens, "ASSUNTO", "");
  m.Email_Copia = ini.ReadString(kSecaoMensagens, "EMAIL_COPIA", "");
  cdsMensagens_ = std::move(m);
}

// Writes cdsMensagens_ to the company's settings row, and does nothing when none are loaded. They
// are let go only after a row was updated: when this throws, the typed texts are still held for
// another try. Code that needs the defaults after a success must call RetornaMensagensIni first.
void TdmCustomerslips::SalvaMensagemIni() {
  if (!cdsMensagens_) return;
  // Only the section MENSAGENS is kept: the stored text is replaced whole.
  // A text pasted with line breaks stays on its key's line: broken, its
  // rest would be lost, or read back as another key.
  auto umaLinha = [](const std::string& texto) {
    std::string saida;
    for (size_t i = 0; i < texto.size(); ++i) {
      if (texto[i] == '\r' || texto[i] == '\n') {
        // Skips the LF of a CRLF, so the pair gives one blank: "A\r\nB" is stored as "A B".
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
        saida += ' ';
      } else {
        saida += texto[i];
      }
    }
    return saida;
  };
  platform::IniFile ini;
  ini.WriteString(kSecaoMensagens, "DEMOSTRATIVO1", umaLinha(cdsMensagens_->Demostrativo1));
  ini.WriteString(kSecaoMensagens, "DEMOSTRATIVO2", umaLinha(cdsMensagens_->Demostrativo2));
  ini.WriteString(kSecaoMensagens, "DEMOSTRATIVO3", umaLinha(cdsMensagens_->Demostrativo3));
  ini.WriteString(kSecaoMensagens, "ASSUNTO", umaLinha(cdsMensagens_->Assunto));
  ini.WriteString(kSecaoMensagens, "EMAIL_COPIA", umaLinha(cdsMensagens_->Email_Copia));
  const std::string texto = ini.ToText();
  int64_t gravadas = 0;
  funcLocal_->EmTransacao([&](db::Transaction& t) {
    gravadas = t.Execute("UPDATE CONF_SISTEMA SET CSIS_MENSAGEM_BOLETO = :TEXTO WHERE CSIS_EMPR_ID = :EMPR_ID",
                         {{"TEXTO", texto}, {"EMPR_ID", Empresa()}});
  });
  // The texts live in the company's settings row: without one they would be
  // dropped while the dialog closed as if stored.
  if (gravadas == 0) {
    throw std::runtime_error("As mensagens do boleto não foram gravadas: a empresa " + std::to_string(Empresa()) +
                             " ainda não tem as configurações do sistema.\rAbra Configurações do Sistema, "
                             "confirme com OK e grave as mensagens de novo.");
  }
  cdsMensagens_.reset();
}

// Collects what CalculaTextos put in the row, instructions included. AtualizaMensagens does not
// take the instructions back from this structure, but builds them again for each row.
MensagensBoleto TdmCustomerslips::MensagemDaLinha(size_t linha) const {
  MensagensBoleto m;
  m.Demostrativo1 = Texto(linha, "DEMOSTRATIVO1");
  m.Demostrativo2 = Texto(linha, "DEMOSTRATIVO2");
  m.Demostrativo3 = Texto(linha, "DEMOSTRATIVO3");
  m.Instrucao1 = Texto(linha, "INSTRUCAO1");
  m.Instrucao2 = Texto(linha, "INSTRUCAO2");
  m.Instrucao3 = Texto(linha, "INSTRUCAO3");
  m.Instrucao4 = Texto(linha, "INSTRUCAO4");
  m.Assunto = Texto(linha, "ASSUNTO");
  m.Email_Copia = Texto(linha, "EMAIL_COPIA");
  return m;
}

// Gives the typed texts to each ticked row and returns a report line for each. Where a slip exists
// they go to the service, otherwise to the receivable's BOLETO row in the database. A failure is
// reported for its own receivable and the loop goes on with the next.
std::string TdmCustomerslips::AtualizaMensagens(const MensagensBoleto& mensagem) {
  shared::Aguarde aguarde(*funcLocal_);
  std::string resultado;
  if (!listaAberta_) return resultado;
  // Without the service's slips every row reads "Não Gerado": the texts
  // would stay in the rows, which the reload drops, while the slips at the
  // service kept their old texts and each row was said updated.
  if (!SituacaoDosBoletosConhecida()) {
    return "Nenhuma mensagem foi alterada: o serviço de boletos não informou os boletos que já tem para estas "
           "contas, e as mensagens não chegariam aos boletos já gerados.\r"
           "Clique em \"Filtrar\" para consultar o serviço de novo e altere as mensagens em seguida.";
  }
  for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
    if (!Selecionada(i)) continue;
    const std::string id = std::to_string(CrecId(i));
    // Built for each row from its own BOLT_MENSAGEM, because the macros expand to that
    // receivable's amounts: taken from `mensagem`, one receivable's charges would be printed on
    // the others.
    std::vector<std::string> instrucoes = LinhasInstrucao(GetMsgMacroSub(i, Texto(i, "BOLT_MENSAGEM")));
    for (std::string& linha : instrucoes) linha = MaiusculoLimpo(linha);
    // The first statement line is the receivable's own description, which
    // the dialog does not edit: the first ticked row's would stand on every
    // other slip.
    std::string primeiraLinha = MaiusculoLimpo(Texto(i, "DEMOSTRATIVO1"));
    bool comBoleto = Sincronizado(i) != kNaoGerado;
    if (!comBoleto) {
      // Listed without a slip: another station may have generated it since,
      // and texts kept here would never reach the slip the customer gets.
      std::string falha;
      const std::optional<bool> temBoleto = ServicoTemBoleto(CrecId(i), falha);
      if (!temBoleto) {
        resultado += "Erro ao atualizar mensagem do boleto da conta: " + id + "(" + falha + ")" + kCR;
        continue;
      }
      comBoleto = *temBoleto;
      // The slip's first line is the receivable's description, as generation
      // wrote it; the row shows the default text in its place.
      if (comBoleto) primeiraLinha = MaiusculoLimpo(Texto(i, "CREC_DESCRICAO"));
    }
    if (comBoleto) {
      // Fills only the identity and the texts: a change request carries nothing else, so the
      // amounts and dates left out here do not touch the slip.
      TBoleto boleto;
      boleto.CrecId = static_cast<int32_t>(CrecId(i));
      boleto.Demostrativo1 = primeiraLinha;
      boleto.Demostrativo2 = MaiusculoLimpo(mensagem.Demostrativo2);
      boleto.Demostrativo3 = MaiusculoLimpo(mensagem.Demostrativo3);
      boleto.Instrucao1 = instrucoes[0];
      boleto.Instrucao2 = instrucoes[1];
      boleto.Instrucao3 = instrucoes[2];
      boleto.Instrucao4 = instrucoes[3];
      boleto.Assunto = MaiusculoLimpo(mensagem.Assunto);
      boleto.Email_Copia = MaiusculoLimpo(mensagem.Email_Copia);
      const TBoletosResp resposta = boletos_.AlterarBoletos(boleto);
      if (resposta.sucesso) {
        resultado += "Mensagem do boleto da conta " + id + " atualizado com sucesso!" + kCR;
      } else {
        resultado += "Erro ao atualizar mensagem do boleto da conta: " + id + "(" + resposta.mensagem + ")" + kCR;
      }
    } else {
      // Without a slip the texts live in the receivable's slip row until
      // the slip is generated: a list row alone is rebuilt from the
      // defaults by the reload that ends this action.
      MensagensBoleto gravar;
      gravar.Assunto = mensagem.Assunto;
      gravar.Email_Copia = mensagem.Email_Copia;
      gravar.Demostrativo2 = MaiusculoLimpo(mensagem.Demostrativo2);
      gravar.Demostrativo3 = MaiusculoLimpo(mensagem.Demostrativo3);
      try {
        GravaMensagemSemBoleto(i, gravar);
      } catch (const std::exception& e) {
        resultado += "Erro ao atualizar mensagem do boleto da conta: " + id + "(" + e.what() + ")" + kCR;
        continue;
      }
      // Brings the row in line with what was just stored. With MENSAGEM_PROPRIA set,
      // PrepararBoleto takes subject and copy address from the row instead of the defaults, even
      // before a reload.
      cdsContasReceber_.Set(i, "MENSAGEM_PROPRIA", 1);
      SetTextoLinha(i, "DEMOSTRATIVO1", primeiraLinha);
      SetTextoLinha(i, "DEMOSTRATIVO2", MaiusculoLimpo(mensagem.Demostrativo2));
      SetTextoLinha(i, "DEMOSTRATIVO3", MaiusculoLimpo(mensagem.Demostrativo3));
      SetTextoLinha(i, "INSTRUCAO1", instrucoes[0]);
      SetTextoLinha(i, "INSTRUCAO2", instrucoes[1]);
      SetTextoLinha(i, "INSTRUCAO3", instrucoes[2]);
      SetTextoLinha(i, "INSTRUCAO4", instrucoes[3]);
      SetTextoLinha(i, "ASSUNTO", mensagem.Assunto);
      SetTextoLinha(i, "EMAIL_COPIA", mensagem.Email_Copia);
      resultado += "Mensagem do boleto da conta " + id + " atualizado com sucesso!" + kCR;
    }
  }
  return resultado;
}

// Expands the two macros, Macros[0] into CREC_VALOR_MORA and then Macros[1] into CREC_VALOR_JUROS.
// A macro is two characters; the second matches in either case, because the text's letter is
// lowered first, so the constants must hold it in lower case. The second pass runs over the result
// of the first. A first character with nothing after it is copied as it is.
std::string TdmCustomerslips::GetMsgMacroSub(size_t linha, std::string_view texto) const {
  auto troca = [](std::string entrada, const std::string& macro, const std::string& valor) {
    std::string saida;
    for (size_t i = 0; i < entrada.size();) {
      if (i + 1 < entrada.size() && entrada[i] == macro[0] &&
          platform::ToLowerAscii(entrada[i + 1]) == macro[1]) {
        saida += valor;
        i += 2;
      } else {
        saida += entrada[i++];
      }
    }
    return saida;
  };
  std::string resultado =
      troca(std::string(texto), std::string(Macros[0]), TextoDe(cdsContasReceber_.Get(linha, "CREC_VALOR_MORA")));
  return troca(std::move(resultado), std::string(Macros[1]), TextoDe(cdsContasReceber_.Get(linha, "CREC_VALOR_JUROS")));
}

// ---- Generation, synchronisation, sending ------------------------------------------

TBoleto TdmCustomerslips::PrepararBoleto(size_t linha, const std::vector<std::string>& instrucoes) const {
  // Builds the slip from the listed row without reading the database, so callers run
  // MudancaDesdeALista first. The default subject and copy address come from cdsMensagens_, which
  // both forms of GerarBoleto load at their start. Missing instruction lines become empty.
  const db::DataSet& c = cdsContasReceber_;
  auto linhaInstrucao = [&](size_t n) { return n < instrucoes.size() ? MaiusculoLimpo(instrucoes[n]) : std::string(); };
  TBoleto b;
  b.CrecId = static_cast<int32_t>(CrecId(linha));
  b.EmprId = static_cast<int32_t>(Inteiro(c.Get(linha, "CREC_EMPR_ID")));
  b.ClieId = static_cast<int32_t>(Inteiro(c.Get(linha, "CREC_CLIE_ID")));
  b.CecuId = static_cast<int32_t>(Inteiro(c.Get(linha, "CREC_PLCT_CECU_ID")));
  b.PlctId = static_cast<int32_t>(Inteiro(c.Get(linha, "CREC_PLCT_ID")));
  // Goes out exactly as stored, as do BOLT_JUROSDIA and BOLT_IID below. CalculaEstados compares
  // these three without cleaning or rounding, so a change made here would show the slip as out of
  // step after the next load.
  b.NossoNumero = Texto(linha, "BOLT_NOSSO_NUMERO");
  b.DataVencimento = DataTexto(DataDe(c.Get(linha, "CREC_DTA_VCTO")));
  b.DataPagamento = DataTexto(DataDe(c.Get(linha, "CREC_DTA_PGTO")));
  b.DataEmissao = DataTexto(DataDe(c.Get(linha, "CREC_DTA_EMISSAO")));
  b.ValorCobrado = Numero(c.Get(linha, "CREC_VALOR"));
  // A slip is registered as open; both callers get here only for a receivable with status "A".
  b.Pago = "A";
  b.JurosReal = Numero(c.Get(linha, "BOLT_JUROSDIA"));
  // Interest and late charge are sent as whole numbers, with halves to even: 2.5 gives 2 and 3.5
  // gives 4. The daily interest above keeps its fraction.
  b.Juros = std::nearbyint(Numero(c.Get(linha, "CREC_VALOR_JUROS")));
  b.Multa = std::nearbyint(Numero(c.Get(linha, "CREC_VALOR_MORA")));
  // Cleaned in the same way as on both sides of the comparison in CalculaEstados, so accents or
  // small letters in the description do not count as a difference.
  b.Demostrativo1 = MaiusculoLimpo(Texto(linha, "CREC_DESCRICAO"));
  b.Demostrativo2 = MaiusculoLimpo(Texto(linha, "DEMOSTRATIVO2"));
  b.Demostrativo3 = MaiusculoLimpo(Texto(linha, "DEMOSTRATIVO3"));
  b.Instrucao1 = linhaInstrucao(0);
  b.Instrucao2 = linhaInstrucao(1);
  b.Instrucao3 = linhaInstrucao(2);
  b.Instrucao4 = linhaInstrucao(3);
  if (MensagemPropria(linha)) {
    // Typed for this receivable and stored: they win over the defaults.
    b.Assunto = Texto(linha, "ASSUNTO");
    b.Email_Copia = Texto(linha, "EMAIL_COPIA");
  } else if (cdsMensagens_) {
    b.Assunto = cdsMensagens_->Assunto;
    b.Email_Copia = cdsMensagens_->Email_Copia;
  }
  // The address the e-mail check accepted, without the blanks or line
  // breaks a register may keep around it: a mailer refuses it padded.
  b.Email = Trim(Texto(linha, "CLIE_EMAIL"));
  b.NomeCliente = Texto(linha, "NOMELCLIENTE");
  b.Endereco = Texto(linha, "ENDERECO");
  b.CidadeUfCep = Texto(linha, "CIDADE_UF_CEP");
  b.Cidade = TFuncoes::EliminaCaracteres(Texto(linha, "CIDADE"));
  b.Uf = TFuncoes::EliminaCaracteres(Texto(linha, "UF"));
  // Sent without punctuation: "12345-678" becomes "12345678". The customer's CNPJ below loses its
  // points, dash and slash in the same way.
  b.Cep = RetirarCaracteres(".-/", TFuncoes::EliminaCaracteres(Texto(linha, "CEP")));
  b.Cnpj = RetirarCaracteres(".-/", Texto(linha, "CLIE_CNPJ"));
  b.Iid = Texto(linha, "BOLT_IID");
  b.Url = Texto(linha, "BOLT_URL");
  return b;
}

// Compares the stored receivable with the listed row and returns the reason to stop, or an empty
// text when they agree. It guards the service calls, which send listed values. The status is
// tested first, so a receipt at another station gets its own wording. This is a plain read that
// holds no lock.
std::string TdmCustomerslips::MudancaDesdeALista(size_t linha) {
  std::string mudanca;
  funcLocal_->EmTransacao([&](db::Transaction& t) {
    db::Statement atual(t,
                        "SELECT CREC_STATUS, CREC_VALOR, CREC_DTA_VCTO, CREC_DESCRICAO, CREC_CLIE_ID FROM CONTAS_RECEBER"
                        " WHERE CREC_ID = :CREC_ID AND CREC_EMPR_ID = :EMPR_ID");
    atual.Set("CREC_ID", CrecId(linha));
    atual.Set("EMPR_ID", Inteiro(cdsContasReceber_.Get(linha, "CREC_EMPR_ID")));
    atual.Execute();
    if (!atual.Fetch()) {
      mudanca = "a conta não existe mais no banco de dados.";
      return;
    }
    const std::string status = Trim(TextoDe(atual.Get(0)));
    if (status != Trim(Texto(linha, "CREC_STATUS"))) {
      mudanca = status == "F" ? "a conta foi recebida depois que a lista foi lida."
                              : "a situação da conta mudou para \"" + status + "\" depois que a lista foi lida.";
      return;
    }
    const db::DataSet& c = cdsContasReceber_;
    // Amounts are compared to the cent and due dates by day, as in CalculaEstados, so noise in a
    // fraction or a time of day does not count as a change.
    if (DuasCasas(Numero(atual.Get(1))) != DuasCasas(Numero(c.Get(linha, "CREC_VALOR"))) ||
        DataTexto(DataDe(atual.Get(2))) != DataTexto(DataDe(c.Get(linha, "CREC_DTA_VCTO"))) ||
        TextoDe(atual.Get(3)) != Texto(linha, "CREC_DESCRICAO") ||
        Inteiro(atual.Get(4)) != Inteiro(c.Get(linha, "CREC_CLIE_ID"))) {
      mudanca = "a conta foi alterada depois que a lista foi lida; clique em \"Filtrar\" e tente de novo.";
    }
  });
  return mudanca;
}

// Asks the service itself and not cdsBoleto_, which is as old as the last load. There are three
// answers: yes, no, or no value with the reason in `falha`. A caller must not take the missing
// value for a no, or it would register a second slip.
std::optional<bool> TdmCustomerslips::ServicoTemBoleto(int64_t crecId, std::string& falha) {
  falha.clear();
  const TBoletosResp resposta = boletos_.ListarBoletos("", "", std::to_string(crecId), "", "");
  if (!resposta.sucesso) {
    falha = "o serviço de boletos não informou se já tem um boleto desta conta (" + resposta.mensagem +
            "); clique em \"Filtrar\" e tente de novo";
    return std::nullopt;
  }
  for (const TBoleto& boleto : resposta.boletos) {
    // The id is checked in the reply too, so a slip of another receivable does not count as this
    // one's.
    if (boleto.CrecId == crecId) return true;
  }
  return false;
}

// An empty result means the slip may be registered. Otherwise it is a finished report line, kCR
// included, and GerarBoleto adds it as it stands.
std::string TdmCustomerslips::SlipJaNoServico(int64_t crecId) {
  const std::string id = std::to_string(crecId);
  // The service keeps what it was given: a second registration of the same
  // receivable would be a second slip in the customer's hands.
  std::string falha;
  const std::optional<bool> temBoleto = ServicoTemBoleto(crecId, falha);
  if (!temBoleto) return "Boleto da conta " + id + " não foi gerado: " + falha + "." + kCR;
  if (*temBoleto) return "Boleto da conta " + id + " já foi gerado!" + kCR;
  return {};
}

// Registers a slip for each ticked row that passes the checks, and returns one line per row. The
// checks go from the row's own columns to the database and then to the service, so a row refused
// early costs no round trip. The first test that fails decides the message.
std::string TdmCustomerslips::GerarBoleto() {
  shared::Aguarde aguarde(*funcLocal_);
  RetornaMensagensIni();
  if (!listaAberta_ || GetIDSelecionado().empty()) {
    return "É necessário selecionar ao menos uma conta para gera o boleto!";
  }
  if (!SituacaoDosBoletosConhecida()) {
    return "Nenhum boleto foi gerado: o serviço de boletos não informou os boletos que já tem para estas contas, "
           "e um boleto já gerado ou já pago seria registrado de novo.\r"
           "Clique em \"Filtrar\" para consultar o serviço de novo e gere os boletos em seguida.";
  }
  std::string resultado;
  for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
    if (!Selecionada(i)) continue;
    const std::string id = std::to_string(CrecId(i));
    if (Trim(Texto(i, "CLIE_EMAIL")).empty()) {
      resultado += "Cliente da conta " + id + " com nome: " + Texto(i, "NOMELCLIENTE") + " sem email cadastrado!" + kCR;
    } else if (Texto(i, "CREC_STATUS") != "A") {
      resultado += "Boleto da conta " + id + " com status diferente de aberta!" + kCR;
    } else if (Sincronizado(i) != kNaoGerado) {
      resultado += "Boleto da conta " + id + " já foi gerado!" + kCR;
    } else if (const std::string mudanca = MudancaDesdeALista(i); !mudanca.empty()) {
      resultado += "Boleto da conta " + id + " não foi gerado: " + mudanca + kCR;
    } else if (const std::string existente = SlipJaNoServico(CrecId(i)); !existente.empty()) {
      resultado += existente;
    } else {
      const TBoleto boleto = PrepararBoleto(i, LinhasInstrucao(GetMsgMacroSub(i, Texto(i, "BOLT_MENSAGEM"))));
      const TBoletosResp resposta = boletos_.AdicionarBoletos(boleto);
      if (debug_) resultado = resposta.detalhe + kCRLF + resposta.mensagem;
      if (resposta.sucesso) {
        // Stops a second generation from the same list and lets EnviarBoleto include the row.
        // cdsBoleto_ is not extended, so BoletoDaConta finds this slip only after the next load.
        cdsContasReceber_.Set(i, "SINCRONIZADO", kSincronizado);
        cdsContasReceber_.Post(i);
        resultado += "Gerado boleto da conta " + id + " com sucesso!" + kCR;
      } else {
        resultado += "Erro ao gerar boleto da conta: " + id + "(" + resposta.mensagem + ")" + kCR;
      }
    }
  }
  return resultado;
}

// Brings the service's slip in line with one listed receivable. The status picks the way: "A"
// replaces the slip, "F" marks it paid, "C" removes it, and another one, such as "D", is refused
// without changing anything at the service. `erro` ends as a finished report line on failure and
// stays empty on success, which is how Sincronizar tells the two apart.
void TdmCustomerslips::GerarBoleto(int64_t crecId, std::string& erro) {
  shared::Aguarde aguarde(*funcLocal_);
  RetornaMensagensIni();
  erro.clear();
  const std::optional<size_t> achada = LinhaDaConta(crecId);
  if (!achada) return;
  const size_t i = *achada;
  const std::string id = std::to_string(crecId);
  // The bank already received this slip: nothing is pushed over it, and the
  // row stays "Não Sincronizado (Recebido)" until the receivable is settled,
  // so it is not said synchronised.
  if (Pago(i)) {
    const std::string situacao = SituacaoSemBaixa(platform::ToUpper(Trim(Texto(i, "CREC_STATUS"))));
    erro = situacao.empty() ? "Boleto da conta " + id +
                                  " já foi pago no banco e não foi sincronizado: baixe a conta com \"Efetuar Baixa\"." +
                                  kCR
                            : SemBaixa(id, situacao, true) + kCR;
    return;
  }
  if (Trim(Texto(i, "CLIE_EMAIL")).empty()) {
    erro = "Cliente da conta " + id + " com nome: " + Texto(i, "NOMELCLIENTE") + " sem email cadastrado!" + kCR;
    return;
  }
  // The listed state is what goes to the service: not when another station
  // changed the receivable since.
  if (const std::string mudanca = MudancaDesdeALista(i); !mudanca.empty()) {
    erro = "Boleto da conta " + id + " não foi sincronizado: " + mudanca + kCR;
    return;
  }
  const std::string status = Texto(i, "CREC_STATUS");
  const int32_t conta = static_cast<int32_t>(crecId);
  const int32_t empresa = static_cast<int32_t>(Inteiro(cdsContasReceber_.Get(i, "CREC_EMPR_ID")));
  TBoletosResp resposta;
  if (status == "A") {
    const std::vector<std::string> instrucoes = LinhasInstrucao(GetMsgMacroSub(i, Texto(i, "BOLT_MENSAGEM")));
    // The service keeps one slip per receivable, so the changed one replaces
    // it by removing and adding. The customer may already hold the slip
    // being removed: when the removal is refused nothing is added, and when
    // the new one is refused the one listed goes back as it was.
    std::optional<TBoleto> anterior;
    // Copied before the removal, because afterwards the service can no longer give the slip back.
    if (const BoletoListado* listado = BoletoDaConta(crecId)) anterior = listado->boleto;
    const TBoletosResp apagado = boletos_.ApagarBoletos(conta);
    if (!apagado.sucesso) {
      erro = "Erro ao sincronizar boleto da conta: " + id + "(" + apagado.mensagem +
             "); o boleto anterior continua no serviço de boletos." + kCR;
      return;
    }
    resposta = boletos_.AdicionarBoletos(PrepararBoleto(i, instrucoes));
    // With no earlier slip there is nothing to put back, and the refusal goes on to the general
    // error line at the end.
    if (!resposta.sucesso && anterior) {
      const TBoletosResp devolvido = boletos_.AdicionarBoletos(*anterior);
      erro = "Erro ao sincronizar boleto da conta: " + id + "(" + resposta.mensagem + "); " +
             (devolvido.sucesso ? std::string("o boleto anterior foi registrado de novo como estava.")
                                : "o boleto anterior foi apagado e não pôde ser registrado de novo (" +
                                      devolvido.mensagem + "): sincronize a conta de novo quando o serviço "
                                      "de boletos responder.") +
             kCR;
      return;
    }
  } else if (status == "F") {
    resposta = boletos_.MarcarBoletoPago(conta, empresa);
  } else if (status == "C") {
    resposta = boletos_.ExcluirBoleto(conta, empresa);
  } else {
    resposta.sucesso = false;
    resposta.mensagem = "situação \"" + status + "\" não é sincronizada com o serviço de boletos";
  }
  if (resposta.sucesso) {
    // Only the mark on the row changes; cdsBoleto_ keeps the slip as it was listed until the next
    // load.
    cdsContasReceber_.Set(i, "SINCRONIZADO", kSincronizado);
    cdsContasReceber_.Post(i);
  } else {
    erro = "Erro ao sincronizar boleto da conta: " + id + "(" + resposta.mensagem + ")" + kCR;
  }
}

// Synchronises the ticked rows or, with none ticked and after a yes from the user, all rows that
// differ. Each receivable is handled on its own, so one failure does not stop the rest. Successes
// come first in the result and the errors follow as a block.
std::string TdmCustomerslips::Sincronizar() {
  shared::Aguarde aguarde(*funcLocal_);
  std::string resultado, erros;
  auto sincroniza = [&](int64_t id) {
    std::string erro;
    GerarBoleto(id, erro);
    if (!erro.empty()) {
      erros += erro + kCRLF;
    } else {
      resultado += "Boleto da conta " + std::to_string(id) + " sincronizado com sucesso!" + kCR;
    }
  };
  // Without the service's slips every row reads "Não Gerado" and none
  // "paid": an open receivable whose slip the bank reported paid would be
  // registered again as open.
  if (!SituacaoDosBoletosConhecida()) {
    return "Nada foi sincronizado: o serviço de boletos não informou os boletos que já tem para estas contas, "
           "e um boleto já pago seria registrado de novo em aberto.\r"
           "Clique em \"Filtrar\" para consultar o serviço de novo e sincronize em seguida.";
  }
  const std::vector<std::string> ids = GetIDSelecionado();
  if (ids.empty()) {
    const int resposta = funcLocal_->Alerta(std::string("Você não selecionou nenhum boleto para sincronizar.") + kCR +
                                                "Quer que eu sincronize todos que estão diferentes no servidor?",
                                            platform::kAlertaErro, true);
    if (resposta != platform::kMrYes || !listaAberta_) return resultado;
    std::vector<int64_t> diferentes;
    for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
      // Collected before the first one is handled, because GerarBoleto rewrites the SINCRONIZADO
      // tested here. Rows without a slip are included; those paid at the bank are not, since they
      // wait for the settlement.
      if (Sincronizado(i) != kSincronizado && !Pago(i)) diferentes.push_back(CrecId(i));
    }
    for (int64_t id : diferentes) sincroniza(id);
  } else {
    for (const std::string& id : ids) sincroniza(std::stoll(id));
  }
  if (!erros.empty()) resultado += kCRLF + erros;
  return resultado;
}

// Sends the ticked slips by e-mail in a single request, so success or failure is told for the
// group as a whole. Ticked rows that are not synchronised are passed over, as their slip is
// missing or differs from the receivable. When none remains, the service is not called and the
// result is empty.
std::string TdmCustomerslips::EnviarBoleto() {
  shared::Aguarde aguarde(*funcLocal_);
  if (GetIDSelecionado().empty()) return "É necessário selecionar ao menos uma conta para enviar o boleto!";
  std::string ids;
  for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
    if (!Selecionada(i) || Sincronizado(i) != kSincronizado) continue;
    if (!ids.empty()) ids += ",";
    ids += std::to_string(CrecId(i));
  }
  if (ids.empty()) return "";
  const TBoletosResp resposta = boletos_.EnviarBoletos("", "", ids, "", "");
  if (resposta.sucesso) return "E-mail(s) enviado(s) com sucesso!";
  return std::string("Não foi possível enviar o(s) e-mail(s).") + kCRLF + resposta.mensagem;
}

// ---- Settlement ------------------------------------------------------------------------

bool TdmCustomerslips::CriarMovimentoDesconto(int64_t crecId, double antes, double depois, std::string& erro,
                                               std::optional<DescontoAplicado>& aplicado) {
  // Changes a receivable's value from `antes` to `depois` and records the change in
  // CONTAS_RECEBER_MOV, both or neither. True with `aplicado` filled means that it was stored;
  // true with `aplicado` empty means that the two agree to the cent and nothing was written. False
  // leaves the reason in `erro`. With 100 listed and 95.50 paid, CREC_VALOR becomes 95.50 and the
  // history row keeps both amounts.
  aplicado.reset();
  try {
    const int64_t novoId = funcLocal_->ObterSequenciaId("CONTAS_RECEBER_MOV", std::to_string(Empresa()));
    const platform::TDateTime agora = shared::TFuncoes::DataServidor(Conexao(), true);
    shared::OperationScope escopo(*funcLocal_);
    // The receivable as stored now, held until the commit: another station
    // may have changed, received or deleted it since the listing, and the
    // history row must tell the value it really replaces. A received one
    // (a listed row never is: its paid slip would read as synchronised)
    // would otherwise be handed to the settlement a second time.
    {
      db::Statement atual(escopo.Transaction(),
                          "SELECT CREC_VALOR, CREC_STATUS FROM CONTAS_RECEBER"
                          " WHERE CREC_ID = :CREC_ID AND CREC_EMPR_ID = :EMPR_ID WITH LOCK");
      atual.Set("CREC_ID", crecId);
      atual.Set("EMPR_ID", Empresa());
      atual.Execute();
      if (!atual.Fetch()) {
        // Leaving here, as at the other returns before the commit, ends the scope without storing
        // anything and lets go of the lock.
        erro = "a conta não existe mais no banco de dados.";
        return false;
      }
      const std::string status = atual.Get(1).IsNull() ? std::string() : platform::ToUpper(Trim(atual.Get(1).AsText()));
      if (status == "F") {
        erro = "a conta já foi recebida depois que a lista foi lida.";
        return false;
      }
      if (const std::string situacao = SituacaoSemBaixa(status); !situacao.empty()) {
        erro = "a conta ficou " + situacao + " depois que a lista foi lida; confira o pagamento do cliente e acerte-o à mão.";
        return false;
      }
      const double guardado = Numero(atual.Get(0));
      // The listed value must still be the stored one. Otherwise the history row would give a
      // former value that was not the one replaced.
      if (DuasCasas(guardado) != DuasCasas(antes)) {
        std::string valor = DuasCasas(guardado);
        // The message is for the user, so 95.50 is written as 95,50.
        std::replace(valor.begin(), valor.end(), '.', ',');
        erro = "o valor da conta mudou para " + valor +
               " depois que a lista foi lida; confira a conta na lista atualizada.";
        return false;
      }
    }
    // Paid in full: nothing changes, and a history row would tell a change
    // that never happened (one more on every retry).
    if (DuasCasas(antes) == DuasCasas(depois)) return true;
    std::string falha;
    const bool historico = funcLocal_->ExecuteSQL(
        "INSERT INTO CONTAS_RECEBER_MOV (CRMV_ID, CRMV_EMPR_ID, CRMV_CREC_ID, CRMV_CREC_EMPR_ID, CRMV_VALOR,"
        " CRMV_GENE_EMPR_ID_MOVF, CRMV_GENE_TGEN_ID_MOVF, CRMV_GENE_ID_MOVF, CRMV_ALT_CAMPO, CRMV_ALT_ANTES,"
        " CRMV_ALT_DEPOIS, CRMV_DTA_CADASTRO, CRMV_USER_ID) VALUES (:ID, :EMPR_ID, :CREC_ID, :CREC_EMPR_ID, :VALOR,"
        " 0, 12, 1004, 'Valor', :ANTES, :DEPOIS, :DATA, :USER_ID)",
        {{"ID", novoId},
         {"EMPR_ID", Empresa()},
         {"CREC_ID", crecId},
         {"CREC_EMPR_ID", Empresa()},
         {"VALOR", antes},
         {"ANTES", FormatFloatSQL(antes)},
         {"DEPOIS", FormatFloatSQL(depois)},
         {"DATA", db::Timestamp{agora}},
         {"USER_ID", funcLocal_->Usr_ID()}},
        falha);
    // When the history row fails, || skips the update, and `falha` still holds the reason of the
    // statement that failed.
    if (!historico ||
        !funcLocal_->ExecuteSQL(
            "UPDATE CONTAS_RECEBER SET CREC_VALOR = :VALOR WHERE (CREC_ID = :CREC_ID) AND (CREC_EMPR_ID = :EMPR_ID)",
            {{"VALOR", depois}, {"CREC_ID", crecId}, {"EMPR_ID", Empresa()}}, falha)) {
      erro = falha;
      return false;  // the scope rolls back: neither the row nor the value
    }
    escopo.Commit();
    // Filled after the commit, so DesfazerDescontos is handed only discounts that are really
    // stored.
    aplicado = DescontoAplicado{crecId, antes, depois, novoId};
    return true;
  } catch (const std::exception& e) {
    erro = e.what();
    return false;
  }
}

// Takes back the discounts that PrepararBaixa listed in `descontos`. Each one has its own scope,
// so one that cannot be undone does not keep the others. The result has a line for each discount
// that stayed, and is empty when all were undone.
std::string TdmCustomerslips::DesfazerDescontos(const std::vector<DescontoAplicado>& descontos) {
  std::string linhas;
  for (const DescontoAplicado& d : descontos) {
    try {
      shared::OperationScope escopo(*funcLocal_);
      // Only a receivable still as the discount left it and still open: one
      // changed or received since belongs to whoever did that.
      db::Statement volta(escopo.Transaction(),
                          "UPDATE CONTAS_RECEBER SET CREC_VALOR = :ANTES WHERE CREC_ID = :CREC_ID AND"
                          " CREC_EMPR_ID = :EMPR_ID AND CREC_VALOR = :DEPOIS AND COALESCE(CREC_STATUS, '') <> 'F'");
      volta.Set("ANTES", d.antes);
      volta.Set("CREC_ID", d.crecId);
      volta.Set("EMPR_ID", Empresa());
      volta.Set("DEPOIS", d.depois);
      volta.Execute();
      // The conditions of the update do the checking and the row count tells the outcome, with no
      // gap between looking and writing. Moving on without a commit leaves the history row in
      // place beside the value it explains.
      if (volta.RowsAffected() != 1) {
        linhas += "O desconto por pontualidade da conta " + std::to_string(d.crecId) +
                  " ficou gravado: a conta mudou depois do desconto; confira a conta." + kCR;
        continue;
      }
      // Removed in the same scope as the value goes back, so the history does not tell of a
      // discount that no longer holds.
      db::Statement historico(escopo.Transaction(),
                              "DELETE FROM CONTAS_RECEBER_MOV WHERE CRMV_ID = :ID AND CRMV_EMPR_ID = :EMPR_ID");
      historico.Set("ID", d.movimentoId);
      historico.Set("EMPR_ID", Empresa());
      historico.Execute();
      escopo.Commit();
    } catch (const std::exception& e) {
      linhas += "O desconto por pontualidade da conta " + std::to_string(d.crecId) +
                " ficou gravado e não pôde ser desfeito: " + e.what() + kCR;
    }
  }
  return linhas;
}

// Sets the value of each ticked receivable that the bank reports paid to the amount really paid.
// Ids that must stay out of the settlement go to `falhas`, each with a line in the result;
// discounts that were stored go to `aplicados`. Every receivable commits on its own, so a later
// failure leaves the earlier discounts stored.
std::string TdmCustomerslips::AplicarDescontoPorPontualidade(std::vector<int64_t>& falhas,
                                                             std::vector<DescontoAplicado>& aplicados) {
  std::string linhas;
  if (!listaAberta_) return linhas;
  for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
    // PAGO together with kNaoSincronizado means that the bank has the money and the receivable is
    // not yet received. A row settled on both sides has PAGO 0 and is passed over.
    if (!Selecionada(i) || !Pago(i) || Sincronizado(i) != kNaoSincronizado) continue;
    // Listed cancelled or returned: left out of the settlement, and said, by
    // DeixaDeForaAsRecebidas; its value is not the payment's to change.
    if (!SituacaoSemBaixa(platform::ToUpper(Trim(Texto(i, "CREC_STATUS")))).empty()) continue;
    const BoletoListado* listado = BoletoDaConta(CrecId(i));
    if (listado == nullptr) continue;
    // A paid slip whose reply carries no paid amount reads as 0: taken as
    // the value it would wipe the receivable out.
    if (listado->boleto.ValorPago <= 0) {
      falhas.push_back(CrecId(i));
      linhas += "Boleto da conta " + std::to_string(CrecId(i)) +
                " pago sem o valor pago informado pelo serviço de boletos: a conta não foi baixada." + kCR;
      continue;
    }
    std::string erro;
    std::optional<DescontoAplicado> aplicado;
    const bool gravado = CriarMovimentoDesconto(CrecId(i), Numero(cdsContasReceber_.Get(i, "CREC_VALOR")),
                                                listado->boleto.ValorPago, erro, aplicado);
    // Decided by `aplicado` and not by `gravado`: a slip paid in full returns true with nothing
    // stored, so there is nothing to undo.
    if (aplicado) aplicados.push_back(*aplicado);
    if (!gravado) {
      falhas.push_back(CrecId(i));
      linhas += "Erro ao aplicar o desconto por pontualidade da conta " + std::to_string(CrecId(i)) + ": " + erro +
                kCR;
    }
  }
  return linhas;
}

// Adds to `falhas` the ticked receivables that are stored as received, cancelled or returned, with
// a line for each. It runs after the discount step, whose failures are already in `falhas` and are
// skipped here, so that no receivable is reported twice.
std::string TdmCustomerslips::DeixaDeForaAsRecebidas(std::vector<int64_t>& falhas) {
  std::string linhas;
  if (!listaAberta_) return linhas;
  // The stored status, not the listed one: the list may be older than the
  // last settlement (the routine writes the receivable as received) or than
  // a receipt at another station.
  funcLocal_->EmTransacao([&](db::Transaction& t) {
    db::Statement atual(t,
                        "SELECT CREC_STATUS FROM CONTAS_RECEBER WHERE CREC_ID = :CREC_ID AND CREC_EMPR_ID = :EMPR_ID");
    for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
      if (!Selecionada(i) || std::find(falhas.begin(), falhas.end(), CrecId(i)) != falhas.end()) continue;
      atual.Set("CREC_ID", CrecId(i));
      atual.Set("EMPR_ID", Empresa());
      atual.Execute();
      const bool existe = atual.Fetch();
      const std::string status =
          existe && !atual.Get(0).IsNull() ? platform::ToUpper(Trim(atual.Get(0).AsText())) : std::string();
      // The same statement runs again for the next row, so its cursor is closed first.
      atual.CloseCursor();
      const std::string situacao = SituacaoSemBaixa(status);
      if (status != "F" && situacao.empty()) continue;
      const BoletoListado* listado = BoletoDaConta(CrecId(i));
      // Either sign of a payment is enough, the status or an amount. It only chooses the wording
      // for a cancelled or returned receivable, where a paid slip has to be sorted out by hand.
      const bool pago = listado != nullptr && (platform::ToUpper(Trim(listado->boleto.Pago)) == "F" ||
                                               listado->boleto.ValorPago > 0);
      falhas.push_back(CrecId(i));
      linhas += (situacao.empty() ? "Conta " + std::to_string(CrecId(i)) + " já está recebida: não foi baixada de novo."
                                  : SemBaixa(std::to_string(CrecId(i)), situacao, pago)) +
                kCR;
    }
  });
  return linhas;
}

// Builds the settlement text for the ticked rows and gathers notices about those left out.
// Discounts come first, then the check of the stored status, and both feed `falhas`, which the
// loop below leaves out of the text. The discounts are already committed when this returns;
// `descontos` carries what DesfazerDescontos needs to take them back.
PreparoBaixa TdmCustomerslips::PrepararBaixa() {
  PreparoBaixa preparo;
  std::vector<int64_t> falhas;
  // The discount re-reads, under lock, each receivable it changes; the
  // rest are re-read here, last before the text goes out.
  preparo.avisos = AplicarDescontoPorPontualidade(falhas, preparo.descontos);
  preparo.avisos += DeixaDeForaAsRecebidas(falhas);
  for (size_t i = 0; i < cdsContasReceber_.RowCount(); ++i) {
    if (!Selecionada(i)) continue;
    const int64_t id = CrecId(i);
    if (std::find(falhas.begin(), falhas.end(), id) != falhas.end()) continue;
    const BoletoListado* listado = BoletoDaConta(id);
    if (listado == nullptr) {
      preparo.avisos += "Conta " + std::to_string(id) + " sem boleto no serviço de boletos: não foi baixada." + kCR;
      continue;
    }
    // A slip the bank has not paid at all (still open at the service, no
    // amount received) would reach the settlement as a payment of 0 for the
    // whole title.
    if (platform::ToUpper(Trim(listado->boleto.Pago)) != "F" && !(listado->boleto.ValorPago > 0)) {
      preparo.avisos += "Conta " + std::to_string(id) + " sem pagamento no serviço de boletos: não foi baixada." + kCR;
      continue;
    }
    // The amounts are those of the slip, not of the receivable, whose value the discount step may
    // just have changed.
    const std::string pago = db::FormatValue(Value(listado->boleto.ValorPago));
    const std::string cobrado = db::FormatValue(Value(listado->boleto.ValorCobrado));
    if (!preparo.texto.empty()) preparo.texto += "|";
    // One entry is id;paid;charged;flag, and entries are joined by "|". The flag compares the two
    // written amounts: charged 100 and paid 95 ends in 1, charged 50 and paid 50 ends in 0.
    preparo.texto += std::to_string(id) + ";" + pago + ";" + cobrado + ";" + (pago != cobrado ? "1" : "0");
  }
  return preparo;
}

}  // namespace packages::customerslips
