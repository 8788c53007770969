#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/ports/AccessibilityService.h"
#include "core/ports/ApplicationIconSource.h"
#include "core/ports/Workspace.h"
#include "platform/tray/DesktopEntryIndex.h"
#include "platform/tray/IconTheme.h"
#include "platform/tray/StatusNotifierHostPresence.h"
#include "platform/tray/TrayAccessibilityService.h"
#include "platform/tray/TrayBus.h"
#include "platform/tray/TrayIdentities.h"
#include "platform/tray/TrayItemSource.h"
#include "platform/tray/TrayMenuPresenter.h"
#include "platform/tray/TrayPresser.h"
#include "platform/tray/TrayWorkspace.h"

namespace pellora {

// The desktop's tray items, wired into the program's model: build it early in the launch (tray
// applications decide once, when they create their icon, whether a host exists), then hand
// `workspace()` and `accessibility()` to everything that would take the platform's own. Tray
// owners then are running applications, their items are those applications' menu bar extras
// (with their live text) and pressing an item activates it or opens its menu.
//
// Threading: construct and destroy on the main thread after the Qt application object exists;
// the ports it hands out follow their own contracts.
class TrayAssembly {
 public:
  // `workspace` and `accessibility` are the platform's own and must outlive the assembly;
  // `presenter` (may be null) shows exported menus. A reader only reads the items (see
  // `TrayItemSource::Role`).
  TrayAssembly(Workspace& workspace, AccessibilityService& accessibility,
               TrayMenuPresenter* presenter, TrayBus bus = {},
               std::shared_ptr<DesktopEntryIndex> entries = defaultEntries(),
               TrayItemSource::Role role = TrayItemSource::Role::host);

  static std::shared_ptr<DesktopEntryIndex> defaultEntries();
  // The desktop's icon theme; read on the main thread, where the toolkit knows its name.
  static std::shared_ptr<const IconTheme> defaultIconTheme();

  // A host becomes the session's watcher when there is none and registers as a host. Start it after
  // the program's own status icon exists: the toolkit picks that icon's protocol when it is made,
  // and with this program as the only host the icon would be shown by nobody but itself.
  void start();

  Workspace& workspace() { return *workspace_; }
  AccessibilityService& accessibility() { return *accessibility_; }
  TrayItemSource& source() { return *source_; }
  TrayPresser& presser() { return *presser_; }
  // `inner` with the icons of the tray items' owners added; `theme` finds named icons. The
  // result must not outlive the assembly.
  std::shared_ptr<ApplicationIconSource> iconSource(std::shared_ptr<ApplicationIconSource> inner,
                                                    std::shared_ptr<const IconTheme> theme);
  // Called on the main thread after items came or went: the time to refresh the item list.
  void setItemsChanged(std::function<void()> callback) { itemsChanged_ = std::move(callback); }
  // Called on the main thread instead when only what the items say changed (title, label,
  // status, icon), which leaves the applications as they were; without it, `setItemsChanged`'s
  // callback is called.
  void setItemTextsChanged(std::function<void()> callback) {
    itemTextsChanged_ = std::move(callback);
  }
  // Called on the main thread, besides the callbacks above, with the identifiers of the items
  // whose picture changed (icon, attention icon, status).
  void setItemIconsChanged(std::function<void(const std::vector<std::string>&)> callback) {
    itemIconsChanged_ = std::move(callback);
  }
  // Whether another host shows the items, so that this program cannot hide them.
  TrayHostPresence& hostPresence() { return *hostPresence_; }
  // Where what goes wrong with the tray is reported (a squatter on the watcher's name); `log`
  // must outlive the assembly.
  void setLog(SystemLog& log) { hostPresence_->setLog(&log); }

 private:
  void itemsChanged();
  // The identifiers of the items among `items` whose picture differs from the last change's.
  std::vector<std::string> changedPictures(const std::vector<TrayItem>& items);

  std::unique_ptr<TrayItemSource> source_;
  TrayIdentities identities_;
  std::unique_ptr<TrayWorkspace> workspace_;
  std::unique_ptr<TrayPresser> presser_;
  std::unique_ptr<TrayAccessibilityService> accessibility_;
  std::unique_ptr<StatusNotifierHostPresence> hostPresence_;
  std::function<void()> itemsChanged_;
  std::function<void()> itemTextsChanged_;
  std::function<void(const std::vector<std::string>&)> itemIconsChanged_;
  // The items at the last change, to tell whose picture changed.
  std::shared_ptr<const std::vector<TrayItem>> lastItems_;
  // Each listed item's address, owner and id at the last change: what the applications and
  // their items are made of.
  std::vector<std::tuple<TrayItemAddress, std::int32_t, QString>> shape_;
};

}  // namespace pellora
