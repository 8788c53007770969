#pragma once

#include <QWidget>

#include "app/viewmodel/ChangeNotifier.h"
#include "app/views/controls/SettingsGroupCard.h"
#include "core/update/UpdateState.h"

class QLabel;
class QLineEdit;

namespace pellora {

class AppSettings;
class SettingsSwitchRow;
class TextButton;
class UpdatePresenter;
class ViewLabel;

// The software update group of the appearance page: the version with the state of the update
// below it, the action the state allows, the release banner, automatic checks and the feed
// address with its reset.
class SoftwareUpdateGroup : public SettingsGroupCard {
 public:
  // Shows `updates` in the language of `settings`: two parts of one view model, so the changes
  // of both (the language too) arrive through the notifier of `updates`.
  SoftwareUpdateGroup(UpdatePresenter& updates, const AppSettings& settings,
                      QWidget* parent = nullptr);

  // The download progress in whole percent, halves away from zero.
  static int percent(double progress);

  ViewLabel* statusLine() const { return statusLine_; }
  TextButton* checkButton() const { return checkButton_; }
  TextButton* installButton() const { return installButton_; }
  ViewLabel* packageManagerLine() const { return packageLine_; }
  QLabel* downloadLink() const { return downloadLink_; }
  QWidget* checkingIndicator() const { return checking_; }
  QWidget* installingIndicator() const { return installingSpinner_; }
  // The banner shown for the state, or nothing.
  QWidget* visibleBanner() const;
  SettingsSwitchRow* autoCheckRow() const { return autoCheckRow_; }
  QLineEdit* feedField() const { return feedField_; }
  TextButton* resetButton() const { return resetButton_; }
  double shownProgress() const { return shownProgress_; }

 private:
  QWidget* makeVersionRow();
  QWidget* makeBanners();
  QWidget* makeEndpointBlock();
  void refresh(ViewModelProperty property);
  void refreshTexts();
  void refreshState();
  void refreshFeed();

  UpdatePresenter& updates_;
  const AppSettings& settings_;
  ViewLabel* version_ = nullptr;
  ViewLabel* statusLine_ = nullptr;
  QWidget* checking_ = nullptr;
  ViewLabel* checkingText_ = nullptr;
  QWidget* installingSpinner_ = nullptr;
  TextButton* checkButton_ = nullptr;
  QWidget* availableBanner_ = nullptr;
  ViewLabel* availableTitle_ = nullptr;
  ViewLabel* notes_ = nullptr;
  ViewLabel* packageLine_ = nullptr;
  QLabel* downloadLink_ = nullptr;
  TextButton* installButton_ = nullptr;
  QWidget* downloadingBanner_ = nullptr;
  ViewLabel* downloadingTitle_ = nullptr;
  ViewLabel* downloadingPercent_ = nullptr;
  QWidget* installingBanner_ = nullptr;
  ViewLabel* installingText_ = nullptr;
  SettingsSwitchRow* autoCheckRow_ = nullptr;
  ViewLabel* endpointLabel_ = nullptr;
  TextButton* resetButton_ = nullptr;
  QLineEdit* feedField_ = nullptr;
  double shownProgress_ = 0;
  ChangeNotifier::Subscription subscription_;
};

}  // namespace pellora
