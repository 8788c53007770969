// pellora-open: what scripts run to open an application bundle as a new instance ("open -n
// BUNDLE"), since this system has no such tool of its own.
#include <iostream>
#include <string>

#include "platform/tools/BundleLauncher.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "-n") {
    std::cerr << "usage: pellora-open -n BUNDLE\n";
    return 2;
  }
  if (const auto error = pellora::BundleLauncher::openNewInstance(argv[2])) {
    std::cerr << "pellora-open: " << error->localizedDescription << "\n";
    return 1;
  }
  return 0;
}
