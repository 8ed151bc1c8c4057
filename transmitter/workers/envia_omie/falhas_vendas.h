// FalhasVendas: the sales the Omie sender could not report, and why. A sale
// that fails is tried again in every pass, but its failure is written to the
// log only when it first arrives or when the sale or the message changes: a
// sale that cannot be built fails the same way every ten seconds and would
// add the same line each time. The latest failure is what the Omie tile
// shows. Kept in memory (a restart tells every failure once more). Plain
// logic; one thread (the sender's).
#pragma once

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

  // Records that `venda` failed with `mensagem`; `leitura` is what the sale
  // read as (its row and a fingerprint of its stored note). True when the
  // failure is to be logged: the first of the sale, or another message or
  // another reading of it.
  bool Registrar(const Venda& venda, const std::string& leitura, const std::string& mensagem);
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
  };
  std::map<Venda, Registro> falhas_;
  uint64_t ultima_ = 0;
};

}  // namespace transmitter
