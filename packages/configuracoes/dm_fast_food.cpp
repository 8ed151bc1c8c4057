/*
 * Holds the data sets behind the fast food settings: the delivery row, its lists, the card brands,
 * the printers and the lookups. The constructor ties each database set to its query, its new-row
 * defaults and its refusal message; afterwards Abre reads a set and Grava stores it, each in a
 * short transaction of the helper. New rows take their owner from empresaConf_ and csisId_, so
 * both must be right before a row is created. List rows also copy keys from the delivery row,
 * which therefore has to be opened before them.
 */
#include "packages/configuracoes/dm_fast_food.h"

#include <stdexcept>

#include "platform/core/dialogs.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

// Ends with an open bracket: the reconcile handler adds the engine's message and the closing "]".
constexpr char kErroSalvarFastFood[] = "Erro ao tentar salvar o registro.\r[";

// GENERICA is joined three times to climb from the neighbourhood (B) to its parent city (C) and
// that city's parent state (U), and the printers twice, for delivery and table. The joins are
// outer so that the settings row still appears when a printer, neighbourhood or service was not
// chosen.
constexpr char kSqlConfFastFood[] =
    "SELECT F.*, I.CFIM_INDICE, I.CFIM_NOME, IM.CFIM_INDICE AS CFIM_INDICE_MESA, IM.CFIM_NOME AS CFIM_NOME_MESA, "
    "B.GENE_DESCR AS BAIRRO, B.GENE_PAR1 AS FRETE, C.GENE_DESCR AS CIDADE, U.GENE_PAR1 AS UF, P.PROD_ABREV "
    "FROM CONF_FAST_FOOD F "
    "LEFT OUTER JOIN CONF_IMPRESSORAS I ON I.CFIM_ID = F.CFFD_CFIM_ID AND I.CFIM_EMPR_ID = F.CFFD_CFIM_EMPR_ID "
    "LEFT OUTER JOIN CONF_IMPRESSORAS IM ON IM.CFIM_ID = F.CFFD_CFIM_ID_MESA "
    "  AND IM.CFIM_EMPR_ID = F.CFFD_CFIM_EMPR_ID_MESA "
    "LEFT OUTER JOIN GENERICA B ON B.GENE_EMPR_ID = F.CFFD_GENE_EMPR_ID_FRETE "
    "  AND B.GENE_TGEN_ID = F.CFFD_GENE_TGEN_ID_FRETE AND B.GENE_ID = F.CFFD_GENE_ID_FRETE "
    "LEFT OUTER JOIN GENERICA C ON C.GENE_EMPR_ID = B.GENE_GENE_EMPR_ID_PROP "
    "  AND C.GENE_TGEN_ID = B.GENE_GENE_TGEN_ID_PROP AND C.GENE_ID = B.GENE_GENE_ID_PROP "
    "LEFT OUTER JOIN GENERICA U ON U.GENE_EMPR_ID = C.GENE_GENE_EMPR_ID_PROP "
    "  AND U.GENE_TGEN_ID = C.GENE_GENE_TGEN_ID_PROP AND U.GENE_ID = C.GENE_GENE_ID_PROP "
    "LEFT OUTER JOIN PRODUTOS P ON P.PROD_ID = F.CFFD_PROD_ID_SERV_GARCOM "
    "  AND P.PROD_EMPR_ID = F.CFFD_PROD_EMPR_ID_SERV_GARCOM "
    "WHERE F.CFFD_EMPR_ID = :EMPR_ID AND F.CFFD_CSIS_EMPR_ID = :EMPR_ID AND F.CFFD_CSIS_ID = :CSIS_ID";

// Condition tying a list row to its delivery row, with % standing for the table's alias and column
// prefix. :EMPR_ID is used twice, for the delivery row's company and the settings row's.
constexpr char kDonoLista[] =
    "%_CFFD_ID = :CFFD_ID AND %_CFFD_EMPR_ID = :EMPR_ID AND %_CFFD_CSIS_ID = :CSIS_ID AND %_CFFD_CSIS_EMPR_ID = :EMPR_ID";

// Puts the prefix in place of each %: "C.CTFF" turns "%_CFFD_ID" into "C.CTFF_CFFD_ID". The search
// resumes at the text just inserted, so a prefix must not contain % itself or the loop would not
// end.
std::string Dono(const std::string& prefixo) {
  std::string texto = kDonoLista;
  for (size_t p = texto.find('%'); p != std::string::npos; p = texto.find('%', p)) texto.replace(p, 1, prefixo);
  return texto;
}

// The filter is pasted into the statement as it is, so it must be a fixed condition and not user
// input. The inner join drops a list row whose group no longer exists in GENERICA.
std::string SqlGrupos(const char* filtroTipo) {
  return "SELECT C.*, G.GENE_DESCR FROM FAST_FOOD_CATEG_IMPR C INNER JOIN GENERICA G ON G.GENE_EMPR_ID = "
         "C.CTFF_GENE_EMPR_ID_CAT AND G.GENE_TGEN_ID = C.CTFF_GENE_TGEN_ID_CAT AND G.GENE_ID = C.CTFF_GENE_ID_CAT "
         "WHERE " +
         Dono("C.CTFF") + " AND " + filtroTipo + " ORDER BY C.CTFF_ID";
}

}  // namespace

// CFIM_MODELO stores the position in this list, from 0 to 5. Append new kinds at the end:
// inserting or reordering would rename the printers already stored.
const std::vector<std::string>& ModelosImpressora() {
  static const std::vector<std::string> modelos = {"Epson",   "Rima / Emilia", "HP Deskjet / Laser",
                                                   "Grafico", "Personalizada", "Bobina / Cupom"};
  return modelos;
}

// Null and other non-integer values give an empty name. With six names, 3 gives "Grafico" and 6
// gives an empty text.
std::string NomeModeloImpressora(const db::Value& modelo) {
  // A printer added with no kind chosen holds -1: no name, never a read outside the list.
  if (modelo.GetKind() != db::Value::Kind::kInteger) return {};
  const int64_t i = modelo.AsInteger();
  if (i < 0 || i >= static_cast<int64_t>(ModelosImpressora().size())) return {};
  return ModelosImpressora()[static_cast<size_t>(i)];
}

// Runs no query: the database sets stay closed until Abre, and only the in-memory printer list is
// filled here. The handlers capture this and sql_ is keyed by the members' addresses, so the
// module must stay where it was built.
TdmFast_Food::TdmFast_Food(TFuncoes& funcoes, const platform::ImpressorasEstacao& impressoras)
    : cdsConfFastFood("CONF_FAST_FOOD", {"CFFD_ID", "CFFD_EMPR_ID"}),
      cdsAdicionais("FAST_FOOD_ADICIONAIS", {"FTFD_ID", "FTFD_EMPR_ID"}),
      cdsGruposImpressao("FAST_FOOD_CATEG_IMPR", {"CTFF_ID", "CTFF_EMPR_ID"}),
      cdsGruposImpressaoMesa("FAST_FOOD_CATEG_IMPR", {"CTFF_ID", "CTFF_EMPR_ID"}),
      cdsConfBandeiras("CONF_SIST_PAGTO_BANDEIRAS", {"CSBD_ID", "CSBD_EMPR_ID"}),
      cdsConfImpressora("CONF_IMPRESSORAS", {"CFIM_ID", "CFIM_EMPR_ID"}),
      cdsPesqGrupo("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsPesqBairro("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsPesqServ("PRODUTOS", {"PROD_ID", "PROD_EMPR_ID"}),
      cdsWinImpressoras(db::DataSet::EmMemoria({{"WIMP_ID", db::ColumnType{db::Value::Kind::kInteger}},
                                                {"WIMP_NOME", db::ColumnType{db::Value::Kind::kText}}})),
      funcoes_(funcoes),
      impressoras_(impressoras) {
  // Rows are located by key alone when stored, so a change another workstation made to the same
  // row meanwhile does not cause a refusal.
  for (auto* ds : {&cdsConfFastFood, &cdsAdicionais, &cdsGruposImpressao, &cdsGruposImpressaoMesa, &cdsConfBandeiras,
                   &cdsConfImpressora}) {
    ds->SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
  }
  Consulta(cdsConfFastFood, kSqlConfFastFood);
  Consulta(cdsAdicionais,
           "SELECT A.*, G.GENE_DESCR FROM FAST_FOOD_ADICIONAIS A INNER JOIN GENERICA G ON G.GENE_EMPR_ID = "
           "A.FTFD_GENE_EMPR_ID_GRUPO AND G.GENE_TGEN_ID = A.FTFD_GENE_TGEN_ID_GRUPO AND G.GENE_ID = "
           "A.FTFD_GENE_ID_GRUPO WHERE " +
               Dono("A.FTFD") + " ORDER BY A.FTFD_ID");
  // A row without a mode was written before table service existed: delivery.
  Consulta(cdsGruposImpressao, SqlGrupos("COALESCE(C.CTFF_TIPO, 1) = 1"));
  // No COALESCE here: a row without a mode belongs to the delivery list alone, so no row shows up
  // in both.
  Consulta(cdsGruposImpressaoMesa, SqlGrupos("C.CTFF_TIPO = 2"));
  Consulta(cdsConfBandeiras,
           "SELECT * FROM CONF_SIST_PAGTO_BANDEIRAS WHERE CSBD_EMPR_ID = :EMPR_ID AND CSBD_CSIS_EMPR_ID = :EMPR_ID "
           "AND CSBD_CSIS_ID = :CSIS_ID");
  Consulta(cdsConfImpressora, "SELECT * FROM CONF_IMPRESSORAS WHERE CFIM_EMPR_ID = :CFIM_EMPR_ID ORDER BY CFIM_ID");
  // Type 503 is also what NovaLinhaLista writes in new list rows; the two must agree or a chosen
  // group would not be found again.
  Consulta(cdsPesqGrupo,
           "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR FROM GENERICA WHERE GENE_EMPR_ID = :EMPR_ID "
           "AND GENE_TGEN_ID = 503 ORDER BY GENE_DESCR");
  // The inner joins leave out a neighbourhood that has no city or state, unlike the settings
  // query, which keeps its row. Type 531 must match the freight type preset in new delivery rows.
  Consulta(cdsPesqBairro,
           "SELECT B.GENE_EMPR_ID, B.GENE_TGEN_ID, B.GENE_ID, B.GENE_DESCR AS BAIRRO, B.GENE_PAR1 AS FRETE, "
           "C.GENE_DESCR AS CIDADE, U.GENE_PAR1 AS UF FROM GENERICA B "
           "INNER JOIN GENERICA C ON C.GENE_EMPR_ID = B.GENE_GENE_EMPR_ID_PROP AND C.GENE_TGEN_ID = "
           "B.GENE_GENE_TGEN_ID_PROP AND C.GENE_ID = B.GENE_GENE_ID_PROP "
           "INNER JOIN GENERICA U ON U.GENE_EMPR_ID = C.GENE_GENE_EMPR_ID_PROP AND U.GENE_TGEN_ID = "
           "C.GENE_GENE_TGEN_ID_PROP AND U.GENE_ID = C.GENE_GENE_ID_PROP "
           "WHERE B.GENE_EMPR_ID = :EMPR_ID AND B.GENE_TGEN_ID = 531 ORDER BY B.GENE_DESCR");
  // How the lookups read in the search window.
  cdsConfImpressora.SetFieldDisplays({{"CFIM_ID", "Código"}, {"CFIM_NOME", "Impressora"}, {"CFIM_INDICE", "Auxiliar"}});
  cdsPesqGrupo.SetFieldDisplays({{"GENE_ID", "Código"}, {"GENE_DESCR", "Grupo"}});
  cdsPesqBairro.SetFieldDisplays({{"GENE_ID", "Código"},
                                  {"BAIRRO", "Bairro"},
                                  {"CIDADE", "Cidade"},
                                  {"UF", "UF"},
                                  {"FRETE", "Frete"}});
  cdsPesqServ.SetFieldDisplays({{"PROD_ID", "Código"}, {"PROD_DESCRICAO", "Serviço"}});
  // Offers active products only, and only those whose three-part type key is 0, 4, 5.
  Consulta(cdsPesqServ,
           "SELECT PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO FROM PRODUTOS WHERE PROD_EMPR_ID = :EMPR_ID AND "
           "PROD_FLG_ATIVO = 1 AND PROD_GENE_EMPR_ID_TP_PROD = 0 AND PROD_GENE_TGEN_ID_TP_PROD = 4 AND "
           "PROD_GENE_ID_TP_PROD = 5 ORDER BY PROD_DESCRICAO");

  // The id is drawn at once, not when storing, because NovaLinhaLista copies CFFD_ID into the list
  // rows. A new row that is then discarded leaves a gap in the numbers.
  cdsConfFastFood.OnNewRecord = [this](db::DataSet& ds, size_t row) {
    ds.Set(row, "CFFD_ID", funcoes_.ObterSequenciaId("CONF_FAST_FOOD", std::to_string(empresaConf_)));
    ds.Set(row, "CFFD_EMPR_ID", empresaConf_);
    ds.Set(row, "CFFD_CSIS_EMPR_ID", empresaConf_);
    ds.Set(row, "CFFD_GENE_EMPR_ID_FRETE", empresaConf_);
    ds.Set(row, "CFFD_CSIS_ID", csisId_);
    // With the company and type preset, choosing a neighbourhood only has to supply the id.
    ds.Set(row, "CFFD_GENE_TGEN_ID_FRETE", 531);
    ds.Set(row, "CFFD_CALCULA_COMPOSICAO", 0);
    ds.Set(row, "CFFD_DTA_CADASTRO", Hoje());
    ds.Set(row, "CFFD_USER_ID", funcoes_.Usr_ID());
  };
  cdsAdicionais.OnNewRecord = [this](db::DataSet& ds, size_t row) {
    NovaLinhaLista(ds, row, "FTFD", "GRUPO");
  };
  // Both lists live in the same table and share one handler. It works on the set it receives, not
  // on the loop's pointer, which is gone by the time it runs.
  for (auto* ds : {&cdsGruposImpressao, &cdsGruposImpressaoMesa}) {
    ds->OnNewRecord = [this](db::DataSet& set, size_t row) {
      NovaLinhaLista(set, row, "CTFF", "CAT");
    };
  }
  cdsConfBandeiras.OnNewRecord = [this](db::DataSet& ds, size_t row) {
    ds.Set(row, "CSBD_ID", funcoes_.ObterSequenciaId("CONF_SIST_PAGTO_BANDEIRAS", std::to_string(funcoes_.Emp_ID())));
    ds.Set(row, "CSBD_EMPR_ID", empresaConf_);
    ds.Set(row, "CSBD_CSIS_EMPR_ID", empresaConf_);
    ds.Set(row, "CSBD_CSIS_ID", csisId_);
    // Each flag starts at 0 rather than Null. The names complete the column names, so they must
    // match the table's columns.
    for (const char* bandeira : {"VISA", "MASTER", "AMERICAN", "DINERS", "HIPERCARD", "AURA", "SODEX", "VR"}) {
      ds.Set(row, std::string("CSBD_BAND_") + bandeira, 0);
    }
    ds.Set(row, "CSBD_DTA_CADASTRO", Hoje());
    ds.Set(row, "CSBD_USER_ID", funcoes_.Usr_ID());
  };
  // The kind's name is not in the query; the handler derives it from CFIM_MODELO for display.
  cdsConfImpressora.AddCalculatedField("CFIM_CALC_MODELO", db::ColumnType{db::Value::Kind::kText});
  cdsConfImpressora.OnCalcFields = [](db::DataSet& ds, size_t row) {
    ds.Set(row, "CFIM_CALC_MODELO", NomeModeloImpressora(ds.Get(row, "CFIM_MODELO")));
  };
  cdsConfImpressora.OnNewRecord = [this](db::DataSet& ds, size_t row) {
    ds.Set(row, "CFIM_ID", funcoes_.ObterSequenciaId("CONF_IMPRESSORAS", std::to_string(empresaConf_)));
    ds.Set(row, "CFIM_EMPR_ID", empresaConf_);
    ds.Set(row, "CFIM_DTA_CADASTRO", db::Timestamp{shared::TFuncoes::DataServidor(*funcoes_.Conexao(), true)});
    ds.Set(row, "CFIM_USER_ID", funcoes_.Usr_ID());
  };

  // Called for each refused row. Grava sets no error limit, so one store can show several of these
  // messages.
  for (auto* ds : {&cdsConfFastFood, &cdsAdicionais, &cdsGruposImpressao, &cdsGruposImpressaoMesa}) {
    ds->OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
      funcoes_.Alerta(kErroSalvarFastFood + conflito.message + "]", platform::kAlertaAviso);
    };
  }
  cdsConfBandeiras.OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
    funcoes_.Alerta("Erro ao salvar os registros das bandeiras.\r[" + conflito.message + "]", platform::kAlertaAviso);
  };
  cdsConfImpressora.OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
    funcoes_.Alerta("Erro ao tentar salvar o registro corrente.\r[" + conflito.message + "]", platform::kAlertaAviso);
  };

  // The printer names are read once, here; one installed later appears only in a new module.
  const std::vector<std::string> nomes = impressoras_.Nomes();
  for (size_t i = 0; i < nomes.size(); ++i) {
    const size_t row = cdsWinImpressoras.Append();
    // The id is just the position in this workstation's list, starting at 0, so it does not
    // identify the same printer elsewhere.
    cdsWinImpressoras.Set(row, "WIMP_ID", static_cast<int64_t>(i));
    // CFIM_NOME holds 100 characters: an accented name is cut between letters, not bytes.
    cdsWinImpressoras.Set(row, "WIMP_NOME", platform::CortaTexto(nomes[i], 100));
    cdsWinImpressoras.Post(row);
  }
  // Makes the filled rows the starting state instead of pending inserts.
  cdsWinImpressoras.MergeChangeLog();
}

// Taken from the server through the host's connection, so workstations with different clocks
// agree. The printer defaults call DataServidor themselves, with true instead of false.
db::Timestamp TdmFast_Food::Hoje() const {
  return db::Timestamp{shared::TFuncoes::DataServidor(*funcoes_.Conexao(), false)};
}

// Fills a new list row's keys, building the column names from the prefix and the group suffix:
// "FTFD" and "GRUPO" give FTFD_GENE_EMPR_ID_GRUPO. If there is no delivery row yet, Edit(0)
// creates it with its own defaults, so its keys exist before they are copied.
void TdmFast_Food::NovaLinhaLista(db::DataSet& ds, size_t row, const char* prefixo, const char* tipoGrupo) {
  // A list row belongs to the delivery row, which is being edited from then on.
  const size_t dono = cdsConfFastFood.Edit(0);
  const std::string p = prefixo;
  const bool adicional = p == "FTFD";
  // An additional takes its company from the delivery row; the two print group lists take the
  // module's current one.
  const db::Value empresa = adicional ? cdsConfFastFood.Get(dono, "CFFD_EMPR_ID") : db::Value(empresaConf_);
  // The id is drawn when the row is stored (Grava): the blank row an empty
  // list opens with, discarded unless filled, draws no number.
  ds.Set(row, p + "_EMPR_ID", empresa);
  ds.Set(row, p + "_CFFD_EMPR_ID", empresa);
  ds.Set(row, p + "_CFFD_CSIS_EMPR_ID", empresa);
  ds.Set(row, p + "_GENE_EMPR_ID_" + tipoGrupo, empresa);
  ds.Set(row, p + "_CFFD_ID", cdsConfFastFood.Get(dono, "CFFD_ID"));
  ds.Set(row, p + "_CFFD_CSIS_ID", cdsConfFastFood.Get(dono, "CFFD_CSIS_ID"));
  ds.Set(row, p + "_GENE_TGEN_ID_" + tipoGrupo, 503);
  ds.Set(row, p + "_DTA_CADASTRO", Hoje());
  ds.Set(row, p + "_USER_ID", funcoes_.Usr_ID());
}

// Keeps the query under the set's address for Abre. The set receives its text first because the
// move afterwards empties the string.
void TdmFast_Food::Consulta(db::DataSet& ds, std::string sql) {
  ds.SetCommandText(sql);
  sql_[&ds] = std::move(sql);
}

// Reads a set again with new parameters. OnSql is told the text without the values, before the
// statement runs, so a failing one is reported too.
void TdmFast_Food::Abre(db::DataSet& dataSet, const db::Params& params) {
  const auto it = sql_.find(&dataSet);
  // A set never given a query, such as the in-memory printer list, is a programming error and not
  // a database one.
  if (it == sql_.end()) throw std::logic_error("data set sem consulta");
  if (OnSql) OnSql(it->second);
  dataSet.SetCommandText(it->second, params);
  funcoes_.EmTransacao([&](db::Transaction& t) { dataSet.Open(t); });
}

// Draws the ids NovaLinhaLista left out. The set is recognised by its address, since two of the
// three lists share a table; other sets return at once because their ids were drawn when the row
// was created.
void TdmFast_Food::NumeraLinhasNovas(db::DataSet& dataSet) {
  const bool adicionais = &dataSet == &cdsAdicionais;
  if (!adicionais && &dataSet != &cdsGruposImpressao && &dataSet != &cdsGruposImpressaoMesa) return;
  const std::string coluna = adicionais ? "FTFD_ID" : "CTFF_ID";
  const char* tabela = adicionais ? "FAST_FOOD_ADICIONAIS" : "FAST_FOOD_CATEG_IMPR";
  for (size_t row = 0; row < dataSet.RowCount(); ++row) {
    // Only new rows without an id draw one. A row that was refused and is stored again keeps the
    // number it already has.
    if (dataSet.State(row) != db::RowState::kInserted || !dataSet.Get(row, coluna).IsNull()) continue;
    dataSet.Set(row, coluna, funcoes_.ObterSequenciaId(tabela, std::to_string(funcoes_.Emp_ID())));
  }
}

// Numbers are drawn before the storing transaction starts. A refused row is not an exception: it
// reaches the set's reconcile handler and the result is false.
bool TdmFast_Food::Grava(db::DataSet& dataSet) {
  NumeraLinhasNovas(dataSet);
  dataSet.OnStatement = [this](const std::string& sql) {
    if (OnSql) OnSql(sql);
  };
  bool ok = true;
  // Without an error limit, a refused row does not stop the rows after it from being tried.
  funcoes_.EmTransacao([&](db::Transaction& t) { ok = dataSet.ApplyUpdates(t, db::kNoErrorLimit).Ok(); });
  // Counts stores, not rows: a store with three refused rows adds 1. A caller can compare the
  // count before and after saving several sets.
  if (!ok) ++gravacoesRecusadas_;
  return ok;
}

// This query names its parameter CFIM_EMPR_ID, where the others use EMPR_ID.
void TdmFast_Food::AbrirImpressoras(int64_t empresa) { Abre(cdsConfImpressora, {{"CFIM_EMPR_ID", empresa}}); }

}  // namespace packages::configuracoes
