#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/base/IconBitmap.h"

namespace pellora {

// Where application icons come from: the system's application registry, the icons of files and
// running applications, and its symbol images. Every image is drawn into a square of `pixels`
// (8 bits per component, premultiplied alpha) with high-quality interpolation.
//
// Threading: `applicationURL` and `iconForFile` may be called from several background threads at
// once; `runningApplicationIcon` and `symbolImage` are called on the main queue. Nothing throws;
// every failure is an absent result.
class ApplicationIconSource {
 public:
  virtual ~ApplicationIconSource() = default;

  // The location the system has registered for the bundle identifier.
  virtual std::optional<std::filesystem::path> applicationURL(
      const std::string& bundleIdentifier) = 0;
  // The icon of the application bundle at `location`.
  virtual std::optional<IconBitmap> iconForFile(const std::filesystem::path& location,
                                                int pixels) = 0;
  // The icon of the application `bundleIdentifier` located at `location`: the icon of the bundle
  // there, unless the platform draws some applications' icons itself (several tray items of one
  // program share a location, and each shows its own live icon). Threading as `iconForFile`.
  virtual std::optional<IconBitmap> iconForApplication(
      [[maybe_unused]] const std::string& bundleIdentifier, const std::filesystem::path& location,
      int pixels) {
    return iconForFile(location, pixels);
  }
  // The icon of the first running instance of the bundle that has not terminated; later
  // instances are never tried.
  virtual std::optional<IconBitmap> runningApplicationIcon(const std::string& bundleIdentifier,
                                                           int pixels) = 0;
  // The named system symbol; nothing for a name the system does not know.
  virtual std::optional<IconBitmap> symbolImage(const std::string& name, int pixels) = 0;
};

}  // namespace pellora
