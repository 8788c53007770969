/*
 * Implements the settings setters. Each one publishes the new value and queues a store update;
 * `setLanguage` and `setDensityMode` return early when the value is unchanged. Language resolution
 * asks the preferred-language function again on every call.
 */
#include "app/viewmodel/AppSettings.h"

#include <utility>

namespace pellora {

AppSettings::AppSettings(ChangeNotifier& notifier, LayoutStore& layoutStore, Scheduler& scheduler,
                         std::function<std::vector<std::string>()> preferredLanguages)
    : changes(notifier),
      layoutStore_(layoutStore),
      scheduler_(scheduler),
      preferredLanguages_(std::move(preferredLanguages)) {}

void AppSettings::setTopBarHidingEnabled(bool enabled) {
  isTopBarHidingEnabled.set(enabled);
  layoutStore_.updateAsync(
      [enabled](UserLayoutConfig& config) { config.isTopBarHidingEnabled = enabled; });
}

void AppSettings::setLanguage(AppLanguage value) {
  if (!language.setIfChanged(value)) {
    return;
  }
  layoutStore_.updateAsync([value](UserLayoutConfig& config) { config.language = value; });
  // The table is resolved once and used both as the current table and as the callback argument.
  // `setCurrent` runs first, so the callback already sees the new language.
  const L10n table = languageTable(value);
  L10n::setCurrent(table);
  if (onLanguageChanged) {
    onLanguageChanged(table);
  }
}

void AppSettings::setStatusIconName(const std::string& name) {
  statusIconName.set(name);
  layoutStore_.updateAsync([name](UserLayoutConfig& config) { config.statusIconName = name; });
  if (onStatusIconChanged) {
    onStatusIconChanged(name);
  }
}

void AppSettings::setHotKeyEnabled(bool enabled) {
  hotKeyEnabled.set(enabled);
  layoutStore_.updateAsync([enabled](UserLayoutConfig& config) { config.hotKeyEnabled = enabled; });
  if (onHotKeyEnabledChanged) {
    onHotKeyEnabledChanged(enabled);
  }
}

void AppSettings::setDensityMode(PanelDensityMode mode) {
  if (!densityMode.setIfChanged(mode)) {
    return;
  }
  layoutStore_.updateAsync([mode](UserLayoutConfig& config) { config.densityMode = mode; });
  notifyPanelLayoutChanged();
}

// Goes through `setDensityMode`, so the store write and the layout notification happen only when
// the next mode differs.
void AppSettings::cycleDensityMode() {
  setDensityMode(next(densityMode()));
}

void AppSettings::setShowInactiveApps(bool show) {
  showInactiveApps.set(show);
  layoutStore_.updateAsync([show](UserLayoutConfig& config) { config.showInactiveApps = show; });
}

void AppSettings::notifyPanelLayoutChanged() {
  // The callback is read when the posted task runs, not when it is posted, so one set in between
  // is still called.
  scheduler_.post(weakOwner_.guard([this] {
    if (onPanelLayoutChanged) {
      onPanelLayoutChanged();
    }
  }));
}

L10n AppSettings::L() const {
  return languageTable(language());
}

// An unset function gives an empty preference list to `resolve`.
L10n AppSettings::languageTable(AppLanguage value) const {
  std::vector<std::string> preferred;
  if (preferredLanguages_) {
    preferred = preferredLanguages_();
  }
  return L10n(resolve(value, preferred));
}

}  // namespace pellora
