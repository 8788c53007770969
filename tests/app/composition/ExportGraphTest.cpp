#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <string>

#include <QWidget>

#include "app/composition/ExportGraph.h"
#include "app/export/AppearanceOverride.h"
#include "app/export/KanbanWindowOverlayRender.h"
#include "app/export/ScreenshotExporter.h"
#include "bridge/VisibilityBridge.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

// A TCP port on the loopback interface that accepts connections into its queue and never
// answers: whoever connects is seen.
class SilentListener {
 public:
  SilentListener() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::listen(socket_, 8) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~SilentListener() { ::close(socket_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int port() const { return port_; }
  bool wasConnected() const {
    const int connection = ::accept(socket_, nullptr, nullptr);
    if (connection < 0) {
      return false;
    }
    ::close(connection);
    return true;
  }

 private:
  int socket_;
  int port_ = 0;
};

using Disposition = std::array<void (*)(int), 2>;

Disposition terminationDisposition() {
  struct sigaction term {};
  struct sigaction interrupt {};
  sigaction(SIGTERM, nullptr, &term);
  sigaction(SIGINT, nullptr, &interrupt);
  return {term.sa_handler, interrupt.sa_handler};
}

// The graph the screenshot export draws with, as the program's export makes it.
class ExportGraphTest : public ::testing::Test {
 protected:
  testing::TemporaryDirectory scratch_;
  ExportGraph graph_;
};

TEST_F(ExportGraphTest, ItsViewModelsLeaveSigtermAndSigintToTheSystem) {
  const Disposition before = terminationDisposition();
  // The visibility engine of a view model watches the termination signals from its start.
  const auto first = graph_.makeViewModel(scratch_ / "layout.json");
  const auto second = graph_.makeViewModel(scratch_ / "layout.json");
  first->visibilityEngine().apply(true, {"com.example.Pinned"}, 1);
  EXPECT_EQ(terminationDisposition(), before);
}

TEST_F(ExportGraphTest, AnUpdateCheckOfItsViewModelFailsAtOnceWithoutReachingTheServer) {
  SilentListener server;
  ASSERT_NE(server.port(), 0);
  const auto model = graph_.makeViewModel(scratch_ / "layout.json");
  model->setUpdateFeedURL("https://127.0.0.1:" + std::to_string(server.port()) + "/api/update");
  model->checkForUpdates();
  // A real client would wait for the silent server far longer than this.
  for (int round = 0; round < 100 && model->updateState().kind != UpdateState::Kind::failed;
       ++round) {
    graph_.scheduler().runFor(0.05);
  }
  EXPECT_EQ(model->updateState().kind, UpdateState::Kind::failed);
  EXPECT_FALSE(server.wasConnected());
}

// Neither the visibility library nor the desktop's bus shows here whether it was used, so these
// are read from the graph itself.
TEST_F(ExportGraphTest, LoadsNoVisibilityLibraryAndJoinsNoSessionBus) {
  EXPECT_EQ(graph_.ports().profile(), PlatformPorts::Profile::inert);
  EXPECT_EQ(dynamic_cast<VisibilityBridge*>(&graph_.ports().visibility()), nullptr);
  EXPECT_EQ(graph_.ports().tray(), nullptr);
  EXPECT_EQ(graph_.ports().trayHosts(), nullptr);
}

// The board image as the export draws it: the settings view is never shown on screen, yet every
// card of every zone is laid out, each inside its zone.
TEST_F(ExportGraphTest, TheBoardImageLaysOutEveryCardInsideItsZone) {
  const auto content = ExportGraph::content();
  const auto fixture = ScreenshotExporter::buildCuratedPublicFixture();
  const auto model = content.makeViewModel(scratch_ / "layout.json");
  model->loadPreviewFixture(fixture.items, fixture.icons, AppLanguage::zhHans);
  model->settingsTab.set(SettingsTab::apps);
  AppearanceOverride scheme(ColorScheme::dark);
  QWidget* settings = content.makeSettingsView(*model);
  KanbanWindowOverlayRender overlay(settings);
  ScreenshotExporter::renderRetinaPNG(overlay, KanbanWindowOverlayRender::kTotalWidth,
                                      KanbanWindowOverlayRender::kTotalHeight, ColorScheme::dark);
  // A card is the widget that holds the quick buttons; its zone is named after it.
  std::size_t cards = 0;
  for (QWidget* star : settings->findChildren<QWidget*>(QStringLiteral("star"))) {
    QWidget* card = star->parentWidget();
    QWidget* zone = card->parentWidget();
    while (zone && !zone->objectName().startsWith(QStringLiteral("zone:"))) {
      zone = zone->parentWidget();
    }
    ASSERT_NE(zone, nullptr);
    ++cards;
    const QRect inZone(card->mapTo(zone, QPoint(0, 0)), card->size());
    EXPECT_TRUE(card->isVisibleTo(settings)) << zone->objectName().toStdString();
    EXPECT_FALSE(card->size().isEmpty()) << zone->objectName().toStdString();
    EXPECT_TRUE(zone->rect().contains(inZone))
        << zone->objectName().toStdString() << " card at " << inZone.x() << "," << inZone.y() << " "
        << inZone.width() << "x" << inZone.height() << " in a zone of " << zone->width() << "x"
        << zone->height();
  }
  EXPECT_EQ(cards, fixture.items.size());
}

}  // namespace
}  // namespace pellora
