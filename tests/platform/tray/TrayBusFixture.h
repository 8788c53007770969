#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDBusConnection>

#include "platform/tray/TrayItemSource.h"
#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"
#include "support/TemporaryDirectory.h"
#include "support/XvfbServer.h"

namespace pellora::testing {

// A private session bus with a started tray source on it, and helpers to publish items.
class TrayBusFixture : public ::testing::Test {
 public:
  // Runs the event loop until `condition` holds or `seconds` have passed.
  static bool waitFor(double seconds, const std::function<bool()>& condition);

 protected:
  // Time an item has to show up after registering.
  static constexpr double appearanceDeadline = 1.0;
  // Time a helper program has to start and register.
  static constexpr double startDeadline = 10.0;

  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Starts the raw test item with these options and waits until it has registered; `program`
  // names the copy of it that runs, for tests that tell programs apart by their executable.
  std::unique_ptr<ChildProcess> startRawItem(const std::vector<std::string>& options,
                                             const std::string& program = {});
  std::unique_ptr<ChildProcess> startQtTrayIcon(bool withMenu);
  // A libayatana-appindicator item run by Python (`script`, default the test's own, is run by
  // the system's python3), on an X server of its own.
  std::unique_ptr<ChildProcess> startAyatanaItem(const std::string& id, const std::string& title,
                                                 const std::string& script = {});
  // The listed item served by process `pid`, or nothing.
  std::optional<TrayItem> itemOf(pid_t pid) const;
  std::vector<std::string> events() const;
  bool hasEvent(const std::string& line) const;
  std::size_t readyCount() const;
  QDBusConnection connect(const QString& name) const;
  // A connection named `name` to the private bus, for a tray source.
  TrayBus trayBus(const QString& name) const;

  std::filesystem::path eventsFile() const { return directory_ / "events"; }

  PrivateSessionBus bus_;
  TemporaryDirectory directory_;
  QString connectionName_;
  std::unique_ptr<TrayItemSource> source_;
  std::vector<QString> extraConnections_;
  std::unique_ptr<XvfbServer> xvfb_;
};

}  // namespace pellora::testing
