// The SaibWeb reply readers over any text a peer may send: the status and
// online readers always answer (read or not), the listing readers either fill
// their lists or throw ReplyReadError; nothing else may escape or crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shared/rest/json_values.h"
#include "shared/saibweb/saib_web_replies.h"

namespace {

template <typename Resp>
void LerListagem(const std::string& texto) {
  Resp resposta;
  try {
    resposta.Ler(texto);
  } catch (const shared::rest::ReplyReadError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  shared::saibweb::TSaibWebCupomFiscal4Resp cupom;
  if (cupom.Ler(texto) && !cupom.sucesso && !cupom.dados.empty()) std::abort();  // a refusal carries no data
  shared::saibweb::TSaibWebOnlineResp online;
  if (!online.Ler(texto) && online.sucesso) std::abort();  // an unread reply is never a success
  LerListagem<shared::saibweb::TSaibWebListarEstoquesResp>(texto);
  LerListagem<shared::saibweb::TSaibWebListarVendedoresResp>(texto);
  LerListagem<shared::saibweb::TSaibWebListarClientesResp>(texto);
  LerListagem<shared::saibweb::TSaibWebListarProdutosResp>(texto);
  LerListagem<shared::saibweb::TSaibWebListarSelectResp>(texto);
  return 0;
}
