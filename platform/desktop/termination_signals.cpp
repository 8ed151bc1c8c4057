#include "platform/desktop/termination_signals.h"

#include <fcntl.h>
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

extern "C" void AoSinal(int sinal) {
  const int salvo = errno;
  const unsigned char byte = static_cast<unsigned char>(sinal);
  if (gEscrita >= 0) (void)!::write(gEscrita, &byte, 1);
  errno = salvo;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> aoReceber) : aoReceber_(std::move(aoReceber)) {
  if (::pipe2(gPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
  gEscrita = gPipe[1];
  notifier_ = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    unsigned char byte = 0;
    while (::read(gPipe[0], &byte, 1) == 1) {
      if (aoReceber_) aoReceber_(byte);
    }
  });
  for (size_t i = 0; i < kSinais.size(); ++i) {
    struct sigaction acao {};
    acao.sa_handler = AoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    ::sigaction(kSinais[i], &acao, &gAnteriores[i]);
  }
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  for (size_t i = 0; i < kSinais.size(); ++i) ::sigaction(kSinais[i], &gAnteriores[i], nullptr);
  notifier_.reset();
  gEscrita = -1;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe = {-1, -1};
}

}  // namespace platform
