/*
 * Tests StatusNotifierItemExporter, which puts the program's own tray item on the bus, registers
 * it with the watcher, and turns host presses into onActivate calls. The exporter runs on one
 * named connection while a second "reader" connection plays the host. Replies are decoded with
 * TrayPropertyDecoding, so the item must read like any other program's item. A later test shows
 * the exporter registering again with a watcher that appears after the first one is gone.
 */
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QImage>

#include "TrayBusFixture.h"
#include "platform/tray/StatusNotifierItemExporter.h"
#include "platform/tray/StatusNotifierWatcher.h"
#include "platform/tray/TrayPropertyDecoding.h"

namespace pellora::testing {
namespace {

// The program's own item, read and pressed as another host does: through the bus, from a
// connection of its own. Every call is asynchronous, since the item is served by this thread.
class StatusNotifierItemExporterTest : public TrayBusFixture {
 protected:
  void SetUp() override {
    TrayBusFixture::SetUp();
    for (const QString& name : {QStringLiteral("exporter"), QStringLiteral("reader")}) {
      extraConnections_.push_back(connectionName_ + name);
    }
    // onActivate records false for a plain click and true for a menu request.
    exporter_ = std::make_unique<StatusNotifierItemExporter>(connect(connectionName_ + "exporter"),
                                                             QStringLiteral("com.example.Own"),
                                                             QStringLiteral("Own Title"));
    exporter_->onActivate = [this](bool menuRequest) { presses_.push_back(menuRequest); };
  }

  void TearDown() override {
    exporter_.reset();
    TrayBusFixture::TearDown();
  }

  // The watcher lists an item as the exporter connection's unique name followed by the exporter's
  // object path.
  QString exporterEntry() const {
    return connect(connectionName_ + "exporter").baseService() +
           QString::fromLatin1(StatusNotifierItemExporter::objectPath);
  }

  std::optional<QDBusMessage> call(const QString& service, const QString& path,
                                   const QString& interface, const QString& method,
                                   const QVariantList& arguments) const {
    auto message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusPendingCall pending = connect(connectionName_ + "reader").asyncCall(message);
    // A timeout and an error reply both give nullopt, so callers cannot tell them apart.
    if (!waitFor(appearanceDeadline, [&] { return pending.isFinished(); }) || pending.isError()) {
      return std::nullopt;
    }
    return pending.reply();
  }

  std::optional<QDBusMessage> callItem(const QString& interface, const QString& method,
                                       const QVariantList& arguments) const {
    return call(connect(connectionName_ + "exporter").baseService(),
                QString::fromLatin1(StatusNotifierItemExporter::objectPath), interface, method,
                arguments);
  }

  QStringList watcherList() const {
    const auto listed =
        call(QString::fromLatin1(StatusNotifierWatcher::serviceName),
             QString::fromLatin1(StatusNotifierWatcher::objectPath),
             QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {QString::fromLatin1(StatusNotifierWatcher::serviceName),
              QStringLiteral("RegisteredStatusNotifierItems")});
    // The Get reply's first argument is a variant that holds the list; a failed call gives an
    // empty list.
    return listed ? qdbus_cast<QStringList>(
                        listed->arguments().value(0).value<QDBusVariant>().variant())
                  : QStringList();
  }

  std::unique_ptr<StatusNotifierItemExporter> exporter_;
  std::vector<bool> presses_;
};

TEST_F(StatusNotifierItemExporterTest, HostsFindItInTheWatcherAndReadItsPropertiesAndPicture) {
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return exporter_->isRegistered(); }));
  QImage picture(22, 22, QImage::Format_ARGB32);
  picture.fill(qRgba(255, 0, 0, 255));
  exporter_->setIcon(picture);
  exporter_->setToolTip(QStringLiteral("Own tool tip"));

  EXPECT_EQ(watcherList(), QStringList{exporterEntry()});
  const auto all =
      callItem(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
               {QStringLiteral("org.kde.StatusNotifierItem")});
  ASSERT_TRUE(all.has_value());
  // GetAll's first argument is the property map, decoded as hosts decode any item.
  const TrayItemProperties read =
      TrayPropertyDecoding::decode(qdbus_cast<QVariantMap>(all->arguments().value(0)));
  EXPECT_EQ(read.id, QStringLiteral("com.example.Own"));
  EXPECT_EQ(read.title, QStringLiteral("Own Title"));
  EXPECT_EQ(read.status, QStringLiteral("Active"));
  EXPECT_EQ(read.toolTipTitle, QStringLiteral("Own tool tip"));
  EXPECT_FALSE(read.itemIsMenu);
  EXPECT_TRUE(read.menuPath.isEmpty()) << "no menu: hosts ask for one with ContextMenu";
  ASSERT_EQ(read.iconPixmaps.size(), 1u);
  EXPECT_EQ(read.iconPixmaps.front().size(), QSize(22, 22));
  // The centre pixel of the 22-pixel square must decode to the red that was set, which checks the
  // byte order the exporter writes.
  EXPECT_EQ(read.iconPixmaps.front().pixel(11, 11), qRgba(255, 0, 0, 255)) << "network order";
}

TEST_F(StatusNotifierItemExporterTest, PressesReachItAsAClickOrAMenuRequest) {
  const QString item = QStringLiteral("org.kde.StatusNotifierItem");
  ASSERT_TRUE(callItem(item, QStringLiteral("Activate"), {0, 0}).has_value());
  ASSERT_TRUE(callItem(item, QStringLiteral("SecondaryActivate"), {0, 0}).has_value());
  ASSERT_TRUE(callItem(item, QStringLiteral("ContextMenu"), {0, 0}).has_value());
  // Activate and SecondaryActivate both come through as a click, and only ContextMenu asks for a
  // menu.
  EXPECT_EQ(presses_, (std::vector<bool>{false, false, true}));
}

TEST_F(StatusNotifierItemExporterTest, ItRegistersAgainWithAWatcherThatTakesOverLater) {
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return exporter_->isRegistered(); }));
  // Dropping the fixture's source ends its watcher, and the exporter then counts itself as not
  // registered.
  source_.reset();
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return !exporter_->isRegistered(); }));

  const QString name = connectionName_ + QStringLiteral("-later");
  extraConnections_.push_back(name);
  TrayItemSource later(trayBus(name));
  later.start();
  // The later source takes the free watcher name, and the exporter registers with it again without
  // being prompted.
  ASSERT_TRUE(later.ownsWatcher());
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return exporter_->isRegistered(); }));
  EXPECT_EQ(watcherList(), QStringList{exporterEntry()});
}

}  // namespace
}  // namespace pellora::testing
