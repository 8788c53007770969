/*
 * Exercises single-instance claiming: SessionLock is a file lock that one holder has at a time,
 * and DBusSessionInstance takes that lock, owns a well-known D-Bus name and turns incoming desktop
 * calls into InstanceRequest values. The lock tests need no bus. The fixture tests run a private
 * dbus-daemon, open a uniquely named QDBusConnection for each test, and call the instance from
 * outside with busctl while the Qt event loop is pumped so the instance can answer. TearDown drops
 * the instance first, then the connection.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QTest>
#include <QUuid>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/FakeSystemLog.h"
#include "platform/session/DBusSessionInstance.h"
#include "platform/session/SessionLock.h"
#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using testing::ChildProcess;
using testing::TemporaryDirectory;

TEST(SessionLockTest, OneHolderAtATimeUntilItGoes) {
  TemporaryDirectory folder;
  const auto file = folder / "runtime/com.quorlin.Pellora.lock";
  auto first = std::make_unique<SessionLock>(file);
  // tryLock has to create the absent "runtime" parent folder before it can open the lock file.
  ASSERT_TRUE(first->tryLock()) << "the missing runtime folder is made";
  struct stat info {};
  ASSERT_EQ(stat(file.parent_path().c_str(), &info), 0);
  // Masking with 0777 drops the file-type bits, so 0700 means only the owner may read, write or
  // enter the folder.
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "the made folder is the user's alone";

  SessionLock second(file);
  EXPECT_FALSE(second.tryLock()) << "a second holder while the first lives";
  // A repeated tryLock by the current holder reports true, not a conflict with itself.
  EXPECT_TRUE(first->tryLock()) << "the holder asking again still holds it";
  // Destroying the holder is what releases the claim; the second lock succeeds only after this.
  first.reset();
  EXPECT_TRUE(second.tryLock()) << "free once the holder is gone";
}

TEST(SessionLockTest, AProgramStartedByTheHolderDoesNotKeepTheSessionClaimed) {
  TemporaryDirectory folder;
  auto holder = std::make_unique<SessionLock>(folder / "lock");
  ASSERT_TRUE(holder->tryLock());
  // As the script that swaps in an update outlives the program that started it.
  ChildProcess outliving("/bin/sleep", {"30"});
  // Until the exec, the forked child shares the holder's open file, lock and all.
  ASSERT_TRUE(testing::eventually(5, [&] {
    std::error_code error;
    const auto program =
        std::filesystem::read_symlink("/proc/" + std::to_string(outliving.pid()) + "/exe", error);
    return program.filename() == "sleep";
  }));
  holder.reset();
  // The sleeping child still runs here, so this passes only if it does not keep the claim.
  EXPECT_TRUE(SessionLock(folder / "lock").tryLock());
}

TEST(SessionLockTest, AnUnusableFileIsNoClaim) {
  TemporaryDirectory folder;
  // An empty regular file stands where the lock's parent folder would have to be.
  testing::writeFile(folder / "file", "");
  // The lock's folder is a plain file: nothing can be made there.
  EXPECT_FALSE(SessionLock(folder / "file/lock").tryLock());
}

class SessionInstanceTest : public ::testing::Test {
 protected:
  // QDBus and QTest::qWaitFor need a QCoreApplication. One is created per process and never
  // deleted, and argc and argv are static because Qt keeps referring to them for the application's
  // lifetime.
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "pellora_platform_session_tests";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);
    }
  }

  void SetUp() override {
    ASSERT_TRUE(bus_.isRunning()) << "dbus-daemon could not be started";
    // Qt keeps named connections in a process-wide registry, so connecting with an old name would
    // return the earlier test's connection.
    connectionName_ = QUuid::createUuid().toString();
    connection_.emplace(
        QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), connectionName_));
    ASSERT_TRUE(connection_->isConnected());
  }

  void TearDown() override {
    // The instance goes first, while the connection it was given is still open. Qt's named
    // connection is dropped only after the local QDBusConnection is gone.
    instance_.reset();
    connection_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
  }

  std::unique_ptr<DBusSessionInstance> makeInstance() {
    // Every instance gets the same lock path, log and connection, so two made in one test compete
    // for the same lock.
    return std::make_unique<DBusSessionInstance>(folder_ / "lock", log_, *connection_);
  }

  // Calls the running instance as a launcher would, with the system's bus tool, and serves the
  // call here until the tool ends; its exit status.
  std::optional<int> callWithBusTool(const std::vector<std::string>& call) {
    // Builds "busctl --address=<bus> call <service> <path> <interface>", to which the method, its
    // signature and its values are appended.
    std::vector<std::string> arguments{
        "--address=" + bus_.address(), "call", DBusSessionInstance::kServiceName,
        DBusSessionInstance::kObjectPath, DBusSessionInstance::kInterface};
    arguments.insert(arguments.end(), call.begin(), call.end());
    ChildProcess tool("/usr/bin/busctl", arguments);
    std::optional<ChildProcess::Ending> ending;
    // qWaitFor processes Qt events between checks, so the instance in this process can receive and
    // reply to the call, and waitForEnd(0) only polls. After 10000 ms it gives up with nullopt.
    if (!QTest::qWaitFor([&] { return (ending = tool.waitForEnd(0)).has_value(); }, 10000)) {
      return std::nullopt;
    }
    // A death by signal comes back negated, for example SIGKILL gives -9, so it can never look
    // like an exit status of 0 to 255.
    return ending->exited ? ending->status : -ending->signal;
  }

  testing::PrivateSessionBus bus_;
  TemporaryDirectory folder_;
  FakeSystemLog log_;
  QString connectionName_;
  std::optional<QDBusConnection> connection_;
  std::unique_ptr<DBusSessionInstance> instance_;
};

TEST_F(SessionInstanceTest, TheDesktopsCallsReachTheInstanceAsRequests) {
  instance_ = makeInstance();
  ASSERT_TRUE(instance_->claim());
  std::vector<InstanceRequest> received;
  // Requests arrive while callWithBusTool pumps events, and the lambda appends them to received by
  // reference.
  ASSERT_TRUE(instance_->listen([&](InstanceRequest request) { received.push_back(request); }));
  // The name's owner must be this connection's unique name, which shows that listen took the
  // well-known name here.
  EXPECT_EQ(connection_->interface()->serviceOwner(DBusSessionInstance::kServiceName).value(),
            connection_->baseService());

  const struct {
    std::vector<std::string> call;
    std::optional<InstanceRequest> expected;
  } cases[] = {
      {{"Activate", "a{sv}", "0"}, InstanceRequest::activate},
      {{"Open", "asa{sv}", "1", "file:///tmp/x", "0"}, InstanceRequest::activate},
      {{"ActivateAction", "sava{sv}", "toggle-panel", "0", "0"}, InstanceRequest::togglePanel},
      {{"ActivateAction", "sava{sv}", "show-settings", "0", "0"}, InstanceRequest::showSettings},
      {{"ActivateAction", "sava{sv}", "quit", "0", "0"}, InstanceRequest::quit},
      {{"ActivateAction", "sava{sv}", "format-disk", "0", "0"}, std::nullopt},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.call[0] + " " + each.call.back());
    received.clear();
    // busctl exits with 0 only when the call got a reply, and that includes the unknown action,
    // which is answered and not rejected.
    ASSERT_EQ(callWithBusTool(each.call), 0);
    if (each.expected) {
      EXPECT_EQ(received, std::vector{*each.expected});
    } else {
      EXPECT_TRUE(received.empty());
    }
  }
  // Across all six calls exactly one line is logged, and it names the unknown action.
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find("format-disk"), std::string::npos);
}

TEST_F(SessionInstanceTest, AClaimedSessionRefusesASecondClaim) {
  instance_ = makeInstance();
  ASSERT_TRUE(instance_->claim());
  auto later = makeInstance();
  // Both instances share the lock path, so the later one is refused while the first lives.
  EXPECT_FALSE(later->claim());
  instance_.reset();
  EXPECT_TRUE(later->claim());
}

TEST_F(SessionInstanceTest, AHandOverNobodyAnswersEndsInTime) {
  instance_ = makeInstance();
  QElapsedTimer timer;
  timer.start();
  // Nothing owns the service name in this test, so no one answers. handOver must report false, and
  // the whole call must finish well under 3000 ms.
  EXPECT_FALSE(instance_->handOver(InstanceRequest::togglePanel, 0.3));
  EXPECT_LT(timer.elapsed(), 3000);
}

}  // namespace
}  // namespace pellora
