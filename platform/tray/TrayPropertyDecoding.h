#pragma once

#include <optional>
#include <vector>

#include <QImage>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "platform/tray/TrayItemProperties.h"

namespace pellora {

// Turns the values items send into properties. Items send whatever they like: every function
// accepts any value, checks its D-Bus signature before reading it and falls back to the default
// for anything it cannot read. Pure; any thread.
namespace TrayPropertyDecoding {

// Pixmaps larger than this on either side are dropped rather than decoded.
constexpr int maximumPixmapSide = 1024;
// Of the pixmaps an item offers, only the one nearest this side is kept: a tile's icon at twice
// its size, whatever the screen. A larger one is scaled down to `maximumKeptPixmapSide`.
constexpr int drawnPixmapSide = 64;
constexpr int maximumKeptPixmapSide = 128;
// Texts longer than this (in UTF-16 units) are cut: no title or label is shown longer.
constexpr qsizetype maximumTextLength = 1024;
// A menu path some items give to say they have no menu.
constexpr const char* noMenuPath = "/NO_DBUSMENU";

// Every property of `all` (as GetAll returns them) that this host uses.
TrayItemProperties decode(const QVariantMap& all);
// Replaces the one property `name` of `properties` with `value`.
void apply(TrayItemProperties& properties, const QString& name, const QVariant& value);

// The image drawn of an `a(iiay)` value (the one nearest `drawnPixmapSide`), or none.
std::vector<QImage> pixmaps(const QVariant& value);
bool isWellFormed(int width, int height, const QByteArray& bytes);
// One pixmap entry: width × height pixels of big-endian ARGB32; nothing when the sizes are not
// positive, too large, or disagree with the number of bytes.
std::optional<QImage> pixmapImage(int width, int height, const QByteArray& bytes);
// The title of a `(sa(iiay)ss)` tool tip, or a tool tip sent as plain text.
std::optional<QString> toolTipTitle(const QVariant& value);
// The image whose larger side is nearest `pixels`, preferring larger ones on a tie.
std::optional<QImage> nearest(const std::vector<QImage>& images, int pixels);

}  // namespace TrayPropertyDecoding

}  // namespace pellora
