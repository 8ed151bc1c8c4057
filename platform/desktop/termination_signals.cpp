/*
 * Carries SIGTERM and SIGINT from an asynchronous handler into the Qt event loop: AoSinal writes
 * the signal number to gPipe, and the notifier's lambda reads it back and calls aoReceber_. Pipe,
 * saved handlers and saved mask are globals, since a signal handler gets no object pointer. The
 * constructor completes this path before it lets the signals through.
 */
#include "platform/desktop/termination_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace platform {
namespace {

// The pipe's write end, the only state the handler touches.
volatile sig_atomic_t gEscrita = -1;
constexpr std::array<int, 2> kSinais = {SIGTERM, SIGINT};
std::array<struct sigaction, 2> gAnteriores{};
std::array<int, 2> gPipe = {-1, -1};
sigset_t gMascaraAnterior;

sigset_t ConjuntoDeTermino() {
  sigset_t conjunto;
  sigemptyset(&conjunto);
  for (const int sinal : kSinais) sigaddset(&conjunto, sinal);
  return conjunto;
}

extern "C" void AoSinal(int sinal) {
  // The handler may interrupt code that has yet to look at errno after a failed call, so write
  // must not change it.
  const int salvo = errno;
  const unsigned char byte = static_cast<unsigned char>(sinal);
  if (gEscrita >= 0) (void)!::write(gEscrita, &byte, 1);
  errno = salvo;
}

const struct sigaction& NossaAcao() {
  static const struct sigaction acao = [] {
    struct sigaction a {};
    a.sa_handler = AoSinal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    return a;
  }();
  return acao;
}

}  // namespace

void HoldTerminationSignals() {
  const sigset_t conjunto = ConjuntoDeTermino();
  ::pthread_sigmask(SIG_BLOCK, &conjunto, nullptr);
}

void ReleaseTerminationSignals() {
  const sigset_t conjunto = ConjuntoDeTermino();
  ::pthread_sigmask(SIG_UNBLOCK, &conjunto, nullptr);
}

TerminationSignals::TerminationSignals(std::function<void(int)> aoReceber) : aoReceber_(std::move(aoReceber)) {
  if (::pipe2(gPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
  gEscrita = gPipe[1];
  notifier_ = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    unsigned char byte = 0;
    // Drains every waiting byte; O_NONBLOCK makes the read on an empty pipe fail instead of
    // stalling the event loop.
    while (::read(gPipe[0], &byte, 1) == 1) {
      if (aoReceber_) aoReceber_(byte);
    }
  });
  for (size_t i = 0; i < kSinais.size(); ++i) ::sigaction(kSinais[i], &NossaAcao(), &gAnteriores[i]);
  // Only now, with the handler in place: a signal held until here comes in.
  const sigset_t conjunto = ConjuntoDeTermino();
  ::pthread_sigmask(SIG_UNBLOCK, &conjunto, &gMascaraAnterior);
}

void TerminationSignals::PorManipulador() {
  if (!notifier_) return;
  // The replaced action is not saved, so gAnteriores keeps the handlers found at construction for
  // the destructor.
  for (const int sinal : kSinais) ::sigaction(sinal, &NossaAcao(), nullptr);
}

TerminationSignals::Suspensos::Suspensos(TerminationSignals& sinais) : sinais_(sinais) { HoldTerminationSignals(); }

TerminationSignals::Suspensos::~Suspensos() {
  // Must precede the release: a held signal is delivered as soon as it is unblocked, to whichever
  // handler is then in place.
  sinais_.PorManipulador();
  ReleaseTerminationSignals();
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  ::pthread_sigmask(SIG_SETMASK, &gMascaraAnterior, nullptr);
  for (size_t i = 0; i < kSinais.size(); ++i) ::sigaction(kSinais[i], &gAnteriores[i], nullptr);
  notifier_.reset();
  // Cleared before the pipe closes, so that AoSinal cannot write to a closed or reused descriptor.
  gEscrita = -1;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe = {-1, -1};
}

}  // namespace platform
