/*
 * Routes component messages to the notifier a caller supplies; with none, text goes to standard
 * error and event processing is skipped.
 */
#include "updater/comparer/dbc_events.h"

#include <cstdio>

#include "platform/core/dialogs.h"

namespace updater::comparer {

void DialogsNotifier::ShowMessage(std::string_view text) { dialogs_.Alerta(text, platform::kAlertaErro); }

void DialogsNotifier::ProcessMessages() { dialogs_.ProcessaMensagens(); }

void DbcShowMessage(DbcNotifier* notifier, std::string_view text) {
  if (notifier != nullptr) {
    notifier->ShowMessage(text);
    return;
  }
  // A string_view need not end in NUL, so its length goes in as precision.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

void DbcProcessMessages(DbcNotifier* notifier) {
  if (notifier != nullptr) notifier->ProcessMessages();
}

}  // namespace updater::comparer
