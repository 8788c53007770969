#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/items/MenuBarItemMerge.h"
#include "core/ports/AccessibilityService.h"
#include "core/ports/ApplicationFolders.h"
#include "core/ports/BundleInfoReader.h"
#include "core/ports/SystemLog.h"
#include "core/ports/Workspace.h"
#include "platform/accessibility/UnavailableAccessibilityService.h"
#include "platform/tray/DesktopEntryIndex.h"
#include "platform/tray/TrayAssembly.h"
#include "platform/tray/TrayBus.h"
#include "platform/tray/TrayMenuPresenter.h"
#include "platform/workspace/FixedApplicationFolders.h"
#include "platform/workspace/LinuxWorkspace.h"
#include "platform/workspace/PlistBundleInfoReader.h"

namespace pellora {

// Where this platform's menu bar applications are read from: the bundles, the application
// folders, the menu bar agent preferences, and the platform's workspace and accessibility service
// with the desktop's tray items added (their owners count as running applications, their items as
// those applications' menu bar extras). The program and the support tool both take their item
// list from here, so they list the same items.
//
// Threading: construct and destroy on the main thread, after the Qt application object when the
// tray is used; the ports follow their own contracts.
class ItemSources {
 public:
  // What the tray part is on the session bus.
  enum class Tray {
    // The program: serves the watcher when no one does and registers as a host.
    host,
    // A reader beside the program: reads the items the watcher lists, takes no name and registers
    // nothing, so the program hosting them sees no difference.
    reader,
    // No session bus at all: the platform's own workspace and accessibility only.
    none,
  };

  struct Options {
    Tray tray = Tray::host;
    // Shows the items' exported menus; none: menus are not shown.
    TrayMenuPresenter* trayMenus = nullptr;
    // The session bus when absent.
    std::optional<TrayBus> bus;
    // The desktop's entries when absent.
    std::shared_ptr<DesktopEntryIndex> desktopEntries;
  };

  // `log` must outlive the sources.
  ItemSources(SystemLog& log, Options options);
  ~ItemSources();
  ItemSources(const ItemSources&) = delete;
  ItemSources& operator=(const ItemSources&) = delete;

  const BundleInfoReader& bundles() const { return bundles_; }
  const ApplicationFolders& folders() const { return folders_; }
  Workspace& workspace();
  AccessibilityService& accessibility();
  // The tray part; nothing with `Tray::none`. Started by its owner (see `TrayAssembly::start`).
  TrayAssembly* tray() { return tray_.get(); }

  // This program's bundle identifier, never listed.
  std::string ownBundleIdentifier() const;
  // Everything the item list is merged from.
  MenuBarItemMerge::Sources mergeSources();

 private:
  PlistBundleInfoReader bundles_;
  LinuxWorkspace platformWorkspace_;
  FixedApplicationFolders folders_;
  UnavailableAccessibilityService platformAccessibility_;
  std::unique_ptr<TrayAssembly> tray_;
};

}  // namespace pellora
