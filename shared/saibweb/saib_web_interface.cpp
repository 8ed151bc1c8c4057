/*
 * Turns each SaibWeb operation into a request object, sends its JSON through one attempt loop and
 * reads the answer into a reply object. SetConfig must come first, since every operation starts by
 * passing ChecarConfiguracao. Executar then drives a RestClient whose retry hooks share the
 * counter contador_ with the loop around it, and reports through Resultado whether a reply was
 * read or the call failed. The operations differ in what they make of that: Caixa and Listar give
 * nullptr, while GetProdutos, Cupom and SaibWebOnline put a failure's cause into the reply.
 */
#include "shared/saibweb/saib_web_interface.h"

#include <algorithm>

#include "platform/core/ascii_text.h"
#include "shared/rest/mensagens_janela.h"

namespace shared::saibweb {

namespace {

// Must equal the defaults of id and genIdEstOnline in TSaibWebConfig; GetProdutos also takes it as
// "no stock place given".
constexpr int32_t kIdNaoConfigurado = -999;
constexpr int32_t kLimiteTentativas = 3;

constexpr const char* kConfigureAIntegracao = "Configure a integração com Saibweb em Adm. Sistema -> Configurações";

// A line break or another control character in the address would end the
// request line and start lines of its own. The token is a header value: the
// transfer beneath refuses one with a line break (see Executar).
bool TemControle(std::string_view texto) {
  // Without the cast, bytes of accented UTF-8 letters would be negative where char is signed, and
  // would count as control characters.
  return std::any_of(texto.begin(), texto.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string TokenEnviado(std::string_view token) { return std::string(platform::TrimSpace(token)); }

// Blanks go first, so that slashes before them are reached: "host/api// " becomes "host/api". An
// address of slashes alone ends up empty, which ChecarConfiguracao refuses.
std::string EnderecoBase(std::string_view baseUrl) {
  std::string endereco(platform::TrimSpace(baseUrl));
  while (!endereco.empty() && endereco.back() == '/') endereco.pop_back();
  return endereco;
}

}  // namespace

TSaibWebInterface::TSaibWebInterface(rest::RestTlsSettings tls) : tls_(std::move(tls)) {
  config_.id = kIdNaoConfigurado;
}

void TSaibWebInterface::SetConfig(const TSaibWebConfig& config) {
  // config_ keeps the token and address as typed, and Config() returns them so; requests use only
  // the cleaned token_ and baseUrl_.
  config_ = config;
  // Pasted values bring blanks and line breaks at their ends, and addresses
  // are typed with or without the final "/"; every request path starts
  // with one.
  token_ = TokenEnviado(config.token);
  baseUrl_ = EnderecoBase(config.baseUrl);
}

bool TSaibWebInterface::MesmaConta(std::string_view tokenA, std::string_view baseUrlA, std::string_view tokenB,
                                   std::string_view baseUrlB) {
  const std::string token = TokenEnviado(tokenA);
  const std::string endereco = EnderecoBase(baseUrlA);
  // Two blank settings are not the same account, hence the tests for empty. The rest is an exact
  // comparison, case included.
  return !token.empty() && !endereco.empty() && token == TokenEnviado(tokenB) && endereco == EnderecoBase(baseUrlB);
}

void TSaibWebInterface::ChecarConfiguracao() const {
  if (config_.id == kIdNaoConfigurado) {
    throw ESaibWebConfiguracao("Você não inicializou o componente com a configuração");
  }
  if (token_.empty() || baseUrl_.empty() || TemControle(baseUrl_)) throw ESaibWebConfiguracao(kConfigureAIntegracao);
}

// Each call gets one budget, whatever uses it up: HTTP errors, lost connections and unreadable
// replies all advance contador_. From 0, three unreadable replies end the loop with lido false and
// falhou false, whereas a request given up by a hook returns at once with falhou true. Two lost
// connections followed by an unreadable reply also reach 3 and stop.
TSaibWebInterface::Resultado TSaibWebInterface::Executar(const std::string& metodo, const std::string& caminho,
                                                         const std::string& corpo, int32_t contadorInicial,
                                                         const std::function<bool(const std::string&)>& ler) {
  // The counter is a member that the hooks reach through this, so a second call on the same
  // instance before this one ends would restart it.
  contador_ = contadorInicial;
  rest::RetryHooks ganchos;
  // 400 and 401 are the service's answer to a bad request or token: sending
  // it again cannot help. Other statuses count against the call's attempts.
  // On the window's thread the window's pending messages run first.
  ganchos.onHttpError = [this](long status) {
    rest::ProcessarMensagensDaJanela();
    if (status == 400 || status == 401) return rest::RetryDecision::kFail;
    // Counts before comparing: from 0, a lasting status 500 gives 1, 2, then 3, so the request
    // goes out three times.
    ++contador_;
    return contador_ < kLimiteTentativas ? rest::RetryDecision::kRepeat : rest::RetryDecision::kFail;
  };
  ganchos.onConnectionError = [this] {
    rest::ProcessarMensagensDaJanela();
    // Compares before counting, so a connection gets one more try than an HTTP error: from 0 the
    // counter goes 1, 2, 3 and the fourth failure ends it. RestClient pauses 1000 ms before each
    // of the three repeats.
    if (contador_ >= kLimiteTentativas) return rest::RetryDecision::kFail;
    ++contador_;
    return rest::RetryDecision::kRepeat;
  };
  // RestClient adds the three limits into 60 s for one exchange. A peer that keeps timing out can
  // thus hold a call from 0 for about 243 s: four exchanges and three pauses.
  rest::RestClient http(tls_, rest::RestTimeouts{10000, 20000, 30000}, std::move(ganchos));

  Resultado resultado;
  do {
    // The RestTokenRefused handler must stand before the one for std::exception, its base class;
    // otherwise a refused token would come back as a mere failed request instead of a
    // configuration error.
    try {
      // The text is stored before it is read, so it survives a reader that throws. When Send
      // throws, texto still holds the reply of an earlier attempt, or nothing.
      resultado.texto = http.Send(metodo, baseUrl_ + caminho, corpo, token_);
      resultado.lido = ler(resultado.texto);
    } catch (const rest::RestTokenRefused&) {
      // Nothing was sent: a token no request can carry is a setting to mend.
      throw ESaibWebConfiguracao(kConfigureAIntegracao);
    } catch (const std::exception& e) {
      resultado.lido = false;
      resultado.falhou = true;
      resultado.mensagemFalha = e.what();
      return resultado;
    }
    // Reached only when a reply came back; attempts that failed inside Send were counted by the
    // hooks.
    ++contador_;
  } while (!resultado.lido && contador_ < kLimiteTentativas);
  return resultado;
}

std::unique_ptr<TSaibWebCaixasResp> TSaibWebInterface::Caixa(const std::string& caminho, const std::string& numero) {
  ChecarConfiguracao();
  TSaibWebCaixasReq pedido;
  pedido.numeroCaixa = numero;
  auto resposta = std::make_unique<TSaibWebCaixasResp>();
  // Ler's result decides here: false makes Executar send the same request again, reading into the
  // same object.
  Resultado r = Executar("POST", caminho, pedido.Corpo(), 0,
                         [&](const std::string& texto) { return resposta->Ler(texto); });
  // lastJson_ is left alone on this path, so LastJson() still gives the text of an earlier call.
  if (r.falhou || !r.lido) return nullptr;
  lastJson_ = r.texto;
  return resposta;
}

std::unique_ptr<TSaibWebCaixasResp> TSaibWebInterface::AbrirCaixa(const std::string& numero) {
  return Caixa("/v1/caixas/abrir", numero);
}

std::unique_ptr<TSaibWebCaixasResp> TSaibWebInterface::FecharCaixa(const std::string& numero) {
  return Caixa("/v1/caixas/fechar", numero);
}

std::unique_ptr<TSaibWebCaixasResp> TSaibWebInterface::SituacaoCaixa(const std::string& numero) {
  return Caixa("/v1/caixas/situacao", numero);
}

// Being defined here, the template can only be instantiated in this source file, where its callers
// are.
template <typename Resp, typename Req>
std::unique_ptr<Resp> TSaibWebInterface::Listar(const std::string& caminho, const Req& pedido) {
  auto resposta = std::make_unique<Resp>();
  // The reader answers true whenever Ler returns, so a listing is not asked for again because of
  // its content. A Ler that throws ends the call as falhou, and the caller gets nullptr.
  Resultado r = Executar("POST", caminho, pedido.Corpo(), 0, [&](const std::string& texto) {
    resposta->Ler(texto);
    return true;
  });
  if (r.falhou || !r.lido) return nullptr;
  lastJson_ = r.texto;
  return resposta;
}

namespace {

template <typename Req>
Req PedidoDeListagem(int32_t pagina, int32_t registrosPorPagina, const std::string& ordenarPor,
                     const std::string& filtroSql) {
  Req pedido;
  pedido.pagina = pagina;
  pedido.registrosPorPagina = registrosPorPagina;
  pedido.ordenarPor = ordenarPor;
  pedido.filtroSql = filtroSql;
  return pedido;
}

}  // namespace

std::unique_ptr<TSaibWebListarProdutosResp> TSaibWebInterface::GetProdutos(int32_t pagina, int32_t registrosPorPagina,
                                                                           const std::string& ordenarPor,
                                                                           const std::string& filtroSql,
                                                                           int32_t idEstoque) {
  ChecarConfiguracao();
  auto pedido = PedidoDeListagem<TSaibWebListarProdutosReq>(pagina, registrosPorPagina, ordenarPor, filtroSql);
  // Otherwise the request keeps its own default for the stock place.
  if (idEstoque != kIdNaoConfigurado) pedido.idEstoque = idEstoque;
  auto resposta = std::make_unique<TSaibWebListarProdutosResp>();
  // Does the same as Listar, but apart from it, because a failure must become a reply with a
  // message rather than nullptr.
  Resultado r = Executar("POST", "/v1/produtos/listarprodutos", pedido.Corpo(), 0, [&](const std::string& texto) {
    resposta->Ler(texto);
    return true;
  });
  if (r.falhou) {
    // A new object, since resposta may be half filled if Ler threw midway.
    auto erro = std::make_unique<TSaibWebListarProdutosResp>();
    erro->error = "Não foi possível buscar os produtos na integração com SaibWeb, verifique a conexão de internet [" +
                  r.mensagemFalha + "]";
    return erro;
  }
  if (!r.lido) return nullptr;
  lastJson_ = r.texto;
  return resposta;
}

std::unique_ptr<TSaibWebListarClientesResp> TSaibWebInterface::GetClientes(int32_t pagina, int32_t registrosPorPagina,
                                                                           const std::string& ordenarPor,
                                                                           const std::string& filtroSql) {
  ChecarConfiguracao();
  return Listar<TSaibWebListarClientesResp>(
      "/v1/clientes/listarclientes",
      PedidoDeListagem<TSaibWebListarClientesReq>(pagina, registrosPorPagina, ordenarPor, filtroSql));
}

std::unique_ptr<TSaibWebListarVendedoresResp> TSaibWebInterface::GetVendedores(int32_t pagina,
                                                                               int32_t registrosPorPagina,
                                                                               const std::string& ordenarPor,
                                                                               const std::string& filtroSql) {
  ChecarConfiguracao();
  return Listar<TSaibWebListarVendedoresResp>(
      "/v1/vendedores/listarvendedores",
      PedidoDeListagem<TSaibWebListarVendedoresReq>(pagina, registrosPorPagina, ordenarPor, filtroSql));
}

std::unique_ptr<TSaibWebListarEstoquesResp> TSaibWebInterface::GetEstoques(int32_t pagina, int32_t registrosPorPagina,
                                                                           const std::string& ordenarPor,
                                                                           const std::string& filtroSql) {
  ChecarConfiguracao();
  return Listar<TSaibWebListarEstoquesResp>(
      "/v1/produtos/estoques",
      PedidoDeListagem<TSaibWebListarEstoquesReq>(pagina, registrosPorPagina, ordenarPor, filtroSql));
}

std::unique_ptr<TSaibWebListarSelectResp> TSaibWebInterface::GetSelect(int32_t pagina, const std::string& sql,
                                                                       int32_t registrosPorPagina) {
  ChecarConfiguracao();
  TSaibWebListarSelectReq pedido;
  pedido.pagina = pagina;
  pedido.registrosPorPagina = registrosPorPagina;
  pedido.sql = sql;
  return Listar<TSaibWebListarSelectResp>("/v1/sql/select", pedido);
}

// Never returns nullptr. The same body goes out on every attempt, so after a lost connection or an
// unreadable reply the service may receive one coupon more than once.
std::unique_ptr<TSaibWebCupomFiscal4Resp> TSaibWebInterface::Cupom(const std::string& caminho,
                                                                   const TSaibWebCupomFiscal4Req& pedido) {
  auto resposta = std::make_unique<TSaibWebCupomFiscal4Resp>();
  bool lida = false;
  // lida stays false if Ler throws, so it is true only when an attempt was read to the end.
  Resultado r = Executar("POST", caminho, pedido.Corpo(), 0, [&](const std::string& texto) {
    lida = resposta->Ler(texto);
    return lida;
  });
  // The object already holds whatever an earlier attempt read, so a failed
  // request needs no second reading.
  lastJson_ = r.texto;
  // Replaces whatever erro an unread attempt may have left; when the reply was read, its own erro
  // stands.
  if (!lida) {
    // Nothing came back to say why the sale is still owed: the caller's log
    // gets the cause (a refused token, a peer out of reach) instead of blanks.
    resposta->erro = r.falhou ? "Não foi possível enviar o cupom fiscal ao SaibWeb [" + r.mensagemFalha + "]"
                              : std::string("O SaibWeb não deu uma resposta legível ao cupom fiscal.");
  }
  return resposta;
}

std::unique_ptr<TSaibWebCupomFiscal4Resp> TSaibWebInterface::InserirCupomFiscal(
    const std::string& numeroChaveNf, int32_t numeroNf, const std::string& xmlNf, const std::string& rotaId,
    const std::string& caixaId, const std::string& estoqueId, const std::string& codigoOriginal) {
  ChecarConfiguracao();
  TSaibWebCupomFiscal4Req pedido;
  pedido.numeroChaveNf = numeroChaveNf;
  pedido.numeroNf = numeroNf;
  pedido.xmlNf = xmlNf;
  pedido.rotaId = rotaId;
  pedido.caixaId = caixaId;
  pedido.estoqueId = estoqueId;
  pedido.codigoOriginal = codigoOriginal;
  // The flag and the path go together: the cancelled variant below sets true and posts to its own
  // path.
  pedido.cancelada = false;
  return Cupom("/v4/cuponsfiscais/inserircupomfiscal", pedido);
}

std::unique_ptr<TSaibWebCupomFiscal4Resp> TSaibWebInterface::InserirCupomFiscalCancelado(
    const std::string& numeroChaveNf, int32_t numeroNf, const std::string& xmlNf) {
  ChecarConfiguracao();
  // The route, register, stock and original code fields keep the request's defaults.
  TSaibWebCupomFiscal4Req pedido;
  pedido.numeroChaveNf = numeroChaveNf;
  pedido.numeroNf = numeroNf;
  pedido.xmlNf = xmlNf;
  pedido.cancelada = true;
  return Cupom("/v4/cuponsfiscais/inserircupomfiscal/cancelado", pedido);
}

std::unique_ptr<TSaibWebOnlineResp> TSaibWebInterface::SaibWebOnline() {
  ChecarConfiguracao();
  // From 1, a status such as 500 or an unreadable reply allows two requests, and a lost connection
  // three, against three and four for the other calls.
  auto resposta = std::make_unique<TSaibWebOnlineResp>();
  // The probe starts one attempt in: it is asked often and must answer fast.
  Resultado r = Executar("GET", "/v1/accounts/validartoken", std::string(), 1,
                         [&](const std::string& texto) { return resposta->Ler(texto); });
  // Set whatever the outcome, as in Cupom: it becomes empty when no reply text arrived.
  lastJson_ = r.texto;
  // Every field is set again, because an earlier attempt may have filled some of them. If replies
  // came but none could be read, the object stays as Ler left it.
  if (r.falhou) {
    resposta->sucesso = false;
    resposta->mensagem = "SaibWebOnline";
    resposta->dados.clear();
    resposta->erro =
        "Não foi possível verificar se a integração com SaibWeb está ativa. Verifique a conexão de internet [" +
        r.mensagemFalha + "]";
  }
  return resposta;
}

}  // namespace shared::saibweb
