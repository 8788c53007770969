/*
 * Owns the settings window, creating it once on first need and afterwards only showing and hiding
 * it. show sets the requested tab and the visibility flag, brings the window forward and posts
 * permission polling and a stale-data refresh. close and the window's own close request both end
 * in windowShouldClose, which winds down view-model work and hides the window. prewarm draws the
 * window off screen once, and isPrewarming_ and isClosing_ keep isVisible false during that and
 * during a close.
 */
#include "app/views/settings/SettingsWindowController.h"

#include <QApplication>
#include <QBoxLayout>
#include <QImage>
#include <QScreen>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/views/settings/BorderlessSettingsWindow.h"
#include "app/views/settings/SettingsWindowView.h"

namespace pellora {

SettingsWindowController::SettingsWindowController(ControlCenterViewModel& viewModel,
                                                   Scheduler& scheduler)
    : viewModel_(viewModel), scheduler_(scheduler) {}

SettingsWindowController::~SettingsWindowController() = default;

// Returns the existing window on later calls, so the view is built once and the title keeps the
// language of that first call.
BorderlessSettingsWindow& SettingsWindowController::createWindow() {
  if (window_) {
    return *window_;
  }
  window_ = std::make_unique<BorderlessSettingsWindow>();
  window_->setWindowTitle(QString::fromStdString(viewModel_.L().appShortName()));
  view_ = new SettingsWindowView(viewModel_);
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  window_->setMinimumSize(SettingsWindowView::kMinimumSize);
  window_->resize(kWidth, kHeight);
  // Centres on the primary screen's available area; with no screen the window keeps its default
  // place.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window_->move(screen->availableGeometry().center() - window_->rect().center());
  }
  window_->onRequestClose = weakOwner_.guard([this] { close(); });
  window_->onEscapePressed = weakOwner_.guard([this] { escapePressed(); });
  return *window_;
}

void SettingsWindowController::escapePressed() {
  // Escape first ends a rename in progress and only closes when none is running.
  if (viewModel_.renamingBundleID()) {
    viewModel_.cancelRename();
  } else {
    close();
  }
}

void SettingsWindowController::prewarm() {
  if (window_) {
    return;
  }
  BorderlessSettingsWindow& window = createWindow();
  // Set after createWindow, so isVisible stays false until kPrewarmSeconds pass or show clears it.
  isPrewarming_ = true;
  // Polishing, laying out and drawing once fills the font, glyph and layout caches; the window
  // itself is not put on screen, so nothing flashes where no compositor hides a faint window.
  window.ensurePolished();
  window.layout()->activate();
  QImage scratch(window.size(), QImage::Format_ARGB32_Premultiplied);
  window.render(&scratch);
  scheduler_.postAfter(kPrewarmSeconds, weakOwner_.guard([this] {
    if (isPrewarming_) {
      isPrewarming_ = false;
    }
  }));
}

bool SettingsWindowController::isVisible() const {
  return window_ && window_->isVisible() && !isClosing_ && !isPrewarming_;
}

void SettingsWindowController::show(SettingsTab tab) {
  // Clearing both flags first makes isVisible true as soon as the window is shown.
  isPrewarming_ = false;
  isClosing_ = false;
  viewModel_.settingsTab.setIfChanged(tab);
  viewModel_.isSettingsWindowVisible.setIfChanged(true);
  BorderlessSettingsWindow& window = createWindow();
  window.setWindowOpacity(1.0);
  window.setAttribute(Qt::WA_TransparentForMouseEvents, false);
  window.show();
  window.raise();
  window.activateWindow();
  scheduler_.post(weakOwner_.guard([this] { viewModel_.startPermissionPolling(); }));
  scheduler_.postAfter(kRefreshDelaySeconds,
                       weakOwner_.guard([this] { viewModel_.refreshIfStaleOnPanelOpen(); }));
}

void SettingsWindowController::close() {
  // Ignores a call with no window, a hidden window, or a close already running.
  if (!window_ || !window_->isVisible() || isClosing_) {
    return;
  }
  windowShouldClose();
}

bool SettingsWindowController::windowShouldClose() {
  isPrewarming_ = false;
  isClosing_ = true;
  // Rename, pending drop and permission polling are ended before the window hides; the visibility
  // flag is cleared last.
  viewModel_.cancelRename();
  viewModel_.finalizeKanbanDrop();
  viewModel_.stopPermissionPolling();
  if (window_) {
    window_->hide();
    window_->setWindowOpacity(1.0);
  }
  isClosing_ = false;
  viewModel_.isSettingsWindowVisible.setIfChanged(false);
  return false;
}

}  // namespace pellora
