#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/ports/HotKeyIdentifier.h"
#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

namespace pellora {

// Fixture of the tests that need a real X display: one private Xvfb per test suite. When no X
// server can be started the tests fail under CI and are skipped elsewhere, saying why.
class X11DisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<XvfbServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    if (!server_->running() && XvfbServer::requiredHere()) {
      FAIL() << "No X server could be started (" << server_->failure()
             << "); under CI the X11 hot key tests must run: install Xvfb (scripts/setup.sh).";
    }
    if (!server_->running()) {
      GTEST_SKIP() << "No X server could be started (" << server_->failure()
                   << "); the X11 hot key tests need Xvfb, which scripts/setup.sh installs.";
    }
  }

  static const std::string& display() { return server_->display(); }

  // A second shortcut (Control-Super-B) the tests press after the ones they check: once its
  // press has arrived, every earlier press that was going to arrive has.
  static constexpr HotKeyIdentifier kSentinel{fourCharCode("SNTL"), 9};

  // Types a key combination ("alt+super+b") on the display as a user would.
  static void typeKeys(const std::string& keys) {
    ASSERT_EQ(server_->runClient({"xdotool", "key", keys}), 0)
        << "xdotool could not type " << keys << " (scripts/setup.sh installs it)";
  }

  // Polls until the condition holds, at most `seconds`. Whether it held.
  static bool eventually(const std::function<bool()>& condition, double seconds = 3.0) {
    return testing::eventually(seconds, condition);
  }

 private:
  static inline std::unique_ptr<XvfbServer> server_;
};

}  // namespace pellora
