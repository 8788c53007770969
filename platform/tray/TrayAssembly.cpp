#include "platform/tray/TrayAssembly.h"

namespace pellora {

TrayAssembly::TrayAssembly(Workspace& workspace, AccessibilityService& accessibility,
                           TrayMenuPresenter* presenter, QDBusConnection connection,
                           std::shared_ptr<DesktopEntryIndex> entries)
    : source_(std::make_unique<TrayItemSource>(std::move(connection))),
      identities_(std::move(entries), ProcessTable()),
      workspace_(std::make_unique<TrayWorkspace>(workspace, *source_, identities_)),
      presser_(std::make_unique<TrayPresser>(*source_, presenter)),
      accessibility_(
          std::make_unique<TrayAccessibilityService>(accessibility, *source_, *presser_)) {
  source_->setItemsChanged([this] {
    identities_.keepOnly(*source_->snapshot());
    if (itemsChanged_) {
      itemsChanged_();
    }
  });
}

void TrayAssembly::start() {
  source_->start();
}

std::shared_ptr<DesktopEntryIndex> TrayAssembly::defaultEntries() {
  return std::make_shared<DesktopEntryIndex>(DesktopEntryIndex::defaultDataFolders(),
                                             DesktopEntryIndex::defaultLanguages());
}

}  // namespace pellora
