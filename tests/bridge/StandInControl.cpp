/*
 * Loads a shared library with dlopen and looks up its exported control functions by name on each
 * call, casting each one to the signature it is called with. A failed load throws in the
 * constructor and a missing symbol throws in entry, so a test stops at the first absent function
 * instead of calling through null. Text results use a two-call size-then-fill protocol in
 * queryText, and journal splits that text into lines.
 */
#include "StandInControl.h"

#include <dlfcn.h>

#include <sstream>
#include <stdexcept>

namespace pellora::testing {
namespace {

using TextQuery = size_t (*)(char*, size_t);

// The first call, with a null buffer, returns the needed size including the terminating NUL, and
// the second call fills the buffer. E.g. a size of 6 holds five characters plus the NUL, and
// pop_back leaves the five.
std::string queryText(void* function) {
  const auto query = reinterpret_cast<TextQuery>(function);
  std::string text(query(nullptr, 0), '\0');
  query(text.data(), text.size());
  text.pop_back();  // the final NUL
  return text;
}

}  // namespace

StandInControl::StandInControl(const char* libraryPath)
    : library_(dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL)) {
  if (!library_) {
    throw std::runtime_error(std::string("cannot load ") + libraryPath);
  }
}

void* StandInControl::entry(const char* name) const {
  void* function = dlsym(library_, name);
  if (!function) {
    throw std::runtime_error(std::string("stand-in lacks ") + name);
  }
  return function;
}

std::vector<std::string> StandInControl::journal() const {
  std::istringstream text(queryText(entry("pvs_standin_journal")));
  std::vector<std::string> lines;
  // A trailing newline adds no empty entry, because getline fails at the end of input.
  for (std::string line; std::getline(text, line);) {
    lines.push_back(line);
  }
  return lines;
}

std::string StandInControl::allowedInForce() const {
  return queryText(entry("pvs_standin_allowed_in_force"));
}

int StandInControl::activeCount() const {
  return reinterpret_cast<int (*)()>(entry("pvs_standin_active_count"))();
}

void StandInControl::reset() const {
  reinterpret_cast<void (*)()>(entry("pvs_standin_reset"))();
}

void StandInControl::raiseOnNextActivation(const char* name, const char* reason) const {
  reinterpret_cast<void (*)(const char*, const char*)>(
      entry("pvs_standin_raise_on_next_activation"))(name, reason);
}

void StandInControl::failNextActivation(const char* domain, long long code,
                                        const char* message) const {
  reinterpret_cast<void (*)(const char*, long long, const char*)>(
      entry("pvs_standin_fail_next_activation"))(domain, code, message);
}

void StandInControl::raiseOnNextInvalidation(const char* name, const char* reason) const {
  reinterpret_cast<void (*)(const char*, const char*)>(
      entry("pvs_standin_raise_on_next_invalidation"))(name, reason);
}

}  // namespace pellora::testing
