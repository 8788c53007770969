#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace pellora {

// Starts programs that live on their own, as the platform's application launcher would: in a
// session of their own (no controlling terminal, untouched by signals sent to this program's
// group), reparented away from this program (which never has to reap them), with standard input
// and output on /dev/null, no other descriptors of ours, default signal dispositions and an empty
// signal mask.
class DetachedProcessLauncher {
 public:
  // Starts `executable` with no arguments and this program's environment. Returns the new
  // process's identifier once it runs the executable; nothing when it could not be started.
  // Callable from any thread.
  static std::optional<std::int32_t> launch(const std::filesystem::path& executable);
};

}  // namespace pellora
