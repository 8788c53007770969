#pragma once

#include <QWidget>

#include "app/viewmodel/ChangeNotifier.h"

class QScrollArea;
class QStackedLayout;

namespace pellora {

class AppearancePage;
class ControlCenterViewModel;
class KanbanBoardPage;
class SettingsSidebar;

// The content of the settings window: the sidebar, a divider and the page of the selected tab
// on the window's background.
class SettingsWindowView : public QWidget {
 public:
  static constexpr QSize kMinimumSize{740, 500};

  explicit SettingsWindowView(ControlCenterViewModel& viewModel, QWidget* parent = nullptr);

  SettingsSidebar* sidebar() const { return sidebar_; }
  KanbanBoardPage* boardPage() const { return board_; }
  AppearancePage* appearancePage() const { return appearance_; }
  // The page shown now.
  QWidget* currentPage() const;
  // Repaints everything after the light or dark appearance changed.
  void refreshAppearance();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void showSelectedTab();

  ControlCenterViewModel& viewModel_;
  SettingsSidebar* sidebar_;
  KanbanBoardPage* board_;
  AppearancePage* appearance_;
  QScrollArea* appearanceScroll_;
  QStackedLayout* pages_;
  ChangeNotifier::Subscription subscription_;
};

}  // namespace pellora
