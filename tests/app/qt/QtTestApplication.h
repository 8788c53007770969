#pragma once

#include <QApplication>

namespace pellora::testing {

// The one Qt application object of a test program, made on first use on the calling (main)
// thread. The platform is whatever QT_QPA_PLATFORM says; the scripts choose "offscreen". It is
// never destroyed: at exit Qt's own globals are gone before a static object's destructor runs.
inline QApplication& qtTestApplication() {
  static int argc = 1;
  static char name[] = "pellora-tests";
  static char* argv[] = {name, nullptr};
  static auto* application = new QApplication(argc, argv);
  return *application;
}

// A base for fixtures whose members are widgets: it comes first, so the application exists
// before them.
struct WithQtApplication {
  WithQtApplication() { qtTestApplication(); }
};

}  // namespace pellora::testing
