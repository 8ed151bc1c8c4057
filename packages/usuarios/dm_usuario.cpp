/*
 * Implements the user register on a Firebird-style database: a restricted browse list, plus the
 * editing, saving and deletion of one user with his dependent rows. Editing starts at AbreUsuario,
 * which loads the user first and then the companies, e-mail account and permissions keyed by his
 * id. The choosing and assigning methods change those data sets in memory, and Salvar validates
 * them and writes them in one transaction. UsuarioEditado links these steps by reading the id from
 * row 0 of cdsUsuario. The group and profile sets must be opened by AbreGrupos and AbrePerfis
 * before EscolheGrupo and EscolhePerfil search them.
 */
#include "packages/usuarios/dm_usuario.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "packages/common/abort_silencioso.h"
#include "shared/funcoes/senha_hash.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::usuarios {

namespace db = platform::db;

namespace {

constexpr int kInformacao = 0;
constexpr int kAviso = 1;
// The answer of Alerta that counts as consent when it is called with true as its third argument;
// any other value is treated as a refusal.
constexpr int kSim = 6;
// The same 99 is written out in the SQL texts of GeraSQL, AbreGrupos and AbrePesqUsuarios, so a
// change here must be made there too.
constexpr int kGrupoReservado = 99;

// Strips blanks at both ends, but not tabs or line breaks. A text of blanks alone gives "". For "
// ANA " inicio is 2 and fim is 4, so 3 characters are kept from position 2.
std::string Aparado(std::string_view texto) {
  const auto inicio = texto.find_first_not_of(' ');
  if (inicio == std::string_view::npos) return {};
  const auto fim = texto.find_last_not_of(' ');
  return std::string(texto.substr(inicio, fim - inicio + 1));
}

// Works byte by byte, so the length never changes. The lambda takes unsigned char because
// std::toupper is undefined for the negative values a plain char may hold.
std::string Maiusculas(std::string_view texto) {
  std::string s(texto);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

void Parametros(db::Statement& s, const db::Params& params) {
  for (const auto& [nome, valor] : params) s.Set(nome, valor);
}

// Null reads as 0, so a caller that must tell "no value" from zero has to test IsNull first, as
// NomeGrupoAtual does. Other kinds go through their text: "12.50" gives 12, and text without a
// leading number makes std::stoll throw.
int64_t InteiroDe(const db::Value& v) {
  if (v.IsNull()) return 0;
  if (v.GetKind() == db::Value::Kind::kInteger) return v.AsInteger();
  return std::stoll(db::FormatValue(v));
}

// The inner join leaves out users without a company and repeats a user once per company he holds;
// DISTINCT folds the repeats, which works because no USUARIO_EMPR column is selected. The outer
// joins keep users without a group or profile. The text ends in a line break so that GeraSQL can
// append its WHERE directly.
const char* const kSelectUsuarios =
    "SELECT DISTINCT GN.GENE_DESCR, US.*, PF.PERF_DESCRICAO\r\n"
    "FROM USUARIO US\r\n"
    "LEFT OUTER JOIN GENERICA GN ON (GN.GENE_EMPR_ID = US.USER_GENE_EMPR_ID_GRUPO\r\n"
    "                            AND GN.GENE_TGEN_ID = US.USER_GENE_TGEN_ID_GRUPO\r\n"
    "                            AND GN.GENE_ID      = US.USER_GENE_ID_GRUPO)\r\n"
    "LEFT OUTER JOIN PERFIL PF ON (PF.PERF_ID = US.USER_PERF_ID AND PF.PERF_EMPR_ID = US.USER_PERF_EMPR_ID)\r\n"
    "INNER JOIN USUARIO_EMPR UE ON (US.USER_ID = UE.USEP_USER_ID)\r\n";

}  // namespace

TdmUsuario::TdmUsuario(TFuncoes& funcoes)
    : cdsUsuarios_("USUARIO", {"USER_ID"}),
      cdsUsuario("USUARIO", {"USER_ID"}),
      cdsEmpr_Usuario("USUARIO_EMPR", {"USEP_ID"}),
      cdsPermissoes("USUARIO_M", {"USRM_ID", "USRM_EMPR_ID"}),
      cdsConf_Usuario("CONF_USUARIO", {"CONF_ID", "CONF_EMPR_ID", "CONF_USER_ID_CONF"}),
      cdsGrupoUser("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsPesq_Perfil("PERFIL", {"PERF_ID", "PERF_EMPR_ID"}),
      cdsPesq_Usuarios("USUARIO", {"USER_ID"}),
      cdsMenuUsuario("MENU", {"MENU_ID"}),
      funcoes_(funcoes) {
  // The lookups read in the search window under the captions of their fields
  // on the edit form and the copy dialog.
  cdsGrupoUser.SetFieldDisplays({{"GENE_ID", "Código"}, {"GENE_DESCR", "Grupo"}});
  cdsPesq_Perfil.SetFieldDisplays({{"PERF_ID", "Código"}, {"PERF_DESCRICAO", "Perfil"}});
  cdsPesq_Usuarios.SetFieldDisplays({{"USER_ID", "Código"}, {"USER_NOME_COMPLETO", "Nome do Usuário"}});
  // The permission tab's company search.
  cdsEmpr_Usuario.SetFieldDisplays({{"EMPR_ID", "Código"}, {"EMPR_RAZAO_SOCIAL", "Empresa"}});
  // Rows are matched for update by the key fields named in the initialisers above, not by their
  // old values. The three lookup sets stay out of this loop. Capturing this is sound because the
  // module can be neither copied nor moved.
  for (db::DataSet* ds : {&cdsUsuarios_, &cdsUsuario, &cdsEmpr_Usuario, &cdsPermissoes, &cdsConf_Usuario, &cdsMenuUsuario}) {
    ds->SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
    ds->OnStatement = [this](const std::string& sql) { Registra(sql); };
  }
  // The id is drawn when the row is created, not when it is saved, so companies, permissions and
  // the e-mail account can already refer to the new user.
  cdsUsuario.OnNewRecord = [this](db::DataSet& ds, size_t row) {
    ds.Set(row, "USER_ID", funcoes_.ObterSequenciaId("USUARIO", "0"));
    ds.Set(row, "USER_NUNCA_EXPIRA", 0);
    ds.Set(row, "USER_ATIVO", 1);
    ds.Set(row, "USER_USER_ID", funcoes_.Usr_ID());
    // The dates come from the database server, so the workstation's clock plays no part. 'TODAY'
    // cast to a timestamp is midnight of the current day, and adding 30 to it adds 30 days, which
    // becomes the password's validity.
    funcoes_.EmTransacao([&](db::Transaction& t) {
      db::Statement s(t, "SELECT CAST('TODAY' AS TIMESTAMP), CAST('TODAY' AS TIMESTAMP) + 30 "
                         "FROM RDB$DATABASE");
      s.Execute();
      s.Fetch();
      ds.Set(row, "USER_DTA_CADASTRO", s.Get(0));
      ds.Set(row, "USER_DTA_SENHA", s.Get(0));
      ds.Set(row, "USER_VALIDADE_SENHA", s.Get(1));
    });
  };
  // Needs the edited user's row to be in cdsUsuario already, because UsuarioEditado would
  // otherwise supply 0 as the owner of the account. The id is drawn from a sequence requested for
  // the current company, matching the company part of the key.
  cdsConf_Usuario.OnNewRecord = [this](db::DataSet& ds, size_t row) {
    ds.Set(row, "CONF_ID", funcoes_.ObterSequenciaId("CONF_USUARIO", std::to_string(funcoes_.Emp_ID())));
    ds.Set(row, "CONF_EMPR_ID", funcoes_.Emp_ID());
    ds.Set(row, "CONF_USER_ID_CONF", UsuarioEditado());
    ds.Set(row, "CONF_EMAIL_PADRAO", 0);
    ds.Set(row, "CONF_POP_REQUER_AUT", 0);
    ds.Set(row, "CONF_USER_ID", funcoes_.Usr_ID());
    funcoes_.EmTransacao([&](db::Transaction& t) {
      db::Statement s(t, "SELECT CAST('TODAY' AS TIMESTAMP) FROM RDB$DATABASE");
      s.Execute();
      s.Fetch();
      ds.Set(row, "CONF_DTA_CADASTRO", s.Get(0));
    });
  };
}

void TdmUsuario::Registra(const std::string& sql) const {
  // The test is needed because calling an empty std::function throws; without an observer the
  // statement is simply not reported.
  if (OnSql) OnSql(sql);
}

void TdmUsuario::Abre(db::DataSet& dataSet, const std::string& sql, const db::Params& params) {
  // Reported before it runs, so a statement that fails on opening has been seen by the observer
  // too.
  Registra(sql);
  dataSet.SetCommandText(sql, params);
  funcoes_.EmTransacao([&](db::Transaction& t) { dataSet.Open(t); });
}

// ---- Browse -------------------------------------------------------------------

bool TdmUsuario::MembroGrupo99(int32_t userId) {
  bool membro = false;
  const std::string sql =
      "SELECT GN.GENE_ID FROM USUARIO US\r\n"
      "LEFT OUTER JOIN GENERICA GN ON (GN.GENE_EMPR_ID = US.USER_GENE_EMPR_ID_GRUPO\r\n"
      "                            AND GN.GENE_TGEN_ID = US.USER_GENE_TGEN_ID_GRUPO\r\n"
      "                            AND GN.GENE_ID      = US.USER_GENE_ID_GRUPO)\r\n"
      " WHERE US.USER_ID = :USR_ID";
  Registra(sql);
  funcoes_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    Parametros(s, {{"USR_ID", userId}});
    s.Execute();
    // A user who does not exist fetches no row, and one without a group yields null, which
    // InteiroDe turns into 0; both end as false.
    if (s.Fetch()) membro = InteiroDe(s.Get(0)) == kGrupoReservado;
  });
  return membro;
}

// Combines two independent questions: whether the logged user's group limits him to his own
// companies, and whether he belongs to group 99. Restricted and outside 99 gives both conditions;
// restricted and inside 99 gives the company condition alone; unrestricted and outside 99 gives
// the group condition alone; unrestricted and inside 99 adds no WHERE at all.
ConsultaUsuarios TdmUsuario::GeraSQL() {
  const int32_t logado = funcoes_.Usr_ID();
  const bool superusuario = MembroGrupo99(logado);
  // Stays nullopt when the query finds no group row, which the test on restrito must tell apart
  // from a row holding some other text.
  std::optional<std::string> par2;
  const std::string sqlGrupo =
      "SELECT GE.GENE_PAR2 FROM GENERICA GE\r\n"
      "INNER JOIN USUARIO US ON (GE.GENE_EMPR_ID = US.USER_GENE_EMPR_ID_GRUPO\r\n"
      "                      AND GE.GENE_TGEN_ID = US.USER_GENE_TGEN_ID_GRUPO\r\n"
      "                      AND GE.GENE_ID      = US.USER_GENE_ID_GRUPO)\r\n"
      "WHERE GE.GENE_TGEN_ID = 524\r\n"
      "AND   GE.GENE_EMPR_ID = 0\r\n"
      "AND   US.USER_ID      = :USR_ID";
  Registra(sqlGrupo);
  funcoes_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sqlGrupo);
    Parametros(s, {{"USR_ID", logado}});
    s.Execute();
    if (s.Fetch()) par2 = Aparado(platform::db::FormatValue(s.Get(0)));
  });

  // Only group 99 hides its members: a user without a group (or whose group
  // row is gone) is listed, or nobody could find and fix him.
  ConsultaUsuarios consulta{kSelectUsuarios, {}};
  // The value was trimmed above, so a padded "N" still matches. Any other text in an existing
  // group row, a lowercase "n" included, lifts the company restriction.
  const bool restrito = !par2 || *par2 == "N";
  if (restrito) {
    consulta.sql += "WHERE UE.USEP_EMPR_ID IN (SELECT USEP_EMPR_ID FROM USUARIO_EMPR WHERE USEP_USER_ID = :USR_ID)";
    // Added together with the condition that holds :USR_ID, since the other branches produce a
    // statement without that parameter.
    consulta.params.push_back({"USR_ID", logado});
    // The IS NULL part is required because NULL <> 99 is not true in SQL and would drop users
    // without a group. The parentheses keep the OR from escaping the AND, which would let users of
    // other companies through.
    if (!superusuario) consulta.sql += "\r\n  AND (GN.GENE_ID IS NULL OR GN.GENE_ID <> 99)";
  } else if (!superusuario) {
    consulta.sql += "WHERE GN.GENE_ID IS NULL OR GN.GENE_ID <> 99";
  }
  return consulta;
}

void TdmUsuario::OpenClientDataSet() {
  try {
    const ConsultaUsuarios consulta = GeraSQL();
    Abre(cdsUsuarios_, consulta.sql, consulta.params);
  } catch (const std::exception& e) {
    funcoes_.Alerta(std::string("Erro na abertura da tabela.[") + e.what() + "]", kAviso);
  }
}

// Builds the users from the rows already loaded in cdsUsuarios_, then reads the companies of all
// users with a single query and distributes them, instead of asking once per user.
std::vector<UsuarioRelatorio> TdmUsuario::RelatorioUsuarios() {
  std::vector<UsuarioRelatorio> usuarios;
  if (!cdsUsuarios_.IsOpen()) return usuarios;
  // Maps a user id to his index in usuarios. An index stays valid while the vector grows, which a
  // pointer or reference to an element would not.
  std::map<int32_t, size_t> posicao;
  for (size_t r = 0; r < cdsUsuarios_.RowCount(); ++r) {
    UsuarioRelatorio u;
    u.id = static_cast<int32_t>(InteiroDe(cdsUsuarios_.Get(r, "USER_ID")));
    u.nome = Aparado(platform::db::FormatValue(cdsUsuarios_.Get(r, "USER_NOME_COMPLETO")));
    u.login = Aparado(platform::db::FormatValue(cdsUsuarios_.Get(r, "USER_LOGIN")));
    u.grupo = Aparado(platform::db::FormatValue(cdsUsuarios_.Get(r, "GENE_DESCR")));
    u.perfil = Aparado(platform::db::FormatValue(cdsUsuarios_.Get(r, "PERF_DESCRICAO")));
    u.ativo = InteiroDe(cdsUsuarios_.Get(r, "USER_ATIVO")) == 1;
    // emplace keeps the first position should an id come twice, so companies go to the first entry
    // of that user.
    posicao.emplace(u.id, usuarios.size());
    usuarios.push_back(std::move(u));
  }
  const std::string sql =
      "SELECT UE.USEP_USER_ID, EP.EMPR_ID, EP.EMPR_RAZAO_SOCIAL\r\n"
      "FROM USUARIO_EMPR UE\r\n"
      "INNER JOIN EMPRESA EP ON (EP.EMPR_ID = UE.USEP_EMPR_ID)\r\n"
      "ORDER BY UE.USEP_USER_ID, EP.EMPR_ID";
  Registra(sql);
  funcoes_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    s.Execute();
    while (s.Fetch()) {
      const auto achado = posicao.find(static_cast<int32_t>(InteiroDe(s.Get(0))));
      // The query is not limited to the visible users, so rows of users outside the browse list
      // arrive here and are skipped.
      if (achado == posicao.end()) continue;
      const auto empresa = static_cast<int32_t>(InteiroDe(s.Get(1)));
      // Comparing with the last company alone is enough to find repeats because the query orders
      // by user and then by company. Rows (7, 1), (7, 1), (7, 3) leave user 7 with companies 1 and
      // 3; without that ORDER BY a repeat could slip through.
      std::vector<EmpresaItem>& empresas = usuarios[achado->second].empresas;
      // One row per company, however many times the user holds it.
      if (!empresas.empty() && empresas.back().id == empresa) continue;
      empresas.push_back({empresa, std::to_string(empresa) + " - " + Aparado(platform::db::FormatValue(s.Get(2)))});
    }
  });
  return usuarios;
}

bool TdmUsuario::Desbloquear(int32_t userId, std::string_view nomeCompleto) {
  if (funcoes_.Alerta("Confirma o desbloqueio do usuário selecionado?\r\n\r\n" + std::string(nomeCompleto), kAviso,
                      true) != kSim) {
    return false;
  }
  // The waiting notice switched on here is switched off after the catch block, so a failed update
  // passes through that call as well.
  funcoes_.MSGAguarde("", true);
  std::string sql =
      "UPDATE LOGIN_LOG\r\n"
      "SET    LOGI_DTA_SAIDA  = CURRENT_TIMESTAMP\r\n"
      "WHERE  LOGI_USER_ID    = :USER_ID\r\n"
      "AND    LOGI_DTA_SAIDA  IS NULL";
  db::Params params{{"USER_ID", userId}};
  // Without this exception, users who unblock themselves would also mark the session they are
  // working in as ended. The extra parameter is added only along with the condition that names it.
  if (userId == funcoes_.Usr_ID() && !funcoes_.Log_ID().empty()) {
    // The caller's own current login stays open.
    sql += "\r\nAND  LOGI_ID         <> :LOG_ID";
    params.push_back({"LOG_ID", std::stoll(funcoes_.Log_ID())});
  }
  Registra(sql);
  bool ok = true;
  try {
    // Leaving the try block before Commit abandons the update, so a failure closes none of the
    // login rows.
    shared::OperationScope escopo(funcoes_);
    escopo.Transaction().Execute(sql, params);
    escopo.Commit();
  } catch (const std::exception& e) {
    ok = false;
    funcoes_.Alerta(std::string("Erro no processo de desbloqueio do usuário selecionado.\r\n[") + e.what() + "]",
                    kAviso);
  }
  funcoes_.MSGAguarde("", false);
  return ok;
}

// ---- Edited user ----------------------------------------------------------------

int32_t TdmUsuario::UsuarioEditado() const {
  if (!cdsUsuario.IsOpen() || cdsUsuario.RowCount() == 0) return 0;
  return static_cast<int32_t>(InteiroDe(cdsUsuario.Get(0, "USER_ID")));
}

void TdmUsuario::AbreUsuario(int32_t userId, int32_t empresaPermissoes) {
  Abre(cdsUsuario, "SELECT * FROM USUARIO WHERE USER_ID = :USER_ID", {{"USER_ID", userId}});
  // An id that finds no row is treated like 0: a new user is appended under a freshly drawn id,
  // and the id passed in is not reused.
  if (cdsUsuario.RowCount() == 0) cdsUsuario.Append();
  // Read again after the append, since for a new user the id differs from userId. The queries
  // below must use this value, or they would look for the rows of user 0.
  const int32_t editado = UsuarioEditado();
  Abre(cdsEmpr_Usuario,
       "SELECT UE.*, EP.EMPR_ID, EP.EMPR_RAZAO_SOCIAL FROM USUARIO_EMPR UE\r\n"
       "INNER JOIN EMPRESA EP ON (EP.EMPR_ID = UE.USEP_EMPR_ID)\r\n"
       "WHERE UE.USEP_USER_ID = :USER_ID\r\n"
       "ORDER BY EP.EMPR_ID",
       {{"USER_ID", editado}});
  Abre(cdsConf_Usuario,
       "SELECT CF.*, US.USER_LOGIN FROM CONF_USUARIO CF\r\n"
       "LEFT OUTER JOIN USUARIO US ON (US.USER_ID = CF.CONF_USER_ID_CONF)\r\n"
       "WHERE CF.CONF_EMPR_ID = :EMPR_ID AND CF.CONF_USER_ID_CONF = :USER_ID",
       {{"EMPR_ID", funcoes_.Emp_ID()}, {"USER_ID", editado}});
  cdsConf_Usuario.Edit(0);  // appends the account with its defaults when there is none
  AbrePermissoes(empresaPermissoes);
}

void TdmUsuario::AbrePermissoes(int32_t empresa) {
  // Remembered so that EmpresaPermissoes can tell which company the loaded permission rows belong
  // to. The query takes the user from cdsUsuario, which therefore has to be open first.
  empresaPermissoes_ = empresa;
  Abre(cdsPermissoes, "SELECT * FROM USUARIO_M WHERE USRM_USER_ID = :USRM_USER_ID AND USRM_EMPR_ID = :USRM_EMPR_ID",
       {{"USRM_USER_ID", UsuarioEditado()}, {"USRM_EMPR_ID", empresa}});
}

bool TdmUsuario::JaExite(int32_t userId, int32_t empresa) const {
  // Searches the loaded rows without a query. The values are matched to the field names by
  // position: {7, 3} looks for user 7 in company 3.
  return cdsEmpr_Usuario.Locate("USEP_USER_ID;USEP_EMPR_ID", {userId, empresa}).has_value();
}

void TdmUsuario::AtribuiEmpresa(int32_t empresa) {
  if (JaExite(UsuarioEditado(), empresa)) return;
  std::string razao;
  funcoes_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, "SELECT EMPR_RAZAO_SOCIAL FROM EMPRESA WHERE EMPR_ID = :EMPR_ID");
    Parametros(s, {{"EMPR_ID", empresa}});
    s.Execute();
    if (s.Fetch()) razao = platform::db::FormatValue(s.Get(0));
  });
  // The row lives in memory until Salvar writes it. USEP_EMPR_ID is the link itself, while EMPR_ID
  // and EMPR_RAZAO_SOCIAL imitate the columns the join in AbreUsuario brings, so
  // EmpresasAutorizadas can show the name without reopening the set.
  const size_t row = cdsEmpr_Usuario.Append();
  cdsEmpr_Usuario.Set(row, "USEP_ID", funcoes_.ObterSequenciaId("USUARIO_EMPR", "0"));
  cdsEmpr_Usuario.Set(row, "USEP_USER_ID", UsuarioEditado());
  cdsEmpr_Usuario.Set(row, "USEP_EMPR_ID", empresa);
  cdsEmpr_Usuario.Set(row, "EMPR_ID", empresa);
  cdsEmpr_Usuario.Set(row, "EMPR_RAZAO_SOCIAL", razao);
  cdsEmpr_Usuario.Post(row);
}

void TdmUsuario::RetiraEmpresa(int32_t empresa) {
  // The company alone identifies the row because the set was opened for one user. A company he
  // does not hold is ignored, and the deletion reaches the database with the next successful
  // Salvar.
  if (auto row = cdsEmpr_Usuario.Locate("USEP_EMPR_ID", {empresa})) cdsEmpr_Usuario.Delete(*row);
}

// Uses the same company 0 and type 524 as the group query in GeraSQL. Groups numbered above 99 are
// never listed, and 99 itself needs the EXISTS to find the logged user in it.
void TdmUsuario::AbreGrupos(int32_t logado) {
  Abre(cdsGrupoUser,
       "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR FROM GENERICA\r\n"
       "WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 524\r\n"
       "  AND (GENE_ID < 99 OR (GENE_ID = 99 AND EXISTS (SELECT 1 FROM USUARIO US WHERE US.USER_ID = :USER_ID\r\n"
       "       AND US.USER_GENE_EMPR_ID_GRUPO = 0 AND US.USER_GENE_TGEN_ID_GRUPO = 524\r\n"
       "       AND US.USER_GENE_ID_GRUPO = 99)))\r\n"
       "ORDER BY GENE_ID",
       {{"USER_ID", logado}});
}

// Searches the rows AbreGrupos loaded, so a group left out there cannot be chosen by typing its
// code.
std::string TdmUsuario::EscolheGrupo(int32_t codigo) {
  // The code is an integer: the condition is built from a number only.
  const std::string linha = funcoes_.Busca_Registro(cdsGrupoUser, "GENE_EMPR_ID;GENE_TGEN_ID;GENE_ID;GENE_DESCR;",
                                                    "GENE_ID=" + std::to_string(codigo));
  cdsUsuario.Edit(0);
  if (linha.empty()) {
    // The three parts are cleared together because the joins to GENERICA compare all of them; a
    // half-filled key would name no group.
    for (const char* f : {"USER_GENE_EMPR_ID_GRUPO", "USER_GENE_TGEN_ID_GRUPO", "USER_GENE_ID_GRUPO"}) {
      cdsUsuario.Set(0, f, db::Value());
    }
    return {};
  }
  // Column numbers start at 1 and follow the field list given to Busca_Registro, so reordering
  // that list means renumbering these four reads.
  cdsUsuario.Set(0, "USER_GENE_EMPR_ID_GRUPO", std::stoll(TFuncoes::Buscar_Coluna(linha, 1)));
  cdsUsuario.Set(0, "USER_GENE_TGEN_ID_GRUPO", std::stoll(TFuncoes::Buscar_Coluna(linha, 2)));
  cdsUsuario.Set(0, "USER_GENE_ID_GRUPO", std::stoll(TFuncoes::Buscar_Coluna(linha, 3)));
  return TFuncoes::Buscar_Coluna(linha, 4);
}

std::vector<EmpresaItem> TdmUsuario::EmpresasDisponiveis() {
  std::string sql = "SELECT EMPR_ID, EMPR_RAZAO_SOCIAL FROM EMPRESA\r\n";
  db::Params params;
  // Permission 751 drops the WHERE clause, and with it the :USER_ID parameter, which is why both
  // are added inside this branch.
  if (!funcoes_.BuscaPermissaoUsuario(751)) {
    sql += "WHERE EMPR_ID IN (SELECT USEP_EMPR_ID FROM USUARIO_EMPR WHERE USEP_USER_ID = :USER_ID)\r\n";
    params.push_back({"USER_ID", funcoes_.Usr_ID()});
  }
  sql += "ORDER BY EMPR_ID";
  Registra(sql);
  std::vector<EmpresaItem> empresas;
  funcoes_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    Parametros(s, params);
    s.Execute();
    while (s.Fetch()) {
      const auto id = static_cast<int32_t>(InteiroDe(s.Get(0)));
      empresas.push_back({id, std::to_string(id) + " - " + platform::db::FormatValue(s.Get(1))});
    }
  });
  return empresas;
}

std::vector<EmpresaItem> TdmUsuario::EmpresasAutorizadas() const {
  std::vector<EmpresaItem> empresas;
  if (!cdsEmpr_Usuario.IsOpen()) return empresas;
  for (size_t row = 0; row < cdsEmpr_Usuario.RowCount(); ++row) {
    const auto id = static_cast<int32_t>(InteiroDe(cdsEmpr_Usuario.Get(row, "USEP_EMPR_ID")));
    empresas.push_back({id, std::to_string(id) + " - " + Aparado(platform::db::FormatValue(cdsEmpr_Usuario.Get(row, "EMPR_RAZAO_SOCIAL")))});
  }
  // Companies added by AtribuiEmpresa are appended after the loaded rows, so the ORDER BY of
  // AbreUsuario does not hold for them. With 1 and 5 loaded and 3 added, this restores 1, 3, 5.
  std::sort(empresas.begin(), empresas.end(), [](const EmpresaItem& a, const EmpresaItem& b) { return a.id < b.id; });
  return empresas;
}

namespace {

// First column of the one row `sql` answers, as display text; "" without a row.
std::string Primeiro(TFuncoes& f, const std::string& sql, const db::Params& params) {
  std::string valor;
  f.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    Parametros(s, params);
    s.Execute();
    if (s.Fetch()) valor = platform::db::FormatValue(s.Get(0));
  });
  return valor;
}

}  // namespace

// The row's keys go to the look-ups as stored: a key part left null names no
// row (as in the users' list), never company 0's row of the same number.
std::string TdmUsuario::NomeGrupoAtual() {
  if (!cdsUsuario.IsOpen() || cdsUsuario.RowCount() == 0 || cdsUsuario.Get(0, "USER_GENE_ID_GRUPO").IsNull()) return {};
  // The key is taken from the row in memory, so a group just set by EscolheGrupo is named before
  // it has been saved.
  return Primeiro(funcoes_,
                  "SELECT GENE_DESCR FROM GENERICA WHERE GENE_EMPR_ID = :E AND GENE_TGEN_ID = :T AND GENE_ID = :G",
                  {{"E", cdsUsuario.Get(0, "USER_GENE_EMPR_ID_GRUPO")},
                   {"T", cdsUsuario.Get(0, "USER_GENE_TGEN_ID_GRUPO")},
                   {"G", cdsUsuario.Get(0, "USER_GENE_ID_GRUPO")}});
}

std::string TdmUsuario::NomePerfilAtual() {
  if (!cdsUsuario.IsOpen() || cdsUsuario.RowCount() == 0 || cdsUsuario.Get(0, "USER_PERF_ID").IsNull()) return {};
  // Does not test PERF_ATIVO, unlike AbrePerfis, so a user whose profile has since been
  // deactivated still sees its name although it can no longer be picked.
  return Primeiro(funcoes_, "SELECT PERF_DESCRICAO FROM PERFIL WHERE PERF_ID = :P AND PERF_EMPR_ID = :E",
                  {{"P", cdsUsuario.Get(0, "USER_PERF_ID")}, {"E", cdsUsuario.Get(0, "USER_PERF_EMPR_ID")}});
}

void TdmUsuario::AbrePerfis() {
  Abre(cdsPesq_Perfil,
       "SELECT PERF_ID, PERF_EMPR_ID, PERF_DESCRICAO FROM PERFIL\r\n"
       "WHERE PERF_EMPR_ID = :EMPR_ID\r\n"
       "AND   PERF_ATIVO   = 1\r\n"
       "ORDER BY PERF_DESCRICAO",
       {{"EMPR_ID", funcoes_.Emp_ID()}});
}

std::string TdmUsuario::EscolhePerfil(int32_t codigo) {
  // Searching by PERF_ID alone is enough because AbrePerfis loads the profiles of one company; in
  // the table the key also includes PERF_EMPR_ID, which is why both parts are copied to the user
  // below.
  const std::string linha = funcoes_.Busca_Registro(cdsPesq_Perfil, "PERF_ID;PERF_EMPR_ID;PERF_DESCRICAO;",
                                                    "PERF_ID=" + std::to_string(codigo));
  cdsUsuario.Edit(0);
  if (linha.empty()) {
    cdsUsuario.Set(0, "USER_PERF_ID", db::Value());
    cdsUsuario.Set(0, "USER_PERF_EMPR_ID", db::Value());
    return {};
  }
  cdsUsuario.Set(0, "USER_PERF_ID", std::stoll(TFuncoes::Buscar_Coluna(linha, 1)));
  cdsUsuario.Set(0, "USER_PERF_EMPR_ID", std::stoll(TFuncoes::Buscar_Coluna(linha, 2)));
  return TFuncoes::Buscar_Coluna(linha, 3);
}

int32_t TdmUsuario::PerfilAtual() const {
  if (!cdsUsuario.IsOpen() || cdsUsuario.RowCount() == 0) return 0;
  return static_cast<int32_t>(InteiroDe(cdsUsuario.Get(0, "USER_PERF_ID")));
}

// Applies the group 99 rule of GeraSQL but neither its company restriction nor its inner join, so
// users without a company are offered here as well. The IS NULL test again keeps users without a
// group.
void TdmUsuario::AbrePesqUsuarios(int32_t logado) {
  std::string sql =
      "SELECT US.* FROM USUARIO US\r\n"
      "LEFT OUTER JOIN GENERICA GN ON (GN.GENE_EMPR_ID = US.USER_GENE_EMPR_ID_GRUPO\r\n"
      "                            AND GN.GENE_TGEN_ID = US.USER_GENE_TGEN_ID_GRUPO\r\n"
      "                            AND GN.GENE_ID      = US.USER_GENE_ID_GRUPO)\r\n";
  // As in the users' list: only group 99 hides its members.
  if (!MembroGrupo99(logado)) sql += "WHERE GN.GENE_ID IS NULL OR GN.GENE_ID <> 99\r\n";
  sql += "ORDER BY USER_NOME_COMPLETO";
  Abre(cdsPesq_Usuarios, sql);
}

// The optional separates a user who does not exist from one whose name is blank, which comes back
// as "".
std::optional<std::string> TdmUsuario::NomeUsuario(int32_t userId) {
  std::optional<std::string> nome;
  funcoes_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, "SELECT USER_NOME_COMPLETO FROM USUARIO WHERE USER_ID = :USER_ID");
    Parametros(s, {{"USER_ID", userId}});
    s.Execute();
    if (s.Fetch()) nome = Aparado(platform::db::FormatValue(s.Get(0)));
  });
  return nome;
}

// Leaving out userId lets an existing user be saved with his login unchanged. Both sides are
// trimmed because the column may carry padding that the typed text lacks.
bool TdmUsuario::JaExiste(std::string_view login, int32_t userId) {
  const std::string sql =
      "SELECT COUNT(*) FROM USUARIO\r\n"
      "WHERE TRIM(USER_LOGIN) = :LOGIN\r\n"
      "AND   USER_ID   <> :USER_ID";
  Registra(sql);
  int64_t quantos = 0;
  funcoes_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    Parametros(s, {{"LOGIN", Aparado(login)}, {"USER_ID", userId}});
    s.Execute();
    if (s.Fetch()) quantos = InteiroDe(s.Get(0));
  });
  return quantos > 0;
}

bool TdmUsuario::ValidaEmail(std::string_view texto) { return texto.empty() || texto.find('@') != texto.npos; }

std::string TdmUsuario::SenhaArmazenada(std::string_view senha) {
  // Uppercasing, encoding and trimming, in this order, define the stored form; a typed password
  // has to go through this same function before it can be compared with USER_SENHA.
  return Aparado(TFuncoes::Criptografar(Maiusculas(senha)));
}

// Expects row 0 of cdsUsuario to exist, which Salvar checks before calling. The checks stop at the
// first failure, and those that need nothing but the loaded rows for the required fields and
// companies come before the login query.
bool TdmUsuario::Valida(const EdicaoUsuario& edicao) {
  const auto campo = [&](std::string_view nome) { return Aparado(platform::db::FormatValue(cdsUsuario.Get(0, nome))); };
  // Records the reason and field for the form, shows the message and answers false, so each check
  // can leave with a single return.
  const auto recusa = [&](Recusa r, const std::string& mensagem, int tipo, std::string nomeCampo = {}) {
    recusa_ = r;
    campoRecusado_ = std::move(nomeCampo);
    funcoes_.Alerta(mensagem, tipo);
    return false;
  };
  // A password is demanded only for a row not yet stored; for an existing user a blank one means
  // "keep the current password".
  const bool novo = cdsUsuario.State(0) == db::RowState::kInserted;
  if (campo("USER_NOME_COMPLETO").empty() || campo("USER_LOGIN").empty() || campo("USER_GENE_ID_GRUPO").empty() ||
      (novo && Aparado(edicao.senha).empty())) {
    return recusa(Recusa::kObrigatorios, "Há campos obrigatórios a serem preenchidos.", kInformacao);
  }
  if (cdsEmpr_Usuario.RowCount() == 0) {
    return recusa(Recusa::kEmpresa, "É necessário a atribuição de uma empresa para o usuário.", kInformacao);
  }
  try {
    if (JaExiste(campo("USER_LOGIN"), UsuarioEditado())) {
      return recusa(Recusa::kLogin, "Já consta um usuário para o login informado.", kAviso, "USER_LOGIN");
    }
  } catch (const std::exception& e) {
    // A query failure is recorded as a login refusal too, so the form leads the user to the same
    // field as a duplicate would.
    return recusa(Recusa::kLogin, std::string("Erro no processo de validação do usuário.[") + e.what() + "]", kAviso,
                  "USER_LOGIN");
  }
  if (cdsConf_Usuario.IsOpen() && cdsConf_Usuario.RowCount() > 0) {
    // Stops at the first address refused and passes its field name on, which CampoRecusado then
    // reports.
    for (const char* f : {"CONF_USUARIO", "CONF_EMAIL_RESPOSTA", "CONF_EMAIL_COPIA"}) {
      if (!ValidaEmail(platform::db::FormatValue(cdsConf_Usuario.Get(0, f)))) return recusa(Recusa::kEmail, "E-mail inválido!", kInformacao, f);
    }
  }
  return true;
}

namespace {

// The other users' default accounts of the logged company.
const char* const kOutrasContasPadrao =
    " WHERE CONF_EMPR_ID      = :EMPR_ID\r\n"
    "   AND CONF_USER_ID_CONF <> :USER_ID\r\n"
    "   AND CONF_EMAIL_PADRAO = 1";

}  // namespace

// Counts through the same condition text that MudarContaPadrao updates with, so the question put
// to the user and the change made after it concern the same rows.
bool TdmUsuario::ExisteContaPadrao(db::Transaction& t) {
  db::Statement s(t, std::string("SELECT COUNT(*) FROM  CONF_USUARIO\r\n") + kOutrasContasPadrao);
  Parametros(s, {{"EMPR_ID", funcoes_.Emp_ID()}, {"USER_ID", UsuarioEditado()}});
  s.Execute();
  return s.Fetch() && InteiroDe(s.Get(0)) > 0;
}

void TdmUsuario::MudarContaPadrao(db::Transaction& t) {
  t.Execute(std::string("UPDATE CONF_USUARIO\r\n   SET CONF_EMAIL_PADRAO = 0\r\n") + kOutrasContasPadrao,
            {{"EMPR_ID", funcoes_.Emp_ID()}, {"USER_ID", UsuarioEditado()}});
}

// Called by Salvar before the data sets are copied and written, because a refusal below changes
// cdsConf_Usuario and that change has to be part of what is saved.
void TdmUsuario::ContaPadrao(db::Transaction& t) {
  if (!cdsConf_Usuario.IsOpen() || cdsConf_Usuario.RowCount() == 0) return;
  // An account not marked as default cannot clash with another one, so no question is asked.
  if (InteiroDe(cdsConf_Usuario.Get(0, "CONF_EMAIL_PADRAO")) != 1) return;
  bool existe = false;
  try {
    existe = ExisteContaPadrao(t);
  } catch (const std::exception& e) {
    funcoes_.Alerta(std::string("Erro ao selecionar conta padrão.\r\n[") + e.what() + "]", kAviso);
    return;
  }
  if (!existe) return;
  if (funcoes_.Alerta("Já existe outra Conta Padrão deseja mudar?", kAviso, true) == kSim) {
    try {
      // Runs in the save's own transaction: if a later row is refused, the other account gets its
      // default mark back with the rollback.
      MudarContaPadrao(t);
    } catch (const std::exception& e) {
      funcoes_.Alerta(std::string("Erro ao mudar conta padrão.\r\n[") + e.what() + "]", kAviso);
      // The message has just been shown, so this exception type lets Salvar give up without
      // showing a second one.
      throw packages::AbortSilencioso();
    }
  } else {
    // Any answer but yes keeps the other account as default and takes the mark from this one; the
    // save then goes on.
    cdsConf_Usuario.Edit(0);
    cdsConf_Usuario.Set(0, "CONF_EMAIL_PADRAO", 0);
    cdsConf_Usuario.Post(0);
  }
}

// Runs in a fixed order: clean the login, validate, set the password fields, then write. Messages
// and refusal reasons are settled along the way, so the caller needs the boolean and, on false,
// UltimaRecusa.
bool TdmUsuario::Salvar(const EdicaoUsuario& edicao) {
  // Cleared first so that a reason left by an earlier attempt is not reported for this one.
  recusa_ = Recusa::kNenhuma;
  campoRecusado_.clear();
  if (!cdsUsuario.IsOpen() || cdsUsuario.RowCount() == 0) return false;
  // The login is one word however it was typed: it is compared trimmed here
  // and looked up trimmed where the user signs (the supervisor check), so a
  // blank kept at its start would leave a login nobody can type.
  // (Trailing blanks are the fixed-width column's own.)
  const std::string login = platform::db::FormatValue(cdsUsuario.Get(0, "USER_LOGIN"));
  // Trimming is triggered by a leading blank alone: " ANA  " becomes "ANA", while "ANA  " is left
  // untouched and so does not mark the row as changed.
  if (!login.empty() && login.front() == ' ') {
    cdsUsuario.Edit(0);
    cdsUsuario.Set(0, "USER_LOGIN", Aparado(login));
    cdsUsuario.Post(0);
  }
  if (!Valida(edicao)) return false;
  // Comes after Valida, so a refused form does not alter the password fields. Both fields are set
  // together here, so they come from the same typed password.
  if (!Aparado(edicao.senha).empty()) {
    cdsUsuario.Edit(0);
    cdsUsuario.Set(0, "USER_SENHA", SenhaArmazenada(edicao.senha));
    // The host program and the supervisor check read USER_SENHA; the slow hash is kept beside it.
    cdsUsuario.Set(0, "USER_SENHA_HASH", shared::GerarHashSenha(edicao.senha));
    cdsUsuario.Post(0);
  }
  // The e-mail account's refusal reads in its own words; any other row's in the user's.
  std::string erroConta;
  try {
    shared::OperationScope escopo(funcoes_);
    db::Transaction& t = escopo.Transaction();
    ContaPadrao(t);
    // Written from copies: a set that was written before a later one failed
    // would otherwise take its rows in as stored although the rollback
    // dropped them, and the next try would leave them out.
    std::vector<db::DataSet*> sets{&cdsUsuario, &cdsEmpr_Usuario, &cdsPermissoes, &cdsConf_Usuario, &cdsMenuUsuario};
    std::vector<db::DataSet> gravados;
    for (db::DataSet* ds : sets) {
      // The copy is taken even for a closed set, before the continue, because the loop after
      // Commit pairs sets and gravados by index.
      gravados.push_back(*ds);
      if (!ds->IsOpen()) continue;
      const db::ApplyResult r = gravados.back().ApplyUpdates(t, db::kAllOrNothing);
      if (!r.Ok()) {
        // Remembered apart from the exception so the handler below can choose the account's
        // wording; the throw itself leaves the scope without Commit.
        if (ds == &cdsConf_Usuario) erroConta = r.conflicts.front().message;
        throw std::runtime_error(r.conflicts.front().message);
      }
    }
    escopo.Commit();
    // The written copies replace the module's sets only once Commit has succeeded; before that,
    // the originals still hold their pending changes for another try.
    for (size_t i = 0; i < sets.size(); ++i) *sets[i] = std::move(gravados[i]);
  } catch (const packages::AbortSilencioso&) {
    recusa_ = Recusa::kGravacao;
    return false;
  } catch (const std::exception& e) {
    recusa_ = Recusa::kGravacao;
    if (!erroConta.empty()) {
      funcoes_.Alerta("Erro ao tentar salvar o registro corrente.\r\n[" + erroConta + "]", kAviso);
    } else {
      funcoes_.Alerta(std::string("Erro ao salvar as informações do usuário.\r\n[") + Maiusculas(e.what()) + "]",
                      kAviso);
    }
    return false;
  }
  return true;
}

void TdmUsuario::DescartaNovoUsuario(int32_t userId) {
  // 0 is what UsuarioEditado answers when no user is loaded, so there is nothing to remove.
  if (userId <= 0) return;
  shared::OperationScope escopo(funcoes_);
  db::Transaction& t = escopo.Transaction();
  const db::Params id{{"USER_ID", userId}};
  // The NOT EXISTS sits inside each statement, so the check and the deletion are one step and a
  // stored user's rows are left alone. Both run in one scope, and a failure goes to the caller
  // without a message.
  for (const char* sql : {"DELETE FROM USUARIO_M WHERE USRM_USER_ID = :USER_ID\r\n"
                          "  AND NOT EXISTS (SELECT 1 FROM USUARIO WHERE USER_ID = :USER_ID)",
                          "DELETE FROM MENU_PERSONALIZADO WHERE MENP_USER_ID = :USER_ID\r\n"
                          "  AND NOT EXISTS (SELECT 1 FROM USUARIO WHERE USER_ID = :USER_ID)"}) {
    Registra(sql);
    t.Execute(sql, id);
  }
  escopo.Commit();
}

// Neither commits nor catches: the caller's transaction decides, so a failure here also undoes
// what was already deleted.
void TdmUsuario::ExcluirMenuPersonalizado(db::Transaction& t, int32_t userId) {
  const db::Params id{{"USER_ID", userId}};
  for (const char* sql : {"delete from usuario_empr where usep_user_id = :USER_ID",
                          "DELETE FROM MENU_PERSONALIZADO WHERE MENP_USER_ID = :USER_ID",
                          "delete from usuario_m where usrm_user_id = :USER_ID"}) {
    Registra(sql);
    t.Execute(sql, id);
  }
}

bool TdmUsuario::Excluir(int32_t userId) {
  try {
    // In spite of the name, a true answer is handled as "other rows refer to this user" and ends
    // the process before anything is deleted below.
    if (funcoes_.DeletaRegistro("USUARIO", userId, "")) {
      funcoes_.Alerta("O registro selecionado possui relacionamento com outros registros, processo cancelado.",
                      kInformacao);
      return false;
    }
    shared::OperationScope escopo(funcoes_);
    db::Transaction& t = escopo.Transaction();
    // The dependent rows go before the USUARIO row, so that references to the user no longer stand
    // in the way of its deletion. All of it shares this transaction and is kept only if Commit is
    // reached.
    ExcluirMenuPersonalizado(t, userId);
    const char* const sql = "DELETE FROM USUARIO WHERE USER_ID = :USER_ID";
    Registra(sql);
    t.Execute(sql, {{"USER_ID", userId}});
    escopo.Commit();
  } catch (const std::exception& e) {
    funcoes_.Alerta(std::string("Erro no processo de exclusão do usuário.[") + e.what() + "]", kAviso);
    return false;
  }
  return true;
}

}  // namespace packages::usuarios
