#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QImage>

#include "core/ports/ApplicationIconSource.h"
#include "platform/tray/IconTheme.h"
#include "platform/tray/TrayIdentities.h"
#include "platform/tray/TrayItemSource.h"

namespace pellora {

// Application icons with the desktop's tray items added, each item an application of its own
// (see TrayIdentities). An item's icon is its live state, so it is the item's own: while it
// needs attention its attention icon, else its icon name (looked up in the item's own icon
// folder first, then the icon theme), else its picture nearest the wanted size; the desktop
// entry's `Icon` only when the item shows none. The item's overlay icon, when it gives one, lies
// over the lower right quarter. Items with a desktop entry are located at the
// entry's file, so their icons are drawn off the main queue like any application's; the others
// answer as running applications. Everything else goes to the wrapped source.
//
// Threading: as the port; the tray snapshot and the identities are read under their own locks.
class TrayApplicationIconSource final : public ApplicationIconSource {
 public:
  // `source` and `identities` must outlive this object.
  TrayApplicationIconSource(std::shared_ptr<ApplicationIconSource> inner,
                            const TrayItemSource& source, TrayIdentities& identities,
                            std::shared_ptr<const IconTheme> theme);

  std::optional<std::filesystem::path> applicationURL(const std::string& bundleIdentifier) override;
  std::optional<IconBitmap> iconForFile(const std::filesystem::path& location, int pixels) override;
  std::optional<IconBitmap> iconForApplication(const std::string& bundleIdentifier,
                                               const std::filesystem::path& location,
                                               int pixels) override;
  std::optional<IconBitmap> runningApplicationIcon(const std::string& bundleIdentifier,
                                                   int pixels) override;
  std::optional<IconBitmap> symbolImage(const std::string& name, int pixels) override {
    return inner_->symbolImage(name, pixels);
  }

 private:
  struct Owner {
    TrayIdentity identity;
    TrayItem item;
  };

  template <typename Matches>
  std::optional<Owner> findOwner(Matches matches) const;
  std::optional<IconBitmap> draw(const Owner& owner, int pixels) const;
  // The item's named icon or its picture nearest `pixels`, at whatever size it comes; null when
  // it shows neither.
  QImage drawOwn(const QString& iconName, const std::vector<QImage>& pixmaps,
                 const TrayItemProperties& properties, int pixels) const;
  QImage drawNamed(const std::string& name, int pixels,
                   const std::optional<std::filesystem::path>& folder) const;
  // `picture` at `pixels` with `overlay` over its lower right quarter.
  static QImage withOverlay(const QImage& picture, const QImage& overlay, int pixels);

  std::shared_ptr<ApplicationIconSource> inner_;
  const TrayItemSource& source_;
  TrayIdentities& identities_;
  std::shared_ptr<const IconTheme> theme_;
};

}  // namespace pellora
