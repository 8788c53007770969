/*
 * Decodes the values tray items send into TrayItemProperties. `decode` walks a GetAll map and
 * hands each entry to `apply`, which picks the field by property name and ignores names it does
 * not know. Texts are cut to `maximumTextLength`, and a non-text value becomes empty. Pixmap
 * arrays go through `readPixmapArray`, which keeps only the entry `drawnBefore` ranks first. Tool
 * tips give only their title, with the icon pixmaps skipped unread.
 */
#include "platform/tray/TrayPropertyDecoding.h"

#include <algorithm>
#include <cstdlib>

#include <QDBusArgument>
#include <QtEndian>

#include "platform/tray/DBusValueDecoding.h"

namespace pellora::TrayPropertyDecoding {
namespace {

// Four bytes per pixel (A, R, G, B). The byte-count check and the pixel offsets both rely on this
// value.
constexpr int kBytesPerPixel = 4;

using DBusValueDecoding::argumentWithSignature;
using DBusValueDecoding::boolean;
using DBusValueDecoding::text;
using DBusValueDecoding::unwrapped;

// One pixmap entry kept as received, so the pixel bytes are turned into an image only for the
// entry finally chosen.
struct RawPixmap {
  int width = 0;
  int height = 0;
  QByteArray bytes;
};

int sideOf(int width, int height) {
  return std::max(width, height);
}

// Whether a pixmap of `side` pixels is drawn in preference to one of `bestSide`.
bool drawnBefore(int side, int bestSide) {
  // With `drawnPixmapSide` 64, side 48 beats 96 (distance 16 against 32). On a tie the larger
  // wins: 96 beats 32, both 32 away.
  const int distance = std::abs(side - drawnPixmapSide);
  const int bestDistance = std::abs(bestSide - drawnPixmapSide);
  return distance < bestDistance || (distance == bestDistance && side > bestSide);
}

// Reads the `a(iiay)` array the argument stands at, leaving it after the array. Of all the
// entries only the one drawn is decoded and kept: the bytes of the others are let go as they
// are read, so an item offering many large sizes costs one image.
std::vector<QImage> readPixmapArray(const QDBusArgument& argument) {
  std::optional<RawPixmap> best;
  argument.beginArray();
  while (!argument.atEnd()) {
    RawPixmap entry;
    argument.beginStructure();
    argument >> entry.width >> entry.height >> entry.bytes;
    argument.endStructure();
    // A malformed entry has still been read, so the argument moves on past it. It simply never
    // becomes `best`.
    if (!isWellFormed(entry.width, entry.height, entry.bytes)) {
      continue;
    }
    if (!best ||
        drawnBefore(sideOf(entry.width, entry.height), sideOf(best->width, best->height))) {
      // Moving replaces the previous best, which lets its bytes go at once.
      best = std::move(entry);
    }
  }
  argument.endArray();
  if (!best) {
    return {};
  }
  auto image = pixmapImage(best->width, best->height, best->bytes);
  if (!image) {
    return {};
  }
  // Reached only when no offered size is nearer 64 than one above 128. Example: entries 200 and
  // 1024 give 200 (distance 136 against 960), which is scaled down to 128×128.
  if (sideOf(image->width(), image->height()) > maximumKeptPixmapSide) {
    *image = image->scaled(maximumKeptPixmapSide, maximumKeptPixmapSide, Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
  }
  return {std::move(*image)};
}

// Steps over the `a(iiay)` array the argument stands at without decoding it.
void skipPixmapArray(const QDBusArgument& argument) {
  // A QDBusArgument advances only by reading, so every entry is still read in order to reach the
  // fields after the array.
  argument.beginArray();
  while (!argument.atEnd()) {
    RawPixmap entry;
    argument.beginStructure();
    argument >> entry.width >> entry.height >> entry.bytes;
    argument.endStructure();
  }
  argument.endArray();
}

void setText(QString& field, const QVariant& value) {
  field = text(value).value_or(QString()).left(maximumTextLength);
}

}  // namespace

bool isWellFormed(int width, int height, const QByteArray& bytes) {
  // The product is taken in qsizetype. A 16×16 entry must carry exactly 1024 bytes; a single
  // missing or extra byte rejects it.
  return width > 0 && height > 0 && width <= maximumPixmapSide && height <= maximumPixmapSide &&
         bytes.size() == qsizetype{width} * height * kBytesPerPixel;
}

std::optional<QImage> pixmapImage(int width, int height, const QByteArray& bytes) {
  if (!isWellFormed(width, height, bytes)) {
    return std::nullopt;
  }
  QImage image(width, height, QImage::Format_ARGB32);
  // A null image means the allocation failed. In that case nothing is returned rather than an
  // empty picture.
  if (image.isNull()) {
    return std::nullopt;
  }
  const auto* source = reinterpret_cast<const uchar*>(bytes.constData());
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // Each pixel's four big-endian bytes become one native ARGB32 word. For pixel (2, 1) of a
      // 16-wide image the offset is (16 + 2) × 4 = 72.
      line[x] = qFromBigEndian<quint32>(source + (qsizetype{y} * width + x) * kBytesPerPixel);
    }
  }
  return image;
}

std::vector<QImage> pixmaps(const QVariant& raw) {
  // A value of any other signature yields no images rather than an error.
  auto argument = argumentWithSignature(unwrapped(raw), "a(iiay)");
  return argument ? readPixmapArray(*argument) : std::vector<QImage>{};
}

std::optional<QString> toolTipTitle(const QVariant& raw) {
  const QVariant value = unwrapped(raw);
  // Some items send the tool tip as a plain string; that string is taken as the title.
  if (auto plain = text(value)) {
    return plain;
  }
  const auto structure = argumentWithSignature(value, "(sa(iiay)ss)");
  if (!structure) {
    return std::nullopt;
  }
  // Reading goes through a const argument: the non-const members of QDBusArgument write.
  const QDBusArgument& argument = *structure;
  QString iconName;
  QString title;
  QString description;
  argument.beginStructure();
  argument >> iconName;
  // The icon name and pixmaps are read only to reach the title; the description is dropped as
  // well.
  skipPixmapArray(argument);
  argument >> title >> description;
  argument.endStructure();
  return title.trimmed().left(maximumTextLength);
}

std::optional<QImage> nearest(const std::vector<QImage>& images, int pixels) {
  const QImage* best = nullptr;
  int bestDistance = 0;
  for (const QImage& image : images) {
    const int side = std::max(image.width(), image.height());
    const int distance = std::abs(side - pixels);
    // This is the same rule as `drawnBefore`. The first image is always taken, so the initial
    // `bestDistance` of 0 is never compared against.
    const bool better =
        !best || distance < bestDistance ||
        (distance == bestDistance && side > std::max(best->width(), best->height()));
    if (better) {
      best = &image;
      bestDistance = distance;
    }
  }
  return best ? std::optional(*best) : std::nullopt;
}

void apply(TrayItemProperties& properties, const QString& name, const QVariant& value) {
  if (name == QLatin1String("Id")) {
    setText(properties.id, value);
  } else if (name == QLatin1String("Title")) {
    setText(properties.title, value);
  } else if (name == QLatin1String("Category")) {
    setText(properties.category, value);
  } else if (name == QLatin1String("Status")) {
    setText(properties.status, value);
  } else if (name == QLatin1String("IconName")) {
    setText(properties.iconName, value);
  } else if (name == QLatin1String("IconThemePath")) {
    setText(properties.iconThemePath, value);
  } else if (name == QLatin1String("IconPixmap")) {
    properties.iconPixmaps = pixmaps(value);
  } else if (name == QLatin1String("AttentionIconName")) {
    setText(properties.attentionIconName, value);
  } else if (name == QLatin1String("AttentionIconPixmap")) {
    properties.attentionIconPixmaps = pixmaps(value);
  } else if (name == QLatin1String("OverlayIconName")) {
    setText(properties.overlayIconName, value);
  } else if (name == QLatin1String("OverlayIconPixmap")) {
    properties.overlayIconPixmaps = pixmaps(value);
  } else if (name == QLatin1String("ToolTip")) {
    properties.toolTipTitle = toolTipTitle(value).value_or(QString());
  } else if (name == QLatin1String("XAyatanaLabel")) {
    setText(properties.label, value);
  } else if (name == QLatin1String("ItemIsMenu")) {
    properties.itemIsMenu = boolean(value).value_or(false);
  } else if (name == QLatin1String("Menu")) {
    const QString path = text(value).value_or(QString());
    // The "no menu" marker becomes an empty path, so an empty `menuPath` is the single sign that
    // an item has no menu.
    properties.menuPath = path == QLatin1String(noMenuPath) ? QString() : path;
  }
}

// Properties missing from `all` keep the defaults of TrayItemProperties.
TrayItemProperties decode(const QVariantMap& all) {
  TrayItemProperties properties;
  for (auto entry = all.constBegin(); entry != all.constEnd(); ++entry) {
    apply(properties, entry.key(), entry.value());
  }
  return properties;
}

}  // namespace pellora::TrayPropertyDecoding
