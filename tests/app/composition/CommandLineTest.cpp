/*
 * Checks CommandLine::parse against tables of argument lists: known options must give the expected
 * action and instance request with no error, and anything else must give a usage error whose text
 * names the problem and points to --help. A last check makes sure the usage text mentions every
 * option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/composition/CommandLine.h"

namespace pellora {
namespace {

using Action = CommandLine::Action;

// An empty list expects run with activate, and repeating one option is accepted. Help and version
// leave the request at activate, and help also wins over --quit.
TEST(CommandLineTest, OptionsAskForWhatTheySay) {
  const struct {
    std::vector<std::string> arguments;
    Action action;
    InstanceRequest request;
  } cases[] = {
      {{}, Action::run, InstanceRequest::activate},
      {{"--toggle-panel"}, Action::run, InstanceRequest::togglePanel},
      {{"--settings"}, Action::run, InstanceRequest::showSettings},
      {{"--quit"}, Action::run, InstanceRequest::quit},
      {{"--toggle-panel", "--toggle-panel"}, Action::run, InstanceRequest::togglePanel},
      {{"--help"}, Action::help, InstanceRequest::activate},
      {{"-h"}, Action::help, InstanceRequest::activate},
      {{"--version"}, Action::version, InstanceRequest::activate},
      // Help wins over what else is asked, as a person asking for it expects.
      {{"--quit", "--help"}, Action::help, InstanceRequest::activate},
  };
  for (const auto& each : cases) {
    const CommandLine parsed = CommandLine::parse(each.arguments);
    // The trace names the argument list of a failing case, since every case shares one test.
    SCOPED_TRACE(::testing::PrintToString(each.arguments));
    EXPECT_EQ(parsed.action, each.action);
    EXPECT_EQ(parsed.request, each.request);
    EXPECT_TRUE(parsed.error.empty());
  }
}

// Unknown options, bare words, two different requests and upper-case spellings must all be
// rejected.
TEST(CommandLineTest, AnythingElseIsAUsageErrorThatNamesIt) {
  const struct {
    std::vector<std::string> arguments;
    std::string named;
  } cases[] = {
      {{"--toggle"}, "unknown option '--toggle'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--settings", "--bogus"}, "unknown option '--bogus'"},
      {{"panel"}, "unexpected argument 'panel'"},
      {{"--toggle-panel", "--quit"}, "only one of"},
      {{"--TOGGLE-PANEL"}, "unknown option"},
  };
  for (const auto& each : cases) {
    const CommandLine parsed = CommandLine::parse(each.arguments);
    SCOPED_TRACE(::testing::PrintToString(each.arguments));
    EXPECT_EQ(parsed.action, Action::usageError);
    // Each case must find its offending part in the error text, and that text must also point to
    // --help.
    EXPECT_NE(parsed.errorText().find(each.named), std::string::npos) << parsed.errorText();
    EXPECT_NE(parsed.errorText().find("--help"), std::string::npos);
  }
}

TEST(CommandLineTest, TheUsageListsEveryOption) {
  // --export-screenshots has no parse case above, so this is its only check.
  for (const char* option :
       {"--toggle-panel", "--settings", "--quit", "--help", "--version", "--export-screenshots"}) {
    EXPECT_NE(CommandLine::usage().find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace pellora
