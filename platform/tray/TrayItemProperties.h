#pragma once

#include <vector>

#include <QImage>
#include <QString>

namespace pellora {

// What an item tells about itself, read from its properties. Text is trimmed; missing or
// unreadable properties keep these defaults.
struct TrayItemProperties {
  QString id;
  QString title;
  QString category;
  QString status;
  QString iconName;
  QString iconThemePath;
  // The icon pixmap drawn of those the item offers (at most one), as an ARGB32 image.
  std::vector<QImage> iconPixmaps;
  // What it shows instead while its status is "NeedsAttention".
  QString attentionIconName;
  std::vector<QImage> attentionIconPixmaps;
  // An emblem drawn over a corner of whichever icon shows, for extra state.
  QString overlayIconName;
  std::vector<QImage> overlayIconPixmaps;
  QString toolTipTitle;
  // The live text some items show next to their icon.
  QString label;
  bool itemIsMenu = false;
  // The path of the item's menu object; empty when it exports none.
  QString menuPath;

  bool operator==(const TrayItemProperties&) const = default;
};

}  // namespace pellora
