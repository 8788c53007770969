#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "fuzz/support/FuzzBytes.h"

namespace pellora::fuzz {

// Builds the D-Bus values a tray item or its menu could send from the choices in a fuzz input:
// well-formed ones, ones of the wrong type, pixmaps whose sizes disagree with their bytes or
// are huge, texts as bytes that are no UTF-8, menus nested past the decoders' limit. Complex
// values are QDBusArgument in a QVariant, ready to be sent.
class DBusValueBuilder {
 public:
  // `input` must outlive the builder.
  explicit DBusValueBuilder(FuzzBytes& input);

  // Any value an item might put in a variant.
  QVariant value(int depth = 0);
  // Properties under the given names or others, each a value.
  QVariantMap properties(const QStringList& names, int depth = 0);
  // An `a(iiay)` pixmap list.
  QVariant pixmaps();
  // A `(sa(iiay)ss)` tool tip.
  QVariant toolTip();
  // A `(ia{sv}av)` menu node whose children are nodes or, now and then, something else.
  QVariant menuNode(int depth = 0);
  // Text an item might send: a word the decoders look for, or arbitrary UTF-8.
  QString text();

  static const QStringList& trayPropertyNames();
  static const QStringList& menuPropertyNames();

 private:
  QByteArray bytes(std::size_t maximum);
  int dimension();
  QVariant objectPath();
  QVariant shortcut();
  QVariant wrongStructure();

  FuzzBytes& input_;
};

}  // namespace pellora::fuzz
