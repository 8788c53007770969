/*
 * Turns the addresses that tray registrations and watcher lists spell out into a checked service
 * and object path. A registration argument starting with "/" pairs with the caller's own
 * connection, and every other shape goes through the watcher-entry parser. That parser splits at
 * the first slash, drops an "@" before it and falls back to the default path. Each result passes
 * the bus-name and object-path checks in checked, or gives nothing.
 */
#include "platform/tray/TrayItemAddress.h"

namespace pellora {
namespace {

constexpr int kMaximumNameLength = 255;

// Bus name elements allow digits and hyphens, while path elements allow digits but no hyphen.
bool isNameCharacter(QChar c, bool allowDigit, bool allowHyphen) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' ||
         (allowDigit && u >= '0' && u <= '9') || (allowHyphen && u == '-');
}

bool isPathCharacter(QChar c) {
  return isNameCharacter(c, true, false);
}

std::optional<TrayItemAddress> checked(TrayItemAddress address) {
  if (!TrayItemAddress::isValidBusName(address.service) ||
      !TrayItemAddress::isValidObjectPath(address.path)) {
    return std::nullopt;
  }
  return address;
}

}  // namespace

bool TrayItemAddress::isValidBusName(const QString& name) {
  if (name.isEmpty() || name.size() > kMaximumNameLength) {
    return false;
  }
  // A unique name such as ":1.42" drops its colon and then splits into "1" and "42", whose leading
  // digits pass. A well-known name such as "org.2x" fails on "2x".
  const bool unique = name.startsWith(QLatin1Char(':'));
  const QStringList elements = (unique ? name.mid(1) : name).split(QLatin1Char('.'));
  if (elements.size() < 2) {
    return false;
  }
  for (const QString& element : elements) {
    if (element.isEmpty() || (!unique && element.front().isDigit())) {
      return false;
    }
    for (const QChar c : element) {
      if (!isNameCharacter(c, true, true)) {
        return false;
      }
    }
  }
  return true;
}

bool TrayItemAddress::isValidObjectPath(const QString& path) {
  // The root path is the only one allowed to end in a slash.
  if (path == QLatin1String("/")) {
    return true;
  }
  if (!path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/'))) {
    return false;
  }
  const QStringList elements = path.mid(1).split(QLatin1Char('/'));
  for (const QString& element : elements) {
    // An empty element catches doubled slashes, as in "/a//b".
    if (element.isEmpty()) {
      return false;
    }
    for (const QChar c : element) {
      if (!isPathCharacter(c)) {
        return false;
      }
    }
  }
  return true;
}

std::optional<TrayItemAddress> TrayItemAddress::fromRegistration(const QString& argument,
                                                                 const QString& sender) {
  const QString trimmed = argument.trimmed();
  if (trimmed.startsWith(QLatin1Char('/'))) {
    // The path is the caller's own: the argument never chooses the connection.
    return checked({sender, trimmed});
  }
  return fromWatcherEntry(trimmed);
}

std::optional<TrayItemAddress> TrayItemAddress::fromWatcherEntry(const QString& entry) {
  const qsizetype slash = entry.indexOf(QLatin1Char('/'));
  if (slash < 0) {
    return checked({entry, QString::fromLatin1(defaultPath)});
  }
  QString service = entry.left(slash);
  // For example, "org.a.B@/Item" gives service "org.a.B" and path "/Item".
  if (service.endsWith(QLatin1Char('@'))) {
    service.chop(1);
  }
  return checked({service, entry.mid(slash)});
}

}  // namespace pellora
