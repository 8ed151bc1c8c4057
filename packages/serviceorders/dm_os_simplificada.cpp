/*
 * Holds one service order in memory, with its services, parts, payments and phase history, and the
 * lists its form searches. NovaOS or AbreOS puts the order in row 0 of the master set; edits go
 * through SetOs and the item methods, while handlers set in the constructor fill keys, defaults
 * and line totals as rows are appended and posted. SomaOS derives the totals, the change and what
 * is left to pay from the details. GravaOS writes the order, its details and a phase record in one
 * operation, and restores the sets when any part is refused.
 */
#include "packages/serviceorders/dm_os_simplificada.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "packages/serviceorders/consultas_os.h"
#include "packages/serviceorders/numeros_os.h"
#include "platform/core/ascii_text.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::serviceorders {

namespace db = platform::db;
using db::DataSet;
using db::Params;
using db::Value;

namespace {

constexpr char kCR[] = "\r";

// Blanks and control characters (line breaks, tabs) at either end go.
bool EmBranco(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Text made only of blanks gives an empty string: a reaches the end and the second loop stops at
// once.
std::string Trim(std::string_view s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && EmBranco(s[a])) ++a;
  while (b > a && EmBranco(s[b - 1])) --b;
  return std::string(s.substr(a, b - a));
}

// Upper case of the ASCII letters only, as the messages show engine texts.
std::string MaiusculasAscii(std::string texto) {
  // Bytes of accented UTF-8 letters lie outside a to z and pass unchanged, so the text stays
  // valid.
  for (char& c : texto) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return texto;
}

// Null and blank text count as empty, but the number 0 does not: a key column holding 0 passes the
// completeness checks.
bool Vazio(const Value& v) { return v.IsNull() || (v.GetKind() == Value::Kind::kText && Trim(v.AsText()).empty()); }

DataSet Conjunto(const char* tabela, std::vector<std::string> chave, const char* sql) {
  DataSet ds(tabela, std::move(chave));
  ds.SetCommandText(sql);
  return ds;
}

// The statements of the sets that Reabre opens, by set.
const char* SqlDe(const std::map<const DataSet*, const char*>& comandos, const DataSet& ds) {
  auto it = comandos.find(&ds);
  // Reached when Reabre is given a set that the constructor did not register in comandos_.
  if (it == comandos.end()) throw std::logic_error("conjunto sem comando");
  return it->second;
}

}  // namespace

std::string TdmOs_Simplificada::Texto(const Value& valor) { return db::FormatValue(valor); }

// Null and the kinds not listed count as 0, so the sums can run over rows with blank columns.
double TdmOs_Simplificada::Numero(const Value& valor) {
  switch (valor.GetKind()) {
    case Value::Kind::kInteger:
      return static_cast<double>(valor.AsInteger());
    case Value::Kind::kDouble:
      return valor.AsDouble();
    case Value::Kind::kDecimal:
      return valor.AsDecimal().ToDouble();
    case Value::Kind::kText:
      return TFuncoes::ConverteStrToFloat(valor.AsText());
    default:
      return 0;
  }
}

int64_t TdmOs_Simplificada::Inteiro(const Value& valor) {
  if (valor.GetKind() == Value::Kind::kInteger) return valor.AsInteger();
  if (valor.GetKind() == Value::Kind::kText) {
    const std::string t = Trim(valor.AsText());
    int64_t n = 0;
    auto [fim, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    // The whole trimmed text must be one number: " 12 " gives 12, while "12a" and an empty text
    // give 0.
    return (ec == std::errc() && fim == t.data() + t.size()) ? n : 0;
  }
  // Other kinds are rounded to the nearest integer, halves away from zero, so 2.5 gives 3; null
  // gives 0.
  return static_cast<int64_t>(std::llround(Numero(valor)));
}

TdmOs_Simplificada::TdmOs_Simplificada(TFuncoes& funcoes)
    : cdsOs_Simplificada("OS_SIMPLIFICADA", {"OSSP_ID", "OSSP_EMPR_ID"}),
      cdsOs_Servicos(Conjunto("OSS_SERVICOS", {"OSSR_ID", "OSSR_EMPR_ID"}, kSqlServicos)),
      cdsOs_Pecas(Conjunto("OSS_PECAS", {"OSPC_ID", "OSPC_EMPR_ID"}, kSqlPecas)),
      cdsAcertos(Conjunto("ACERTOS", {"ACER_ID", "ACER_EMPR_ID"}, kSqlAcertos)),
      cdsFaseMov(Conjunto("OSS_FASE_MOV", {"OSFM_ID", "OSFM_EMPR_ID"}, kSqlFaseMov)),
      cdsFase(Conjunto("OSS_FASE", {"OSFS_ID", "OSFS_EMPR_ID"}, kSqlFase)),
      cdsPesq_Encerr(Conjunto("OSS_FASE", {"OSFS_ID", "OSFS_EMPR_ID"}, kSqlPesqEncerr)),
      cdsConf_OS(Conjunto("CONF_OS_SIMP", {"CFOS_ID", "CFOS_EMPR_ID"}, kSqlConfOs)),
      cdsConf_Sistema(Conjunto("CONF_SISTEMA", {"CSIS_ID", "CSIS_EMPR_ID"}, kSqlConfSistema)),
      cdsPesq_Clientes(Conjunto("CLIENTES", {"CLIE_ID", "CLIE_EMPR_ID"}, kSqlPesqClientes)),
      cdsPesq_Telefone(Conjunto("CLIENTE_TEL", {"CLIT_ID", "CLIT_CLIE_EMPR_ID"}, kSqlPesqTelefone)),
      cdsPesq_End(Conjunto("CLIENTE_END", {"CLEN_ID", "CLEN_CLIE_EMPR_ID"}, kSqlPesqEnd)),
      cdsEndereco(Conjunto("CLIENTE_END", {"CLEN_ID", "CLEN_CLIE_EMPR_ID"}, kSqlEndereco)),
      cdsPesqEquip(Conjunto("CLIENTE_EQUIPAMENTO", {"CLEQ_ID", "CLEQ_EMPR_ID"}, kSqlPesqEquip)),
      cdsPesq_Tec(Conjunto("OSS_TECNICO", {"OSTC_ID", "OSTC_EMPR_ID"}, kSqlPesqTec)),
      cdsCli_Financ(Conjunto("CLIENTE_FINANC", {"CLIF_CLIE_ID", "CLIF_CLIE_EMPR_ID"}, kSqlCliFinanc)),
      cdsPesq_Tab_Preco(Conjunto("GENERICA", {"GENE_ID", "GENE_EMPR_ID"}, kSqlPesqTabPreco)),
      cdsTabPre_Serv(Conjunto("TAB_PRECO", {"TPRC_ID", "TPRC_EMPR_ID"}, kSqlTabPreServ)),
      cdsTabPre_Pecas(Conjunto("TAB_PRECO", {"TPRC_ID", "TPRC_EMPR_ID"}, kSqlTabPrePecas)),
      cdsControlePecas(DataSet::EmMemoria(CamposControlePecas())),
      f_(funcoes) {
  // The keys are the addresses of this object's own members, so the entries hold only for this
  // object. The order, its details and cdsControlePecas are left out on purpose of the map's use:
  // they are opened by their own methods, and Reabre throws for them.
  comandos_ = {{&cdsFase, kSqlFase},
               {&cdsPesq_Encerr, kSqlPesqEncerr},
               {&cdsConf_OS, kSqlConfOs},
               {&cdsConf_Sistema, kSqlConfSistema},
               {&cdsPesq_Clientes, kSqlPesqClientes},
               {&cdsPesq_Telefone, kSqlPesqTelefone},
               {&cdsPesq_End, kSqlPesqEnd},
               {&cdsEndereco, kSqlEndereco},
               {&cdsPesqEquip, kSqlPesqEquip},
               {&cdsPesq_Tec, kSqlPesqTec},
               {&cdsCli_Financ, kSqlCliFinanc},
               {&cdsPesq_Tab_Preco, kSqlPesqTabPreco},
               {&cdsTabPre_Serv, kSqlTabPreServ},
               {&cdsTabPre_Pecas, kSqlTabPrePecas}};
  DeclaraLeituraDasListas();
  cdsOs_Simplificada.AddCalculatedField("HORA_AGEND", {Value::Kind::kText});
  // An order without a schedule shows a blank instead of midnight.
  cdsOs_Simplificada.OnCalcFields = [](DataSet& ds, size_t row) {
    const Value& agenda = ds.Get(row, "OSSP_DTA_AGENDAMENTO");
    ds.Set(row, "HORA_AGEND",
           agenda.IsNull() ? Value() : Value(platform::FormatDateTime("hh:nn", agenda.AsTimestamp().value)));
  };
  // An update finds its row by key alone and does not notice what another workstation changed
  // meanwhile; EstadoComoLido compares the status before the write for that reason.
  cdsOs_Simplificada.SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
  cdsOs_Simplificada.OnNewRecord = [this](DataSet& ds, size_t row) {
    const int32_t empresa = f_.Emp_ID();
    ds.Set(row, "OSSP_EMPR_ID", empresa);
    ds.Set(row, "OSSP_ID", ProximoId("OS_SIMPLIFICADA"));
    // Must follow the line that sets OSSP_ID, because the number is made from the id of the last
    // row, the one being filled here.
    ds.Set(row, "OSSP_NUMERO", Gera_Num_OS());
    ds.Set(row, "OSSP_USER_ID", f_.Usr_ID());
    // Zero means no default is configured, and both columns then stay null.
    if (opFatPadrao_ != 0) {
      ds.Set(row, "OSSP_OPFT_ID", opFatPadrao_);
      ds.Set(row, "OSSP_OPFT_EMPR_ID", empresa);
    }
    ds.Set(row, "OSSP_DTA_CADASTRO", db::Timestamp{TFuncoes::DataServidor(*f_.Conexao(), true)});
    // Item codes listed for the order shown before do not belong to the new one.
    LimpaPecas();
  };
  cdsOs_Simplificada.BeforePost = [this](DataSet& ds, size_t row) {
    // The rest applies to new orders only; a stored one posts without the mandatory-field check.
    if (ds.State(row) != db::RowState::kInserted) return;
    if (Conf("CFOS_FLG_CAMPO1_CAPA") == "1" && Trim(Texto(ds.Get(row, "OSSP_CAMPO1_CAPA"))).empty()) {
      f_.Alerta("O campo " + Conf("CFOS_LBL_CAMPO1_CAPA") + " é obrigatório.", platform::kAlertaErro);
      // The user has already had the message. GravaOS catches Abort, restores the sets and returns
      // false without a second one.
      throw Abort();
    }
    // Kept aside for GeraFase, which falls back on these four when the order's own id reads as 0.
    intID_OS = Inteiro(ds.Get(row, "OSSP_ID"));
    intEmpr_ID_OS = Inteiro(ds.Get(row, "OSSP_EMPR_ID"));
    intFase_ID_OS = Inteiro(ds.Get(row, "OSSP_OSFS_ID"));
    intFase_Empr_ID_OS = Inteiro(ds.Get(row, "OSSP_OSFS_EMPR_ID"));
    // Only a schedule typed on the form is stored: an order opened for
    // scheduling in a company without a scheduling phase is in progress and
    // has no schedule date.
    if (AgendamentoOK && DataHoraAgendamento > 0) {
      ds.Set(row, "OSSP_DTA_AGENDAMENTO", db::Timestamp{DataHoraAgendamento});
    }
  };
  RegrasServicos();
  RegrasPecas();
  RegrasFaseMov();
  cdsEndereco.AddCalculatedField("ENDERECO", {Value::Kind::kText});
  cdsEndereco.OnCalcFields = [](DataSet& ds, size_t row) {
    // Street, number, complement, district, city and state, each trimmed,
    // the empty ones left out, joined by single spaces.
    std::string texto;
    // For example "RUA DO COMERCIO", "5", no complement and "CENTRO" give "RUA DO COMERCIO 5
    // CENTRO".
    for (const char* campo : {"CLEN_ENDERECO", "CLEN_NUMERO", "CLEN_COMPLEMENTO", "CLEN_BAIRRO", "CIDADE", "ESTADO"}) {
      const std::string parte = Trim(Texto(ds.Get(row, campo)));
      if (parte.empty()) continue;
      if (!texto.empty()) texto += ' ';
      texto += parte;
    }
    ds.Set(row, "ENDERECO", texto);
  };
  // Comes after comandos_ is filled, because it opens cdsConf_OS through Reabre. It also sets
  // opFatPadrao_, which OnNewRecord reads for each new order.
  CarregaNomeFields();
}

void TdmOs_Simplificada::RegrasServicos() {
  cdsOs_Servicos.OnNewRecord = [this](DataSet& ds, size_t row) {
    ds.Set(row, "OSSR_DTA_CADASTRO", db::Timestamp{TFuncoes::DataServidor(*f_.Conexao(), true)});
    ds.Set(row, "OSSR_USER_ID", f_.Usr_ID());
    // Taken from the order at append time, so an order must be open first; without one both
    // columns would be null and the completeness check would refuse the line.
    ds.Set(row, "OSSR_OSSP_ID", Os("OSSP_ID"));
    ds.Set(row, "OSSR_OSSP_EMPR_ID", Os("OSSP_EMPR_ID"));
    ds.Set(row, "OSSR_QTDE", 1.0);
  };
  cdsOs_Servicos.BeforePost = [this](DataSet& ds, size_t row) {
    // The line total follows quantity and price at every post, so a changed
    // quantity never leaves a stale total behind.
    ds.Set(row, "OSSR_VALOR_TOTAL",
           Truncar(Numero(ds.Get(row, "OSSR_VALOR_VENDA")) * Numero(ds.Get(row, "OSSR_QTDE")), 2));
    // The id is drawn at the first post, not at the append, so a line given up before that uses no
    // number. A later post finds the id filled and keeps it.
    if (ds.State(row) == db::RowState::kInserted && Vazio(ds.Get(row, "OSSR_ID"))) {
      ds.Set(row, "OSSR_ID", ProximoId("OSS_SERVICOS"));
      ds.Set(row, "OSSR_EMPR_ID", f_.Emp_ID());
    }
    // Has to follow the assignment above, or a new line would fail on its own missing id.
    if (ValidaCompletude) {
      for (const char* campo : {"OSSR_ID", "OSSR_EMPR_ID", "OSSR_OSSP_ID", "OSSR_OSSP_EMPR_ID", "OSSR_TPRC_ID",
                                "OSSR_TPRC_EMPR_ID", "OSSR_TPRC_GENE_EMPR_ID_TAB_PRC", "OSSR_TPRC_GENE_TGEN_ID_TAB_PRC",
                                "OSSR_TPRC_GENE_ID_TAB_PRC", "OSSR_TPRC_PROD_ID", "OSSR_TPRC_PROD_EMPR_ID"}) {
        if (!Vazio(ds.Get(row, campo))) continue;
        // Only a stored line gets the message. A new incomplete line goes quietly: the Abort makes
        // PostServico remove it.
        if (ds.State(row) != db::RowState::kInserted) {
          f_.Alerta("Informe todos os dados do serviço para continuar.\r\nSe você estiver tentando apagar o serviço, use o "
                    "botão de excluir!",
                    platform::kAlertaInformacao);
        }
        throw Abort();
      }
    }
    // Posting the same line again adds nothing, since AddPeca skips a code already listed.
    if (!Vazio(ds.Get(row, "OSSR_TPRC_PROD_ID"))) AddPeca(Texto(ds.Get(row, "OSSR_TPRC_PROD_ID")));
  };
}

void TdmOs_Simplificada::RegrasPecas() {
  cdsOs_Pecas.OnNewRecord = [this](DataSet& ds, size_t row) {
    ds.Set(row, "OSPC_DTA_CADASTRO", db::Timestamp{TFuncoes::DataServidor(*f_.Conexao(), true)});
    ds.Set(row, "OSPC_USER_ID", f_.Usr_ID());
    ds.Set(row, "OSPC_OSSP_ID", Os("OSSP_ID"));
    ds.Set(row, "OSPC_OSSP_EMPR_ID", Os("OSSP_EMPR_ID"));
    ds.Set(row, "OSPC_QTDE", 1.0);
    // Unlike services, a part has its id from the append on, so AdicionarPecasControle, which
    // searches by it, can be used before the line is posted.
    ds.Set(row, "OSPC_ID", ProximoId("OSS_PECAS"));
    ds.Set(row, "OSPC_EMPR_ID", f_.Emp_ID());
    ds.Set(row, "OSPC_RESERVADO", 0);
  };
  cdsOs_Pecas.BeforePost = [this](DataSet& ds, size_t row) {
    // A stored line whose quantity is zero or less keeps the total it had; a new line gets its
    // total computed whatever the quantity.
    if (ds.State(row) == db::RowState::kInserted || Numero(ds.Get(row, "OSPC_QTDE")) > 0) {
      ds.Set(row, "OSPC_VALOR_TOTAL",
             Truncar(Numero(ds.Get(row, "OSPC_VALOR_VENDA")) * Numero(ds.Get(row, "OSPC_QTDE")), 2));
    }
    if (ValidaCompletude) {
      // The product columns are not in this list, as they are for services, because PreenchePeca
      // leaves them null for an item that is identified by the PROG columns instead.
      for (const char* campo : {"OSPC_ID", "OSPC_EMPR_ID", "OSPC_OSSP_ID", "OSPC_OSSP_EMPR_ID", "OSPC_TPRC_ID",
                                "OSPC_TPRC_EMPR_ID", "OSPC_TPRC_GENE_EMPR_ID_TAB_PRC", "OSPC_TPRC_GENE_TGEN_ID_TAB_PRC",
                                "OSPC_TPRC_GENE_ID_TAB_PRC"}) {
        if (!Vazio(ds.Get(row, campo))) continue;
        if (ds.State(row) != db::RowState::kInserted) {
          f_.Alerta("Informe todos os dados da peça para continuar.\r\nSe você estiver tentando apagar a peça, use o "
                    "botão de excluir!",
                    platform::kAlertaInformacao);
        }
        throw Abort();
      }
    }
    // Items identified by the PROG columns have no product here and so do not enter the item list.
    if (!Vazio(ds.Get(row, "OSPC_TPRC_PROD_ID"))) AddPeca(Texto(ds.Get(row, "OSPC_TPRC_PROD_ID")));
  };
}

void TdmOs_Simplificada::RegrasFaseMov() {
  cdsFaseMov.OnNewRecord = [this](DataSet& ds, size_t row) {
    ds.Set(row, "OSFM_DTA_CADASTRO", db::Timestamp{TFuncoes::DataServidor(*f_.Conexao(), true)});
    ds.Set(row, "OSFM_USER_ID", f_.Usr_ID());
  };
  cdsFaseMov.BeforePost = [this](DataSet& ds, size_t row) {
    // The key is given to new rows only; changing it on a stored row would make the update miss
    // that row.
    if (ds.State(row) != db::RowState::kInserted) return;
    // The phase history shares the parts' generator.
    if (Vazio(ds.Get(row, "OSFM_ID"))) ds.Set(row, "OSFM_ID", ProximoId("OSS_PECAS"));
    ds.Set(row, "OSFM_EMPR_ID", f_.Emp_ID());
  };
}

// Turns the next value of a sequence, which arrives as text, into a key for the current company.
int64_t TdmOs_Simplificada::ProximoId(std::string_view chave) {
  const std::string texto = f_.ObterSequencia(chave, std::to_string(f_.Emp_ID()));
  int64_t id = 0;
  auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), id);
  // Stricter than Inteiro: an empty or partly numeric text raises an error, so a failed sequence
  // cannot become id 0.
  if (texto.empty() || ec != std::errc() || fim != texto.data() + texto.size()) {
    throw std::runtime_error("'" + texto + "' is not a valid integer value");
  }
  return id;
}

// Opens a registered list again with its own statement, replacing the rows it held. Parameters the
// statement needs beyond the company must come from the caller.
void TdmOs_Simplificada::Reabre(DataSet& dataSet, const Params& params) {
  const std::string sql = SqlDe(comandos_, dataSet);
  Params todos = params;
  bool temEmpresa = false;
  // A company passed by the caller wins; a second EMPR_ID is not added beside it.
  for (const auto& [nome, valor] : todos) temEmpresa = temEmpresa || nome == "EMPR_ID";
  // The company goes to every list that takes it.
  if (!temEmpresa && sql.find(":EMPR_ID") != std::string::npos) todos.emplace_back("EMPR_ID", f_.Emp_ID());
  f_.EmTransacao([&](db::Transaction& t) { dataSet.Open(t, sql, todos); });
}

void TdmOs_Simplificada::CarregaNomeFields() {
  try {
    // Without a connection the module can still be built; Conf then answers "" and the default
    // labels apply.
    if (f_.Conexao() == nullptr) return;
    Reabre(cdsConf_OS);
    if (cdsConf_OS.RowCount() == 0) return;
    opFatPadrao_ = Inteiro(cdsConf_OS.Get(0, "CFOS_OPFT_ID"));
  } catch (const std::exception& e) {
    // Runs inside the constructor, so a failure is shown and not passed on; otherwise the module
    // could not be created at all.
    f_.Alerta(std::string("Erro no processo de verificação do nomes dos campos.\r[") + e.what() + "]",
              platform::kAlertaAviso);
  }
}

// A missing configuration row and a set not yet opened both read as "", which NomeServicos and
// NomePecas take as the sign to use their default word.
std::string TdmOs_Simplificada::Conf(std::string_view campo) const {
  if (!cdsConf_OS.IsOpen() || cdsConf_OS.RowCount() == 0) return "";
  return Texto(cdsConf_OS.Get(0, campo));
}

std::string TdmOs_Simplificada::NomeServicos() const {
  const std::string w = Conf("CFOS_LBL_SERVICOS");
  return w.empty() ? std::string("Serviço") : w;
}

std::string TdmOs_Simplificada::NomePecas() const {
  const std::string w = Conf("CFOS_LBL_PECAS");
  return w.empty() ? std::string("Peças") : w;
}

// Loads what an order needs around it: customers and settings. The record of part changes is
// started afresh, so nothing noted for an earlier order is carried over.
void TdmOs_Simplificada::PreparaOS() {
  Reabre(cdsPesq_Clientes);
  Reabre(cdsConf_Sistema);
  Reabre(cdsConf_OS);
  PrepararControle();
  // Any answer other than "1" leaves the flag off.
  boolEstNegativo = f_.GetValorGenerica(f_.Emp_ID(), 516, 2, "GENE_NUMBER1") == "1";
}

// The condition is joined to the statement as it stands, so it must be text fixed in the code;
// values go in params, as NovaOS and AbreOS do.
void TdmOs_Simplificada::AbreMestre(std::string_view condicao, const Params& params) {
  f_.EmTransacao([&](db::Transaction& t) {
    cdsOs_Simplificada.Open(t, std::string(kSqlMestre) + std::string(condicao), params);
  });
  // Totals and the discount are read through COALESCE/CASE but are the
  // order's own columns; the schedule's second copy is for show only.
  for (const char* campo :
       {"OSSP_VALOR_SERVICO", "OSSP_VALOR_PECAS", "OSSP_VALOR_OS", "OSSP_VALOR_DESCONTO", "OSSP_TOTAL_PAGO", "OSSP_TROCO"}) {
    cdsOs_Simplificada.SetInUpdate(campo, true);
  }
  cdsOs_Simplificada.SetInUpdate("HORA_AGENDAMENTO", false);
}

void TdmOs_Simplificada::NovaOS() {
  // The condition 1 = 0 brings the columns but no rows, which leaves an empty set ready for the
  // Append below.
  AbreMestre(" WHERE OS.OSSP_EMPR_ID = :EMPR_ID AND 1 = 0", {{"EMPR_ID", f_.Emp_ID()}});
  // Opened for id -1 so that the details are open and empty before the order row exists, and lines
  // of the order shown before are gone.
  AbreDetalhes(-1);
  cdsOs_Simplificada.Append();
  totalApagar_ = 0;
}

// Returns false when the company has no such order. The sets have been replaced by then, so the
// order shown before is no longer held.
bool TdmOs_Simplificada::AbreOS(int64_t id) {
  AbreMestre(" WHERE OS.OSSP_EMPR_ID = :EMPR_ID AND OS.OSSP_ID = :OSSP_ID", {{"EMPR_ID", f_.Emp_ID()}, {"OSSP_ID", id}});
  AbreDetalhes(id);
  // What is left to pay belongs to the order shown: a cancelled or scheduled
  // order, which SomaOS leaves as it is, starts from nothing to pay.
  totalApagar_ = 0;
  LimpaPecas();
  // The item list is not stored anywhere; it is rebuilt from the lines just read.
  for (size_t i = 0; i < cdsOs_Servicos.RowCount(); ++i) AddPeca(Texto(cdsOs_Servicos.Get(i, "OSSR_TPRC_PROD_ID")));
  for (size_t i = 0; i < cdsOs_Pecas.RowCount(); ++i) {
    if (!Vazio(cdsOs_Pecas.Get(i, "OSPC_TPRC_PROD_ID"))) AddPeca(Texto(cdsOs_Pecas.Get(i, "OSPC_TPRC_PROD_ID")));
  }
  return cdsOs_Simplificada.RowCount() > 0;
}

void TdmOs_Simplificada::AbreDetalhes(int64_t id) {
  const Params params{{"OSSP_ID", id}, {"EMPR_ID", f_.Emp_ID()}};
  f_.EmTransacao([&](db::Transaction& t) {
    cdsOs_Servicos.Open(t, kSqlServicos, params);
    cdsOs_Pecas.Open(t, kSqlPecas, params);
    cdsAcertos.Open(t, kSqlAcertos, params);
  });
  // Opened apart because its statement names the company parameter OSSP_EMPR_ID, not EMPR_ID;
  // GeraFase also reopens it on its own.
  AbreFaseMov(id);
}

// Reads the payments again from the database in place of the rows held. SomaOS has to run
// afterwards for the paid total to follow.
void TdmOs_Simplificada::ReabreAcertos() {
  const Params params{{"OSSP_ID", Inteiro(Os("OSSP_ID"))}, {"EMPR_ID", f_.Emp_ID()}};
  f_.EmTransacao([&](db::Transaction& t) { cdsAcertos.Open(t, kSqlAcertos, params); });
}

void TdmOs_Simplificada::AbreFaseMov(int64_t id) {
  f_.EmTransacao(
      [&](db::Transaction& t) { cdsFaseMov.Open(t, kSqlFaseMov, {{"OSSP_ID", id}, {"OSSP_EMPR_ID", f_.Emp_ID()}}); });
}

// The services offered depend on the order's price table, so this must run again whenever the
// table changes. An order without a table searches with id 0.
void TdmOs_Simplificada::AbrePesq_Serv() {
  Reabre(cdsTabPre_Serv, {{"EMPR_SISTEMA_ID", f_.Emp_ID()}, {"TPRC_ID", Inteiro(Os("OSSP_TPRC_GENE_ID_TAB_PRC"))}});
}

void TdmOs_Simplificada::AbrePesq_Pecas() {
  Reabre(cdsTabPre_Pecas, {{"EMPR_SISTEMA_ID", f_.Emp_ID()}, {"TPRC_ID", Inteiro(Os("OSSP_TPRC_GENE_ID_TAB_PRC"))}});
}

// Answers a shared null when no order is open, so callers can read without checking. Otherwise the
// reference points into the set; copy the value before changing the set if it is still needed, as
// GeraFase does.
const Value& TdmOs_Simplificada::Os(std::string_view campo) const {
  static const Value kNulo;
  if (!cdsOs_Simplificada.IsOpen() || cdsOs_Simplificada.RowCount() == 0) return kNulo;
  return cdsOs_Simplificada.Get(0, campo);
}

// Unlike Os, this has no guard for an empty set: an order must be open, since the write goes to
// row 0.
void TdmOs_Simplificada::SetOs(std::string_view campo, Value valor) {
  cdsOs_Simplificada.Set(cdsOs_Simplificada.Edit(0), campo, std::move(valor));
}

bool TdmOs_Simplificada::OsNova() const {
  return cdsOs_Simplificada.RowCount() > 0 && cdsOs_Simplificada.State(0) == db::RowState::kInserted;
}

std::string TdmOs_Simplificada::Gera_Num_OS() const {
  // While a row is being appended it is the last one, hence not row 0. With no rows the number is
  // made from id 0.
  const Value& id = cdsOs_Simplificada.RowCount() > 0 ? cdsOs_Simplificada.Get(cdsOs_Simplificada.RowCount() - 1, "OSSP_ID")
                                                      : Value();
  // The namespace is written out because the plain name would find this member function instead of
  // the free one.
  return serviceorders::Gera_Num_OS(Inteiro(id));
}

// Adds the line totals as last posted, without recomputing them, so an edit not yet posted to the
// line is not reflected.
double TdmOs_Simplificada::TotalServicos() const {
  double soma = 0;
  for (size_t i = 0; i < cdsOs_Servicos.RowCount(); ++i) soma += Numero(cdsOs_Servicos.Get(i, "OSSR_VALOR_TOTAL"));
  return soma;
}

double TdmOs_Simplificada::TotalPecas() const {
  double soma = 0;
  for (size_t i = 0; i < cdsOs_Pecas.RowCount(); ++i) soma += Numero(cdsOs_Pecas.Get(i, "OSPC_VALOR_TOTAL"));
  return soma;
}

double TdmOs_Simplificada::TotalPago() const {
  double soma = 0;
  for (size_t i = 0; i < cdsAcertos.RowCount(); ++i) soma += Numero(cdsAcertos.Get(i, "ACER_VALOR_DOC"));
  return soma;
}

// Has to run after any change to the lines, payments, discount or status. PostServico and
// ExcluiServico call it themselves; PostPeca and ExcluiPeca leave it to their caller.
void TdmOs_Simplificada::SomaOS() {
  try {
    if (cdsOs_Simplificada.RowCount() == 0) return;
    const double servicos = TotalServicos();
    const double pecas = TotalPecas();
    const double pago = TotalPago();
    SetOs("OSSP_VALOR_SERVICO", servicos);
    SetOs("OSSP_VALOR_PECAS", pecas);
    // The sum is rounded to cents before it is stored and compared, so binary fractions from
    // adding lines do not show up as a difference.
    const double valorOs = RoundABNT(pecas + servicos, 2);
    SetOs("OSSP_VALOR_OS", valorOs);
    SetOs("OSSP_TOTAL_PAGO", pago);
    const double desconto = Numero(Os("OSSP_VALOR_DESCONTO"));
    const int64_t estado = Inteiro(Os("OSSP_STATUS"));
    // What the order charges: all of it in progress; at the till or closed,
    // the groups its phase charges.
    double cobrado = valorOs;
    if (estado == 1 || estado == 2) {
      // With services 100, parts 50 and a phase that charges only parts, cobrado is 50; with a
      // discount of 10 and nothing paid, 40 is left to pay. A phase that charges neither group
      // leaves nothing to pay.
      cobrado = boolCobra_Serv && boolCobra_Pecas ? valorOs : boolCobra_Pecas ? pecas : boolCobra_Serv ? servicos : 0.0;
      totalApagar_ = boolCobra_Serv || boolCobra_Pecas ? cobrado - desconto - pago : 0.0;
    } else if (estado == 0) {
      // Any status other than 0, 1 or 2 skips both branches and leaves totalApagar_ as it was.
      totalApagar_ = RoundABNT(valorOs, 2) - RoundABNT(desconto, 2) - RoundABNT(pago, 2);
    }
    // Change is what was paid above the charge less the discount, so the
    // cash kept is what the customer owed: an order paid in full and then
    // closed in a phase that charges only its parts hands the services'
    // share back.
    const double devido = RoundABNT(std::max(0.0, cobrado - desconto), 2);
    // With services 100, parts 50, 150 paid and only parts charged, 50 is owed and the change is
    // 100. What is left to pay, which came out as -100, is set to 0.
    if (pago > devido) {
      SetOs("OSSP_TROCO", RoundABNT(pago - devido, 2));
      totalApagar_ = 0;
    } else {
      // Written even when there is no change to give, so an amount from an earlier calculation
      // does not stay on the order.
      SetOs("OSSP_TROCO", 0.0);
    }
  } catch (const std::exception& e) {
    // The failure is shown and not passed on, so PostServico still answers true: the line itself
    // was posted.
    f_.Alerta(std::string("SomaOS=>") + e.what(), platform::kAlertaAviso);
  }
}

size_t TdmOs_Simplificada::NovoServico() { return cdsOs_Servicos.Append(); }
size_t TdmOs_Simplificada::NovaPeca() { return cdsOs_Pecas.Append(); }

bool TdmOs_Simplificada::PostServico(size_t linha) {
  // Read before the post, because it decides what happens to the line if the post is stopped.
  const bool nova = cdsOs_Servicos.State(linha) == db::RowState::kInserted;
  try {
    cdsOs_Servicos.Post(linha);
  } catch (const Abort&) {
    // A new line that was refused disappears; a stored one stays, for the user to complete or
    // delete.
    if (nova) cdsOs_Servicos.Delete(linha);
    return false;
  } catch (const std::exception& e) {
    // Any other error keeps the line, new or stored, and shows the reason.
    MostraRecusa("Erro ao salvar as informações do Serviço.\r", e.what());
    return false;
  }
  SomaOS();
  return true;
}

// Works like PostServico, except that the order's totals are not recomputed here.
bool TdmOs_Simplificada::PostPeca(size_t linha) {
  const bool nova = cdsOs_Pecas.State(linha) == db::RowState::kInserted;
  try {
    cdsOs_Pecas.Post(linha);
  } catch (const Abort&) {
    if (nova) cdsOs_Pecas.Delete(linha);
    return false;
  } catch (const std::exception& e) {
    MostraRecusa("Erro ao salvar as informações das peças.\r", e.what());
    return false;
  }
  return true;
}

void TdmOs_Simplificada::DeclaraLeituraDasListas() {
  cdsFase.SetFieldDisplays({{"OSFS_ID", "Código"}, {"OSFS_DESCRICAO", "Fase"}, {"OSFS_ORDEM", "Ordem"}});
  cdsPesq_Encerr.SetFieldDisplays({{"OSFS_ID", "Código"},
                                   {"OSFS_DESCRICAO", "Fase"},
                                   {"COBRA_SERVICO", "Cobra Serviço"},
                                   {"COBRA_PECAS", "Cobra Peças"}});
  cdsPesq_Clientes.SetFieldDisplays({{"CLIE_ID", "Código"},
                                     {"CLIE_RAZAO_SOCIAL", "Cliente"},
                                     {"CLIE_NOME_FANTASIA", "Nome Fantasia"},
                                     {"CLIE_CNPJ", "CNPJ/CPF", "", "CNPJ/CPF"}});
  cdsPesq_Telefone.SetFieldDisplays({{"TIPO", "Tipo"}, {"CLIT_DDD", "DDD"}, {"CLIT_NUMERO", "Telefone"}});
  cdsPesq_End.SetFieldDisplays({{"TIPO", "Tipo"},
                                {"CLEN_ENDERECO", "Endereço"},
                                {"CLEN_NUMERO", "Número"},
                                {"CLEN_BAIRRO", "Bairro"},
                                {"CIDADE", "Cidade"},
                                {"UF", "UF"}});
  cdsPesqEquip.SetFieldDisplays(
      {{"CLEQ_ID", "Código"}, {"CLEQ_DESCRICAO", "Equipamento"}, {"CLEQ_IDENTIFICACAO", "Identificação"}});
  cdsPesq_Tec.SetFieldDisplays({{"OSTC_ID", "Código"}, {"OSTC_NOME", "Técnico"}});
  cdsPesq_Tab_Preco.SetFieldDisplays({{"GENE_ID", "Código"}, {"GENE_DESCR", "Tabela de Preço"}});
  // The item lists as their grids are labelled; every bar and search code
  // stays on show, so an item is found by any of them.
  std::vector<db::FieldDisplay> servicos = {{"PROD_ID", "Código"},
                                            {"PROD_DESCRICAO", "Descrição"},
                                            {"PROD_UNIDADE", "Und."},
                                            {"MARCA", "Marca"},
                                            {"MODELO", "Modelo"},
                                            {"TPRC_PRC_FINAL", "Preço", ",0.00"},
                                            {"KARD_ESTOQUE_ATUAL", "Est. Atual", "#,##0.000"},
                                            {"KARD_ESTOQUE_DISP", "Est. Disp", "#,##0.000"}};
  std::vector<db::FieldDisplay> pecas = {{"PROD_ID", "Código"},
                                         {"PROD_DESCRICAO", "Descrição"},
                                         {"PROD_UNIDADE", "Und."},
                                         {"PROD_MARCA", "Marca"},
                                         {"PROD_MODELO", "Modelo"},
                                         {"TPRC_PRC_FINAL", "Preço", ",0.00"},
                                         {"TPRC_PRC_MINIMO", "Preço Mínimo", ",0.00"},
                                         {"ESTOQUE_ATUAL", "Est. Atual", "#,##0.000"},
                                         {"ESTOQUE_DISP", "Est. Disp", "#,##0.000"}};
  const char* const romanos[] = {"I", "II", "III", "IV", "V", "VI", "VII"};
  // Adds the same fourteen code columns to both lists; for n = 3 these are COD_BAR3 as "Cód.Barras
  // III" and COD_PESQ3 as "Cód.Pesquisa III".
  for (std::vector<db::FieldDisplay>* lista : {&servicos, &pecas}) {
    for (int n = 1; n <= 7; ++n) lista->push_back({"COD_BAR" + std::to_string(n), std::string("Cód.Barras ") + romanos[n - 1]});
    for (int n = 1; n <= 7; ++n) {
      lista->push_back({"COD_PESQ" + std::to_string(n), std::string("Cód.Pesquisa ") + romanos[n - 1]});
    }
  }
  cdsTabPre_Serv.SetFieldDisplays(std::move(servicos));
  cdsTabPre_Pecas.SetFieldDisplays(std::move(pecas));
}

std::string TdmOs_Simplificada::BuscaPorCodigo(DataSet& lista, std::string_view colunas, std::string_view campo,
                                               std::string_view codigo) {
  const std::string texto = Trim(codigo);
  // Eighteen digits is the longest code that is certain to fit a 64-bit integer. Refused codes
  // answer "", like a code that is not found.
  if (texto.empty() || texto.size() > 18) return "";
  // The code is joined to the condition without quotes, so only digits may pass; otherwise typed
  // text would become part of the condition.
  for (char c : texto) {
    if (c < '0' || c > '9') return "";
  }
  return f_.Busca_Registro(lista, colunas, std::string(campo) + " = " + texto);
}

// Reads the answer by position, counted from 1: product, description, unit, price, price-table
// row, fraction flag. The order must stay that of kColunasServico. The row is only filled here;
// PostServico completes the id and the total.
void TdmOs_Simplificada::PreencheServico(size_t linha, std::string_view resposta) {
  auto coluna = [&](int n) { return TFuncoes::Buscar_Coluna(resposta, n, ";"); };
  DataSet& ds = cdsOs_Servicos;
  // With integration on, the product key carries company 0 instead of the current one.
  const int64_t empresaProduto = f_.GetIntegracao() ? 0 : f_.Emp_ID();
  const double preco = TFuncoes::ConverteStrToFloat(mStrtoFloat(coluna(4), 2));
  ds.Set(linha, "OSSR_TPRC_ID", Inteiro(Value(coluna(5))));
  ds.Set(linha, "OSSR_TPRC_EMPR_ID", f_.Emp_ID());
  // The line keeps the price table the order has at this moment; a later change of table on the
  // order does not reach it.
  ds.Set(linha, "OSSR_TPRC_GENE_EMPR_ID_TAB_PRC", Os("OSSP_TPRC_GENE_EMPR_ID_TAB_PRC"));
  ds.Set(linha, "OSSR_TPRC_GENE_TGEN_ID_TAB_PRC", Os("OSSP_TPRC_GENE_TGEN_ID_TAB_PRC"));
  ds.Set(linha, "OSSR_TPRC_GENE_ID_TAB_PRC", Os("OSSP_TPRC_GENE_ID_TAB_PRC"));
  ds.Set(linha, "OSSR_TPRC_PROD_ID", Inteiro(Value(coluna(1))));
  ds.Set(linha, "OSSR_TPRC_PROD_EMPR_ID", empresaProduto);
  ds.Set(linha, "OSSR_VALOR_FINAL", preco);
  ds.Set(linha, "OSSR_VALOR_VENDA", preco);
  ds.Set(linha, "PROD_DESCRICAO", coluna(2));
  ds.Set(linha, "PROD_UNIDADE", coluna(3));
  ds.Set(linha, "PROD_FLG_FRACIONADO", Inteiro(Value(coluna(6))));
}

// Positions, counted from 1: kind, item id, product of a PROG item, description, unit, price,
// price-table row, PRODUTO_ID, fraction flag. The order must stay that of kColunasPeca.
void TdmOs_Simplificada::PreenchePeca(size_t linha, std::string_view resposta) {
  // Trimmed so that a kind padded with blanks still equals "P" below.
  auto coluna = [&](int n) { return Trim(TFuncoes::Buscar_Coluna(resposta, n, ";")); };
  DataSet& ds = cdsOs_Pecas;
  const int64_t empresaProduto = f_.GetIntegracao() ? 0 : f_.Emp_ID();
  const double preco = TFuncoes::ConverteStrToFloat(mStrtoFloat(coluna(6), 2));
  ds.Set(linha, "OSPC_TPRC_ID", Inteiro(Value(coluna(7))));
  ds.Set(linha, "OSPC_TPRC_EMPR_ID", f_.Emp_ID());
  ds.Set(linha, "OSPC_TPRC_GENE_EMPR_ID_TAB_PRC", Os("OSSP_TPRC_GENE_EMPR_ID_TAB_PRC"));
  ds.Set(linha, "OSPC_TPRC_GENE_TGEN_ID_TAB_PRC", Os("OSSP_TPRC_GENE_TGEN_ID_TAB_PRC"));
  ds.Set(linha, "OSPC_TPRC_GENE_ID_TAB_PRC", Os("OSSP_TPRC_GENE_ID_TAB_PRC"));
  // An item is identified either by the PROD columns or by the PROG ones. The other group is set
  // to null, so that picking a different item on the same line does not leave both filled.
  if (coluna(1) == "P") {
    ds.Set(linha, "OSPC_TPRC_PROD_ID", Inteiro(Value(coluna(2))));
    ds.Set(linha, "OSPC_TPRC_PROD_EMPR_ID", empresaProduto);
    for (const char* campo : {"OSPC_TPRC_PROG_ID", "OSPC_TPRC_PROG_EMPR_ID", "OSPC_TPRC_PROG_PROD_ID",
                              "OSPC_TPRC_PROG_PROD_EMPR_ID"}) {
      ds.Set(linha, campo, Value());
    }
  } else {
    ds.Set(linha, "OSPC_TPRC_PROD_ID", Value());
    ds.Set(linha, "OSPC_TPRC_PROD_EMPR_ID", Value());
    ds.Set(linha, "OSPC_TPRC_PROG_ID", Inteiro(Value(coluna(2))));
    ds.Set(linha, "OSPC_TPRC_PROG_EMPR_ID", empresaProduto);
    ds.Set(linha, "OSPC_TPRC_PROG_PROD_ID", Inteiro(Value(coluna(3))));
    ds.Set(linha, "OSPC_TPRC_PROG_PROD_EMPR_ID", empresaProduto);
  }
  ds.Set(linha, "OSPC_VALOR_FINAL", preco);
  ds.Set(linha, "OSPC_VALOR_VENDA", preco);
  ds.Set(linha, "PROD_DESCRICAO", coluna(4));
  ds.Set(linha, "PROD_UNIDADE", coluna(5));
  ds.Set(linha, "PRODUTO_ID", Inteiro(Value(coluna(8))));
  ds.Set(linha, "PROD_FLG_FRACIONADO", Inteiro(Value(coluna(9))));
}

void TdmOs_Simplificada::ExcluiServico(size_t linha) {
  // Copied before the delete, after which the index no longer stands for this line.
  const Value produto = cdsOs_Servicos.Get(linha, "OSSR_TPRC_PROD_ID");
  if (!Vazio(produto)) DelPeca(Texto(produto));
  cdsOs_Servicos.Delete(linha);
  SomaOS();
}

void TdmOs_Simplificada::ExcluiPeca(size_t linha) {
  // Noted before the delete, because the values are copied from the line itself. A line not yet
  // stored has nothing in the database to account for and is not noted.
  if (cdsOs_Pecas.State(linha) != db::RowState::kInserted) AdicionarPecasControle("DEL", linha);
  const Value produto = cdsOs_Pecas.Get(linha, "OSPC_TPRC_PROD_ID");
  if (!Vazio(produto)) DelPeca(Texto(produto));
  cdsOs_Pecas.Delete(linha);
}

void TdmOs_Simplificada::MostraRecusa(const std::string& prefixo, const std::string& mensagem) {
  // Only the reason in brackets goes to capitals; the prefix keeps its own case.
  f_.Alerta(prefixo + MaiusculasAscii("[" + mensagem + "]"), platform::kAlertaInformacao);
}

// Answers 0 when no clash is found, 1 when the customer already has an order in that minute and 2
// when the technician has, which wins over 1. The search does not leave the order itself out, so a
// stored order with this schedule is found too; AlteraAgendamento tells whether the schedule was
// changed.
int TdmOs_Simplificada::ValidaAgendaUt() {
  int resultado = 0;
  try {
    const Value& agenda = Os("OSSP_DTA_AGENDAMENTO");
    if (agenda.IsNull()) return 0;
    // The minute of the schedule, from its first to its last second.
    const platform::DateTimeParts p = platform::DecodeDateTime(agenda.AsTimestamp().value);
    // A schedule at 14:30:25 is searched from 14:30:00 to 14:30:59, and BETWEEN includes both
    // ends.
    const platform::TDateTime inicio = platform::EncodeDateTime(p.year, p.month, p.day, p.hour, p.minute, 0);
    const platform::TDateTime fim = platform::EncodeDateTime(p.year, p.month, p.day, p.hour, p.minute, 59);
    // The column names are joined to the statement and must be literals, as in the two calls
    // below; the values are bound.
    auto existe = [&](const char* colunaId, const char* colunaEmpresa, const Value& id, const Value& empresa) {
      bool achou = false;
      f_.EmTransacao([&](db::Transaction& t) {
        db::Statement s(t, std::string("SELECT FIRST 1 OSSP_ID FROM OS_SIMPLIFICADA WHERE ") + colunaId + " = :ID AND " +
                               colunaEmpresa + " = :EMPRESA AND OSSP_DTA_AGENDAMENTO BETWEEN :INICIO AND :FIM");
        s.Set("ID", id);
        s.Set("EMPRESA", empresa);
        s.Set("INICIO", db::Timestamp{inicio});
        s.Set("FIM", db::Timestamp{fim});
        s.Execute();
        achou = s.Fetch();
      });
      return achou;
    };
    if (existe("OSSP_CLIE_ID", "OSSP_CLIE_EMPR_ID", Os("OSSP_CLIE_ID"), Os("OSSP_CLIE_EMPR_ID"))) resultado = 1;
    // Without a technician chosen, only the customer's schedule is compared.
    if (!Vazio(Os("OSSP_OSTC_ID_AGEND")) &&
        existe("OSSP_OSTC_ID_AGEND", "OSSP_OSTC_EMPR_ID_AGEND", Os("OSSP_OSTC_ID_AGEND"), Os("OSSP_OSTC_EMPR_ID_AGEND"))) {
      resultado = 2;
    }
  } catch (const std::exception& e) {
    f_.Alerta(std::string("Erro no processo de verificação do agendamento do usuário informado.\r[") + e.what() + "]",
              platform::kAlertaAviso);
  }
  return resultado;
}

bool TdmOs_Simplificada::AlteraAgendamento() {
  // A new order has no stored schedule to compare with, so it counts as changed.
  if (OsNova()) return true;
  try {
    bool igual = false;
    f_.EmTransacao([&](db::Transaction& t) {
      db::Statement s(t, "SELECT OSSP_DTA_AGENDAMENTO FROM OS_SIMPLIFICADA WHERE OSSP_ID = :ID AND OSSP_EMPR_ID = :EMPRESA");
      s.Set("ID", Os("OSSP_ID"));
      s.Set("EMPRESA", Os("OSSP_EMPR_ID"));
      s.Execute();
      // When the order is no longer found, igual stays false and the schedule counts as changed.
      if (s.Fetch()) igual = s.Get(0) == Os("OSSP_DTA_AGENDAMENTO");
    });
    return !igual;
  } catch (const std::exception& e) {
    f_.Alerta(std::string("Erro na função Altera Agendamento.\r[") + e.what() + "]", platform::kAlertaAviso);
    // A failed reading also counts as changed, so the caller does not take the schedule as already
    // stored.
    return true;
  }
}

// Kind 1 keeps payment type 1, kind 2 keeps 2 and 10, kind 3 keeps the others; any other value
// lists every type configured for the company.
std::string TdmOs_Simplificada::BuscaFrmPagamento(int tipo) {
  std::string restricao;
  if (tipo == 1) restricao = " AND CSPG_GENE_ID_TP_PAGTO  IN (1)";
  if (tipo == 2) restricao = " AND CSPG_GENE_ID_TP_PAGTO  IN (2,10)";
  if (tipo == 3) restricao = " AND CSPG_GENE_ID_TP_PAGTO  NOT IN (1,2,10)";
  std::string lista;
  f_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, "SELECT CSPG_GENE_ID_TP_PAGTO FROM CONF_SISTEMA_PAGTO WHERE CSPG_EMPR_ID = :EMPRESA" + restricao);
    s.Set("EMPRESA", f_.Emp_ID());
    s.Execute();
    while (s.Fetch()) lista += " " + db::FormatValue(s.Get(0)) + ",";
  });
  // The answer is never empty: "0" stands for no type found.
  if (lista.empty()) return "0";
  // Each type was added as a blank, the number and a comma, so types 2 and 10 give " 2, 10" once
  // the last comma goes.
  lista.pop_back();
  return lista;
}

// Codes are kept trimmed and once each, so "12 " and "12" are the same entry; TemPeca and DelPeca
// trim in the same way.
void TdmOs_Simplificada::AddPeca(std::string_view id) {
  const std::string chave = Trim(id);
  if (!TemPeca(chave)) itens_.push_back(chave);
}

void TdmOs_Simplificada::DelPeca(std::string_view id) {
  const std::string chave = Trim(id);
  auto it = std::find(itens_.begin(), itens_.end(), chave);
  if (it != itens_.end()) itens_.erase(it);
}

bool TdmOs_Simplificada::TemPeca(std::string_view id) const {
  return std::find(itens_.begin(), itens_.end(), Trim(id)) != itens_.end();
}

// Starts over with an empty set, dropping whatever was recorded.
void TdmOs_Simplificada::PrepararControle() { cdsControlePecas = DataSet::EmMemoria(CamposControlePecas()); }

void TdmOs_Simplificada::AdicionarPecasControle(std::string_view acao, size_t linha) {
  // One row is kept per part: a second action on the same OSPC_ID overwrites the first with the
  // current values.
  std::optional<size_t> achada = cdsControlePecas.Locate("OSPC_ID", {cdsOs_Pecas.Get(linha, "OSPC_ID")});
  const size_t destino = achada ? cdsControlePecas.Edit(*achada) : cdsControlePecas.Append();
  for (size_t campo = 0; campo < cdsControlePecas.FieldCount(); ++campo) {
    const std::string& nome = cdsControlePecas.FieldName(campo);
    // ACAO exists only in this set, so there is nothing to copy from the part.
    if (nome == "ACAO") continue;
    cdsControlePecas.SetAt(destino, campo, cdsOs_Pecas.Get(linha, nome));
  }
  cdsControlePecas.Set(destino, "ACAO", std::string(acao));
  cdsControlePecas.Post(destino);
  // Settles the row as current data. The set lives in memory only, so a log of pending changes has
  // no table to go to.
  cdsControlePecas.MergeChangeLog();
}

// Adds one history row with the phase the order has now. GravaOS calls it at each save, so a save
// that does not change the phase is recorded too. The row is only posted here; GravaOS applies it.
void TdmOs_Simplificada::GeraFase() {
  // Read again first, so that the row appended below is the only one pending.
  AbreFaseMov(Inteiro(Os("OSSP_ID")));
  const size_t linha = cdsFaseMov.Append();
  Value id = Os("OSSP_ID");
  Value empresa = Os("OSSP_EMPR_ID");
  Value fase = Os("OSSP_OSFS_ID");
  Value faseEmpresa = Os("OSSP_OSFS_EMPR_ID");
  // Falls back on the values BeforePost kept when the order row gives no id.
  if (Inteiro(id) == 0) {
    id = intID_OS;
    empresa = intEmpr_ID_OS;
    fase = intFase_ID_OS;
    faseEmpresa = intFase_Empr_ID_OS;
  }
  cdsFaseMov.Set(linha, "OSFM_OSSP_ID", id);
  cdsFaseMov.Set(linha, "OSFM_OSSP_EMPR_ID", empresa);
  cdsFaseMov.Set(linha, "OSFM_OSFS_ID", fase);
  cdsFaseMov.Set(linha, "OSFM_OSFS_EMPR_ID", faseEmpresa);
  cdsFaseMov.Post(linha);
}

void TdmOs_Simplificada::AplicaNoEscopo() {
  db::Transaction* t = f_.Escopo();
  // The commit belongs to whoever opened the operation, so without one there would be nothing to
  // write in.
  if (t == nullptr) throw std::logic_error("AplicaNoEscopo fora de uma operação");
  struct Passo {
    DataSet* ds;
    const char* prefixo;
  };
  // The order first (its details refer to it), then its details.
  for (Passo passo : {Passo{&cdsOs_Simplificada, "Erro ao salvar as informações da Ordem de Serviço.\r"},
                      Passo{&cdsOs_Servicos, "Erro ao salvar as informações do serviço.\r"},
                      Passo{&cdsOs_Pecas, "Erro ao salvar as informações das peças.\r"},
                      Passo{&cdsAcertos, "Erro ao salvar as informações do lançamento.\r"}}) {
    // A set that was not opened has no changes to write.
    if (!passo.ds->IsOpen()) continue;
    try {
      db::ApplyResult r = passo.ds->ApplyUpdates(*t, db::kAllOrNothing);
      // A reported conflict is turned into an exception, so it takes the same path as a database
      // error and gets the prefix of its own set.
      if (!r.Ok()) throw std::runtime_error(r.conflicts.front().message);
    } catch (const Abort&) {
      // Listed before the general handler so that a silent stop is not turned into a refusal with
      // a message.
      throw;
    } catch (const std::exception& e) {
      throw Recusa(passo.prefixo, e.what());
    }
  }
}

// Copies everything a save may alter, the item list included. A set added to the save has to be
// added here and in Restaura, or a refused save would leave it changed.
TdmOs_Simplificada::Instantaneo TdmOs_Simplificada::Tira() const {
  return {cdsOs_Simplificada, cdsOs_Servicos, cdsOs_Pecas, cdsAcertos, cdsFaseMov, cdsControlePecas, itens_};
}

void TdmOs_Simplificada::Restaura(const Instantaneo& i) {
  cdsOs_Simplificada = i.mestre;
  cdsOs_Servicos = i.servicos;
  cdsOs_Pecas = i.pecas;
  cdsAcertos = i.acertos;
  cdsFaseMov = i.faseMov;
  cdsControlePecas = i.controle;
  itens_ = i.itens;
}

void TdmOs_Simplificada::EscolheFaseEncerramento() {
  const std::string linha =
      f_.Busca_Registro(cdsPesq_Encerr, "OSFS_ID;OSFS_EMPR_ID;OSFS_DESCRICAO;OSFS_GENE_ID_TP_FASE;", "");
  // Closing the search without a choice empties the phase but leaves the order's status untouched.
  if (linha.empty()) {
    SetOs("OSSP_OSFS_ID", Value());
    SetOs("OSSP_OSFS_EMPR_ID", Value());
    SetOs("FASE", Value());
    return;
  }
  SetOs("OSSP_OSFS_ID", Inteiro(Value(TFuncoes::Buscar_Coluna(linha, 1))));
  SetOs("OSSP_OSFS_EMPR_ID", Inteiro(Value(TFuncoes::Buscar_Coluna(linha, 2))));
  SetOs("FASE", TFuncoes::Buscar_Coluna(linha, 3));
  // The status follows the type of the chosen phase, the fourth column asked for above.
  SetOs("OSSP_STATUS", Inteiro(Value(TFuncoes::Buscar_Coluna(linha, 4))));
}

// Tells whether the stored status is still the one this workstation read. It must run in the
// transaction that will write, since the lock lasts only as long as that.
bool TdmOs_Simplificada::EstadoComoLido(db::Transaction& t) {
  // A new order has no stored row to compare.
  if (cdsOs_Simplificada.RowCount() == 0 || OsNova()) return true;
  // Locked until the save commits: no other workstation changes the state
  // between this reading and the write.
  db::Statement s(t, "SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = :ID AND OSSP_EMPR_ID = :EMPR WITH LOCK");
  // The stored values are used, not the edited ones: closing an order changes its status here, and
  // comparing that would report a clash each time.
  s.Set("ID", cdsOs_Simplificada.GetStored(0, "OSSP_ID"));
  s.Set("EMPR", cdsOs_Simplificada.GetStored(0, "OSSP_EMPR_ID"));
  s.Execute();
  // The order was deleted meanwhile, which also counts as changed.
  if (!s.Fetch()) return false;
  const Value gravado = s.Get(0);
  const Value& lido = cdsOs_Simplificada.GetStored(0, "OSSP_STATUS");
  // Null is compared apart because Inteiro reads it as 0, which would make an empty status equal
  // to status 0.
  return gravado.IsNull() == lido.IsNull() && Inteiro(gravado) == Inteiro(lido);
}

// Saves in a fixed order: closing stamps, post, status check, order and details, phase record,
// commit. Returns false on any refusal, with the sets back as they were on entry.
bool TdmOs_Simplificada::GravaOS() {
  // A refused save must leave every change pending, as before.
  const Instantaneo antes = Tira();
  try {
    // A closed order is billed and received by the write that stores it
    // closed, whichever save that is (the closing's or a till order's). The
    // stamp belongs to the write: a refused write gives it back with the rest.
    if (Inteiro(Os("OSSP_STATUS")) == 2 && Os("OSSP_DTA_RECEBIMENTO").IsNull()) {
      // The time is read once, so billing and receipt carry exactly the same moment.
      const platform::TDateTime agora = TFuncoes::DataServidor(*f_.Conexao(), true);
      SetOs("OSSP_DTA_FATURAMENTO", db::Timestamp{agora});
      SetOs("OSSP_DTA_RECEBIMENTO", db::Timestamp{agora});
      SetOs("OSSP_USER_ID_FATURAMENTO", f_.Usr_ID());
      SetOs("OSSP_USER_ID_RECEBIMENTO", f_.Usr_ID());
    }
    // BeforePost may stop the save here, before this method has opened any operation.
    if (cdsOs_Simplificada.RowCount() > 0) cdsOs_Simplificada.Post(0);
    std::optional<shared::OperationScope> proprio;
    // An operation already opened by the caller is joined, and its commit stays with the caller.
    // One opened here is destroyed on an exception before the catch blocks run, so the database is
    // released before any message waits for the user.
    if (f_.Escopo() == nullptr) proprio.emplace(f_);
    if (!EstadoComoLido(*f_.Escopo())) {
      f_.Alerta(kOsAlteradaEmOutraEstacao, platform::kAlertaErro);
      // The alert above is the only message, since the Abort handler below adds none.
      throw Abort();
    }
    AplicaNoEscopo();
    // Follows the order's own write because the history row refers to the order.
    GeraFase();
    db::ApplyResult r = cdsFaseMov.ApplyUpdates(*f_.Escopo(), db::kAllOrNothing);
    if (!r.Ok()) throw Recusa("Erro ao salvar as informações da fase.\r", r.conflicts.front().message);
    if (proprio) proprio->Commit();
    // Order, customer and equipment ids, for example "12;15;7". Set only after the writes
    // succeeded, so a refused save keeps the earlier text.
    strRetorno = Texto(Os("OSSP_ID")) + ";" + Texto(Os("OSSP_CLIE_ID")) + ";" + Texto(Os("OSSP_CLEQ_ID"));
    return true;
  } catch (const Abort&) {
    // Whoever raised the Abort has dealt with the message, so the sets are only put back.
    Restaura(antes);
    return false;
  } catch (const Recusa& e) {
    Restaura(antes);
    // The prefix names the part that was refused, chosen where the error arose.
    MostraRecusa(e.prefixo, e.what());
    return false;
  } catch (const std::exception& e) {
    Restaura(antes);
    MostraRecusa("Erro ao salvar as informações da Ordem de Serviço.\r", e.what());
    return false;
  }
}

}  // namespace packages::serviceorders
