/*
 * Gives the inspect tests two ways to run the tool. `inspect` calls `runInspect` in this process
 * with string streams. `runProgram` spawns the built program with a bare environment and reads its
 * output back from files. `aloneWith` builds a launcher prefix for `runProgram` that runs the tool
 * in a process namespace of its own, beside one companion program.
 */
#include "InspectProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <sstream>

#include "support/TemporaryDirectory.h"
#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect::testing {

Outcome inspect(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = runInspect(arguments, out, err);
  return {status, out.str(), err.str()};
}

// The literal "sh" fills $0 of the script, so the companion path and its argument are $1 and $2.
// The loop waits until /proc shows the companion running its own executable. After `shift 2`, the
// remaining words are the tool and the arguments `runProgram` appends, and `exec` replaces the
// shell with them.
std::vector<std::string> aloneWith(const std::filesystem::path& companion,
                                   const std::string& companionArgument) {
  // A user namespace lets a process without privileges make the process namespace; the tool
  // starts once the companion runs its own program.
  return {"/usr/bin/unshare",
          "--user",
          "--map-root-user",
          "--pid",
          "--fork",
          "--mount-proc",
          "/bin/sh",
          "-c",
          "\"$1\" \"$2\" & "
          "while [ \"$(readlink /proc/$!/exe)\" != \"$1\" ]; do sleep 0.01; done; "
          "shift 2; exec \"$@\"",
          "sh",
          companion.string(),
          companionArgument};
}

Outcome runProgram(const std::vector<std::string>& arguments, std::vector<std::string> environment,
                   const std::filesystem::path& scratch, const std::vector<std::string>& launcher) {
  const std::string outPath = (scratch / "stdout").string();
  const std::string errPath = (scratch / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stdout and stderr go to files under `scratch`, truncated on open, so the output of an earlier
  // run in the same folder is replaced.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> argumentStorage = launcher;
  // With a launcher, the program path follows the launcher's words; without one, it is argv[0]
  // itself.
  argumentStorage.push_back(PELLORA_INSPECT_PROGRAM);
  argumentStorage.insert(argumentStorage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& each : argumentStorage) {
    argv.push_back(each.data());
  }
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& each : environment) {
    envp.push_back(each.data());
  }
  envp.push_back(nullptr);
  pid_t pid = 0;
  Outcome outcome;
  // posix_spawn does not search PATH, so argv[0] must be a path. If the spawn fails, `status`
  // keeps its default of -1, but the output files are still read.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal also reports -1.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  outcome.out = pellora::testing::readFile(outPath);
  outcome.err = pellora::testing::readFile(errPath);
  return outcome;
}

}  // namespace pellora::inspect::testing
