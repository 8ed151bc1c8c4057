// FalhasVendas: the sales the Omie sender could not report, and why. A sale
// that fails is tried again in every pass, but its failure is written to the
// log only when it first arrives or when the sale or the message changes: a
// sale that cannot be built fails the same way every ten seconds and would
// add the same line each time. The latest failure is what the Omie tile
// shows. A sale Omie itself refused (an answer with a status other than 0)
// is not sent again at every pass: while the sale reads the same it waits 1,
// 2, 4 ... up to 15 minutes before each new try, as the NFC-e sender does
// with the authority's refusals (Omie keeps refusing the same sale until it
// is mended in Omie, and every try costs an API call); a sale that reads
// otherwise goes out at once. Kept in memory (a restart tells every failure
// once more and sends every sale). Plain logic over a clock the caller
// passes; one thread (the sender's).
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace transmitter {

class FalhasVendas {
 public:
  // A sale: its order and its integration queue row.
  struct Venda {
    int32_t pedido = 0;
    int32_t pedidoEmpresa = 0;
    int32_t fila = 0;
    int32_t filaEmpresa = 0;
    auto operator<=>(const Venda&) const = default;
  };

  using Relogio = std::chrono::steady_clock;

  // The wait after `recusas` refusals in a row: 1 minute, doubled for each
  // further refusal, never above 15 minutes; none for 0 or fewer.
  static std::chrono::seconds Espera(int recusas);

  // Records that `venda` failed with `mensagem`; `leitura` is what the sale
  // read as (its row and a fingerprint of its stored note); `recusada`: Omie
  // answered and refused it (the wait applies from `agora`). True when the
  // failure is to be logged: the first of the sale, or another message or
  // another reading of it.
  bool Registrar(const Venda& venda, const std::string& leitura, const std::string& mensagem, bool recusada = false,
                 Relogio::time_point agora = {});
  // True when the sale may be sent at `agora`: it has not failed, it reads
  // otherwise than when it failed, its failure was not Omie's refusal, or
  // the wait is over.
  bool PodeEnviar(const Venda& venda, const std::string& leitura, Relogio::time_point agora) const;
  // The sale went out (or left the queue).
  void Esquecer(const Venda& venda);
  // Keeps only the sales still pending (the others were settled elsewhere).
  void ManterSomente(const std::vector<Venda>& pendentes);
  size_t VendasRetidas() const { return falhas_.size(); }

  // The user's words for the latest failure: the order number, the reason
  // (lines broken with LF) and how many more sales wait; empty when none.
  std::string Aviso() const;

 private:
  struct Registro {
    std::string leitura;
    std::string mensagem;
    uint64_t ordem = 0;  // of the latest failure
    bool recusada = false;
    int seguidas = 0;  // refusals in a row with this reading and message
    Relogio::time_point proxima;
  };
  std::map<Venda, Registro> falhas_;
  uint64_t ultima_ = 0;
};

}  // namespace transmitter
