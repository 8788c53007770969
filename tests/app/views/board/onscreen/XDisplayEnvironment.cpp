/*
 * Sets up, once for the whole run, a virtual X server and the one QApplication all the tests
 * share. It picks the xcb platform when the server is running and offscreen otherwise. TearDown
 * drops the application before the server.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#include "XDisplayEnvironment.h"

namespace pellora::testing {
namespace {

XDisplayEnvironment* current = nullptr;

}  // namespace

XDisplayEnvironment* XDisplayEnvironment::instance() {
  return current;
}

void XDisplayEnvironment::SetUp() {
  current = this;
  server_ = std::make_unique<XvfbServer>(10.0, "1280x900x24");
  if (server_->running()) {
    qputenv("DISPLAY", server_->display().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The two variables must be set before this line, because the application reads them when it is
  // constructed.
  application_ = std::make_unique<QApplication>(argc_, argv_);
}

void XDisplayEnvironment::TearDown() {
  application_.reset();
  server_.reset();
  current = nullptr;
}

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new XDisplayEnvironment);

}  // namespace pellora::testing
