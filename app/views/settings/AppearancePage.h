/*
 * Declares the appearance settings page as a widget that keeps a pointer to each control it
 * builds, so the accessors can hand them out. Each make function builds one group or row. refresh
 * receives the view-model properties published through the subscription and updates the matching
 * controls. The choice buttons sit in maps keyed by icon key, density mode and language, and their
 * accessors look up with at, which throws std::out_of_range for a key that was never added.
 */
#pragma once

#include <QWidget>

#include <map>
#include <string>

#include "app/viewmodel/ChangeNotifier.h"
#include "core/l10n/AppLanguage.h"
#include "core/model/PanelDensityMode.h"

namespace pellora {

class AdaptiveGrid;
class ControlCenterViewModel;
class PaintedButton;
class SettingsGroupCard;
class SettingsSwitchRow;
class SoftwareUpdateGroup;
class ViewLabel;

// The appearance page of the settings window: status icon, panel density, language, shortcut
// and permissions, software update. Every control calls one operation of the view model and
// shows the published value back.
class AppearancePage : public QWidget {
 public:
  explicit AppearancePage(ControlCenterViewModel& viewModel, QWidget* parent = nullptr);

  // Throws std::out_of_range when no button was stored under the key, as do the density and
  // language lookups below.
  PaintedButton* statusIconChoice(const std::string& key) const { return iconChoices_.at(key); }
  PaintedButton* densityCard(PanelDensityMode mode) const { return densityCards_.at(mode); }
  PaintedButton* languageChoice(AppLanguage language) const { return languages_.at(language); }
  SettingsSwitchRow* hotKeyRow() const { return hotKeyRow_; }
  SettingsSwitchRow* inactiveAppsRow() const { return inactiveRow_; }
  SettingsSwitchRow* startAtLoginRow() const { return startAtLoginRow_; }
  ViewLabel* startAtLoginError() const { return startAtLoginError_; }
  PaintedButton* grantButton() const { return grantButton_; }
  SoftwareUpdateGroup* updateGroup() const { return updateGroup_; }

 private:
  SettingsGroupCard* makeIconGroup();
  SettingsGroupCard* makeDensityGroup();
  SettingsGroupCard* makeLanguageGroup();
  SettingsGroupCard* makeShortcutsGroup();
  QWidget* makeStartAtLoginRow();
  QWidget* makeAccessibilityRow();
  PaintedButton* makeDensityCard(PanelDensityMode mode);
  // Called by the subscription with one changed property at a time.
  void refresh(ViewModelProperty property);
  void refreshTexts();
  void refreshAccessibility();
  void refreshStartAtLogin();
  void showEvent(QShowEvent* event) override;
  void refreshHotKeyTexts();

  ControlCenterViewModel& viewModel_;
  ViewLabel* title_ = nullptr;
  ViewLabel* subtitle_ = nullptr;
  SettingsGroupCard* iconGroup_ = nullptr;
  SettingsGroupCard* densityGroup_ = nullptr;
  SettingsGroupCard* languageGroup_ = nullptr;
  SettingsGroupCard* shortcutsGroup_ = nullptr;
  AdaptiveGrid* iconGrid_ = nullptr;
  std::map<std::string, PaintedButton*> iconChoices_;
  std::map<PanelDensityMode, PaintedButton*> densityCards_;
  std::map<PanelDensityMode, std::pair<ViewLabel*, ViewLabel*>> densityTexts_;
  AdaptiveGrid* languageGrid_ = nullptr;
  std::map<AppLanguage, PaintedButton*> languages_;
  SettingsSwitchRow* hotKeyRow_ = nullptr;
  SettingsSwitchRow* inactiveRow_ = nullptr;
  SettingsSwitchRow* startAtLoginRow_ = nullptr;
  ViewLabel* startAtLoginError_ = nullptr;
  ViewLabel* axTitle_ = nullptr;
  ViewLabel* axDesc_ = nullptr;
  QWidget* grantedBadge_ = nullptr;
  PaintedButton* grantButton_ = nullptr;
  SoftwareUpdateGroup* updateGroup_ = nullptr;
  // Declared last, so it is destroyed before every other member of the page.
  ChangeNotifier::Subscription subscription_;
};

}  // namespace pellora
