#pragma once

namespace pellora {

// The interactive run as the entry starts it, after the screenshot export had its chance: reads
// the options, and either becomes the session's one instance (and runs the program's graph,
// reachable by later starts) or hands its request to the instance that runs and ends.
class ApplicationLaunch {
 public:
  // How long a later start waits for a starting instance to become reachable: the instance
  // listens once its graph is built, which a loaded machine may take seconds for. A running
  // instance answers at once.
  static constexpr double kHandOverSeconds = 20;

  // The exit status: 0 after a run or a handed-over request; 1 when the running instance could
  // not be reached; 2 for a usage error. `argc` and `argv` must live as long as the program.
  static int run(int& argc, char** argv);
};

}  // namespace pellora
