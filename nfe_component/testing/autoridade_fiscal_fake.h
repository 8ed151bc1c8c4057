// A fake tax authority for tests and benchmarks, on 127.0.0.1 only: HTTPS
// with the test PKI's server certificate, requiring a client certificate of
// the test CA, over persistent connections. It answers SOAP 1.2 for the
// status, authorisation, situation query and voiding services, checks each
// request against the in-tree published schema and its signature, and
// computes its replies from what it received (protNFe key and digVal from the
// note, the voided range from the request). As a real authority, it answers a
// note it already authorised with cStat 204 ("Rejeição: Duplicidade de NF-e
// [chNFe:...][nProt:...]") and keeps the first protocol, which the situation
// query returns; a receipt asked again gets the answer it got the first time;
// a voiding that names a number it authorised is refused with cStat 241 ("Rejeição:
// Um número da faixa já foi utilizado"). Each service answers in its real
// shape: soap:Body/nfeResultMsg/ret... for the 4.00 services and
// soap:Body/nfeDistDFeInteresseResponse/nfeDistDFeInteresseResult/retDistDFeInt
// for the national distribution. Replies can be scripted per service: status
// codes and reason, another key or digest, SOAP faults with HTTP 500, stalls,
// malformed bodies. Every scripted field is honoured by the reply of the
// service it is queued for; a script that sets a field that reply does not use
// is refused when queued (std::invalid_argument), and one that can only be
// found unusable at request time (a protocol field for an asynchronous batch)
// stops the program with the reason on stderr. Its methods may be called from
// any thread. Test code: never reaches any other address.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/fake_server.h"

namespace nfe {
class TFiscalNFe;
}

namespace nfe::teste {

// An event the situation query reports for the note (a correction letter by
// default), besides the cancellations the fake registered itself.
struct EventoRoteiro {
  std::string tpEvento = "110110";
  int nSeqEvento = 1;
  std::string nProt;
  std::string dhRegEvento;  // "yyyy-mm-ddThh:mm:ss-03:00"
};

// One scripted reply of a service; unset fields keep the computed values.
struct Roteiro {
  std::optional<int> cStatLote = {};  // retEnviNFe cStat (104 by default)
  std::optional<int> cStat = {};      // protNFe / answer cStat
  std::string xMotivo = {};
  // Protocol for another key (authorisation, receipt, situation query: there
  // the protocol the fake holds for that key, or a new authorised one) or,
  // for events, the key each event result names.
  std::string chNFe = {};
  std::string digVal = {};  // protocol with another digest
  bool semDigVal = false;   // protocol without digVal
  bool falhaSoap = false;   // SOAP Fault with HTTP 500
  bool corpoMalformado = false;
  std::chrono::milliseconds atraso{0};
  // Receipt answers: one cStat per note of the batch (100 by default).
  std::vector<int> cStatNotas = {};
  // Distribution answers: (schema, Base64 docZip) of each document, and the
  // ultNSU / maxNSU the answer names (1 when empty).
  std::vector<std::pair<std::string, std::string>> docZips = {};
  std::string ultNSU = {};
  // Close the connection without answering.
  bool derrubarConexao = false;
  // Handle the request as usual (the note authorised, the event registered),
  // then close the connection without the answer: an answer lost on its way
  // back, the authority holding what it answered.
  bool perderResposta = false;
  // Situation query answers: further events, in this order after the recorded ones.
  std::vector<EventoRoteiro> eventos = {};
};

// What the fake received in one request.
struct PedidoRecebido {
  std::string servico;      // "NFeAutorizacao4", ...
  std::string caminho;      // the request path: "/ws/...", "/svc-an/...", "/svc-rs/..."
  std::string contentType;
  std::string envelope;
  std::string mensagem;     // the element inside the body element
  std::string elementoCorpo;
  std::string namespaceCorpo;
  bool temCabecalho = false;
  std::string erros;        // schema and signature errors; empty when valid
  std::chrono::steady_clock::time_point recebido;
  double duracaoMs = 0;     // the fake's own handling (parsing, checks, reply)
};

class AutoridadeFiscalFake {
 public:
  AutoridadeFiscalFake();
  ~AutoridadeFiscalFake();
  AutoridadeFiscalFake(const AutoridadeFiscalFake&) = delete;
  AutoridadeFiscalFake& operator=(const AutoridadeFiscalFake&) = delete;

  // A replacement services table whose NF-e and NFC-e sections of SP (both
  // environments) point at this server under "/ws/", and whose contingency
  // sections SVC-AN and SVC-RS (NF-e and NFC-e) under "/svc-an/" and "/svc-rs/".
  std::string TabelaServicos() const;
  // Points the component at this server: the table above through
  // WebServices.Params, the test CA as trusted authority and a time-out of a
  // minute.
  void Configurar(TFiscalNFe& componente) const;

  // From now on every note numbered `nNF` that reaches the authorisation
  // (synchronous or by receipt) is refused with `cStat` and `xMotivo`, unless
  // a scripted reply says otherwise; `cStat` 100 lifts the rule.
  void RejeitarNota(int nNF, int cStat, std::string xMotivo);

  // The number the next protocol (authorisation, voiding, event) gets; a
  // program that outlives one fake (the demo's simulator) carries it over so
  // that no protocol number is given twice.
  long long ProximoProtocolo() const;
  void DefinirProximoProtocolo(long long numero);

  // The protocol number the fake holds for the key (the first authorisation);
  // empty when it never authorised it.
  std::string ProtocoloEmitido(const std::string& chave) const;
  // Runs `gancho` with the service's name as each request arrives, before it
  // is answered, on the server's thread and without the fake's lock held
  // (tests change the world while a call is in flight); empty: none.
  void AoReceber(std::function<void(const std::string& servico)> gancho);
  // Runs `gancho` with the service's name once each request is handled (in
  // Pedidos, the note authorised, the event registered) and before its
  // answer leaves (or its delay starts), on the server's thread and without
  // the fake's lock held: a program that logs what the fake received has
  // logged a request before its sender holds the answer. Empty: none.
  void AoRegistrar(std::function<void(const std::string& servico)> gancho);

  // Queues a scripted reply for the next request of `servico` ("NFeAutorizacao4").
  // Throws std::invalid_argument for an unknown service or a field its reply
  // does not use.
  void ProximaResposta(const std::string& servico, Roteiro roteiro);
  std::vector<PedidoRecebido> Pedidos() const;
  platform::testing::FakeServer& Servidor() { return *servidor_; }

 private:
  platform::testing::ScriptedReply Atender(const platform::testing::RecordedRequest& pedido);
  // The reply to `pedido`; `perder` tells that its script asks for it to be lost.
  platform::testing::ScriptedReply Responder(const platform::testing::RecordedRequest& pedido, bool& perder);
  struct Estado;
  std::unique_ptr<Estado> estado_;
  std::unique_ptr<platform::testing::FakeServer> servidor_;
};

}  // namespace nfe::teste
