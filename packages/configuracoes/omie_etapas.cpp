/*
 * Copies Omie's billing stages into GENERICA and edits the pairs that tie them to the local
 * sales-order stages. A refresh fetches the stages, stores them in one transaction and reopens
 * both lists, which the pairing methods then read by row index. A new pair is first checked
 * against the database, then appended to cdsDepara and stored through the data module. A refusal
 * during that store arrives by callback in `recusa_`, which Adiciona and Remove clear before
 * storing and read afterwards. AbreListas has to run before the lists hold anything, since the
 * constructor only prepares them.
 */
#include "packages/configuracoes/omie_etapas.h"

#include "platform/core/ascii_text.h"
#include "platform/core/dialogs.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/aguarde.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

// These names repeat EtapasVarejon and must stay equal to it: Adiciona fills the new row from that
// table, while a reopened list takes the name from here. A number outside 1 to 5 gives NULL.
constexpr char kNomeEtapaVarejon[] =
    "CASE D.COOD_ETAPA_VAREJON WHEN 1 THEN 'NOVO' WHEN 2 THEN 'ABERTOS' WHEN 3 THEN 'RECEBIDOS' "
    "WHEN 4 THEN 'CANCELADOS' WHEN 5 THEN 'CAIXA' END";

}  // namespace

const std::vector<EtapaVarejon>& EtapasVarejon() {
  // The sequence is the display order, so CAIXA (5) stands between ABERTOS (2) and RECEBIDOS (3).
  // The number, not the position, is what COOD_ETAPA_VAREJON stores.
  static const std::vector<EtapaVarejon> etapas{
      {1, "NOVO"}, {2, "ABERTOS"}, {5, "CAIXA"}, {3, "RECEBIDOS"}, {4, "CANCELADOS"}};
  return etapas;
}

// Both callbacks capture `this`, so the object must stay at the same address for as long as
// cdsDepara may call them.
OmieEtapas::OmieEtapas(TdmConf_Sistema& dm, int64_t coomId, int64_t coomEmprId)
    : cdsEtapasOmie("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsDepara("CONF_OMIE_ETAPAS", {"COOD_ID", "COOD_EMPR_ID"}),
      dm_(dm),
      coomId_(coomId),
      coomEmprId_(coomEmprId) {
  // A stored row is located by COOD_ID and COOD_EMPR_ID alone, not by its old column values.
  cdsDepara.SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
  cdsDepara.OnStatement = [this](const std::string& sql) { dm_.Registra(sql); };
  // Shows the database's refusal and keeps its text, which is how Adiciona and Remove learn that
  // the store they just asked for failed.
  cdsDepara.OnReconcileError = [this](platform::db::DataSet&, const platform::db::ApplyConflict& conflito) {
    recusa_ = conflito.message;
    dm_.Funcoes().Alerta("Erro ao tentar o registro selecionado.\r[" + conflito.message + "]", platform::kAlertaAviso);
  };
}

void OmieEtapas::AbreListas() {
  const int64_t empresa = dm_.Funcoes().Emp_ID();
  dm_.Funcoes().EmTransacao([&](db::Transaction& t) {
    cdsEtapasOmie.Open(t,
                       "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR AS DESCRICAO, "
                       "CAST(GENE_NUMBER1 AS INTEGER) AS CODIGO_OMIE, GENE_PAR1,\r\n"
                       "  CASE GENE_PAR1 WHEN '01' THEN 'VENDA DE SERVIÇO' WHEN '11' THEN 'VENDA DE PRODUTO'\r\n"
                       "    WHEN '13' THEN 'DEVOLU. DE VENDA' WHEN '14' THEN 'REME. DE PRODUTO'\r\n"
                       "    WHEN '16' THEN 'NF. COMPL. SAIDA' ELSE '' END AS OPERACAO\r\n"
                       "FROM GENERICA WHERE GENE_EMPR_ID = :EMPR_ID AND GENE_TGEN_ID = 547 AND GENE_PAR1 IN ('11', '13')\r\n"
                       "ORDER BY GENE_PAR1, GENE_NUMBER1",
                       {{"EMPR_ID", empresa}});
    // The inner join lists a pair only while its Omie stage row exists in GENERICA. The filter is
    // the stage's company, not `coomId_`, so pairs of other settings rows appear too. VARCHAR(10)
    // just fits the longest name, CANCELADOS; a longer one needs a wider cast.
    cdsDepara.Open(t,
                   std::string("SELECT D.*, CAST(") + kNomeEtapaVarejon +
                       " AS VARCHAR(10)) AS ETAPA_VAREJON, G.GENE_DESCR AS ETAPA_OMIE\r\n"
                       "FROM CONF_OMIE_ETAPAS D\r\n"
                       "INNER JOIN GENERICA G ON (G.GENE_EMPR_ID = D.COOD_GENE_EMPR_ID_OMIE_ETAPA\r\n"
                       "  AND G.GENE_TGEN_ID = D.COOD_GENE_TGEN_ID_OMIE_ETAPA AND G.GENE_ID = D.COOD_GENE_ID_OMIE_ETAPA)\r\n"
                       "WHERE G.GENE_EMPR_ID = :EMPR_ID AND G.GENE_TGEN_ID = 547\r\n"
                       "ORDER BY D.COOD_ETAPA_VAREJON",
                   {{"EMPR_ID", empresa}});
  });
}

std::string OmieEtapas::Atualiza(const std::vector<EtapaOmie>& etapas) {
  TFuncoes& f = dm_.Funcoes();
  const int64_t empresa = f.Emp_ID();
  const std::string generator = "GEN_GENERICA547_" + std::to_string(empresa);
  std::string erro;
  try {
    // The statement below names the company's generator, so it has to exist before the loop. A
    // DbError on reading it is taken as absence, and it is set to 0, which makes the first id 1.
    // The name is joined into the SQL because an identifier cannot be a parameter; its only
    // variable part is an integer.
    try {
      f.GetGenerator(generator);
    } catch (const db::DbError&) {
      f.SetGenerator(generator, 0);
    }
    shared::OperationScope escopo(f);
    db::Transaction& t = escopo.Transaction();
    for (const EtapaOmie& e : etapas) {
      if (e.operacao != "11" && e.operacao != "13") continue;
      // The subselect finds the id already given to this company, operation and code, and MATCHING
      // then updates that row; otherwise the generator supplies a new id and a row is inserted.
      // Pairs refer to GENE_ID, so a changed id would detach them. Code 10 under "11" and code 10
      // under "13" are two separate stages, and a repeated stage in the list updates the first
      // one's row.
      const std::string sql =
          "UPDATE OR INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1, GENE_PAR1, "
          "GENE_DTA_CADASTRO, GENE_USER_ID) VALUES (:EMPR, 547, COALESCE((SELECT GENE_ID FROM GENERICA WHERE "
          "GENE_TGEN_ID = 547 AND GENE_EMPR_ID = :EMPR2 AND GENE_NUMBER1 = :CODIGO AND GENE_PAR1 = :OPERACAO), "
          "GEN_ID(" + generator + ", 1)), :DESCR, :CODIGO2, :OPERACAO2, (SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE), "
          ":USUARIO) MATCHING (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID)";
      dm_.Registra(sql);
      db::Statement s(t, sql);
      s.Set("EMPR", empresa);
      s.Set("EMPR2", empresa);
      s.Set("CODIGO", e.codigo);
      s.Set("OPERACAO", e.operacao);
      // Characters are stripped before the upper-casing: "Faturar 'urgente'" is stored as "FATURAR
      // URGENTE".
      s.Set("DESCR", platform::ToUpper(TFuncoes::EliminaCaracteres(e.descricao)));
      s.Set("CODIGO2", e.codigo);
      s.Set("OPERACAO2", e.operacao);
      s.Set("USUARIO", f.Usr_ID());
      s.Execute();
    }
    escopo.Commit();
  } catch (const std::exception& ex) {
    erro = ex.what();
  }
  // Stands outside the try, so an error while reopening is thrown to the caller instead of being
  // returned as text.
  AbreListas();
  return erro;
}

bool OmieEtapas::AtualizaDoOmie(OmieConfiguracao& omie) {
  TFuncoes& f = dm_.Funcoes();
  std::vector<EtapaOmie> etapas;
  std::string erro;
  bool listou = false;
  {
    // The inner block ends the wait message before any alert below is shown.
    shared::Aguarde aguarde(f);
    try {
      listou = omie.ListarEtapasFaturamento(1, 100, etapas, erro);
    } catch (const std::exception& e) {
      erro = e.what();
    }
  }
  if (!listou) {
    f.Alerta(erro, platform::kAlertaInformacao);
    // Nothing was written, but the lists are still reopened so that they show what is stored.
    AbreListas();
    return false;
  }
  std::string falha;
  {
    shared::Aguarde aguarde(f);
    falha = Atualiza(etapas);
  }
  if (!falha.empty()) {
    f.Alerta("Erro ao atualizar as etapas do Omie.\r[" + falha + "]", platform::kAlertaErro);
    return false;
  }
  return true;
}

// `condicao` is joined into the SQL as it stands, so it must be fixed text from this class; values
// go in `params` under the names it uses.
int64_t OmieEtapas::Conta(const std::string& condicao, const db::Params& params) {
  int64_t quantos = 0;
  // Counted over every pair the list shows (the company's stages), not only
  // this settings row's: the transmitter joins the pairs by local stage
  // alone, so a pair left by an editor cancelled after "Etapas Vendas" would
  // otherwise let a stage be paired twice and its sales reach Omie twice.
  const std::string sql = "SELECT COUNT(*) FROM CONF_OMIE_ETAPAS WHERE COOD_GENE_EMPR_ID_OMIE_ETAPA = :EMPR_ID AND "
                          "COOD_GENE_TGEN_ID_OMIE_ETAPA = 547 AND " + condicao;
  dm_.Registra(sql);
  dm_.Funcoes().EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    s.Set("EMPR_ID", dm_.Funcoes().Emp_ID());
    for (const auto& [nome, valor] : params) s.Set(nome, valor);
    s.Execute();
    if (s.Fetch()) quantos = s.Get(0).IsNull() ? 0 : s.Get(0).AsInteger();
  });
  return quantos;
}

std::optional<std::string> OmieEtapas::ValidaDepara(int etapaVarejon, std::optional<size_t> linhaOmie) {
  const EtapaVarejon* local = nullptr;
  for (const EtapaVarejon& e : EtapasVarejon()) {
    if (e.numero == etapaVarejon) local = &e;
  }
  if (local == nullptr) return std::string("Selecione uma etapa em Etapas Varejon para continuar.");
  // One message covers an empty list, no selection and an index past the end. The index refers to
  // the list as currently open, so one taken before a refresh may point at another stage.
  if (cdsEtapasOmie.RowCount() == 0 || !linhaOmie || *linhaOmie >= cdsEtapasOmie.RowCount()) {
    return std::string("Clique em Atualizar Etapas Omie para continuar.");
  }
  const db::Value geneId = cdsEtapasOmie.Get(*linhaOmie, "GENE_ID");
  // Asked of the database rather than of cdsDepara, so pairs stored since the list was opened
  // count as well.
  if (Conta("COOD_GENE_ID_OMIE_ETAPA = :GENE_ID", {{"GENE_ID", geneId}}) > 0) {
    return "A etapa " + std::string(platform::TrimSpace(platform::db::FormatValue(cdsEtapasOmie.Get(*linhaOmie, "DESCRICAO")))) +
           " do Omie já foi relacionada com uma do Varejon.";
  }
  if (Conta("COOD_ETAPA_VAREJON = :ETAPA", {{"ETAPA", etapaVarejon}}) > 0) {
    return std::string("A etapa ") + local->nome + " do Varejon já foi relacionada com uma do Omie.";
  }
  return std::nullopt;
}

std::string OmieEtapas::Adiciona(int etapaVarejon, std::optional<size_t> linhaOmie) {
  // Passing this check also guarantees that `linhaOmie` holds a valid row, which the dereferences
  // below rely on.
  if (auto recusa = ValidaDepara(etapaVarejon, linhaOmie)) return *recusa;
  TFuncoes& f = dm_.Funcoes();
  const size_t row = cdsDepara.Append();
  cdsDepara.Set(row, "COOD_ID", f.ObterSequenciaId("CONF_OMIE_DEPARA", std::to_string(f.Emp_ID())));
  cdsDepara.Set(row, "COOD_EMPR_ID", f.Emp_ID());
  cdsDepara.Set(row, "COOD_COOM_ID", coomId_);
  cdsDepara.Set(row, "COOD_COOM_EMPR_ID", coomEmprId_);
  cdsDepara.Set(row, "COOD_GENE_EMPR_ID_OMIE_ETAPA", cdsEtapasOmie.Get(*linhaOmie, "GENE_EMPR_ID"));
  cdsDepara.Set(row, "COOD_GENE_TGEN_ID_OMIE_ETAPA", 547);
  cdsDepara.Set(row, "COOD_GENE_ID_OMIE_ETAPA", cdsEtapasOmie.Get(*linhaOmie, "GENE_ID"));
  cdsDepara.Set(row, "COOD_ETAPA_VAREJON", etapaVarejon);
  cdsDepara.Set(row, "COOD_USER_ID", f.Usr_ID());
  cdsDepara.Set(row, "COOD_DTA_CADASTRO",
                db::Timestamp{shared::TFuncoes::DataServidor(*f.Conexao(), true)});
  // The two name columns come from the query's join and CASE, and the query is not run again here,
  // so they are filled by hand for the list to show the new pair.
  for (const EtapaVarejon& e : EtapasVarejon()) {
    if (e.numero == etapaVarejon) cdsDepara.Set(row, "ETAPA_VAREJON", e.nome);
  }
  cdsDepara.Set(row, "ETAPA_OMIE", cdsEtapasOmie.Get(*linhaOmie, "DESCRICAO"));
  cdsDepara.Post(row);
  // Without this, a refusal left from an earlier store would be reported as this one's.
  recusa_.clear();
  dm_.Grava(cdsDepara);
  if (!recusa_.empty()) {
    // Drops the refused row, which would otherwise stay pending and be sent again by the next
    // store.
    cdsDepara.CancelUpdates();
    return recusa_;
  }
  return {};
}

bool OmieEtapas::Remove(size_t linha) {
  if (linha >= cdsDepara.RowCount()) return false;
  TFuncoes& f = dm_.Funcoes();
  const std::string pergunta =
      "Atenção!!!\r\r\rVocê está prestes a remover o relacionamento entre as etapas " +
      std::string(platform::TrimSpace(platform::db::FormatValue(cdsDepara.Get(linha, "ETAPA_VAREJON")))) + " e " +
      std::string(platform::TrimSpace(platform::db::FormatValue(cdsDepara.Get(linha, "ETAPA_OMIE")))) +
      ".\r\rIsto pode fazer com que a integração Varejon <=> Omie pare de funcionar. Tem certeza que quer continuar?";
  // No is the default button, and any answer other than Yes keeps the pair.
  if (f.Alerta(pergunta, platform::kAlertaAviso, true, platform::BotaoPadrao::kNao) != platform::kMrYes) return false;
  // This only marks the row in the dataset; the database row goes when Grava applies the change.
  cdsDepara.Delete(linha);
  recusa_.clear();
  dm_.Grava(cdsDepara);
  if (!recusa_.empty()) {
    // The database kept the pair (its refusal was shown): the list shows it
    // again and holds no delete for a later store to apply.
    cdsDepara.CancelUpdates();
    return false;
  }
  return true;
}

}  // namespace packages::configuracoes
