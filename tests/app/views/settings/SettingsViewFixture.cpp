/*
 * Sets up four running accessories and an initial layout. readyModel writes that layout, builds
 * and refreshes the view model and creates the settings window controller. Only after that does it
 * start an inotify watch on the layout file's folder. takeLayoutWrites drains that watch and
 * counts the files renamed onto layout.json, so writes made during setup are never counted. The
 * destructor drops the controller before closing the watch and lifting the forced scheme.
 */
#include "SettingsViewFixture.h"

#include <QApplication>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "app/views/kit/Appearance.h"
#include "app/views/settings/SettingsWindowView.h"

namespace pellora::testing {

SettingsViewFixture::SettingsViewFixture() {
  // kA is a card, kB a round button, kC hidden and kD pinned, sorted in that order.
  initialLayout.placements = {{kA, ItemPlacement::largeCard},
                              {kB, ItemPlacement::circleButton},
                              {kC, ItemPlacement::hidden},
                              {kD, ItemPlacement::pinnedTopBar}};
  initialLayout.sortOrders = {{kA, 0}, {kB, 1}, {kC, 2}, {kD, 3}};
  runAccessory(30, kA, "Alpha");
  runAccessory(31, kB, "Bravo");
  runAccessory(32, kC, "Charlie");
  runAccessory(33, kD, "Delta");
  accessibility.setTrusted(false);
  Appearance::forceColorScheme(ColorScheme::light);
}

SettingsViewFixture::~SettingsViewFixture() {
  // Destroyed first, while the forced light scheme and the watch descriptor still exist.
  controller_.reset();
  if (inotify_ >= 0) {
    close(inotify_);
  }
  Appearance::forceColorScheme(std::nullopt);
}

ControlCenterViewModel& SettingsViewFixture::readyModel() {
  // Written before makeModel, so the model's first refresh loads this layout.
  writeLayout(initialLayout);
  auto& vm = makeModel();
  vm.refreshAll(false);
  settle();
  controller_ = std::make_unique<SettingsWindowController>(vm, scheduler);
  controller_->createWindow();
  // Non-blocking, so takeLayoutWrites can read until nothing is left instead of waiting for more
  // events.
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  inotify_add_watch(inotify_, layoutFile.parent_path().c_str(), IN_MOVED_TO);
  clearAnnouncements();
  return vm;
}

int SettingsViewFixture::takeLayoutWrites() {
  settle();
  int writes = 0;
  alignas(inotify_event) std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t length = read(inotify_, buffer.data(), buffer.size());
    // Once the queue is drained, read fails and the count is returned. If readyModel was never
    // called, the descriptor is -1 and the result is 0.
    if (length <= 0) {
      return writes;
    }
    for (ssize_t offset = 0; offset < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
      // Every write renames a finished temporary file over the layout file.
      if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 &&
          std::strcmp(event->name, "layout.json") == 0) {
        ++writes;
      }
      // Each record is a fixed header followed by len bytes of name, padding included, so this
      // steps to the next record.
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

void SettingsViewFixture::pressKey(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers,
                                   const QString& text) {
  // Sent straight to target rather than to the focus widget, and handled before the call returns.
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&target, &press);
}

std::vector<std::string> SettingsViewFixture::panelOrder(const ControlCenterViewModel& vm) {
  return ids(vm.kanbanPanelItems());
}

}  // namespace pellora::testing
