#include "platform/workspace/ProcessTable.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>
#include <system_error>

#include "core/runtime/FileContents.h"

namespace pellora {
namespace {

std::optional<std::int32_t> parseProcessIdentifier(const std::string& name) {
  std::int32_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || end != name.data() + name.size() || pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

}  // namespace

std::vector<std::int32_t> ProcessTable::processIdentifiers() const {
  std::vector<std::int32_t> pids;
  std::error_code error;
  std::filesystem::directory_iterator entries(root_, error);
  if (error) {
    return pids;
  }
  for (const auto& entry : entries) {
    if (auto pid = parseProcessIdentifier(entry.path().filename().string())) {
      pids.push_back(*pid);
    }
  }
  std::sort(pids.begin(), pids.end());
  return pids;
}

std::optional<std::filesystem::path> ProcessTable::executable(std::int32_t pid) const {
  std::error_code error;
  auto target = std::filesystem::read_symlink(root_ / std::to_string(pid) / "exe", error);
  if (error || target.empty()) {
    return std::nullopt;
  }
  return target;
}

std::optional<std::vector<std::string>> ProcessTable::commandLine(std::int32_t pid) const {
  // The kernel's usual limit on a command line (ARG_MAX); longer text is no process's.
  constexpr std::size_t kMaximumCommandLineBytes = 2 * 1024 * 1024;
  const auto text =
      FileContents::read(root_ / std::to_string(pid) / "cmdline", kMaximumCommandLineBytes);
  if (!text || text->empty()) {
    return std::nullopt;
  }
  // The words end with a NUL each.
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text->size()) {
    const std::size_t end = std::min(text->find('\0', start), text->size());
    words.push_back(text->substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The command name in the second field may hold spaces and parentheses, so the fields are
// counted from the last closing parenthesis.
std::optional<ProcessTable::Status> ProcessTable::status(std::int32_t pid) const {
  // One line of numbers and a short name; the limit only keeps a strange root from costing much.
  constexpr std::size_t kMaximumStatBytes = 64 * 1024;
  const auto text = FileContents::read(root_ / std::to_string(pid) / "stat", kMaximumStatBytes);
  if (!text) {
    return std::nullopt;
  }
  const auto nameEnd = text->rfind(')');
  if (nameEnd == std::string::npos) {
    return std::nullopt;
  }
  std::istringstream fields(text->substr(nameEnd + 1));
  Status status;
  fields >> status.state;
  // Fields 4 to 21 come before the start time (field 22).
  std::string skipped;
  for (int field = 4; field <= 21 && fields >> skipped; ++field) {
  }
  if (!(fields >> status.startTime)) {
    return std::nullopt;
  }
  return status;
}

}  // namespace pellora
