// TSaibWebInterface: the one client of the SaibWeb back-office service. Each
// call checks the configuration (a missing one raises ESaibWebConfiguracao
// before anything is sent), posts JSON with the token as the Authorization
// header, repeats unreadable replies and lost connections a bounded number of
// times, and hands back a reply object the caller owns. Transport and service
// failures never raise: they come back as no reply (nullptr) or as a reply
// whose `sucesso` is false. One instance serves one caller at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "shared/rest/json_values.h"
#include "shared/rest/rest_client.h"
#include "shared/saibweb/saib_web_config.h"
#include "shared/saibweb/saib_web_replies.h"
#include "shared/saibweb/saib_web_requests.h"

namespace shared::saibweb {

// The configuration is missing or incomplete; the message tells the user what
// to do and never holds the token.
class ESaibWebConfiguracao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Value conversions of the readers, also used by the settings package.
class TSaibWeb {
 public:
  static int32_t VariantToInt(const rest::Json* value) { return rest::VariantToInt(value); }
  static bool VariantToBool(const rest::Json* value) { return rest::VariantToBool(value); }
  static std::string VariantToStr(const rest::Json* value) { return rest::VariantToStr(value); }
  static double VariantToDouble(const rest::Json* value) { return rest::VariantToDouble(value); }
};

class TSaibWebInterface {
 public:
  // Unconfigured (`id` -999) until SetConfig. `tls` names the extra trusted
  // CA file, if any.
  explicit TSaibWebInterface(rest::RestTlsSettings tls = {});

  const TSaibWebConfig& Config() const { return config_; }
  // Copies the record; its token and base address serve every later call,
  // trimmed of blanks and line breaks at their ends (the address also of its
  // final "/"). A token or address with a control character inside counts
  // as not configured.
  void SetConfig(const TSaibWebConfig& config);
  // True when two settings' tokens and addresses, however they were typed,
  // reach the same account (as SetConfig takes them).
  static bool MesmaConta(std::string_view tokenA, std::string_view baseUrlA, std::string_view tokenB,
                         std::string_view baseUrlB);
  // The text of the last reply a call kept.
  const std::string& LastJson() const { return lastJson_; }

  // Cash register: the reply when the last attempt was read, else nullptr.
  std::unique_ptr<TSaibWebCaixasResp> AbrirCaixa(const std::string& numero);
  std::unique_ptr<TSaibWebCaixasResp> FecharCaixa(const std::string& numero);
  std::unique_ptr<TSaibWebCaixasResp> SituacaoCaixa(const std::string& numero);

  // Listings: the reply when read, else nullptr. GetProdutos answers a
  // transport failure with an empty reply whose `error` says what happened;
  // `idEstoque` -999 leaves the stock place unset (0).
  std::unique_ptr<TSaibWebListarProdutosResp> GetProdutos(int32_t pagina, int32_t registrosPorPagina,
                                                          const std::string& ordenarPor,
                                                          const std::string& filtroSql, int32_t idEstoque);
  std::unique_ptr<TSaibWebListarClientesResp> GetClientes(int32_t pagina, int32_t registrosPorPagina,
                                                          const std::string& ordenarPor,
                                                          const std::string& filtroSql);
  std::unique_ptr<TSaibWebListarVendedoresResp> GetVendedores(int32_t pagina, int32_t registrosPorPagina,
                                                              const std::string& ordenarPor,
                                                              const std::string& filtroSql);
  std::unique_ptr<TSaibWebListarEstoquesResp> GetEstoques(int32_t pagina, int32_t registrosPorPagina,
                                                          const std::string& ordenarPor,
                                                          const std::string& filtroSql);
  std::unique_ptr<TSaibWebListarSelectResp> GetSelect(int32_t pagina, const std::string& sql,
                                                      int32_t registrosPorPagina);

  // Fiscal coupons: always a reply (sucesso false, and the cause in `erro`,
  // when nothing was read).
  std::unique_ptr<TSaibWebCupomFiscal4Resp> InserirCupomFiscal(const std::string& numeroChaveNf, int32_t numeroNf,
                                                               const std::string& xmlNf, const std::string& rotaId,
                                                               const std::string& caixaId,
                                                               const std::string& estoqueId,
                                                               const std::string& codigoOriginal);
  std::unique_ptr<TSaibWebCupomFiscal4Resp> InserirCupomFiscalCancelado(const std::string& numeroChaveNf,
                                                                        int32_t numeroNf, const std::string& xmlNf);

  // Always a reply; a transport failure is told in `erro`.
  std::unique_ptr<TSaibWebOnlineResp> SaibWebOnline();

 private:
  struct Resultado {
    bool lido = false;           // the last attempt's reply was read
    std::string texto;           // the last reply text received
    bool falhou = false;         // a request or a listing reader raised
    std::string mensagemFalha;
  };

  void ChecarConfiguracao() const;
  // The attempt loop shared by every call: sends until a reply is read or the
  // attempt counter reaches 3; `ler` reads a reply text and may throw to end
  // the call at once.
  Resultado Executar(const std::string& metodo, const std::string& caminho, const std::string& corpo,
                     int32_t contadorInicial, const std::function<bool(const std::string&)>& ler);
  std::unique_ptr<TSaibWebCaixasResp> Caixa(const std::string& caminho, const std::string& numero);
  template <typename Resp, typename Req>
  std::unique_ptr<Resp> Listar(const std::string& caminho, const Req& pedido);
  std::unique_ptr<TSaibWebCupomFiscal4Resp> Cupom(const std::string& caminho, const TSaibWebCupomFiscal4Req& pedido);

  rest::RestTlsSettings tls_;
  TSaibWebConfig config_;
  std::string token_;
  std::string baseUrl_;
  std::string lastJson_;
  int32_t contador_ = 0;
};

}  // namespace shared::saibweb
