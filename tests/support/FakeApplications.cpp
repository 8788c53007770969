/*
 * Builds accessory application bundles on disk when first needed and runs their executables as
 * ChildProcess objects, kept in a map keyed by index. Quitting an index, or destroying the object,
 * ends its process, and the map is the only record of what runs.
 */
#include "support/FakeApplications.h"

#include <signal.h>

#include "support/AppBundleWriter.h"

namespace pellora::testing {
namespace {

// Also written as CFBundleExecutable, so the path that start builds and the bundle's plist name
// the same file.
constexpr const char* kExecutableName = "agent";
// Longer than any run; the object ends them.
constexpr const char* kLifetimeSeconds = "1000000";
constexpr double kQuitSeconds = 5;

}  // namespace

FakeApplications::FakeApplications(std::filesystem::path folder, std::string namePrefix,
                                   std::string identifierPrefix)
    : folder_(std::move(folder)),
      namePrefix_(std::move(namePrefix)),
      identifierPrefix_(std::move(identifierPrefix)) {}

std::string FakeApplications::identifier(int index) const {
  return identifierPrefix_ + std::to_string(index);
}

std::string FakeApplications::name(int index) const {
  return namePrefix_ + " " + std::to_string(index);
}

void FakeApplications::start(int index) {
  // Starting an index that runs does nothing, so the map never holds two children for one index.
  if (isRunning(index)) {
    return;
  }
  const auto bundle = folder_ / (name(index) + ".app");
  const auto executable = bundle / "Contents" / "MacOS" / kExecutableName;
  // An existing executable means an earlier start wrote the bundle, so a restart reuses it
  // unchanged.
  if (!std::filesystem::exists(executable)) {
    writeAppBundle(folder_, name(index),
                   {{"CFBundleIdentifier", identifier(index)},
                    {"CFBundleName", name(index)},
                    {"CFBundleExecutable", std::string(kExecutableName)},
                    {"LSUIElement", true}},
                   PlistFormat::xml);
    installExecutable(bundle, kExecutableName);
  }
  running_[index] =
      std::make_unique<ChildProcess>(executable, std::vector<std::string>{kLifetimeSeconds});
}

void FakeApplications::quit(int index) {
  const auto found = running_.find(index);
  if (found == running_.end()) {
    return;
  }
  // Erasing destroys the ChildProcess, which kills with SIGKILL and reaps a child that did not end
  // within the five seconds.
  found->second->sendSignal(SIGTERM);
  found->second->waitForEnd(kQuitSeconds);
  running_.erase(found);
}

std::vector<int> FakeApplications::running() const {
  std::vector<int> indices;
  // The map is ordered, so indices come out ascending.
  for (const auto& entry : running_) {
    indices.push_back(entry.first);
  }
  return indices;
}

}  // namespace pellora::testing
