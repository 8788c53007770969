/*
 * Answers location and icon queries for the owners of tray items and passes every other query to
 * the wrapped source. Each query takes a fresh tray snapshot, identifies all its items and picks
 * the first whose identity matches (findOwner). A matched owner is drawn by draw: the attention
 * icon while the status is NeedsAttention, else the item's own icon, else its desktop entry's
 * icon. A half-size overlay goes over the lower right corner, and the result is rasterized at the
 * wanted size. Named icons are looked up through the theme, with the item's own icon folder
 * searched first; given pictures are chosen by nearestPixmap.
 */
#include "platform/tray/TrayApplicationIconSource.h"

#include <cstdlib>

#include <QFile>
#include <QPainter>

#include "platform/qt/QtApplicationIconSource.h"
#include "platform/tray/BoundedIconReader.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

// The item's picture whose side is nearest the wanted one; of two as near, the larger.
const QImage* nearestPixmap(const std::vector<QImage>& pixmaps, int pixels) {
  const QImage* best = nullptr;
  int bestDistance = 0;
  for (const QImage& pixmap : pixmaps) {
    // A picture that is not square is measured by its shorter side, so a 32×16 picture counts as
    // 16.
    const int side = std::min(pixmap.width(), pixmap.height());
    const int distance = std::abs(side - pixels);
    // The first picture always wins, and later ones replace it only when nearer or equally near
    // and larger. For example, with 24 wanted, sides 22 and 26 are both 2 away and 26 is kept.
    if (!best || distance < bestDistance ||
        (distance == bestDistance && side > std::min(best->width(), best->height()))) {
      best = &pixmap;
      bestDistance = distance;
    }
  }
  return best;
}

// An empty theme path gives no folder, so the theme searches only its own folders; encodeName
// turns the path into the local file name encoding.
std::optional<fs::path> folderOf(const QString& path) {
  if (path.isEmpty()) {
    return std::nullopt;
  }
  return fs::path(QFile::encodeName(path).toStdString());
}

}  // namespace

TrayApplicationIconSource::TrayApplicationIconSource(std::shared_ptr<ApplicationIconSource> inner,
                                                     const TrayItemSource& source,
                                                     TrayIdentities& identities,
                                                     std::shared_ptr<const IconTheme> theme)
    : inner_(std::move(inner)),
      source_(source),
      identities_(identities),
      theme_(std::move(theme)) {}

template <typename Matches>
std::optional<TrayApplicationIconSource::Owner> TrayApplicationIconSource::findOwner(
    Matches matches) const {
  // The whole list is identified, not just the candidate, because the suffixes that tell one
  // application's items apart depend on every listed item.
  const auto items = source_.snapshot();
  auto identities = identities_.identify(*items);
  for (std::size_t index = 0; index < items->size(); ++index) {
    if (matches(identities[index])) {
      return Owner{std::move(identities[index]), (*items)[index]};
    }
  }
  return std::nullopt;
}

std::optional<fs::path> TrayApplicationIconSource::applicationURL(
    const std::string& bundleIdentifier) {
  const auto owner = findOwner(
      [&](const TrayIdentity& identity) { return identity.bundleIdentifier == bundleIdentifier; });
  if (!owner) {
    return inner_->applicationURL(bundleIdentifier);
  }
  // An owner without a desktop entry has no file; the inner source is not asked, because the
  // identifier belongs to a tray owner.
  if (owner->identity.entry) {
    return owner->identity.entry->file;
  }
  return std::nullopt;
}

std::optional<IconBitmap> TrayApplicationIconSource::iconForFile(const fs::path& location,
                                                                 int pixels) {
  const auto owner = findOwner([&](const TrayIdentity& identity) {
    // Only items with a desktop entry can match a file location.
    return identity.entry && identity.entry->file == location;
  });
  return owner ? draw(*owner, pixels) : inner_->iconForFile(location, pixels);
}

std::optional<IconBitmap> TrayApplicationIconSource::runningApplicationIcon(
    const std::string& bundleIdentifier, int pixels) {
  const auto owner = findOwner(
      [&](const TrayIdentity& identity) { return identity.bundleIdentifier == bundleIdentifier; });
  return owner ? draw(*owner, pixels) : inner_->runningApplicationIcon(bundleIdentifier, pixels);
}

std::optional<IconBitmap> TrayApplicationIconSource::iconForApplication(
    const std::string& bundleIdentifier, const fs::path& location, int pixels) {
  const auto owner = findOwner(
      [&](const TrayIdentity& identity) { return identity.bundleIdentifier == bundleIdentifier; });
  return owner ? draw(*owner, pixels)
               : inner_->iconForApplication(bundleIdentifier, location, pixels);
}

std::optional<IconBitmap> TrayApplicationIconSource::draw(const Owner& owner, int pixels) const {
  // A non-positive size yields nothing before any snapshot work is done.
  if (pixels <= 0) {
    return std::nullopt;
  }
  const TrayItemProperties& properties = owner.item.properties;
  QImage picture;
  if (properties.status == QLatin1String("NeedsAttention")) {
    picture =
        drawOwn(properties.attentionIconName, properties.attentionIconPixmaps, properties, pixels);
  }
  if (picture.isNull()) {
    picture = drawOwn(properties.iconName, properties.iconPixmaps, properties, pixels);
  }
  // The entry's icon is used only when the item gives neither a usable name nor any picture.
  if (picture.isNull() && owner.identity.entry) {
    picture = drawNamed(owner.identity.entry->icon, pixels, std::nullopt);
  }
  if (picture.isNull()) {
    return std::nullopt;
  }
  // The overlay is asked for at half size, so 32 gives 16. At 1 the half is 0: the named overlay
  // is skipped, but the smallest given overlay picture can still be chosen.
  const QImage overlay =
      drawOwn(properties.overlayIconName, properties.overlayIconPixmaps, properties, pixels / 2);
  return QtApplicationIconSource::rasterizeToCGImage(
      overlay.isNull() ? picture : withOverlay(picture, overlay, pixels), pixels);
}

QImage TrayApplicationIconSource::withOverlay(const QImage& picture, const QImage& overlay,
                                              int pixels) {
  // Scaled to a square regardless of aspect ratio, and premultiplied so the painter can blend the
  // overlay's alpha.
  QImage composed = picture.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&composed);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int side = pixels / 2;
  // For pixels 33 the side is 16 and the rectangle starts at (17, 17), so the overlay stays flush
  // with the bottom right edge.
  painter.drawImage(QRect(pixels - side, pixels - side, side, side), overlay);
  return composed;
}

QImage TrayApplicationIconSource::drawOwn(const QString& iconName,
                                          const std::vector<QImage>& pixmaps,
                                          const TrayItemProperties& properties, int pixels) const {
  if (QImage picture =
          drawNamed(iconName.toStdString(), pixels, folderOf(properties.iconThemePath));
      !picture.isNull()) {
    return picture;
  }
  const QImage* pixmap = nearestPixmap(pixmaps, pixels);
  // The picture keeps its own size; rasterizeToCGImage brings it to `pixels` afterwards.
  return pixmap ? *pixmap : QImage();
}

QImage TrayApplicationIconSource::drawNamed(const std::string& name, int pixels,
                                            const std::optional<fs::path>& folder) const {
  if (name.empty() || pixels <= 0) {
    return {};
  }
  // The theme search is given the wanted size, and the reader is bounded by the same size.
  const auto file = theme_->find(name, pixels, folder);
  return file ? BoundedIconReader::fromFile(*file, pixels) : QImage();
}

}  // namespace pellora
