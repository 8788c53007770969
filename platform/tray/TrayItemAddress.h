#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace pellora {

// Where a tray item lives on the bus: the connection that serves it and its object path.
// Registrations and watcher lists spell addresses in several shapes; every shape becomes this.
struct TrayItemAddress {
  static constexpr const char* defaultPath = "/StatusNotifierItem";

  QString service;
  QString path;

  // From the argument of a registration call. An argument starting with "/" is a path served by
  // the caller itself (`sender`); "name/path" is split at the first slash; a plain name uses the
  // default path. Nothing when the name or the path is malformed.
  static std::optional<TrayItemAddress> fromRegistration(const QString& argument,
                                                         const QString& sender);
  // From an entry of a watcher's item list: "name/path", "name@/path" or a plain name.
  static std::optional<TrayItemAddress> fromWatcherEntry(const QString& entry);

  // The entry this address gets in the item list and in the registration signals.
  QString watcherEntry() const { return service + path; }
  bool isUniqueName() const { return service.startsWith(QLatin1Char(':')); }

  static bool isValidBusName(const QString& name);
  static bool isValidObjectPath(const QString& path);

  bool operator==(const TrayItemAddress&) const = default;
};

}  // namespace pellora
