#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>

namespace pellora {

// A picture as StatusNotifierItems send theirs (`(iiay)`): width, height and the pixels as ARGB32
// in network byte order. For this program's own item; items of others are read with
// TrayPropertyDecoding, which trusts nothing they send.
struct StatusNotifierPixmap {
  int width = 0;
  int height = 0;
  QByteArray bytes;

  static StatusNotifierPixmap fromImage(const QImage& image);
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;

// A tool tip (`(sa(iiay)ss)`): icon name, pictures, title and description.
struct StatusNotifierToolTip {
  QString iconName;
  StatusNotifierPixmaps pixmaps;
  QString title;
  QString description;
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip);

// Makes the types known to the bus; call before the first use, any number of times.
void registerStatusNotifierTypes();

}  // namespace pellora

Q_DECLARE_METATYPE(pellora::StatusNotifierPixmap)
Q_DECLARE_METATYPE(pellora::StatusNotifierToolTip)
