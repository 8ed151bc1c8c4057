// Event shapes of the comparer's components and the non-visual side of their
// message boxes: DbcShowMessage shows an error when a component has no error
// handler, DbcProcessMessages lets the window breathe inside long loops. The
// notifier is passed in; without one the text is written to the standard
// error stream (never a modal box), which is what dbupgrader and tests want.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "updater/comparer/dbc_types.h"

namespace platform {
class Dialogs;
}

namespace updater::comparer {

class TDbObj;

// The first argument is always the object that raises the event.
using TProgressUpdateEvent = std::function<void(const void* sender, int value, int maxValue)>;
using TLogNextLineEvent = std::function<void(const void* sender, const std::string& logText)>;
using TErrorMessageEvent = std::function<void(const void* sender, const std::string& errText)>;
using TStatementExecuteEvent = std::function<void(const void* sender, int index)>;
// May supply the statement object to use; a null result lets the executor make one.
using TStatementCreateEvent = std::function<std::unique_ptr<TStatement>(const void* sender)>;
using TStatementAddEvent = std::function<void(TStatement* statement, bool& accept)>;
using TAcceptObjEvent =
    std::function<void(const void* sender, const std::string& objName, TDbObject objType, bool& accept)>;
using TAccept_ObjEvent = std::function<void(const void* sender, TDbObj* obj, bool& accept)>;
using TNotifyEvent = std::function<void(const void* sender)>;

class DbcNotifier {
 public:
  virtual ~DbcNotifier() = default;
  virtual void ShowMessage(std::string_view text) = 0;
  virtual void ProcessMessages() {}
};

// The interactive edition: an error box of the program's dialogs.
class DialogsNotifier : public DbcNotifier {
 public:
  explicit DialogsNotifier(platform::Dialogs& dialogs) : dialogs_(dialogs) {}
  void ShowMessage(std::string_view text) override;
  void ProcessMessages() override;

 private:
  platform::Dialogs& dialogs_;
};

// The non-interactive edition: every text goes to `sink` (a log).
class LoggingNotifier : public DbcNotifier {
 public:
  explicit LoggingNotifier(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}
  void ShowMessage(std::string_view text) override { sink_(std::string(text)); }

 private:
  std::function<void(const std::string&)> sink_;
};

// Shows `text` through `notifier`; without one writes it to standard error.
void DbcShowMessage(DbcNotifier* notifier, std::string_view text);
void DbcProcessMessages(DbcNotifier* notifier);

}  // namespace updater::comparer
