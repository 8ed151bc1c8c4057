/*
 * Opens the database connection and gathers behind one object what depends on it or on the
 * run-time folder: companies, integration switches, queue rules, counters, logs and start
 * settings. The constructor connects and lends the connection to funcLocal_; a failed connection
 * leaves the object usable, with the reason kept. The integration answers follow the company set
 * in funcLocal_, and asking whether SaibWeb or the dashboard is active is also what configures its
 * client. A mutex guards the dashboard configuration, which a probe on another thread copies.
 */
#include "transmitter/core/dm_zozerirorad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <exception>

#include "platform/core/ini_file.h"
#include "platform/core/link_free_open.h"
#include "platform/core/link_free_remove.h"
#include "platform/core/runtime_folder.h"
#include "platform/core/settings_rewrite_guard.h"
#include "platform/core/text_file.h"
#include "platform/db/connection_settings.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/dashboard/acesso_dashboard.h"
#include "transmitter/core/linha_saibweb.h"

namespace transmitter {
namespace {

constexpr std::string_view kSecaoStart = "START";

// The company id as a shell or a start entry may hand it: blanks around it
// and a "+" before it are part of writing a number, not another word.
int32_t LerInteiro(std::string_view texto) {
  while (!texto.empty() && std::isspace(static_cast<unsigned char>(texto.front()))) texto.remove_prefix(1);
  while (!texto.empty() && std::isspace(static_cast<unsigned char>(texto.back()))) texto.remove_suffix(1);
  // std::from_chars takes a minus sign but no plus, so one plus is dropped by hand. "+12" gives
  // 12, while "+-5" keeps its plus and is refused below instead of passing as -5.
  if (texto.size() > 1 && texto.front() == '+' && texto[1] != '-' && texto[1] != '+') texto.remove_prefix(1);
  int32_t valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // The whole text has to be a number that fits: "12a", an empty text and an overflow all give 0,
  // which a caller can't tell from a typed 0.
  if (erro != std::errc() || fim != texto.data() + texto.size()) return 0;
  return valor;
}

ConfigDmZozerirorad ComPastaExecucao(ConfigDmZozerirorad config) {
  if (config.pastaExecucao.empty()) config.pastaExecucao = platform::PastaExecucao(config.pastaPrograma);
  return config;
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order here. The logs
// and the counters take their paths from config_.pastaExecucao, so config_ has to stay declared
// before them, and ComPastaExecucao fills in an empty folder before any path is built.
TDmZozerirorad::TDmZozerirorad(ConfigDmZozerirorad config)
    : config_(ComPastaExecucao(std::move(config))),
      funcLocal_(config_.dialogs),
      log_(config_.pastaExecucao / "log_zozerirorad.txt"),
      logDashboard_(config_.pastaExecucao / "log_dashboard.txt"),
      contadores_(config_.pastaExecucao / "status_zozerirorad.txt") {
  if (!config_.argumentos.empty()) preSelecionada_ = LerInteiro(config_.argumentos.front());
  conectado_ = platform::db::ConectarOuExplicar(config_.pastaPrograma, dbVarejon_, falha_);
  if (!conectado_) erro_ = falha_.mensagemMotor;
  if (conectado_) funcLocal_.SetConexao(&dbVarejon_);
}

// This body runs before the members are destroyed, so funcLocal_ lets go of the connection while
// dbVarejon_ still exists, whichever of the two is destroyed first.
TDmZozerirorad::~TDmZozerirorad() { funcLocal_.SetConexao(nullptr); }

// A failed query gives nullopt and a table without companies gives an empty list, so the two can
// be told apart.
std::optional<std::vector<Empresa>> TDmZozerirorad::CarregarEmpresas() {
  std::vector<std::string> linhas;
  std::string erro;
  if (!funcLocal_.SelectSQL("SELECT EMPR_ID, EMPR_RAZAO_SOCIAL FROM EMPRESA ORDER BY EMPR_ID", linhas, erro, ";")) {
    return std::nullopt;
  }
  std::vector<Empresa> empresas;
  for (const std::string& linha : linhas) {
    const std::string id = shared::TFuncoes::Buscar_Coluna(linha, 1, ";");
    int32_t valor = 0;
    const auto [fim, falha] = std::from_chars(id.data(), id.data() + id.size(), valor);
    // A row whose id isn't entirely a number within int32_t is left out, and the rest of the list
    // still loads.
    if (id.empty() || falha != std::errc() || fim != id.data() + id.size()) continue;
    // The name is the rest of the row less the separator that closes it: a
    // legal name may hold the separator too.
    std::string nome = linha.substr(std::min(linha.size(), id.size() + 1));
    // Only one closing separator is removed: "7;A;B;" leaves "A;B;" after the id, and the name
    // becomes "A;B". The std::min above keeps substr from throwing when the row holds nothing past
    // its id.
    if (!nome.empty() && nome.back() == ';') nome.pop_back();
    empresas.push_back({valor, std::move(nome)});
  }
  return empresas;
}

bool TDmZozerirorad::AlgumaEmpresaComConfiguracaoFiscal() {
  std::vector<std::string> linhas;
  std::string erro;
  // A query that fails answers true, so false means that the table was read and has no row.
  if (!funcLocal_.SelectSQL("SELECT FIRST 1 CNFE_EMPR_ID FROM CONF_NFE", linhas, erro, ";")) return true;
  return !linhas.empty();
}

std::string TDmZozerirorad::LogoEmpresa(int32_t empresaId) {
  if (!conectado_) return {};
  try {
    platform::db::Transaction transacao(dbVarejon_, {.readOnly = true});
    platform::db::Statement consulta(transacao, "SELECT EMPR_LOGOTIPO FROM EMPRESA WHERE EMPR_ID = :EMPR_ID");
    consulta.Set("EMPR_ID", empresaId);
    consulta.Execute();
    std::string logo;
    if (consulta.Fetch()) logo = consulta.GetBinary(0).value_or("");
    // The bytes are already copied into logo, so the result doesn't depend on the statement or the
    // transaction. No row and a NULL column both end as an empty string.
    transacao.Commit();
    return logo;
  } catch (const std::exception&) {
    // A logo is decoration: a company shown without one is no failure.
    return {};
  }
}

bool TDmZozerirorad::OmieAtivo() {
  // A negative value means not asked yet. The first call stores 0 or 1, a failed query counting as
  // 0, and later calls answer from that without going to the database.
  if (omieAtivo_ < 0) {
    std::vector<std::string> linhas;
    std::string erro;
    bool ativo = false;
    if (funcLocal_.SelectSQL("COOM_APP_KEY,COOM_SECRET_KEY",
                             "CONF_OMIE INNER JOIN CONF_SISTEMA ON (CSIS_ID = COOM_CSIS_ID AND CSIS_EMPR_ID = "
                             "COOM_CSIS_EMPR_ID)",
                             "CSIS_EMPR_ID =" + std::to_string(funcLocal_.Emp_ID()), linhas, erro, ";")) {
      // Both keys have to be filled in; one alone counts as inactive.
      ativo = !shared::TFuncoes::Buscar_Coluna(linhas.front(), 1, ";").empty() &&
              !shared::TFuncoes::Buscar_Coluna(linhas.front(), 2, ";").empty();
    }
    omieAtivo_ = ativo ? 1 : 0;
  }
  return omieAtivo_ == 1;
}

bool TDmZozerirorad::SaibWebAtivo() {
  if (saibWebAtivo_ < 0) {
    std::vector<std::string> linhas;
    std::string erro;
    bool ativo = false;
    if (funcLocal_.SelectSQL(kColunasSaibWeb, "CONF_SAIBWEB", "CSWE_EMPR_ID = " + std::to_string(funcLocal_.Emp_ID()),
                             linhas, erro, ";")) {
      // The switch is read by position, so kColunasSaibWeb has to keep it as the fifth column.
      ativo = shared::TFuncoes::Buscar_Coluna(linhas.front(), 5, ";") == "1";
      if (ativo) {
        shared::saibweb::TSaibWebConfig config;
        // The rows go into the same config in the order returned, and the client receives it only
        // when the switch is on. Since this happens on the first call, saibWeb_ has no
        // configuration from here until SaibWebAtivo has been asked.
        for (const std::string& linha : linhas) CopiarLinhaSaibWeb(linha, config);
        saibWeb_.SetConfig(config);
      }
    }
    saibWebAtivo_ = ativo ? 1 : 0;
  }
  return saibWebAtivo_ == 1;
}

bool TDmZozerirorad::DashboardAtivo() {
  // Without a database the settings reader cannot be made, and it raises
  // that in its own words: a false here would read as a company without the
  // service.
  if (!conectado_ && config_.dashboardAtivo) {
    // Built outside the try below, so that what its constructor throws reaches the caller instead
    // of turning into a logged false.
    const shared::dashboard::TAcessoDashboard semConexao(&funcLocal_);
  }
  try {
    return DashboardAtivoOuFalha();
  } catch (const std::exception& e) {
    GravarLogDashboard(std::string("#DashboardAtivo:") + e.what() + "#");
    return false;
  }
}

// Lets the callback's exceptions through, for a caller that needs the reason; DashboardAtivo wraps
// it and logs them. Unlike the SaibWeb and Omie answers, this one isn't cached: each call runs the
// callback again.
bool TDmZozerirorad::DashboardAtivoOuFalha() {
  if (!config_.dashboardAtivo || !conectado_) return false;
  // Held for the whole callback, which may rewrite the configuration of dashboard_, so that
  // DashboardOnline can't copy it half changed.
  const std::lock_guard configurando(dashboardConfig_);
  return config_.dashboardAtivo(funcLocal_, dashboard_);
}

bool TDmZozerirorad::DashboardOnline() {
  try {
    // Its own client with the configuration as it stands: the probe runs off
    // the window's thread, where a reconfiguration may happen meanwhile.
    shared::dashboard::TDashboardInterface sonda;
    {
      // The lock covers the copy alone. Holding it during the request would make a reconfiguration
      // wait for a slow server.
      const std::lock_guard configurando(dashboardConfig_);
      sonda.SetConfig(dashboard_.Config());
    }
    const auto resposta = sonda.Online();
    return resposta != nullptr && resposta->sucesso;
  } catch (const std::exception& e) {
    GravarLogDashboard(std::string("Servidor da Dashboard não respondeu ao comando de inicialização:") + e.what());
    return false;
  }
}

bool TDmZozerirorad::LerStart(std::string_view chave) const {
  return platform::IniFile::Load(CaminhoServicos(), platform::IniEncoding::kWin1252).ReadBool(kSecaoStart, chave);
}

void TDmZozerirorad::GravarStart(std::string_view chave, bool valor) {
  // Read as empty, the file would be saved back with this one switch alone.
  platform::ExigeLeituraAntesDeGravar(CaminhoServicos());
  // The whole file is loaded, one key changed and everything written back, so loading and saving
  // have to use the same encoding or accented text in other entries would change.
  platform::IniFile ini = platform::IniFile::Load(CaminhoServicos(), platform::IniEncoding::kWin1252);
  ini.WriteBool(kSecaoStart, chave, valor);
  ini.Save(CaminhoServicos(), platform::IniEncoding::kWin1252);
}

int TDmZozerirorad::LerContador(platform::TDateTime dia, std::string_view chave) const {
  return contadores_.LerContador(dia, chave);
}

std::optional<int> TDmZozerirorad::LerContadorTela(platform::TDateTime dia, std::string_view chave) const {
  std::string motivo;
  const std::optional<int> valor = contadores_.LerContadorOuMotivo(dia, chave, &motivo);
  // Something planted under the file's name is the administrator's to remove
  // and a file too large to be the counters file is to be moved aside (the
  // words say so); anything else is the group's rights.
  if (valor) {
    // A successful read removes the warning of an earlier failure. On failure the nullopt says
    // that there is no number to show, and avisoContadores_ says why.
    avisoContadores_.clear();
  } else if (motivo.find(platform::kRemocaoPeloAdministrador) != std::string::npos ||
             motivo.find(platform::kArquivoContadoresGrande) != std::string::npos) {
    avisoContadores_ = motivo;
  } else {
    avisoContadores_ = motivo + " Dê ao grupo da instalação leitura e gravação nesse arquivo e na sua pasta (veja "
                                "docs/install-several-users.md).";
  }
  return valor;
}

platform::TDateTime TDmZozerirorad::UltimoSincronismoOmie() const { return contadores_.UltimoSincronismoOmie(); }

int TDmZozerirorad::LerIntervaloOmie() const { return contadores_.LerIntervaloOmie(); }

bool TDmZozerirorad::GravarIntervaloOmie(int minutos) { return contadores_.GravarIntervaloOmie(minutos); }

void TDmZozerirorad::GravarLog(std::string_view texto) const { (void)log_.Write(texto); }

void TDmZozerirorad::GravarLogDashboard(std::string_view texto) const { (void)logDashboard_.Write(texto); }

std::string TDmZozerirorad::LerArquivoTexto(const std::filesystem::path& arquivo) {
  return platform::ReadTextFile(arquivo).value_or("");
}

// Returns the end of the file, at most limite bytes before decoding, and starts at a whole line
// when something was cut. On failure the text is empty and tamanho stays 0; otherwise tamanho is
// the full size in bytes, not the length of the text returned.
std::string TDmZozerirorad::LerFimArquivoTexto(const std::filesystem::path& arquivo, uintmax_t limite,
                                               uintmax_t& tamanho) {
  tamanho = 0;
  const int fd = platform::AbrirArquivoSemLinks(arquivo, O_RDONLY, 0, platform::UltimoNome::kSeguirEmPastaDoDono,
                                                false, nullptr);
  if (fd < 0) return {};
  struct Fechar {
    int fd;
    // Closes the descriptor on every way out, the early returns included.
    ~Fechar() { ::close(fd); }
  } fechar{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  const auto total = static_cast<uintmax_t>(st.st_size);
  // The comparison comes first because the subtraction is unsigned and would wrap for a file
  // shorter than limite. With 250 bytes and a limit of 100, reading starts at 150.
  const uintmax_t inicio = total > limite ? total - limite : 0;
  std::string bytes;
  bytes.resize(static_cast<size_t>(total - inicio));
  size_t lidos = 0;
  while (lidos < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + lidos, bytes.size() - lidos, static_cast<off_t>(inicio + lidos));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {};
    // The file became shorter after fstat; the resize below drops the part of the buffer that was
    // never filled.
    if (n == 0) break;
    lidos += static_cast<size_t>(n);
  }
  bytes.resize(lidos);
  if (inicio > 0) {
    // Cut inside a line: the text starts at the next whole one.
    const size_t quebra = bytes.find('\n');
    // For "abc\ndef\n" and a limit of 6, the bytes read are "c\ndef\n" and the text becomes
    // "def\n". A tail without any line break is one partial line and gives an empty text.
    bytes.erase(0, quebra == std::string::npos ? bytes.size() : quebra + 1);
  }
  tamanho = total;
  return platform::DecodeLocalText(bytes);
}

std::string TDmZozerirorad::LerRegrasFila() { return RegrasFilaParaEditar(dbVarejon_, CaminhoRegrasFila()); }

void TDmZozerirorad::GravarRegrasFila(std::string_view texto) {
  // Named for whoever reads the row: the editor of this run-time folder.
  GravarRegrasFilaNoBanco(dbVarejon_, texto, "editor: " + CaminhoRegrasFila().string());
}

RegrasFilaEmEdicao TDmZozerirorad::LerRegrasFilaParaEdicao() {
  // The namespace is needed: inside the class the bare name finds this method, which hides the
  // free function.
  return transmitter::LerRegrasFilaParaEdicao(dbVarejon_, CaminhoRegrasFila());
}

bool TDmZozerirorad::GravarRegrasFila(std::string_view texto, const RegrasFilaEmEdicao& lidas) {
  // Hands back the database content that LerRegrasFilaParaEdicao returned, so that the write can
  // depend on it being unchanged. The overload without lidas passes no earlier reading.
  return GravarRegrasFilaSeNaoMudaram(dbVarejon_, texto, "editor: " + CaminhoRegrasFila().string(), lidas.doBanco);
}

void TDmZozerirorad::ApagarArquivo(const std::filesystem::path& arquivo) {
  (void)platform::RemoverArquivoSemLinks(arquivo);
}

bool TDmZozerirorad::IniciaComWindows() const { return config_.autostart != nullptr && config_.autostart->Existe(); }

void TDmZozerirorad::ConfigurarIniciarComWindows(bool ligar) {
  if (config_.autostart == nullptr) return;
  if (!ligar) {
    config_.autostart->Remover();
    return;
  }
  // A copy, so that "minimize" is added to the registered command alone and doesn't pile up in
  // config_ with each call.
  std::vector<std::string> comando = config_.comandoPrograma;
  comando.emplace_back("minimize");
  config_.autostart->Registrar(comando);
}

}  // namespace transmitter
