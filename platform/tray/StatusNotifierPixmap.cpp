/*
 * Converts images to the (iiay) pixel layout and marshals pixmaps and tool tips to and from bus
 * structures, field by field in the order their signatures give. registerStatusNotifierTypes makes
 * these types usable as bus property values.
 */
#include "platform/tray/StatusNotifierPixmap.h"

#include <QDBusMetaType>
#include <QtEndian>

namespace pellora {

StatusNotifierPixmap StatusNotifierPixmap::fromImage(const QImage& image) {
  // Converting first gives four bytes per pixel whatever the source format, so the size computed
  // below holds.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  StatusNotifierPixmap pixmap{argb.width(), argb.height(), {}};
  pixmap.bytes.resize(static_cast<qsizetype>(argb.width()) * argb.height() * 4);
  auto* out = reinterpret_cast<quint32*>(pixmap.bytes.data());
  for (int row = 0; row < argb.height(); ++row) {
    const auto* line = reinterpret_cast<const quint32*>(argb.constScanLine(row));
    // An ARGB32 pixel is a 32-bit value with alpha in its highest byte; storing it big-endian
    // writes alpha, red, green, blue in that order, e.g. 0xFF102030 becomes the bytes FF 10 20 30.
    for (int column = 0; column < argb.width(); ++column) {
      *out++ = qToBigEndian(line[column]);
    }
  }
  return pixmap;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap) {
  argument.beginStructure();
  argument << pixmap.width << pixmap.height << pixmap.bytes;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap) {
  argument.beginStructure();
  argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip) {
  argument.beginStructure();
  argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.description;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip) {
  argument.beginStructure();
  argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.description;
  argument.endStructure();
  return argument;
}

void registerStatusNotifierTypes() {
  qDBusRegisterMetaType<StatusNotifierPixmap>();
  qDBusRegisterMetaType<StatusNotifierPixmaps>();
  qDBusRegisterMetaType<StatusNotifierToolTip>();
}

}  // namespace pellora
