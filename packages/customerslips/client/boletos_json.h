// The JSON of the bank-slip service: slips and requests written as objects
// whose members are named after the TBoleto fields, and replies read as
// {"Sucesso": bool, "Mensagem": text, "Detalhe": text, "Boletos": [slip...]}.
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

#include "packages/customerslips/client/boleto.h"

namespace packages::customerslips {

// Every TBoleto member, in declared order.
std::string BoletoParaJson(const TBoleto& boleto);
// The members the service changes on an existing slip: CrecId, the three
// statement lines, the four instruction lines, Assunto and Email_Copia; and
// EmprId, the company of the receivable, that names the slip with CrecId.
std::string AlteracaoParaJson(const TBoleto& boleto, int32_t empresa);

// A slip list longer than this is refused as a whole.
inline constexpr size_t kMaxBoletosResposta = 200000;

// Reads a reply text. Throws shared::rest::ReplyReadError (never quoting the
// text) when it is not a JSON object, lacks "Sucesso", or carries a
// "Boletos" member that is not a list of objects (or is longer than
// kMaxBoletosResposta). Members of the wrong kind read as empty or zero.
TBoletosResp LerRespostaBoletos(std::string_view texto);

}  // namespace packages::customerslips
