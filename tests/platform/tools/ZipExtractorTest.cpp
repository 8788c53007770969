/*
 * Checks zip unpacking, both through the ditto tool ("-x -k archive folder") run by
 * StandInToolRunner and through ZipExtractor::extract directly. Archives are built by
 * testing::writeZip from lists of ArchiveEntry. Each unpack targets the staging folder beside an
 * "outside" folder, and strayFiles reports anything written elsewhere in the test's folder. Cases
 * cover permissions and inner links, paths or links leading outside, writing through a link the
 * archive made, damaged input, and the entry, byte and expansion limits.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "core/ports/PlatformTools.h"
#include "platform/tools/StandInToolRunner.h"
#include "platform/tools/ZipExtractor.h"
#include "support/TemporaryDirectory.h"
#include "support/TestAppBundle.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveEntry;
using Type = ArchiveEntry::Type;

class ZipExtractorTest : public ::testing::Test {
 protected:
  ZipExtractorTest() {
    // Both folders exist before any unpack: ditto refuses a missing destination, and outside must
    // exist for the is_empty checks.
    fs::create_directories(staging);
    fs::create_directories(outside);
  }

  ToolRunner::Result unpack(const std::vector<ArchiveEntry>& entries) {
    testing::writeZip(archive, entries);
    return std::get<ToolRunner::Result>(
        tools.run(PlatformTools::ditto, {"-x", "-k", archive.string(), staging.string()}));
  }

  // Everything in the test's folder apart from the archive and the staging folder.
  std::vector<std::string> strayFiles() const {
    std::vector<std::string> found;
    // The iterator does not descend into linked folders by default, so a link into outside is
    // listed but not followed.
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
      const auto path = entry.path();
      // staging and everything under "staging/" are skipped, but outside's contents are not, so
      // any file that escapes into outside is reported.
      if (path != archive && path != staging && path != outside &&
          !path.string().starts_with(staging.string() + "/")) {
        found.push_back(path.string());
      }
    }
    return found;
  }

  testing::TemporaryDirectory folder;
  fs::path archive = folder / "update.zip";
  fs::path staging = folder / "extracted";
  fs::path outside = folder / "outside";
  StandInToolRunner tools{"/opt/pellora/pellora-open"};
};

TEST_F(ZipExtractorTest, UnpacksFilesFoldersAndInnerLinksWithTheirPermissions) {
  // Covers a folder with mode 0755, an executable file, a non-ASCII name and content, and two
  // relative links. The Kit link's target does not exist.
  const auto result = unpack({
      {"Pellora.app/", Type::folder, "", 0755},
      {"Pellora.app/Contents/MacOS/Pellora", Type::file, "#!/bin/sh\n", 0755},
      {"Pellora.app/Contents/Resources/zh-Hans.lproj/文字.strings", Type::file, "中文"},
      {"Pellora.app/Contents/Resources/Current", Type::link, "zh-Hans.lproj"},
      {"Pellora.app/Contents/Frameworks/Kit.framework/Kit", Type::link, "./Versions/A/Kit"},
  });
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  const auto app = staging / "Pellora.app/Contents";
  EXPECT_EQ(testing::readFile(app / "MacOS/Pellora"), "#!/bin/sh\n");
  // All three execute bits must survive unpacking.
  EXPECT_EQ(fs::status(app / "MacOS/Pellora").permissions() & fs::perms(0111), fs::perms(0111));
  // Reading through Current shows that it was made as a link that resolves inside staging.
  EXPECT_EQ(testing::readFile(app / "Resources/Current/文字.strings"), "中文");
  EXPECT_EQ(fs::read_symlink(app / "Resources/Current"), "zh-Hans.lproj");
  EXPECT_TRUE(strayFiles().empty());
}

TEST_F(ZipExtractorTest, RefusesArchivesNamingAnythingOutsideAndWritesNothingOutside) {
  struct Case {
    std::string name;
    std::vector<ArchiveEntry> entries;
    std::string complaint;
    bool stagingUntouched;  // refused before anything was written
  };
  // Absolute entries point into outside, so a wrongly written file would show up there.
  const std::string absolute = (outside / "absolute.txt").string();
  // Only the last case writes before refusing: "here" pointing at "." is harmless and is made
  // before "escape" is checked. Every other case is refused before anything lands in staging.
  const std::vector<Case> cases = {
      {"absolute path",
       {{"Pellora.app/ok.txt", Type::file, "fine"}, {absolute, Type::file, "evil"}},
       "ditto: refusing an absolute path: " + absolute + "\n",
       true},
      {"parent component",
       {{"../../outside/dotdot.txt", Type::file, "evil"}},
       "ditto: refusing a path with '..': ../../outside/dotdot.txt\n",
       true},
      {"parent component inside",
       {{"Pellora.app/../../../outside/inner.txt", Type::file, "evil"}},
       "ditto: refusing a path with '..': Pellora.app/../../../outside/inner.txt\n",
       true},
      {"link out by parent components",
       {{"escape", Type::link, "../../outside"}, {"escape/evil.txt", Type::file, "evil"}},
       "ditto: refusing a link that leads outside: escape\n",
       true},
      {"link to an absolute path",
       {{"Pellora.app/escape", Type::link, outside.string()}},
       "ditto: refusing a link that leads outside: Pellora.app/escape\n",
       true},
      {"link out through another link",
       {{"here", Type::link, "."}, {"escape", Type::link, "here/../outside"}},
       "ditto: refusing a link that leads outside: escape\n",
       false},
  };
  for (const auto& c : cases) {
    // Each case starts with an empty staging folder.
    fs::remove_all(staging);
    fs::create_directories(staging);
    const auto result = unpack(c.entries);
    EXPECT_EQ(result.exitStatus, 1) << c.name;
    EXPECT_EQ(result.standardError, c.complaint) << c.name;
    // In every case outside must stay empty, and nothing else may appear in the test's folder.
    EXPECT_TRUE(fs::is_empty(outside)) << c.name;
    EXPECT_TRUE(strayFiles().empty()) << c.name;
    if (c.stagingUntouched) {
      EXPECT_TRUE(fs::is_empty(staging)) << c.name;
    }
  }
}

TEST_F(ZipExtractorTest, NeverWritesThroughALinkTheArchiveMade) {
  // shortcut points to inner, still inside staging, yet writing shortcut/file.txt through it is
  // refused.
  const auto result = unpack({{"inner/", Type::folder, "", 0755},
                              {"shortcut", Type::link, "inner"},
                              {"shortcut/file.txt", Type::file, "through a link"}});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(result.standardError.starts_with("ditto: cannot write shortcut/file.txt: "))
      << result.standardError;
  // No file was written into inner by way of the link.
  EXPECT_FALSE(fs::exists(staging / "inner/file.txt"));
}

TEST_F(ZipExtractorTest, ReportsDamagedArchivesAndWrongUse) {
  // A file that starts like a zip but is not one.
  testing::writeFile(archive, "PK\x03\x04 not really a zip");
  const auto damaged = std::get<ToolRunner::Result>(
      tools.run(PlatformTools::ditto, {"-x", "-k", archive.string(), staging.string()}));
  EXPECT_EQ(damaged.exitStatus, 1);
  EXPECT_TRUE(damaged.standardError.starts_with("ditto: ")) << damaged.standardError;

  const auto noFolder = std::get<ToolRunner::Result>(tools.run(
      PlatformTools::ditto, {"-x", "-k", archive.string(), (folder / "missing").string()}));
  // A destination that does not exist is reported as "not a folder".
  EXPECT_EQ(noFolder.standardError,
            "ditto: cannot unpack into " + (folder / "missing").string() + ": not a folder\n");

  const auto wrongUse = std::get<ToolRunner::Result>(
      tools.run(PlatformTools::ditto, {"-c", archive.string(), staging.string()}));
  // "-c" is not supported, so it is refused with usage status 2.
  EXPECT_EQ(wrongUse.exitStatus, 2);
}

// A damaged archive for which libarchive gives no message.
constexpr char kDamagedWithoutMessage[] =
    "\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\x00\x00\x21\x00\x00\x00\x00\x00\x30\x00"
    "\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x66\x69\x66\x6f\x50\x4b\x63\x61\x70\x00"
    "\x00\xa4\x81\x00\x00\x00\x00\x61\x2f\x2e\x2e\x2f\x2e\x2e\x2f\x65\x73\x43\x61\x70"
    "\x65\x64\x50\x4b\x05\x06\x00\x00\x00\x00\x01\x00\x01\x00\x3d\x00\x00\x00\x2e\x00"
    "\x01\x02\x14\x03\x14\x00\x00\x00\x00\x00\x00\x00\x21\x00\x00\x00\x00\x00\x00\x83"
    "\x16\xdc\x8c\x01\x00\x00\x00\x01\x00\x00\x00\x0f\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\xa4\x81\x00\x00\x00\x00\x61\x2f\x2e\x2e\x2f\x00\x00\x01\x00\x01\x00"
    "\x32\x00\x00\x00\x22\x00\x00\x00\x00\x00";

TEST_F(ZipExtractorTest, ADamagedArchiveWithoutAMessageIsRefusedWithAReason) {
  // sizeof counts the literal's terminating NUL, so 1 is subtracted. The length-taking constructor
  // keeps embedded NUL bytes.
  testing::writeFile(archive,
                     std::string(kDamagedWithoutMessage, sizeof kDamagedWithoutMessage - 1));
  // extract returns no value on success and a reason string on refusal. Here the reason ends in
  // "unknown error".
  EXPECT_EQ(ZipExtractor::extract(archive, staging), "damaged archive: unknown error");
  EXPECT_EQ(strayFiles(), std::vector<std::string>{});
}

std::string randomBytes(std::size_t count) {
  // A fixed seed gives the same bytes, and so the same archive, on every run.
  std::mt19937 generator(5);
  std::string bytes(count, '\0');
  for (auto& byte : bytes) {
    // Each 32-bit value is cut down to a single byte.
    byte = static_cast<char>(generator());
  }
  return bytes;
}

TEST_F(ZipExtractorTest, StopsAtTheEntryAndSizeLimits) {
  // Makes count files under Pellora.app, all with the same content.
  const auto files = [](int count, const std::string& content) {
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < count; ++i) {
      entries.push_back({"Pellora.app/file-" + std::to_string(i), Type::file, content});
    }
    return entries;
  };
  struct Case {
    std::string name;
    std::vector<ArchiveEntry> entries;
    ZipExtractor::Limits limits;
    std::optional<std::string> refusal;
  };
  // 10 entries pass and 11 are refused, and 2 × 500 = 1000 bytes pass while 1001 are refused. The
  // last case has 8 << 20 = 8,388,608 zero bytes under the default limits. They compress to a
  // small archive, so 100 times the archive size binds long before 2 GiB, and the empty refusal
  // marks an expected text computed below.
  const std::vector<Case> cases = {
      {"entries at the limit", files(10, "x"), {.maximumEntries = 10}, std::nullopt},
      {"one entry too many",
       files(11, "x"),
       {.maximumEntries = 10},
       "refusing an archive of more than 10 entries"},
      {"bytes at the limit", files(2, randomBytes(500)), {.maximumTotalBytes = 1000}, std::nullopt},
      {"one byte too many",
       files(1, randomBytes(1001)),
       {.maximumTotalBytes = 1000},
       "refusing an archive that unpacks to more than 1000 bytes"},
      {"far beyond the archive's size", files(1, std::string(8 << 20, '\0')), {}, ""},
  };
  for (const auto& c : cases) {
    fs::remove_all(staging);
    fs::create_directories(staging);
    testing::writeZip(archive, c.entries);
    const auto refusal = ZipExtractor::extract(archive, staging, c.limits);
    // Cases with no expected refusal must unpack without a reason being returned.
    if (!c.refusal) {
      EXPECT_EQ(refusal, std::nullopt) << c.name;
      continue;
    }
    ASSERT_TRUE(refusal) << c.name;
    if (c.refusal->empty()) {  // the limit follows the archive's size: 100 times it
      // For example, a 9,000-byte archive would give a limit of 900,000 bytes.
      EXPECT_EQ(*refusal, "refusing an archive that unpacks to more than " +
                              std::to_string(fs::file_size(archive) * 100) + " bytes");
    } else {
      EXPECT_EQ(*refusal, *c.refusal) << c.name;
    }
    // Every limit refusal happens before any entry is written.
    EXPECT_TRUE(fs::is_empty(staging)) << c.name << ": refused before writing";
  }
}

TEST(ZipExtractorLimitsTest, DefaultsAreAHundredThousandEntriesAndTwoGibibytes) {
  const ZipExtractor::Limits limits;
  EXPECT_EQ(limits.maximumEntries, 100'000u);
  // 2 × 1024³ = 2,147,483,648 bytes, computed in unsigned long long so the int product does not
  // overflow.
  EXPECT_EQ(limits.maximumTotalBytes, 2ull * 1024 * 1024 * 1024);
  // The factor of 100 is the one used for the computed limit in the previous test.
  EXPECT_EQ(limits.maximumExpansion, 100u);
}

}  // namespace
}  // namespace pellora
