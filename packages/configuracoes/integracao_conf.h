// The "&9.Integração" tab without its screen: the company's Omie, SaibWeb and
// dashboard settings rows (CONF_OMIE, CONF_SAIBWEB, CONF_DASHBOARD) with
// their on/off rules, the installation's access settings of the dashboard
// service and of the maker's general server (the type-40 row, stored at once
// by their own buttons), the company's authorisation at the dashboard
// service, and SaibWeb's stock list and default tax rates. Every row change
// waits for the editor's OK, except the access settings and the token an
// authorisation brings. The dashboard flag is kept with the store id: an
// authorisation sets both, switching off clears both, so the transmitter
// sees what the tab shows. UI thread only; the service calls themselves
// (which may repeat for minutes) go through the long-call runner the window
// gives, so it keeps painting behind the wait box; the messages, rows and
// dialogs stay on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/omie_configuracao.h"
#include "shared/dashboard/dashboard_interface.h"
#include "shared/saibweb/saib_web_interface.h"

namespace packages::configuracoes {

// What one access group shows: address, token (a secret) and time-out.
struct AcessoServico {
  std::string server;
  std::string token;
  std::string timeout;  // as typed; stored only when it is an integer
};

// What the tab shows after it came forward.
struct EstadoIntegracao {
  bool omieHabilitado = false;  // the Omie sub-tab (company 0 only)
  bool gruposSuporte = false;   // the two access groups (support login only)
  bool omieLigado = false;
  bool saibWebLigado = false;
  bool dashboardLigado = false;
};

class IntegracaoConf {
 public:
  // The editor's helper, rows and settings data module; the clients are the
  // data module's (not owned).
  IntegracaoConf(EditorConfSistema& editor, shared::dashboard::TDashboardInterface& dashboard,
                 shared::saibweb::TSaibWebInterface& saibWeb);

  // Runs a service call that touches neither rows nor dialogs and returns once
  // it has ended, rethrowing what it threw. The default runs it in place.
  using ChamadaLonga = std::function<void(const std::function<void()>&)>;
  void SetChamadaLonga(ChamadaLonga chamada) { chamadaLonga_ = std::move(chamada); }

  // The host's Omie component (null: none reachable, only the row changes).
  // The tab initialises it on its first use, so a shop switching Omie on
  // needs no restart of the host.
  void SetOmie(OmieConfiguracao* omie) {
    omie_ = omie;
    omieIniciado_ = false;
  }
  OmieConfiguracao* Omie_() const { return omie_; }

  // ---- The tab ---------------------------------------------------------------
  // Opens the three rows for edit (a missing one is appended with its keys),
  // then applies each switch's operation for its stored state. A company
  // other than 0 gets "Não é possível sincronizar o Omie em empresa
  // diferente da padrão do Varejon (Empresa de número 0)." every time and its
  // Omie row is left alone.
  EstadoIntegracao MostraAba();

  bool AtivoOmie() const;       // app key or secret holds text
  bool AtivoSaibWeb() const;    // CSWE_FLG_INT_ATIVA of the edited row is 1
  bool AtivoDashboard() const;  // CODA_FLG_INT_ATIVA of the edited row is not 0

  void AtivarIntegracaoOmie();
  // Clears the credentials, accounts, categories, percentages and origin (-1)
  // of the row and gives the host component "no_key".
  void DesativarIntegracaoOmie();
  void AtivarIntegracaoSaibweb();
  void DesativarIntegracaoSaibWeb();
  // Hands the stored access settings to the dashboard client.
  void AtivarIntegracaoDashboard();
  // Store id 0 and flag 0.
  void DesativarIntegracaoDashboard();
  // The store id emptied by hand: no store, and the flag off with it.
  void EsvaziaLoja();
  void ConfigurarDashboardInterface();
  // The editor's Cancel: the host's Omie component gets back the stored
  // credentials ("no_key" when none are stored) after this tab set others
  // (a switch turned off, keys typed); nothing when the tab never touched it.
  void RestauraOmieGravado();
  // On its first use binds the host component to the editor's helper (its
  // connection, company and package); then copies the shown credentials into
  // it when they changed; empty texts never overwrite it.
  void ConfigurarAppKeySecret();

  // "Cliente Padrão PDV": the user picks a customer of the company, which
  // Omie then knows (looked up, else registered as customer and carrier);
  // its Omie id becomes the row's carrier and the customer the settings'
  // default customer. False when nothing was picked, there is no Omie
  // component or Omie refused (the message shown).
  bool ClientePadraoPdv();
  // An account (`conta` with its `categoria`) or a category picked for the
  // column of a picker field.
  void AplicaConta(const std::string& colunaConta, const std::string& conta, const std::string& colunaCategoria,
                   const std::string& categoria);
  void AplicaCategoria(const std::string& coluna, const std::string& categoria);

  // ---- Access settings (type-40 row) ------------------------------------------------
  AcessoServico CarregarConfiguracaoDashboard();
  AcessoServico CarregarConfiguracaoVarejon();
  // Store at once; throw with the message the editor shows (a time-out that
  // is not an integer, a value the stored text cannot hold, the database's
  // refusal); nothing is stored then.
  void GravarConfiguracaoDashboard(const AcessoServico& acesso);
  void GravarConfiguracaoVarejon(const AcessoServico& acesso);

  // ---- Dashboard authorisation -------------------------------------------------------
  // Raises "A empresa que você está logado não está na sua lista de
  // permissões." before any request when the company is not the user's.
  // Success: store id and flag 1 in the row, the new token stored at once in
  // the dashboard access settings, "Integração com a Dashboard ativa!".
  // Returns whether the company was authorised.
  bool AutorizarDashboard();

  // ---- SaibWeb -------------------------------------------------------------------------
  // Leaving the base address: one trailing "/" goes.
  void SaibWebBaseUrlSaiu(std::string_view texto);
  // "Estoque": the stock list, every page once. False when the service is
  // not set up or not online (the list is left as it was).
  bool AtualizarEstoques();
  // Leaving the stock id; false (and the message) when no list is loaded.
  bool EstoqueIdSaiu(std::string_view texto);
  // The stock search; false (and the message) when no list is loaded.
  bool EscolheEstoque();
  // "Aliquotas": PIS, COFINS and the ICMS deduction flag from SaibWeb.
  bool AtualizarAliquotas();
  // Reads the stored SaibWeb row into the client; true when set up.
  bool GetSaibWebAtivo();
  platform::db::DataSet& Estoques() { return estoques_; }

  // ---- OK -------------------------------------------------------------------------------
  // Before the editor stores: the online stock needs both its flag and an id.
  void AntesDeGravar();

 private:
  platform::db::DataSet& Omie() const;
  platform::db::DataSet& SaibWeb() const;
  platform::db::DataSet& Dashboard() const;
  size_t EditaOmie();
  size_t EditaSaibWeb();
  size_t EditaDashboard();
  void LimpaEstoque(size_t linha);
  void Longa(const std::function<void()>& trabalho) { chamadaLonga_(trabalho); }

  EditorConfSistema& editor_;
  shared::dashboard::TDashboardInterface& dashboard_;
  shared::saibweb::TSaibWebInterface& saibWeb_;
  OmieConfiguracao* omie_ = nullptr;
  bool omieIniciado_ = false;
  platform::db::DataSet estoques_;
  bool estoquesCarregados_ = false;
  ChamadaLonga chamadaLonga_ = [](const std::function<void()>& trabalho) { trabalho(); };
};

}  // namespace packages::configuracoes
