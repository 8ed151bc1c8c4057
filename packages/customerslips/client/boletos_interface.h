// TBoletosInterface: the client of the bank-slip service (instance
// "BoletosVarejon" of the slip data module). Every call posts one JSON
// object to <Url>/boletos/<operation> with the configured Auth value as the
// Authorization header, and always answers with a reply: transport failures,
// HTTP errors and unreadable replies come back as `sucesso` false with the
// reason in `mensagem`, never as an exception. The peer is verified over
// HTTPS; plain HTTP is accepted only to the loopback address. The Auth value
// never reaches a reply text or the log. One caller at a time.
//
// The protocol (ours). A slip is named by its receivable and that
// receivable's company ("CrecId" and "EmprId"): receivable ids repeat from
// one company of an installation to another. "EmprId" of the calls that take
// no slip is the configured company.
//   POST boletos/listar      {"Filtro1","Filtro2","CrecIds":"1,2","Filtro4","Filtro5","EmprId"}
//                            -> reply with "Boletos": the company's slips of those receivables
//   POST boletos/adicionar   the whole slip (members named after the TBoleto fields)
//   POST boletos/alterar     {"CrecId","EmprId", three "DemostrativoN", four "InstrucaoN", "Assunto", "Email_Copia"}
//   POST boletos/apagar      {"CrecId","EmprId"}
//   POST boletos/enviar      {"Filtro1","Filtro2","CrecIds":"1,2","Filtro4","Filtro5","EmprId"}
//   POST boletos/marcar-pago {"CrecId","EmprId"}: the slip's status becomes "F"
//   POST boletos/excluir     {"CrecId","EmprId"}: the slip is removed
// Reply: {"Sucesso": bool, "Mensagem": text, "Detalhe": text[, "Boletos": [slip...]]}.
// The service never receives statement text: the paid mark and the removal
// that a statement on its slip table would make are the two typed calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "packages/customerslips/client/boleto.h"
#include "shared/rest/rest_client.h"

namespace packages::customerslips {

class TBoletosInterface {
 public:
  // `tls` names an extra trusted CA file; `log`, when set, gets one line per
  // failed call (operation and reason).
  explicit TBoletosInterface(shared::rest::RestTlsSettings tls = {}, shared::rest::RestTimeouts timeouts = {},
                             std::function<void(const std::string&)> log = {});

  // Keeps the settings for every later call.
  void SetConfig(const TBoletosConfig& config) { config_ = config; }
  const TBoletosConfig& Config() const { return config_; }
  void SetTimeouts(shared::rest::RestTimeouts timeouts) { timeouts_ = timeouts; }
  // Runs each call's network exchange (which may wait up to the time-outs);
  // unset, on the calling thread. A window hands a runner that keeps it
  // painting meanwhile (packages::ui::ForaDaJanela). What the exchange
  // throws comes back through the runner.
  using ChamadaLonga = std::function<void(const std::function<void()>& troca)>;
  void SetChamadaLonga(ChamadaLonga chamadaLonga) { chamadaLonga_ = std::move(chamadaLonga); }

  TBoletosResp ListarBoletos(const std::string& filtro1, const std::string& filtro2, const std::string& crecIds,
                             const std::string& filtro4, const std::string& filtro5);
  TBoletosResp AdicionarBoletos(const TBoleto& boleto);
  TBoletosResp AlterarBoletos(const TBoleto& boleto);
  TBoletosResp ApagarBoletos(int32_t crecId);
  TBoletosResp EnviarBoletos(const std::string& filtro1, const std::string& filtro2, const std::string& crecIds,
                             const std::string& filtro4, const std::string& filtro5);
  // The typed operations that stand where a statement on the service's slip
  // table used to go: mark the receivable's slip paid, or delete it.
  TBoletosResp MarcarBoletoPago(int32_t crecId, int32_t emprId);
  TBoletosResp ExcluirBoleto(int32_t crecId, int32_t emprId);

 private:
  TBoletosResp Chamar(const std::string& operacao, const std::string& corpo);
  void Registra(const std::string& operacao, const std::string& motivo) const;

  shared::rest::RestTlsSettings tls_;
  shared::rest::RestTimeouts timeouts_;
  std::function<void(const std::string&)> log_;
  ChamadaLonga chamadaLonga_;
  TBoletosConfig config_;
};

// True when `url` may be used: https, or http to 127.0.0.1, ::1 or localhost.
bool EnderecoBoletosPermitido(const std::string& url);

}  // namespace packages::customerslips
