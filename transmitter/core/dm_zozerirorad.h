// TDmZozerirorad: uplinker's data module. Created before the main window, it
// reads the command line, opens the database connection `dbVarejon` from
// "varejon.ini" and owns the helper `funcLocal` that the main window uses as
// funcBasico. It answers whether Omie, SaibWeb and the dashboard service are
// active for the company and gives the paths and formats of the program's
// local files: saved service choices, counters, queue rules, the six logs and
// the start-with-the-session entry. User-interface thread only; the workers
// reach the same files through their own writers.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/counters_file.h"
#include "platform/core/date_time.h"
#include "platform/core/dialogs.h"
#include "transmitter/workers/regras_fila.h"
#include "transmitter/workers/regras_fila_banco.h"
#include "platform/core/log_writer.h"
#include "platform/db/connection.h"
#include "platform/db/connection_failure.h"
#include "platform/desktop/autostart.h"
#include "shared/funcoes/funcoes.h"
#include "shared/dashboard/dashboard_interface.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/saibweb/saib_web_interface.h"

namespace transmitter {

// Keys of section START in "servicos_zozerirorad.ini".
inline constexpr std::string_view kStartEnvioNfce = "EnvioNFCE";
inline constexpr std::string_view kStartSyncOmie = "SyncOmie";
inline constexpr std::string_view kStartSyncSaib = "SyncSaib";
inline constexpr std::string_view kStartSyncDashboard = "SyncDashboard";

// The value name of the start-with-the-session entry.
inline constexpr char kNomeAutostart[] = "ZovovuverezURUR";

struct ConfigDmZozerirorad {
  // The program folder: "varejon.ini" lives here.
  std::filesystem::path pastaPrograma;
  // Where the program writes its local files and logs: the installation's
  // run-time folder. Empty: resolved from the program folder
  // (platform::PastaExecucao), which is the program folder itself when the
  // installation has none.
  std::filesystem::path pastaExecucao;
  // The queue-rule ini is this name with ".ini" in the run-time folder.
  std::string nomeExecutavel = "uplinker";
  // The command line after the program's own options: the first is a company
  // id to preselect or "minimize".
  std::vector<std::string> argumentos;
  // How to start this program again (program path first); the start entry
  // adds "minimize".
  std::vector<std::string> comandoPrograma;
  platform::Dialogs* dialogs = nullptr;
  // Required for IniciaComWindows and ConfigurarIniciarComWindows.
  platform::Autostart* autostart = nullptr;
  // The dashboard settings reader: answers whether the service is active for
  // the helper's company and, when it is, configures the client. Without it
  // the dashboard service counts as not active.
  std::function<bool(shared::TFuncoes&, shared::dashboard::TDashboardInterface&)> dashboardAtivo;
};

struct Empresa {
  int32_t id = 0;
  std::string nome;
};

class TDmZozerirorad {
 public:
  // DataModuleCreate: reads the preselected company from the first argument
  // and connects. Never throws for database or file reasons; the outcome is
  // in Conectado and ErroConexao.
  explicit TDmZozerirorad(ConfigDmZozerirorad config);
  TDmZozerirorad(const TDmZozerirorad&) = delete;
  TDmZozerirorad& operator=(const TDmZozerirorad&) = delete;
  ~TDmZozerirorad();

  bool Conectado() const { return conectado_; }
  // The connect step's error text (never the password); may be empty also
  // on failure.
  const std::string& ErroConexao() const { return erro_; }
  // On failure, the account of why for the user: the ini, the DataBase value
  // and the cause (connection_failure.h).
  const platform::db::FalhaConexao& FalhaConexao() const { return falha_; }
  // The first argument as an integer (blanks around it and a leading "+"
  // allowed); 0 when absent or not a number.
  int32_t EmpresaPreSelecionada() const { return preSelecionada_; }
  const std::vector<std::string>& Argumentos() const { return config_.argumentos; }
  platform::Dialogs* Dialogs() const { return config_.dialogs; }

  shared::TFuncoes& funcLocal() { return funcLocal_; }
  // The Omie client lent to the master-data synchronisation worker
  // (OmieSync); whoever starts that worker initialises it first.
  shared::omie::TOmieInterface& OmieSync() { return omieSync_; }
  // The Omie client lent to the NFC-e sales sender (OmieEnvio); initialised
  // again by every start of that worker, for the company chosen then.
  shared::omie::TOmieInterface& OmieEnvio() { return omieEnvio_; }
  platform::db::Connection& dbVarejon() { return dbVarejon_; }
  const std::filesystem::path& PastaPrograma() const { return config_.pastaPrograma; }
  const std::filesystem::path& PastaExecucao() const { return config_.pastaExecucao; }

  // ---- Companies -------------------------------------------------------------
  // Every company (id and legal name) by id; nothing when the query failed.
  std::optional<std::vector<Empresa>> CarregarEmpresas();
  // The company's logo bytes; empty when it has none or cannot be read.
  std::string LogoEmpresa(int32_t empresaId);
  // False when no company has its fiscal settings (CONF_NFE) yet: a new
  // shop's database, with nothing to transmit until they are entered. True
  // also when the query failed (nothing is claimed then).
  bool AlgumaEmpresaComConfiguracaoFiscal();

  // ---- Activation ------------------------------------------------------------
  // Omie keys set for the company of funcLocal; asked once for the company,
  // kept until EsquecerAtivacoes.
  bool OmieAtivo();
  // CONF_SAIBWEB's integration flag is "1"; the rows then configure the
  // SaibWeb client. Asked once for the company and kept likewise.
  bool SaibWebAtivo();
  // Another company was chosen: OmieAtivo and SaibWebAtivo ask again, for it.
  void EsquecerAtivacoes() { omieAtivo_ = saibWebAtivo_ = -1; }
  // Asked again at every call. False also when the activation failed (the
  // reason goes to the dashboard log). Without a database connection it
  // throws shared::dashboard::EAcessoDashboard ("Para acessar os dados de
  // acesso à Dashboard é necessário estar conectado ao banco de dados.").
  bool DashboardAtivo();
  // The same for turning the service on: a failure of the activation (the
  // access settings missing, the database) is raised with its own words.
  bool DashboardAtivoOuFalha();
  // The dashboard client's online probe succeeded. False, with a line in the
  // dashboard log, when it raises (an unconfigured client among others).
  // May run on any thread (the window's waits for it elsewhere).
  bool DashboardOnline();

  // ---- Clients of the outside services, handed to the workers -----------------
  shared::saibweb::TSaibWebInterface& SaibWeb() { return saibWeb_; }
  shared::dashboard::TDashboardInterface& Dashboard() { return dashboard_; }

  // ---- Saved service choices -------------------------------------------------
  bool LerStart(std::string_view chave) const;
  // Throws FileError when the file cannot be written.
  void GravarStart(std::string_view chave, bool valor);

  // ---- Counters --------------------------------------------------------------
  int LerContador(platform::TDateTime dia, std::string_view chave) const;
  // The day's counter as the windows show it: nothing when the counters file
  // cannot be read (a 0 would be a false count), and then AvisoContadores
  // says which file and why until a read passes again.
  std::optional<int> LerContadorTela(platform::TDateTime dia, std::string_view chave) const;
  const std::string& AvisoContadores() const { return avisoContadores_; }
  platform::TDateTime UltimoSincronismoOmie() const;
  int LerIntervaloOmie() const;
  // False when the counters file could not be written.
  bool GravarIntervaloOmie(int minutos);

  // ---- Logs --------------------------------------------------------------------
  // Append to the shell log and to the dashboard log; a line the gate does
  // not let through is dropped.
  void GravarLog(std::string_view texto) const;
  void GravarLogDashboard(std::string_view texto) const;

  // ---- Paths -----------------------------------------------------------------
  std::filesystem::path CaminhoLogZozerirorad() const { return Arquivo("log_zozerirorad.txt"); }
  std::filesystem::path CaminhoLogNfce() const { return Arquivo("log_nfce_zozerirorad.txt"); }
  std::filesystem::path CaminhoLogNfceOmie() const { return Arquivo("log_nfce_omie_zozerirorad.txt"); }
  std::filesystem::path CaminhoLogSincronismoOmie() const {
    return Arquivo("log_sincronismo_omie_zozerirorad.txt");
  }
  std::filesystem::path CaminhoLogSaibWeb() const { return Arquivo("log_sincronismo_saibweb.txt"); }
  std::filesystem::path CaminhoLogDashboard() const { return Arquivo("log_dashboard.txt"); }
  std::filesystem::path CaminhoStatus() const { return Arquivo("status_zozerirorad.txt"); }
  std::filesystem::path CaminhoServicos() const { return Arquivo("servicos_zozerirorad.ini"); }
  std::filesystem::path CaminhoRegrasFila() const { return ArquivoRegrasFila(Arquivo(config_.nomeExecutavel)); }
  const platform::LogWriter& LogZozerirorad() const { return log_; }

  // ---- Local text files shown and edited by the auxiliary windows -------------
  // The file's text; empty when it does not exist.
  static std::string LerArquivoTexto(const std::filesystem::path& arquivo);
  // The text of the file's last `limite` bytes, from the first whole line in
  // them (the whole text when the file is no larger); `tamanho` gets the
  // file's size. Empty, with `tamanho` 0, when it does not exist or cannot be
  // read.
  static std::string LerFimArquivoTexto(const std::filesystem::path& arquivo, uintmax_t limite, uintmax_t& tamanho);
  // The NFC-e queue rules every holder of the queue applies: the database's,
  // or while it holds none the run-time ini's, which the next holder stores
  // there. Writes nothing. Throws DbError.
  std::string LerRegrasFila();
  // Stores `texto` as it stands as the queue rules of every holder, in the
  // database (the run-time ini is left as it is). Throws DbError.
  void GravarRegrasFila(std::string_view texto);
  // The editor's pair: what it shows and what the database held as it read
  // it; the save stores `texto` only while the database still holds
  // `lidas.doBanco`, false (nothing written) when another editor saved since.
  // Throws DbError.
  RegrasFilaEmEdicao LerRegrasFilaParaEdicao();
  bool GravarRegrasFila(std::string_view texto, const RegrasFilaEmEdicao& lidas);
  // Deletes a file; no effect when missing.
  static void ApagarArquivo(const std::filesystem::path& arquivo);

  // ---- Start with the session --------------------------------------------------
  bool IniciaComWindows() const;
  // On: the entry runs the program command with "minimize"; off: removed.
  void ConfigurarIniciarComWindows(bool ligar);

 private:
  std::filesystem::path Arquivo(const std::string& nome) const { return config_.pastaExecucao / nome; }

  ConfigDmZozerirorad config_;
  platform::db::Connection dbVarejon_;
  shared::TFuncoes funcLocal_;
  platform::LogWriter log_;
  platform::LogWriter logDashboard_;
  platform::CountersFile contadores_;
  mutable std::string avisoContadores_;
  int32_t preSelecionada_ = 0;
  bool conectado_ = false;
  std::string erro_;
  platform::db::FalhaConexao falha_;
  int omieAtivo_ = -1;  // -1 unknown, 0 no, 1 yes
  int saibWebAtivo_ = -1;
  shared::saibweb::TSaibWebInterface saibWeb_;
  shared::dashboard::TDashboardInterface dashboard_;
  // Held while the dashboard client is configured or its configuration copied.
  std::mutex dashboardConfig_;
  shared::omie::TOmieInterface omieSync_;
  shared::omie::TOmieInterface omieEnvio_;
};

}  // namespace transmitter
