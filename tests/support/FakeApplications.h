#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace pellora::testing {

// Accessory applications made on disk for runs of the whole program: bundles marked LSUIElement
// whose executable is a copy of /bin/sleep, so that the program lists each one while it runs and
// remembers it afterwards. Running ones are killed when the object goes.
class FakeApplications {
 public:
  // Bundles go into `folder`; the application numbered n is "<namePrefix> <n>" with the bundle
  // identifier "<identifierPrefix><n>".
  FakeApplications(std::filesystem::path folder, std::string namePrefix,
                   std::string identifierPrefix);

  std::string identifier(int index) const;
  std::string name(int index) const;
  // Writes the bundle when it is missing and starts its executable; nothing when it runs.
  void start(int index);
  void quit(int index);
  bool isRunning(int index) const { return running_.contains(index); }
  std::vector<int> running() const;

 private:
  std::filesystem::path folder_;
  std::string namePrefix_;
  std::string identifierPrefix_;
  std::map<int, std::unique_ptr<ChildProcess>> running_;
};

}  // namespace pellora::testing
