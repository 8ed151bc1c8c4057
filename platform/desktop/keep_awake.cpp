/*
 * Turns the program's single busy flag into inhibit requests on the session bus. TSystemCritical
 * passes on changes of the flag only; DbusKeepAwake makes the call and keeps the cookie that the
 * later release must present. Its held_ tells whether there is a request to release, which can
 * differ from the flag when the desktop refused.
 */
#include "platform/desktop/keep_awake.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QString>

namespace platform {
namespace {

constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

}  // namespace

void TSystemCritical::SetCritical(bool ligado) {
  if (ligado == ligado_) return;
  // Stored before the call, so a request the desktop turned down is not repeated until the flag
  // goes false and true again.
  ligado_ = ligado;
  keepAwake_.AplicaEstado(ligado);
}

DbusKeepAwake::DbusKeepAwake(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

DbusKeepAwake::~DbusKeepAwake() {
  if (held_) AplicaEstado(false);
}

void DbusKeepAwake::AplicaEstado(bool ligado) {
  try {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      // A start outside a graphical session (sudo, ssh, a service): nothing
      // to keep awake through, which is no fault of the program's.
      if (ligado && log_ && !semSessaoDita_) {
        log_("sem barramento de sessão D-Bus (início fora de uma sessão gráfica): o repouso do computador não é "
             "adiado enquanto o programa trabalha.");
      }
      // Only a request marks the notice as said; a release without a bus stays silent and leaves
      // it for the first request.
      semSessaoDita_ = semSessaoDita_ || ligado;
      return;
    }
    QDBusInterface screensaver(kService, kPath, kInterface, bus);
    if (ligado) {
      // A second Inhibit would overwrite cookie_ and leave the first request with no way to
      // release it.
      if (held_) return;
      QDBusReply<unsigned> reply =
          screensaver.call("Inhibit", QStringLiteral("Zozerirorad Varejon"), QStringLiteral("Transmissao em andamento"));
      if (!reply.isValid()) {
        if (log_) log_("manter ativo indisponível: " + reply.error().message().toStdString());
        return;
      }
      cookie_ = reply.value();
      held_ = true;
    } else if (held_) {
      screensaver.call("UnInhibit", cookie_);
      held_ = false;
    }
  } catch (...) {
    // Keeping the machine awake is a courtesy; the program runs without it.
  }
}

void RecordingKeepAwake::AplicaEstado(bool ligado) {
  // The copy returned by Estados is taken under this same lock.
  std::lock_guard lock(mutex_);
  estados_.push_back(ligado);
}

std::vector<bool> RecordingKeepAwake::Estados() const {
  std::lock_guard lock(mutex_);
  return estados_;
}

}  // namespace platform
