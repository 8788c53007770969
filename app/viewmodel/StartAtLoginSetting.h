#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/viewmodel/ChangeNotifier.h"
#include "core/l10n/L10n.h"
#include "core/ports/StartAtLogin.h"

namespace pellora {

// The start-at-login switch as the appearance page shows it. The desktop's record is the truth:
// `refresh` reads it again (each time the page opens), and after a change the switch shows what
// the record then says, so a failed change leaves it as it was, with the failure's message in
// `startAtLoginError` until the next change or refresh.
//
// Threading: main queue only.
class StartAtLoginSetting {
 public:
  // With no record (a platform without one, the screenshot export) the switch is unavailable
  // and always off. `texts` gives the current language's string table for the messages.
  StartAtLoginSetting(ChangeNotifier& notifier, StartAtLogin* record, std::function<L10n()> texts);

  ChangeNotifier& changes;
  Published<bool> startsAtLogin{changes, ViewModelProperty::startsAtLogin, false};
  Published<std::optional<std::string>> startAtLoginError{
      changes, ViewModelProperty::startAtLoginError, std::nullopt};

  bool isAvailable() const { return record_ != nullptr; }
  void refresh();
  void setStartsAtLogin(bool enabled);

 private:
  StartAtLogin* record_;
  std::function<L10n()> texts_;
};

}  // namespace pellora
