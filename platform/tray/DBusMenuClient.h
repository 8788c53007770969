#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QDBusConnection>
#include <QObject>

#include "platform/tray/DBusMenuItem.h"

namespace pellora {

// Reads and drives the menu an item exports (the menu protocol at the item's connection and
// menu path). Before a menu or submenu shows, the exporter is told (AboutToShow) and the layout
// is read again, whatever it answers: exporters that fill their menus lazily, or renumber
// items, are common. An answer to an older read never replaces a newer one; the exporter's
// revision counter is not trusted for that, as it starts again when the exporter does.
//
// Threading: the main thread. Every call is asynchronous with the item time limit.
class DBusMenuClient final : public QObject {
  Q_OBJECT

 public:
  using LayoutHandler = std::function<void(std::optional<DBusMenuItem>)>;

  DBusMenuClient(QDBusConnection connection, QString service, QString path,
                 QObject* parent = nullptr);

  // Tells the exporter the submenu `id` (0: the whole menu) is about to show, then reads its
  // layout; `handler` gets it, or nothing when the exporter failed or answered too late.
  void prepare(int id, LayoutHandler handler);
  // Reads the layout of submenu `id` without telling the exporter it shows.
  void read(int id, LayoutHandler handler) { readLayout(id, std::move(handler)); }
  // The user chose item `id`.
  void clicked(int id);
  // Called after the exporter said its layout or the properties of some entries changed.
  void setLayoutChanged(std::function<void()> callback) { layoutChanged_ = std::move(callback); }

 private Q_SLOTS:
  void layoutUpdated();

 private:
  void readLayout(int id, LayoutHandler handler);

  QDBusConnection connection_;
  QString service_;
  QString path_;
  // Reads are numbered in the order they were made.
  std::uint64_t readsMade_ = 0;
  std::uint64_t newestAnswered_ = 0;
  std::function<void()> layoutChanged_;
};

}  // namespace pellora
