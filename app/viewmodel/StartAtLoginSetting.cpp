/*
 * Mirrors a start-at-login record into a published switch and an error text; with a null record
 * the switch reads off and changes are ignored.
 */
#include "app/viewmodel/StartAtLoginSetting.h"

namespace pellora {

StartAtLoginSetting::StartAtLoginSetting(ChangeNotifier& notifier, StartAtLogin* record,
                                         std::function<L10n()> texts)
    : changes(notifier), record_(record), texts_(std::move(texts)) {}

void StartAtLoginSetting::refresh() {
  // Refreshing drops any earlier error before reading the record again.
  startAtLoginError.setIfChanged(std::nullopt);
  startsAtLogin.setIfChanged(record_ && record_->isEnabled());
}

void StartAtLoginSetting::setStartsAtLogin(bool enabled) {
  if (!record_) {
    return;
  }
  const auto error = record_->setEnabled(enabled);
  // The switch always ends as the record is, whether the change held or not.
  startsAtLogin.set(record_->isEnabled());
  if (!error) {
    startAtLoginError.setIfChanged(std::nullopt);
    return;
  }
  const L10n l = texts_();
  // Any error kind other than writeFailed gets the removal text.
  startAtLoginError.set(error->kind == StartAtLoginError::Kind::writeFailed
                            ? l.startAtLoginWriteFailed(error->detail)
                            : l.startAtLoginRemoveFailed(error->detail));
}

}  // namespace pellora
