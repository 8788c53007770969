/*
 * Builds the view model's parts without the view model itself. The layout store and the visibility
 * engine are moved out of services(), the settings and the merged item list are made over them,
 * and every part announces through the fixture's own notifier.
 */
#include "ViewModelPartsFixture.h"

namespace pellora::testing {

void ViewModelPartsFixture::makeParts() {
  // Reset in the reverse order of creation, item list first, because each part holds references to
  // the parts made before it.
  itemList_.reset();
  settings_.reset();
  engine_.reset();
  store_.reset();
  auto ports = services();
  store_ = std::move(ports.layoutStore);
  engine_ = std::move(ports.visibilityEngine);
  settings_ = std::make_unique<AppSettings>(changes, *store_, scheduler,
                                            [this] { return preferredLanguages; });
  itemList_ = std::make_unique<MergedItemList>(
      changes, *settings_,
      MergedItemList::Services{.scheduler = scheduler,
                               .workspace = workspace,
                               .accessibility = accessibility,
                               .bundles = bundles,
                               .applicationFolders = folders,
                               .iconSource = icons,
                               .layoutStore = *store_,
                               .visibilityEngine = *engine_,
                               .ownBundleIdentifier = ports.ownBundleIdentifier,
                               .menuBarAgentPlistURL = ports.menuBarAgentPlistURL});
  // Recording replaces any earlier recording, so counts cover only the new parts.
  recordAnnouncements(changes);
}

}  // namespace pellora::testing
