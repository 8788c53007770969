/*
 * Parses the program's arguments into one action and one request, and supplies the usage, version
 * and error texts printed for them. `parse` stops at the first help, version or bad argument.
 * Otherwise every argument must be a request option, and all of them must name the same request.
 */
#include "app/composition/CommandLine.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "pellora/BuildConfig.h"

namespace pellora {
namespace {

// Each option maps to one request; `activate` has no option, since it is what giving none means.
constexpr std::array<std::pair<std::string_view, InstanceRequest>, 3> kRequestOptions{{
    {"--toggle-panel", InstanceRequest::togglePanel},
    {"--settings", InstanceRequest::showSettings},
    {"--quit", InstanceRequest::quit},
}};

std::optional<InstanceRequest> requestOption(std::string_view argument) {
  for (const auto& [option, request] : kRequestOptions) {
    if (argument == option) {
      return request;
    }
  }
  return std::nullopt;
}

CommandLine failure(std::string error) {
  return {.action = CommandLine::Action::usageError, .error = std::move(error)};
}

}  // namespace

// Examples: {"--settings","--settings"} gives run with showSettings, and {"--settings","--quit"}
// gives a usage error. {"--help","bad"} gives help, because the loop returns at the first decisive
// argument; {} keeps run with activate.
CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
  CommandLine result;
  bool requestGiven = false;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      return {.action = Action::help};
    }
    if (argument == "--version") {
      return {.action = Action::version};
    }
    const auto request = requestOption(argument);
    if (!request) {
      // A leading dash separates an unknown option from a stray word; a lone "-" counts as an
      // option.
      return failure(argument.starts_with("-") ? "unknown option '" + argument + "'"
                                               : "unexpected argument '" + argument + "'");
    }
    if (requestGiven && *request != result.request) {
      return failure("only one of --toggle-panel, --settings and --quit may be given");
    }
    requestGiven = true;
    result.request = *request;
  }
  return result;
}

std::string CommandLine::usage() {
  return "Usage: Pellora [OPTION]\n"
         "Runs Pellora, or hands the request to the Pellora that already runs in this session.\n"
         "\n"
         "  --toggle-panel             open the panel, or close it when open\n"
         "  --settings                 open the settings window\n"
         "  --quit                     end the running Pellora (starts nothing)\n"
         "  --export-screenshots DIR   render the sample screens into DIR and end\n"
         "  --help                     print this help and end\n"
         "  --version                  print the version and end\n"
         "\n"
         "Started again without an option, Pellora opens or closes its panel.\n";
}

std::string CommandLine::versionLine() {
  return std::string("Pellora ") + build::kVersion + "\n";
}

// `error` has no trailing newline, so this adds one together with the help hint.
std::string CommandLine::errorText() const {
  return "Pellora: " + error + "\nTry 'Pellora --help' for the options.\n";
}

}  // namespace pellora
