#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pellora::inspect::testing {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool's commands in this process.
Outcome inspect(const std::vector<std::string>& arguments);

// Runs the built tool with only the given environment, capturing what it prints in files under
// `scratch`. A `launcher` (a command and its arguments) runs the tool as its last argument.
Outcome runProgram(const std::vector<std::string>& arguments, std::vector<std::string> environment,
                   const std::filesystem::path& scratch,
                   const std::vector<std::string>& launcher = {});

// A launcher that runs the tool in a process table of its own, beside only `companion` (a
// program started first with `companionArgument`): what else runs on the machine stays unseen.
std::vector<std::string> aloneWith(const std::filesystem::path& companion,
                                   const std::string& companionArgument);

}  // namespace pellora::inspect::testing
