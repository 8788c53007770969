#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/ports/ApplicationIconSource.h"
#include "platform/tray/IconTheme.h"
#include "platform/tray/TrayIdentities.h"
#include "platform/tray/TrayItemSource.h"

namespace pellora {

// Application icons with the owners of the desktop's tray items added. An owner's icon is its
// desktop entry's `Icon` through the icon theme, else the item's icon name (looked up in the
// item's own icon folder first), else the item's picture nearest the wanted size. Owners with a
// desktop entry are located at the entry's file, so their icons are drawn off the main queue
// like any application's; the others answer as running applications. Everything else goes to
// the wrapped source.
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
  std::optional<IconBitmap> drawNamed(const std::string& name, int pixels,
                                      const std::optional<std::filesystem::path>& folder) const;

  std::shared_ptr<ApplicationIconSource> inner_;
  const TrayItemSource& source_;
  TrayIdentities& identities_;
  std::shared_ptr<const IconTheme> theme_;
};

}  // namespace pellora
