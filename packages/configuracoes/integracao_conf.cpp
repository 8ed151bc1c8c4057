/*
 * Keeps the Omie, SaibWeb and dashboard settings rows in step with their switches and carries out
 * the service calls behind the tab's buttons. MostraAba opens the rows, derives each switch's
 * state from the stored values and runs the matching activate or deactivate method; the other
 * actions edit row 0 of the same data sets. Slow calls run inside Longa and leave their results in
 * locals, which are written to the rows after it returns. The Omie component may be null and is
 * initialised on first use, while the stock list stays in memory and must be loaded before a stock
 * can be chosen.
 */
#include "packages/configuracoes/integracao_conf.h"

#include <charconv>
#include <stdexcept>
#include <vector>

#include "platform/core/ascii_text.h"
#include "platform/core/dialogs.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "packages/common/caixa_servicos.h"
#include "packages/configuracoes/omie_integracao.h"
#include "shared/dashboard/acesso_dashboard.h"
#include "shared/funcoes/aguarde.h"
#include "shared/rest/json_values.h"

namespace packages::configuracoes {

namespace db = platform::db;
using shared::dashboard::TAcessoDashboard;
using shared::dashboard::TAcessoServerVarejon;

namespace {

constexpr char kSuporte[] = "DORAZID";
constexpr char kSemLista[] = "Clique em atualizar para carregar os estoques disponíveis.";

// The whole text must be one number that fits 32 bits: "15" gives 15 and "-5" gives -5, while
// "15s", " 15", "+15", "2147483648" and an empty text give nullopt. Comparing the end pointer is
// what rejects trailing characters, since from_chars alone would accept "15s" as 15.
std::optional<int32_t> Inteiro(std::string_view texto) {
  int32_t valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
  return valor;
}

// The time-out is milliseconds as a whole number; the refusal names the field.
int32_t TimeoutDigitado(const std::string& texto) {
  const auto valor = Inteiro(texto);
  if (!valor) throw std::invalid_argument("'" + texto + "' não é um valor inteiro válido para o Timeout.");
  return *valor;
}

// SaibWeb's stock places as the search lists them.
db::DataSet ListaEstoques() {
  // Called by the constructor and again on each refresh, so the list has the same columns whether
  // or not it was ever loaded.
  db::DataSet lista = db::DataSet::EmMemoria(
      {{"EST_ID", db::ColumnType{db::Value::Kind::kInteger}}, {"EST_NOME", db::ColumnType{db::Value::Kind::kText}}});
  lista.SetFieldDisplays({{"EST_ID", "Id."}, {"EST_NOME", "Estoque"}});
  return lista;
}

}  // namespace

// Installs the hooks before MostraAba opens the sets, so a row appended on opening already gets
// its keys. The hooks stay on the editor's data module and capture this object, which therefore
// has to live as long as those sets can append rows.
IntegracaoConf::IntegracaoConf(EditorConfSistema& editor, shared::dashboard::TDashboardInterface& dashboard,
                               shared::saibweb::TSaibWebInterface& saibWeb)
    : editor_(editor),
      dashboard_(dashboard),
      saibWeb_(saibWeb),
      estoques_(ListaEstoques()) {
  TdmConf_Sistema& dm = editor_.Dm();
  TFuncoes& f = editor_.Funcoes();
  // New rows carry the settings row's key; the company is the logged one.
  const auto chaves = [this, &f](const char* tabela, const char* prefixo) {
    // Builds one hook per table: the prefix "COOM" leads to COOM_ID, COOM_EMPR_ID, COOM_CSIS_ID
    // and COOM_CSIS_EMPR_ID. Table and prefix are captured as bare pointers, so pass string
    // literals, which outlive the hook.
    return [this, &f, tabela, prefixo](db::DataSet& ds, size_t row) {
      const std::string p(prefixo);
      ds.Set(row, p + "_ID", f.ObterSequenciaId(tabela, std::to_string(f.Emp_ID())));
      ds.Set(row, p + "_EMPR_ID", f.Emp_ID());
      ds.Set(row, p + "_CSIS_ID", editor_.Campo("CSIS_ID"));
      // This company comes from EmpresaConf, not from the login as in _EMPR_ID above, because it
      // is half of the key that MostraAba uses to find the row again.
      ds.Set(row, p + "_CSIS_EMPR_ID", editor_.EmpresaConf());
    };
  };
  dm.cdsOmie.OnNewRecord = chaves("CONF_OMIE", "COOM");
  dm.cdsSaibWeb.OnNewRecord = chaves("CONF_SAIBWEB", "CSWE");
  dm.cdsConfDashboard.OnNewRecord = chaves("CONF_DASHBOARD", "CODA");
  // The handler only reports the conflict; it changes neither the row nor the outcome of the
  // update.
  dm.cdsSaibWeb.OnReconcileError = [&f](db::DataSet&, const db::ApplyConflict& c) {
    f.Alerta("cdsSaibWebReconcileError\r\n" + c.message, 3);
  };
  dm.cdsConfDashboard.OnReconcileError = [&f](db::DataSet&, const db::ApplyConflict& c) {
    f.Alerta("Dashboard - ReconcileError: " + c.message, platform::kAlertaErro);
  };
}

db::DataSet& IntegracaoConf::Omie() const { return editor_.Dm().cdsOmie; }
db::DataSet& IntegracaoConf::SaibWeb() const { return editor_.Dm().cdsSaibWeb; }
db::DataSet& IntegracaoConf::Dashboard() const { return editor_.Dm().cdsConfDashboard; }

// The tab works with a single row per set, hence the fixed index 0. Callers pass the returned
// index on to Set, so each write is preceded by an edit.
size_t IntegracaoConf::EditaOmie() { return Omie().Edit(0); }
size_t IntegracaoConf::EditaSaibWeb() { return SaibWeb().Edit(0); }
size_t IntegracaoConf::EditaDashboard() { return Dashboard().Edit(0); }

// Showing the tab can already change rows, because a switch found off has its off values written
// by the matching Desativar method. It may run repeatedly: a set that is already open is not
// opened again, which would put its pending edits at risk.
EstadoIntegracao IntegracaoConf::MostraAba() {
  TFuncoes& f = editor_.Funcoes();
  const db::Params chave = {{"CSIS_ID", editor_.Campo("CSIS_ID")}, {"CSIS_EMPR_ID", editor_.EmpresaConf()}};
  EstadoIntegracao estado;
  // For any other company the Omie set is not opened here, which is why the methods that read it
  // check IsOpen first.
  estado.omieHabilitado = f.Emp_ID() == 0;
  if (estado.omieHabilitado) {
    if (!Omie().IsOpen()) editor_.AbreParaEdicao(Omie(), chave);
    estado.omieLigado = AtivoOmie();
    if (estado.omieLigado) {
      AtivarIntegracaoOmie();
    } else {
      DesativarIntegracaoOmie();
    }
  } else {
    f.Alerta("Não é possível sincronizar o Omie em empresa diferente da padrão do Varejon (Empresa de número 0).",
             platform::kAlertaErro);
  }
  estado.gruposSuporte = f.Usr_LOGIN() == kSuporte;
  if (!Dashboard().IsOpen()) editor_.AbreParaEdicao(Dashboard(), chave);
  EditaDashboard();
  // Read before either branch runs, since DesativarIntegracaoDashboard overwrites the flag that
  // decides the branch.
  estado.dashboardLigado = AtivoDashboard();
  if (estado.dashboardLigado) {
    AtivarIntegracaoDashboard();
  } else {
    DesativarIntegracaoDashboard();
  }
  if (!SaibWeb().IsOpen()) editor_.AbreParaEdicao(SaibWeb(), chave);
  // AtualizarAliquotas writes the deduction flag into this set and skips it while closed, so it is
  // opened along with the SaibWeb row. Its key is the settings company alone.
  if (!editor_.Dm().cdsDeduzIcmsPis.IsOpen()) {
    editor_.AbreParaEdicao(editor_.Dm().cdsDeduzIcmsPis, {{"EMPR_ID", editor_.EmpresaConf()}});
  }
  EditaSaibWeb();
  estado.saibWebLigado = AtivoSaibWeb();
  if (estado.saibWebLigado) {
    AtivarIntegracaoSaibweb();
  } else {
    DesativarIntegracaoSaibWeb();
  }
  return estado;
}

bool IntegracaoConf::AtivoOmie() const {
  const db::DataSet& ds = Omie();
  // Answers before Get(0) is reached, so a set that is closed or has no row counts as switched
  // off.
  if (!ds.IsOpen() || ds.RowCount() == 0) return false;
  return !platform::db::FormatValue(ds.Get(0, "COOM_APP_KEY")).empty() || !platform::db::FormatValue(ds.Get(0, "COOM_SECRET_KEY")).empty();
}

bool IntegracaoConf::AtivoSaibWeb() const {
  const db::DataSet& ds = SaibWeb();
  return ds.IsOpen() && ds.RowCount() > 0 && platform::db::FormatValue(ds.Get(0, "CSWE_FLG_INT_ATIVA")) == "1";
}

bool IntegracaoConf::AtivoDashboard() const {
  const db::DataSet& ds = Dashboard();
  if (!ds.IsOpen() || ds.RowCount() == 0) return false;
  const std::string flag = platform::db::FormatValue(ds.Get(0, "CODA_FLG_INT_ATIVA"));
  // Looser than the SaibWeb test, which accepts only "1": a stored "2" counts as on here and as
  // off there.
  return !flag.empty() && flag != "0";
}

void IntegracaoConf::AtivarIntegracaoOmie() { EditaOmie(); }

void IntegracaoConf::DesativarIntegracaoOmie() {
  db::DataSet& ds = Omie();
  const size_t row = EditaOmie();
  // Has to come before the "no_key" calls and before the row is cleared. It initialises the
  // component if needed and copies the row's present credentials into it; run afterwards, with the
  // row still filled, it would put the old keys back over "no_key".
  ConfigurarAppKeySecret();
  if (omie_ != nullptr) {
    omie_->SetOmie_AppKey("no_key");
    omie_->SetOmie_AppSecret("no_key");
  }
  ds.Set(row, "COOM_FLG_PERC_AUTO", 0);
  ds.Set(row, "COOM_APP_KEY", db::Value());
  ds.Set(row, "COOM_SECRET_KEY", db::Value());
  // Percentages return to zero, whereas the account and category codes further down become null,
  // meaning none chosen.
  for (const char* c : {"COOM_PERC_DESC_FINAL", "COOM_PERC_DESC_MINIMO", "COOM_PERC_DESC_ESPECIAL",
                        "COOM_PERC_DESC_ATACADO"}) {
    ds.Set(row, c, 0);
  }
  ds.Set(row, "COOM_ORIGEM_PROD_PADRAO", "-1");
  for (const char* c : {"COOM_COD_CC_CAIXA", "COOM_COD_CC_CRED", "COOM_COD_CC_CARTAO", "COOM_COD_CATEGORIA_CAIXA",
                        "COOM_COD_CATEGORIA_CRED", "COOM_COD_CATEGORIA_CARTAO", "COMM_COD_CATEGORIA_SANGRIA",
                        "COOM_COD_CATEGORIA_SUPRIMENTO"}) {
    ds.Set(row, c, db::Value());
  }
}

void IntegracaoConf::ConfigurarAppKeySecret() {
  if (omie_ == nullptr) return;
  if (!omieIniciado_) {
    TFuncoes& f = editor_.Funcoes();
    omie_->SetBplAtiva(f.BplAtiva());
    omie_->Inicializar(f, true, "");
    // Set only once Inicializar has returned, so an exception there leaves the next call to try
    // again. SetOmie resets it, and a newly given component is therefore initialised too.
    omieIniciado_ = true;
  }
  // Without a row the component has still been initialised; only the copying of credentials is
  // skipped. The call below needs its full qualification, because inside the class the plain name
  // would find this method instead.
  if (!Omie().IsOpen() || Omie().RowCount() == 0) return;
  ::packages::configuracoes::ConfigurarAppKeySecret(*omie_, platform::db::FormatValue(Omie().Get(0, "COOM_APP_KEY")),
                                                    platform::db::FormatValue(Omie().Get(0, "COOM_SECRET_KEY")));
}

void IntegracaoConf::RestauraOmieGravado() {
  // A component this tab never initialised was not given other credentials by it, so there is
  // nothing to put back.
  if (omie_ == nullptr || !omieIniciado_) return;
  std::string chave;
  std::string segredo;
  // Takes the row as it stands now, so pending edits must already have been undone; otherwise the
  // typed keys would be handed over as the stored ones.
  if (Omie().IsOpen() && Omie().RowCount() > 0) {
    chave = platform::db::FormatValue(Omie().Get(0, "COOM_APP_KEY"));
    segredo = platform::db::FormatValue(Omie().Get(0, "COOM_SECRET_KEY"));
  }
  // Key and secret are replaced independently, and set directly because ConfigurarAppKeySecret
  // does not let empty texts overwrite the component.
  omie_->SetOmie_AppKey(chave.empty() ? "no_key" : chave);
  omie_->SetOmie_AppSecret(segredo.empty() ? "no_key" : segredo);
}

bool IntegracaoConf::ClientePadraoPdv() {
  TFuncoes& f = editor_.Funcoes();
  if (omie_ == nullptr) {
    f.Alerta("Erro ao adicionar as informações no Omie.\r\rO Omie não está disponível neste programa.",
             platform::kAlertaErro);
    return false;
  }
  ConfigurarAppKeySecret();
  TdmConf_Sistema& dm = editor_.Dm();
  const std::string linha = f.Busca_Registro(dm.cdsPesq_Cliente, "CLIE_ID;CLIE_EMPR_ID;CLIE_RAZAO_SOCIAL;CIDADE;UF;", "");
  // Columns of the found line count from 1 in the order of the search list: 1 is CLIE_ID, 3 the
  // name, 4 the city and 5 the UF. A closed search or an id that is not a plain integer ends here
  // with the message.
  const auto id = Inteiro(f.ColunaBuscada(linha, 1));
  if (linha.empty() || !id) {
    f.Alerta("É obrigatório você selecionar um já cadastrado no Varejon para continuar.", platform::kAlertaInformacao);
    return false;
  }
  ClientePadraoOmie cliente;
  cliente.id = *id;
  cliente.razaoSocial = f.ColunaBuscada(linha, 3);
  cliente.cidade = f.ColunaBuscada(linha, 4);
  cliente.estado = f.ColunaBuscada(linha, 5);
  // The search does not return the CNPJ, so it is read separately by id and company. This finishes
  // before Omie is contacted, so the transaction does not stay open during the service call. If no
  // row matches, cnpj keeps its initial value.
  f.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, "SELECT CLIE_CNPJ FROM CLIENTES WHERE CLIE_ID = :ID AND CLIE_EMPR_ID = :EMPR");
    s.Set("ID", cliente.id);
    s.Set("EMPR", f.Emp_ID());
    s.Execute();
    if (s.Fetch()) cliente.cnpj = platform::db::FormatValue(s.Get(0));
  });
  const std::optional<std::string> omieId = RegistraClientePadraoOmie(f, *omie_, cliente);
  // Nothing has been written to the rows up to this point, so a refusal leaves the previous
  // carrier and default customer in place.
  if (!omieId) return false;
  const size_t row = EditaOmie();
  Omie().Set(row, "COOM_COD_TRANSP", *omieId);
  // The customer's key has two parts, id and company, and both must change together with the name
  // shown.
  editor_.SetCampo("CSIS_CLIE_ID", cliente.id);
  editor_.SetCampo("CSIS_CLIE_EMPR_ID", f.Emp_ID());
  editor_.SetCampo("CLIE_RAZAO_SOCIAL", cliente.razaoSocial);
  return true;
}

void IntegracaoConf::AplicaConta(const std::string& colunaConta, const std::string& conta,
                                 const std::string& colunaCategoria, const std::string& categoria) {
  // Account and category go into the same edited row, so a new account does not stay beside the
  // category picked for the previous one.
  const size_t row = EditaOmie();
  Omie().Set(row, colunaConta, conta);
  Omie().Set(row, colunaCategoria, categoria);
}

void IntegracaoConf::AplicaCategoria(const std::string& coluna, const std::string& categoria) {
  Omie().Set(EditaOmie(), coluna, categoria);
}

void IntegracaoConf::AtivarIntegracaoSaibweb() { SaibWeb().Set(EditaSaibWeb(), "CSWE_FLG_INT_ATIVA", "1"); }

// Only the two flags change. The address and the chosen stock stay in the row, so switching on
// again finds them, unlike Omie, whose switch depends on its credentials.
void IntegracaoConf::DesativarIntegracaoSaibWeb() {
  const size_t row = EditaSaibWeb();
  SaibWeb().Set(row, "CSWE_FLG_INT_ATIVA", "0");
  SaibWeb().Set(row, "CSWE_FLG_PERC_AUTO", 0);
}

// Switching on does not set CODA_FLG_INT_ATIVA; that happens in AutorizarDashboard once the
// service has accepted the company.
void IntegracaoConf::AtivarIntegracaoDashboard() {
  EditaDashboard();
  ConfigurarDashboardInterface();
}

void IntegracaoConf::DesativarIntegracaoDashboard() {
  const size_t row = EditaDashboard();
  Dashboard().Set(row, "CODA_LOJA_ID", 0);
  // The flag follows the store id, so the transmitter never sends for a
  // store the editor no longer shows.
  Dashboard().Set(row, "CODA_FLG_INT_ATIVA", "0");
}

void IntegracaoConf::EsvaziaLoja() {
  const size_t row = EditaDashboard();
  // Null here, where switching off writes 0: the field was emptied, and the row keeps it empty.
  Dashboard().Set(row, "CODA_LOJA_ID", db::Value());
  Dashboard().Set(row, "CODA_FLG_INT_ATIVA", "0");
}

void IntegracaoConf::ConfigurarDashboardInterface() {
  TFuncoes& f = editor_.Funcoes();
  TAcessoDashboard acesso(&f);
  acesso.CarregarConfiguracaoDashboard();
  shared::dashboard::TDashboardConfig config;
  config.server = acesso.Server();
  config.token = acesso.Token();
  config.timeout = acesso.Timeout();
  config.empresaId = f.Emp_ID();
  // The store id of the row is not passed on; the client gets -1 whatever CODA_LOJA_ID holds.
  config.lojaId = -1;
  dashboard_.SetConfig(config);
}

// ---- Access settings --------------------------------------------------------------------------

AcessoServico IntegracaoConf::CarregarConfiguracaoDashboard() {
  TAcessoDashboard acesso(&editor_.Funcoes());
  acesso.CarregarConfiguracaoDashboard();
  // The time-out becomes text because the field is edited as text; TimeoutDigitado turns it back
  // into a number when it is stored.
  return {acesso.Server(), acesso.Token(), std::to_string(acesso.Timeout())};
}

AcessoServico IntegracaoConf::CarregarConfiguracaoVarejon() {
  TAcessoServerVarejon acesso(&editor_.Funcoes());
  acesso.CarregarConfiguracao();
  return {acesso.Server(), acesso.Token(), std::to_string(acesso.Timeout())};
}

void IntegracaoConf::GravarConfiguracaoDashboard(const AcessoServico& a) {
  // Converted first, so a text such as "30s" throws before anything is set or stored.
  const int32_t timeout = TimeoutDigitado(a.timeout);
  TAcessoDashboard acesso(&editor_.Funcoes());
  acesso.SetToken(a.token);
  acesso.SetServer(a.server);
  acesso.SetTimeout(timeout);
  acesso.GravarConfiguracaoDashboard();
}

void IntegracaoConf::GravarConfiguracaoVarejon(const AcessoServico& a) {
  const int32_t timeout = TimeoutDigitado(a.timeout);
  TAcessoServerVarejon acesso(&editor_.Funcoes());
  acesso.SetServer(a.server);
  acesso.SetToken(a.token);
  acesso.SetTimeout(timeout);
  acesso.GravarConfiguracao();
}

// ---- Dashboard authorisation ------------------------------------------------------------------

bool IntegracaoConf::AutorizarDashboard() {
  TFuncoes& f = editor_.Funcoes();
  TdmConf_Sistema& dm = editor_.Dm();
  dm.Abre(dm.cdsPesq_Empresas, {{"USER_ID", f.Usr_ID()}});
  // Thrown outside the try block further down, so it reaches the caller as an exception instead of
  // going through recusa, and the dashboard row stays as it was.
  if (!dm.cdsPesq_Empresas.Locate("EMPR_ID", {db::Value(f.Emp_ID())})) {
    throw std::runtime_error("A empresa que você está logado não está na sua lista de permissões.");
  }
  // The client takes the stored access even when the switch was never on.
  ConfigurarDashboardInterface();
  std::string cnpj, razao, fantasia;
  // Read up front into locals, so the long calls below need neither database nor rows. The CNPJ is
  // reduced to its digits: "12.345.678/0001-95" becomes "12345678000195". If the company has no
  // row, the three texts stay empty.
  f.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, "SELECT EMPR_CNPJ, EMPR_RAZAO_SOCIAL, EMPR_NOME_FANTASIA FROM EMPRESA WHERE EMPR_ID = :ID");
    s.Set("ID", f.Emp_ID());
    s.Execute();
    if (s.Fetch()) {
      cnpj = platform::OnlyDigits(platform::db::FormatValue(s.Get(0)));
      razao = platform::db::FormatValue(s.Get(1));
      fantasia = platform::db::FormatValue(s.Get(2));
    }
  });
  shared::Aguarde aguarde(f, "Aguarde...\rVerificando se o servidor está ativo.");
  const size_t row = EditaDashboard();
  f.MSGAguarde("Servidor ativo, autorizando...", true);
  // Turns the flag off but leaves CODA_LOJA_ID alone. It serves both a refusal by the service and
  // any exception caught below.
  const auto recusa = [&](const std::string& erro) {
    Dashboard().Set(row, "CODA_FLG_INT_ATIVA", "0");
    f.Alerta("Não foi possível autorizar a empresa.\r\r" + erro, platform::kAlertaErro);
    return false;
  };
  try {
    // Copied here so that the long call uses a plain number and does not reach into the helper,
    // which belongs to the UI thread.
    const int32_t empresa = f.Emp_ID();
    std::unique_ptr<shared::dashboard::TDashboardOnlineResp> online;
    Longa([&] { online = dashboard_.Online(); });
    // An offline answer only shows the message and keeps the flag, so a company authorised earlier
    // stays so. An exception from Online goes to the catch instead and does clear the flag.
    if (!online || !online->sucesso) {
      f.Alerta("Não foi possível autorizar a empresa.\r\r" + (online ? online->erro : std::string()),
               platform::kAlertaErro);
      return false;
    }
    std::unique_ptr<shared::dashboard::TDashboardAutorizarEmpresaResp> resposta;
    Longa([&] { resposta = dashboard_.EmpresaAutorizar(cnpj, empresa, razao, fantasia); });
    if (!resposta || !resposta->sucesso) return recusa(resposta ? resposta->erro : std::string());
    Dashboard().Set(row, "CODA_LOJA_ID", resposta->codigoEmpresa);
    Dashboard().Set(row, "CODA_FLG_INT_ATIVA", "1");
    // The new token is the installation's at once, as its own button stores it.
    AcessoServico acesso = CarregarConfiguracaoDashboard();
    // Only the token is replaced in the settings just loaded, so the stored address and time-out
    // survive.
    acesso.token = resposta->token;
    // If storing throws, the catch below sets the flag back to 0, so the row does not claim an
    // authorisation whose token was not kept.
    GravarConfiguracaoDashboard(acesso);
    f.Alerta("Integração com a Dashboard ativa!", platform::kAlertaAviso);
    return true;
  } catch (const std::exception& e) {
    return recusa(e.what());
  }
}

// ---- SaibWeb ----------------------------------------------------------------------------------

void IntegracaoConf::SaibWebBaseUrlSaiu(std::string_view texto) {
  std::string url(platform::TrimSpace(texto));
  // Without a trailing slash the row is not even put into edit. Just one slash is removed:
  // "host/app/" is stored as "host/app", and "host/app//" as "host/app/".
  if (url.empty() || url.back() != '/') return;
  url.pop_back();
  SaibWeb().Set(EditaSaibWeb(), "CSWE_BASEURL", std::string(platform::TrimSpace(url)));
}

bool IntegracaoConf::GetSaibWebAtivo() {
  shared::saibweb::TSaibWebConfig config = saibWeb_.Config();
  // Starts from the client's present configuration and reads through the helper, not from the row
  // being edited, so changes not yet stored have no effect. The configuration is handed back even
  // when the integration turns out inactive.
  const bool ativo = LeConfigSaibWeb(editor_.Funcoes(), config);
  saibWeb_.SetConfig(config);
  return ativo;
}

bool IntegracaoConf::AtualizarEstoques() {
  shared::Aguarde aguarde(editor_.Funcoes(), "Atualizando os estoques...");
  if (!GetSaibWebAtivo()) return false;
  // Every page is read before the list changes, off the window's thread.
  std::vector<shared::saibweb::TSaibWebEstoque> lidos;
  bool online = false;
  Longa([&] {
    const auto resposta = saibWeb_.SaibWebOnline();
    online = resposta && resposta->sucesso;
    if (!online) return;
    // Starting at 1 makes sure the first page is requested; its answer then gives the real count.
    // With 120 stocks at 50 a page the service reports 3, and pages 1, 2 and 3 are read.
    int32_t total = 1;
    for (int32_t pagina = 1; pagina <= total; ++pagina) {
      const auto lista = saibWeb_.GetEstoques(pagina, 50, "", "");
      if (!lista) break;
      total = lista->totalDePaginas;
      lidos.insert(lidos.end(), lista->estoques.begin(), lista->estoques.end());
    }
  });
  if (!online) return false;
  // Replaced only after the service answered, so an earlier list stays usable when it is offline.
  estoques_ = ListaEstoques();
  for (const auto& e : lidos) {
    const size_t row = estoques_.Append();
    estoques_.Set(row, "EST_ID", e.EST_ID);
    estoques_.Set(row, "EST_NOME", e.EST_NOME);
    estoques_.Post(row);
  }
  // True even if the service listed no stocks, which is why the users of the list also check its
  // row count.
  estoquesCarregados_ = true;
  return true;
}

// Id and description are cleared together, so no name is left without its id. The row must already
// be in edit; callers pass the index from EditaSaibWeb.
void IntegracaoConf::LimpaEstoque(size_t row) {
  SaibWeb().Set(row, "CSWE_GEN_ID_EST_ONLINE", db::Value());
  SaibWeb().Set(row, "CSWE_GEN_DESCR_EST_ONLINE", db::Value());
}

bool IntegracaoConf::EstoqueIdSaiu(std::string_view texto) {
  const std::string id(platform::TrimSpace(texto));
  // Handled before the list check, so a stock can be removed even when no list was loaded.
  if (id.empty()) {
    LimpaEstoque(EditaSaibWeb());
    return true;
  }
  if (!estoquesCarregados_ || estoques_.RowCount() == 0) {
    editor_.Funcoes().Alerta(kSemLista, platform::kAlertaErro);
    return false;
  }
  const size_t row = EditaSaibWeb();
  const auto numero = Inteiro(id);
  // A text that is not an integer, such as "12x", is treated like an id missing from the list:
  // both columns are cleared and the method still returns true. False is kept for the case without
  // a list.
  const auto achado = numero ? estoques_.Locate("EST_ID", {db::Value(*numero)}) : std::nullopt;
  if (!achado) {
    LimpaEstoque(row);
    return true;
  }
  SaibWeb().Set(row, "CSWE_GEN_ID_EST_ONLINE", estoques_.Get(*achado, "EST_ID"));
  SaibWeb().Set(row, "CSWE_GEN_DESCR_EST_ONLINE", estoques_.Get(*achado, "EST_NOME"));
  return true;
}

bool IntegracaoConf::EscolheEstoque() {
  TFuncoes& f = editor_.Funcoes();
  if (!estoquesCarregados_ || estoques_.RowCount() == 0) {
    f.Alerta(kSemLista, platform::kAlertaErro);
    return false;
  }
  const std::string linha = f.Busca_Registro(estoques_, "EST_ID;EST_NOME;", "");
  const size_t row = EditaSaibWeb();
  // Closing the search without a choice removes the stock chosen before; it does not keep it.
  if (linha.empty()) {
    LimpaEstoque(row);
    return true;
  }
  SaibWeb().Set(row, "CSWE_GEN_ID_EST_ONLINE", f.ColunaBuscada(linha, 1));
  SaibWeb().Set(row, "CSWE_GEN_DESCR_EST_ONLINE", f.ColunaBuscada(linha, 2));
  return true;
}

bool IntegracaoConf::AtualizarAliquotas() {
  TFuncoes& f = editor_.Funcoes();
  shared::Aguarde aguarde(f, "Aguarde...");
  const auto falha = [&f] {
    f.Alerta("Não foi possível sincronizar as allíquotas.\r\n\r\nVerifique sua conexão com a internet e salve os "
             "parametros antes.",
             platform::kAlertaErro);
    return false;
  };
  if (!GetSaibWebAtivo()) return falha();
  bool online = false;
  std::unique_ptr<shared::saibweb::TSaibWebListarSelectResp> resposta;
  Longa([&] {
    const auto estado = saibWeb_.SaibWebOnline();
    online = estado && estado->sucesso;
    if (!online) return;
    // One query returns the three values in a single row, and COALESCE supplies 1 for the
    // deduction and 0 for each rate when the company has no entry. The text %EMPR_ID% is sent as
    // it stands; nothing here replaces it.
    resposta = saibWeb_.GetSelect(
        1,
        "SELECT COALESCE((SELECT GEN_NUMBER2 ALIQ FROM GENER WHERE GEN_TGEN_ID = 945 AND GEN_EMP_ID = %EMPR_ID% AND "
        "GEN_ID = 132), 1) DEDUZ_ICMS ,COALESCE((SELECT GEN_NUMBER1 ALIQ FROM GENER WHERE GEN_TGEN_ID = 945 AND "
        "GEN_EMP_ID = %EMPR_ID% AND GEN_ID = 66), 0) COFINS  ,COALESCE((SELECT GEN_NUMBER1 ALIQ FROM GENER WHERE "
        "GEN_TGEN_ID = 945 AND GEN_EMP_ID = %EMPR_ID% AND GEN_ID = 55), 0) PIS FROM DUAL",
        50);
  });
  if (!online) return falha();
  // Once the service was online, an answer that is empty or not a JSON array leaves the rates
  // untouched and is not reported as a failure.
  if (!resposta || resposta->dados.empty()) return true;
  const std::optional<shared::rest::Json> dados = shared::rest::ParseJson(resposta->dados);
  if (!dados || !dados->is_array()) return true;
  const size_t row = EditaSaibWeb();
  db::DataSet& deduz = editor_.Dm().cdsDeduzIcmsPis;
  const bool comFlag = deduz.IsOpen();
  // Set before the loop, which then overwrites it with the service's number. An empty array skips
  // the loop, so the flag stays as set here.
  if (comFlag) EditorConfSistema::SetFlag(deduz, true);
  // The last element wins, as the service lists one. The deduction flag takes
  // the service's number as it is.
  for (const auto& item : *dados) {
    SaibWeb().Set(row, "CSWE_ALIQ_COFINS", shared::rest::VariantToDouble(shared::rest::Member(item, "COFINS")));
    SaibWeb().Set(row, "CSWE_ALIQ_PIS", shared::rest::VariantToDouble(shared::rest::Member(item, "PIS")));
    if (comFlag) {
      deduz.Set(deduz.Edit(0), "GENE_NUMBER1",
                db::Decimal::FromDouble(shared::rest::VariantToInt(shared::rest::Member(item, "DEDUZ_ICMS")), 4));
    }
  }
  return true;
}

void IntegracaoConf::AntesDeGravar() {
  db::DataSet& ds = SaibWeb();
  if (!ds.IsOpen() || ds.RowCount() == 0) return;
  const bool online = platform::db::FormatValue(ds.Get(0, "CSWE_FLG_EST_ONLINE")) == "1";
  const bool comId = !ds.Get(0, "CSWE_GEN_ID_EST_ONLINE").IsNull();
  // Flag and id must agree. A flag of 1 with a null id, or an id with the flag at 0, ends with the
  // flag at 0 and both stock columns null; when they agree the row is not touched.
  if (online != comId) {
    const size_t row = EditaSaibWeb();
    ds.Set(row, "CSWE_FLG_EST_ONLINE", 0);
    LimpaEstoque(row);
  }
}

}  // namespace packages::configuracoes
