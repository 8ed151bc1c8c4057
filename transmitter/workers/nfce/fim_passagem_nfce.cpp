// What ends a pass before its queue does: the program's close, and the queue
// passing to another uplinker while this one was stopped.
#include "transmitter/workers/nfce/envia_nfce.h"

namespace transmitter {

void TEnviaNFCE::IniciarPassagem() {
  if (emCiclo_) return;
  terminadoNoInicio_ = Terminated();
  posseRecusada_ = false;
  encerramentoAvisado_ = false;
}

bool TEnviaNFCE::SemPosse() {
  if (posseRecusada_) return true;
  if (PosseConfirmada()) return false;
  posseRecusada_ = true;
  try {
    GravarLogNfce(
        "#fila_perdida# - a fila de transmissão não está confirmada com este programa: a passagem termina aqui, sem "
        "gravar nada nas notas; quem tem a fila as trata.");
  } catch (...) {
    // The pass ends all the same; the program's own log says the queue was lost.
  }
  return true;
}

bool TEnviaNFCE::PassagemEncerrada() {
  if (SemPosse()) return true;
  // A close asked for during the wait still lets that cycle's passes run;
  // one asked for mid-pass ends it after the note in hand, so the queue is
  // not held from the next uplinker while each remaining note waits out its
  // time-out. What is left stays queued, signed, for whoever works it next.
  if (terminadoNoInicio_ || !Terminated()) return false;
  if (!encerramentoAvisado_) {
    encerramentoAvisado_ = true;
    GravarLogNfce("#encerrando# - fechamento pedido: a passagem termina depois da nota em curso; as demais ficam na fila.");
  }
  return true;
}

}  // namespace transmitter
