#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace pellora {

// One shortcut as the desktop portal's global shortcuts pass it: its id and its properties
// ("description", "preferred_trigger"; "trigger_description" in answers). D-Bus type (sa{sv}).
struct PortalShortcut {
  QString id;
  QVariantMap properties;

  // Makes the type and its list known to the bus marshalling; once per process is enough.
  static void registerWithBus();
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

}  // namespace pellora

Q_DECLARE_METATYPE(pellora::PortalShortcut)
