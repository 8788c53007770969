#pragma once

#include <QWidget>

#include <map>

#include "app/viewmodel/ChangeNotifier.h"
#include "app/viewmodel/SettingsTab.h"

namespace pellora {

class CompactSwitch;
class ControlCenterViewModel;
class PaintedButton;
class ViewLabel;

// The settings window's fixed left column: the brand, one row per page, the update badge while
// a release is known, and the status card with the top-bar hiding switch.
class SettingsSidebar : public QWidget {
 public:
  static constexpr int kWidth = 208;

  explicit SettingsSidebar(ControlCenterViewModel& viewModel, QWidget* parent = nullptr);

  static const char* symbolName(SettingsTab tab);

  PaintedButton* tabButton(SettingsTab tab) const { return tabs_.at(tab); }
  PaintedButton* updateBadge() const { return updateBadge_; }
  CompactSwitch* hidingSwitch() const { return hidingSwitch_; }
  ViewLabel* statusLabel() const { return statusText_; }
  // The colour of the status dot now.
  QColor statusDotColour() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* makeBrandRow();
  PaintedButton* makeTabButton(SettingsTab tab);
  PaintedButton* makeUpdateBadge();
  QWidget* makeStatusCard();
  void refresh(ViewModelProperty property);
  void refreshStatus();
  void refreshTexts();

  ControlCenterViewModel& viewModel_;
  std::map<SettingsTab, PaintedButton*> tabs_;
  PaintedButton* updateBadge_ = nullptr;
  CompactSwitch* hidingSwitch_ = nullptr;
  QWidget* statusDot_ = nullptr;
  ViewLabel* statusText_ = nullptr;
  ViewLabel* autoWatch_ = nullptr;
  ChangeNotifier::Subscription subscription_;
};

}  // namespace pellora
