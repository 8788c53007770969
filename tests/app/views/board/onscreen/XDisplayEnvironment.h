#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/XvfbServer.h"

class QApplication;

namespace pellora::testing {

// One widget application for the whole run on a private X server (the xcb platform), so that
// windows are really shown and drags run as they do for a person. Without a server the
// application falls back to the offscreen platform and the suite's tests skip (or fail under CI).
class XDisplayEnvironment final : public ::testing::Environment {
 public:
  static XDisplayEnvironment* instance();
  void SetUp() override;
  void TearDown() override;
  const XvfbServer& server() const { return *server_; }

 private:
  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<QApplication> application_;
  int argc_ = 1;
  char name_[20] = "pellora_board_drags";
  char* argv_[2] = {name_, nullptr};
};

}  // namespace pellora::testing
