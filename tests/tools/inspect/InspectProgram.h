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
// `scratch`.
Outcome runProgram(const std::vector<std::string>& arguments, std::vector<std::string> environment,
                   const std::filesystem::path& scratch);

}  // namespace pellora::inspect::testing
