/*
 * Tests the inspect tool's manifest command in this process. `run` writes the given text to
 * manifest.json in a fresh folder, then calls `runInspect` with that file and any extra arguments,
 * capturing the status and both streams. kRelease is a valid manifest, and kEncoded is the form
 * the command prints for it. The tests cover the printed form, the verdict printed after it when
 * --current is given, status 1 with a single error line and no output on bad input, and status 2
 * for wrong use.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/TemporaryDirectory.h"
#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

class ManifestCommandTest : public ::testing::Test {
 protected:
  // Each call overwrites the same file, so the loops can reuse one fixture.
  Outcome run(const std::string& manifest, std::vector<std::string> extra = {}) {
    pellora::testing::writeFile(file, manifest);
    std::vector<std::string> arguments = {"manifest", file.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = runInspect(arguments, out, err);
    return {status, out.str(), err.str()};
  }

  pellora::testing::TemporaryDirectory folder;
  std::filesystem::path file = folder / "manifest.json";
};

// The input carries fields that kEncoded lacks (notes, channel) and writes sizeBytes as 2048.0.
// The expected output drops those fields, uses a fixed key order and prints the size as 2048.
const char* kRelease = R"({
  "downloadURL": "https://example.com/Pellora-1.3.0.zip", "notes": null, "tag": "v1.3.0",
  "sha256": "sha256:AB12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12",
  "version": "1.3.0", "sizeBytes": 2048.0, "channel": "stable", "signature": "c2ln"
})";
const char* kEncoded =
    R"({"version":"1.3.0","tag":"v1.3.0","downloadURL":"https://example.com/Pellora-1.3.0.zip",)"
    R"("sha256":"sha256:AB12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12",)"
    R"("sizeBytes":2048,"signature":"c2ln"})";

TEST_F(ManifestCommandTest, PrintsTheReleaseAsTheServiceReadsIt) {
  const auto outcome = run(kRelease);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, std::string(kEncoded) + "\n");
  EXPECT_EQ(outcome.err, "");
}

TEST_F(ManifestCommandTest, ComparesWithTheRunningVersionByTheServicesOrder) {
  struct Case {
    std::string current, verdict;
  };
  // The verdict is "available" only when the current version is older. "1.3.0-beta" counts as
  // older than 1.3.0, "v1.3" as equal to it, and "1.10.0" as newer, so the parts compare as
  // numbers.
  const std::vector<Case> cases = {
      {"1.2.9", "available"}, {"1.3.0-beta", "available"}, {"1.3.0", "up-to-date"},
      {"v1.3", "up-to-date"}, {"1.3.1", "up-to-date"},     {"1.10.0", "up-to-date"},
  };
  for (const auto& c : cases) {
    const auto outcome = run(kRelease, {"--current", c.current});
    EXPECT_EQ(outcome.status, 0) << c.current;
    EXPECT_EQ(outcome.out, std::string(kEncoded) + "\n" + c.verdict + "\n") << c.current;
  }
}

TEST_F(ManifestCommandTest, FailuresPrintTheServicesTextAlone) {
  struct Case {
    std::string manifest;
    std::vector<std::string> extra;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"not json", {}, "Invalid update manifest JSON\n"},
      {R"([{"version": "1.3.0", "tag": "t", "downloadURL": "https://e/a.zip"}])",
       {},
       "Invalid update manifest JSON\n"},
      {R"({"version": "latest", "tag": "t", "downloadURL": "https://e/a.zip"})",
       {},
       "Invalid update manifest JSON\n"},
      {R"({"version": "1.3.0", "tag": "t", "downloadURL": "http://e/a.zip"})",
       {},
       "Invalid release download URL\n"},
      {kRelease, {"--current", "nightly"}, "Invalid update manifest JSON\n"},
      {R"({"version": "1.3.0", "tag": "t", "downloadURL": "https://e/a.zip", "sha256": "ab12"})",
       {},
       "Invalid update manifest JSON\n"},
  };
  for (const auto& c : cases) {
    const auto outcome = run(c.manifest, c.extra);
    EXPECT_EQ(outcome.status, 1) << c.manifest;
    EXPECT_EQ(outcome.out, "") << c.manifest;
    EXPECT_EQ(outcome.err, c.err) << c.manifest;
  }
}

TEST_F(ManifestCommandTest, UnreadableFilesAndWrongUseAreReported) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runInspect({"manifest", (folder / "missing.json").string()}, out, err), 1);
  EXPECT_EQ(err.str(), "Cannot read " + (folder / "missing.json").string() + "\n");
  // No more than the service would take from the server.
  pellora::testing::writeFile(folder / "huge.json",
                              std::string(kRelease) + std::string(1024 * 1024, ' '));
  std::ostringstream hugeErr;
  EXPECT_EQ(runInspect({"manifest", (folder / "huge.json").string()}, out, hugeErr), 1);
  EXPECT_EQ(hugeErr.str(), "Cannot read " + (folder / "huge.json").string() + "\n");
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"manifest"}, {"manifest", "a", "--current"}, {"manifest", "a", "--latest", "1.0"}}) {
    EXPECT_EQ(runInspect(arguments, out, err), 2);
  }
  std::ostringstream help;
  EXPECT_EQ(runInspect({"--help"}, help, err), 0);
  EXPECT_NE(help.str().find("manifest FILE [--current VERSION]"), std::string::npos);
}

}  // namespace
}  // namespace pellora::inspect
