/*
 * Turns each service call into a checked, repeated HTTP exchange whose outcome is told by a reply
 * object. SetConfig keeps the settings as given plus trimmed copies of token and address. The
 * public methods choose verb, path, body and starting count for Chamar, which checks the
 * configuration, creates the reply and lets Executar send and read. The transport hooks and the
 * read loop share contador_, so one budget covers failed requests and unreadable replies together.
 */
#include "shared/dashboard/dashboard_interface.h"

#include "platform/core/ascii_text.h"
#include "shared/rest/mensagens_janela.h"

namespace shared::dashboard {

namespace {

// Must equal the default of TDashboardConfig::lojaId, so that a config whose store was never
// filled in is still recognised after SetConfig.
constexpr int32_t kLojaNaoConfigurada = -999;
constexpr int32_t kLimiteTentativas = 3;

// Addresses are typed with or without the final "/", and every request path
// starts with one; pasted values bring blanks and line breaks at their ends.
std::string EnderecoBase(std::string_view server) {
  std::string endereco(platform::TrimSpace(server));
  while (!endereco.empty() && endereco.back() == '/') endereco.pop_back();
  return endereco;
}

}  // namespace

TDashboardInterface::TDashboardInterface(rest::RestTlsSettings tls) : tls_(std::move(tls)) {
  config_.lojaId = kLojaNaoConfigurada;
}

void TDashboardInterface::SetConfig(const TDashboardConfig& config) {
  config_ = config;
  token_ = std::string(platform::TrimSpace(config.token));
  server_ = EnderecoBase(config.server);
}

// Only -999 blocks a call because of its store; -1 passes, so a company without a store can still
// be authorised. The store is checked first, so a fresh client reports the missing configuration
// and not its empty token.
void TDashboardInterface::ChecarConfiguracao() const {
  if (config_.lojaId == kLojaNaoConfigurada) {
    throw EDashboardConfiguracao("Você não inicializou o componente com a configuração");
  }
  if (token_.empty() || server_.empty()) {
    throw EDashboardConfiguracao("Configure a integração com Dashboard em Adm. Sistema -> Configurações");
  }
}

void TDashboardInterface::Executar(const std::string& metodo, const std::string& caminho, const std::string& corpo,
                                   int32_t contadorInicial, const std::function<bool(const std::string&)>& ler) {
  // A count of 3 still allows a send. Starting from 0, a lasting 500 repeats at counts 0, 1 and 2
  // and fails at 3, which makes four requests; starting from 1 makes three.
  contador_ = contadorInicial;
  rest::RetryHooks ganchos;
  // 400 and 401 cannot get better by repeating. Once the repeats are used up
  // a 404's body is read as the reply; any other status fails the request.
  // On the window's thread the window's pending messages run first.
  ganchos.onHttpError = [this](long status) {
    rest::ProcessarMensagensDaJanela();
    rest::RetryDecision decisao;
    if (status == 400 || status == 401) {
      decisao = rest::RetryDecision::kFail;
    } else if (contador_ < kLimiteTentativas) {
      decisao = rest::RetryDecision::kRepeat;
    } else {
      decisao = status == 404 ? rest::RetryDecision::kAccept : rest::RetryDecision::kFail;
    }
    ++contador_;
    return decisao;
  };
  ganchos.onConnectionError = [this] {
    rest::ProcessarMensagensDaJanela();
    if (contador_ >= kLimiteTentativas) return rest::RetryDecision::kFail;
    ++contador_;
    return rest::RetryDecision::kRepeat;
  };
  // A time-out of 0 would mean "wait forever" to the transport, which could
  // hang the transmitter's worker; the settings may hold 0 when the access
  // row lacks the value.
  const int32_t timeout = config_.timeout > 0 ? config_.timeout : kTimeoutPadraoMs;
  rest::RestClient http(tls_, rest::RestTimeouts{timeout, timeout, timeout}, std::move(ganchos));

  std::string ultimoTexto;
  bool lido = false;
  do {
    try {
      ultimoTexto = http.Send(metodo, server_ + caminho, corpo, token_);
    } catch (const std::exception&) {
      // Turns the failure into a reply: the reader gets the text of an earlier unreadable round,
      // or an empty one, and fills in the error fields. Its result is ignored because nothing more
      // is sent.
      ler(ultimoTexto);
      return;
    }
    lido = ler(ultimoTexto);
    ++contador_;
  } while (!lido && contador_ <= kLimiteTentativas);
}

template <typename Resp>
std::unique_ptr<Resp> TDashboardInterface::Chamar(const std::string& metodo, const std::string& caminho,
                                                  const std::string& corpo, int32_t contadorInicial) {
  ChecarConfiguracao();
  auto resposta = std::make_unique<Resp>();
  // The reader holds resposta by reference, which is sound because Executar calls it only before
  // returning. The caller gets the object whether or not a reply could be read.
  Executar(metodo, caminho, corpo, contadorInicial, [&](const std::string& texto) { return resposta->Ler(texto); });
  return resposta;
}

std::unique_ptr<TDashboardOnlineResp> TDashboardInterface::Online() {
  return Chamar<TDashboardOnlineResp>("GET", "/v1/accounts/validartoken", std::string(), 1);
}

std::unique_ptr<TDashboardAutorizarEmpresaResp> TDashboardInterface::EmpresaAutorizar(
    const std::string& cnpj, int32_t codigo_integracao, const std::string& razao_social,
    const std::string& nome_fantasia) {
  // Chamar checks again, but its arguments, the body among them, are built first; checking here
  // reports a missing configuration before that work.
  ChecarConfiguracao();
  TDashboardAutorizarEmpresaReq pedido;
  pedido.cnpj = cnpj;
  pedido.codigo_integracao = codigo_integracao;
  pedido.razao_social = razao_social;
  pedido.nome_fantasia = nome_fantasia;
  return Chamar<TDashboardAutorizarEmpresaResp>("POST", "/v1/empresas/autorizar", pedido.Corpo(), 0);
}

std::unique_ptr<TDashboardUsuariosListarResp> TDashboardInterface::UsuariosListar() {
  return Chamar<TDashboardUsuariosListarResp>(
      "GET", "/v1/usuarios/listar?empresa_id=" + std::to_string(config_.lojaId), std::string(), 0);
}

std::unique_ptr<TDashboardUsuarioSalvarResp> TDashboardInterface::UsuarioSalvar(const std::string& json) {
  return Chamar<TDashboardUsuarioSalvarResp>("POST", "/v1/usuarios", json, 0);
}

std::unique_ptr<TDashboardAdicionarVendaResp> TDashboardInterface::VendasAdicionar(const std::string& json) {
  return Chamar<TDashboardAdicionarVendaResp>("POST", "/v1/vendas/adicionarvenda", json, 0);
}

// Starts at 1 like Online, so a lasting failure ends after three attempts instead of four.
std::unique_ptr<TDashboardProdutosSyncResp> TDashboardInterface::ProdutosSincronizar(const std::string& json) {
  return Chamar<TDashboardProdutosSyncResp>("POST", "/v1/produtos/sincronizar", json, 1);
}

}  // namespace shared::dashboard
