/*
 * Builds the tray pieces and turns each change of the tray's items into the host's callbacks. The
 * source is created first and the presser before the accessibility service, because later members
 * are built on them. On each change, itemsChanged reports the owners whose picture differs from
 * the previous snapshot. It then compares the list's shape (address, owner and id of each item) to
 * choose between the texts callback and the full items callback.
 */
#include "platform/tray/TrayAssembly.h"

#include <algorithm>

#include <QIcon>

#include "platform/tray/TrayApplicationIconSource.h"

namespace pellora {

TrayAssembly::TrayAssembly(Workspace& workspace, AccessibilityService& accessibility,
                           TrayMenuPresenter* presenter, TrayBus bus,
                           std::shared_ptr<DesktopEntryIndex> entries, TrayItemSource::Role role)
    : source_(std::make_unique<TrayItemSource>(std::move(bus), role)),
      identities_(std::move(entries), ProcessTable()),
      workspace_(std::make_unique<TrayWorkspace>(workspace, *source_, identities_)),
      presser_(std::make_unique<TrayPresser>(*source_, presenter)),
      accessibility_(
          std::make_unique<TrayAccessibilityService>(accessibility, *source_, *presser_)),
      hostPresence_(std::make_unique<StatusNotifierHostPresence>(*source_)) {
  // Registered only once every member exists, since itemsChanged uses the identities and the
  // callbacks.
  source_->setItemsChanged([this] { itemsChanged(); });
}

namespace {

// Status is compared because it decides whether the attention icon is shown.
bool samePicture(const TrayItemProperties& left, const TrayItemProperties& right) {
  return left.status == right.status && left.iconName == right.iconName &&
         left.iconThemePath == right.iconThemePath && left.iconPixmaps == right.iconPixmaps &&
         left.attentionIconName == right.attentionIconName &&
         left.attentionIconPixmaps == right.attentionIconPixmaps &&
         left.overlayIconName == right.overlayIconName &&
         left.overlayIconPixmaps == right.overlayIconPixmaps;
}

}  // namespace

std::vector<std::string> TrayAssembly::changedPictures(const std::vector<TrayItem>& items) {
  std::vector<std::string> changed;
  // The first change has nothing to compare with and reports no pictures.
  if (!lastItems_) {
    return changed;
  }
  const auto identities = identities_.identify(items);
  for (std::size_t index = 0; index < items.size(); ++index) {
    const TrayItem& item = items[index];
    const auto before =
        std::find_if(lastItems_->begin(), lastItems_->end(),
                     [&](const TrayItem& last) { return last.address == item.address; });
    // Items with an empty identifier are skipped because they have no identifier to report.
    if (before != lastItems_->end() && !samePicture(before->properties, item.properties) &&
        !identities[index].bundleIdentifier.empty()) {
      changed.push_back(identities[index].bundleIdentifier);
    }
  }
  return changed;
}

void TrayAssembly::itemsChanged() {
  const auto items = source_->snapshot();
  if (itemIconsChanged_) {
    if (const auto changed = changedPictures(*items); !changed.empty()) {
      itemIconsChanged_(changed);
    }
  }
  // Stored before the shape check, so a change of texts alone still becomes the baseline for the
  // next comparison.
  lastItems_ = items;
  std::vector<std::tuple<TrayItemAddress, std::int32_t, QString>> shape;
  shape.reserve(items->size());
  for (const auto& item : *items) {
    shape.emplace_back(item.address, item.ownerProcessIdentifier, item.properties.id);
  }
  // With no texts callback set, an unchanged shape falls through to the full path, including
  // keepOnly.
  if (shape == shape_ && itemTextsChanged_) {
    itemTextsChanged_();
    return;
  }
  shape_ = std::move(shape);
  // Pruning comes after changedPictures, which still needed the cached identities of items that
  // may now be gone.
  identities_.keepOnly(*items);
  if (itemsChanged_) {
    itemsChanged_();
  }
}

void TrayAssembly::start() {
  source_->start();
}

std::shared_ptr<DesktopEntryIndex> TrayAssembly::defaultEntries() {
  return std::make_shared<DesktopEntryIndex>(DesktopEntryIndex::defaultDataFolders(),
                                             DesktopEntryIndex::defaultLanguages());
}

std::shared_ptr<const IconTheme> TrayAssembly::defaultIconTheme() {
  return std::make_shared<const IconTheme>(QIcon::themeName().toStdString(),
                                           IconTheme::defaultIconFolders(),
                                           IconTheme::defaultPixmapFolders());
}

std::shared_ptr<ApplicationIconSource> TrayAssembly::iconSource(
    std::shared_ptr<ApplicationIconSource> inner, std::shared_ptr<const IconTheme> theme) {
  return std::make_shared<TrayApplicationIconSource>(std::move(inner), *source_, identities_,
                                                     std::move(theme));
}

}  // namespace pellora
