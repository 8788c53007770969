#pragma once

#include <string>
#include <vector>

namespace pellora::testing {

// Inspects and steers a loaded stand-in visibility service (the same library file the bridge
// under test loads, so both see one state).
class StandInControl {
 public:
  explicit StandInControl(const char* libraryPath);

  // Events since the last reset: "activate <id> items=<n> allowed=<a,b>", "invalidate <id>".
  std::vector<std::string> journal() const;
  std::string allowedInForce() const;
  int activeCount() const;
  void reset() const;
  void raiseOnNextActivation(const char* name, const char* reason) const;
  void failNextActivation(const char* domain, long long code, const char* message) const;
  void raiseOnNextInvalidation(const char* name, const char* reason) const;

 private:
  void* entry(const char* name) const;

  void* library_;
};

}  // namespace pellora::testing
