#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/viewmodel/ChangeNotifier.h"
#include "core/l10n/AppLanguage.h"
#include "core/l10n/L10n.h"
#include "core/layout/LayoutStore.h"
#include "core/model/PanelDensityMode.h"
#include "core/runtime/Scheduler.h"
#include "core/runtime/WeakOwner.h"

namespace pellora {

// The user's settings as the views show them: each starts from the layout store's
// configuration, and each setter publishes the new value first, then stores it (a queued
// write), then tells the application delegate through its callback.
//
// Threading: main queue only; the panel-layout callback is posted there and does nothing once
// the settings are gone.
class AppSettings {
 public:
  // `preferredLanguages` gives the system's preferred languages each time a language is
  // resolved; none when it is unset. The references must outlive the settings.
  AppSettings(ChangeNotifier& notifier, LayoutStore& layoutStore, Scheduler& scheduler,
              std::function<std::vector<std::string>()> preferredLanguages);
  AppSettings(const AppSettings&) = delete;
  AppSettings& operator=(const AppSettings&) = delete;

  // Where every published setting announces itself; the rest of the view model's state shares it.
  ChangeNotifier& changes;

 private:
  // Before the published settings below, which start from the store's configuration.
  LayoutStore& layoutStore_;
  Scheduler& scheduler_;
  std::function<std::vector<std::string>()> preferredLanguages_;

 public:
  Published<bool> isTopBarHidingEnabled{changes, ViewModelProperty::isTopBarHidingEnabled,
                                        config().isTopBarHidingEnabled};
  Published<bool> showInactiveApps{changes, ViewModelProperty::showInactiveApps,
                                   config().showInactiveApps};
  Published<std::string> statusIconName{changes, ViewModelProperty::statusIconName,
                                        config().statusIconName};
  Published<bool> hotKeyEnabled{changes, ViewModelProperty::hotKeyEnabled, config().hotKeyEnabled};
  Published<PanelDensityMode> densityMode{changes, ViewModelProperty::densityMode,
                                          config().densityMode};
  Published<AppLanguage> language{changes, ViewModelProperty::language, config().language};

  // --- callbacks, set by the application delegate ---
  std::function<void(const std::string&)> onStatusIconChanged;
  std::function<void(const L10n&)> onLanguageChanged;
  std::function<void(bool)> onHotKeyEnabledChanged;
  std::function<void()> onPanelLayoutChanged;

  // Publishes and stores the switch; what hiding does with it is up to the caller.
  void setTopBarHidingEnabled(bool enabled);
  // Only a different language is stored; it becomes `L10n::current` before the callback runs.
  void setLanguage(AppLanguage value);
  void setStatusIconName(const std::string& name);
  void setHotKeyEnabled(bool enabled);
  // Only a different mode is stored; the panel-layout callback then follows on the main queue.
  void setDensityMode(PanelDensityMode mode);
  void cycleDensityMode();
  void setShowInactiveApps(bool show);
  void notifyPanelLayoutChanged();

  // The string table of the chosen language, resolved against the system's languages now.
  L10n L() const;
  L10n languageTable(AppLanguage value) const;

 private:
  const UserLayoutConfig& config() const { return layoutStore_.config(); }

  WeakOwner weakOwner_;
};

}  // namespace pellora
