/*
 * Runs the codesign tool through StandInToolRunner.run on a small bundle written by TestAppBundle,
 * and compares exit statuses and the exact standard-error text. The fixture writes a bundle
 * holding a localized strings file, an empty file and a relative link. sign() seals it with the ad
 * hoc identity "-", and verify() checks it strictly. Each test alters the bundle after signing and
 * checks which message verify reports for that change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/ports/PlatformTools.h"
#include "platform/tools/StandInToolRunner.h"
#include "support/TemporaryDirectory.h"
#include "support/TestAppBundle.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

class AdHocCodeSignerTest : public ::testing::Test {
 protected:
  AdHocCodeSignerTest() {
    testing::TestAppBundle{.files = {{"Contents/Resources/en.lproj/Main.strings", "hello"},
                                     {"Contents/Resources/empty", ""}},
                           .links = {{"Contents/Resources/Current", "en.lproj"}}}
        .writeTo(bundle);
  }

  ToolRunner::Result codesign(const std::vector<std::string>& arguments) {
    // std::get throws if run returned the other alternative, which fails the test, so only a
    // finished Result is accepted.
    return std::get<ToolRunner::Result>(tools.run(PlatformTools::codesign, arguments));
  }
  ToolRunner::Result sign() { return codesign({"--force", "--deep", "--sign", "-", bundle}); }
  ToolRunner::Result verify() { return codesign({"--verify", "--deep", "--strict", bundle}); }

  testing::TemporaryDirectory folder;
  fs::path bundle = folder / "Pellora.app";
  StandInToolRunner tools{"/opt/pellora/pellora-open"};
};

TEST_F(AdHocCodeSignerTest, ASignedBundleVerifiesAndResigningKeepsItValid) {
  // Error lines take the form "codesign: <bundle>: <problem>" plus a newline, here before any seal
  // exists.
  EXPECT_EQ(verify().standardError, "codesign: " + bundle.string() + ": not signed\n");
  const auto signature = sign();
  EXPECT_EQ(signature.exitStatus, 0) << signature.standardError;
  // The seal is written to Contents/_CodeSignature/CodeResources inside the bundle.
  EXPECT_TRUE(fs::is_regular_file(bundle / "Contents/_CodeSignature/CodeResources"));
  const auto verified = verify();
  EXPECT_EQ(verified.exitStatus, 0);
  EXPECT_EQ(verified.standardError, "");
  // Signing again with --force over an existing seal keeps the bundle verifiable.
  EXPECT_EQ(sign().exitStatus, 0);
  EXPECT_EQ(verify().exitStatus, 0);
}

TEST_F(AdHocCodeSignerTest, AnyChangedMissingOrAddedFileBreaksTheSeal) {
  struct Case {
    std::string name;
    std::function<void()> tamper;
    std::string problem;
  };
  const auto resources = bundle / "Contents/Resources";
  // Links are sealed by their target, so pointing Current at /etc is a change, as is replacing a
  // file with a link to another sealed file. The executable written by TestAppBundle is sealed
  // too.
  const std::vector<Case> cases = {
      {"changed content", [&] { testing::writeFile(resources / "en.lproj/Main.strings", "hellO"); },
       "sealed file changed: Contents/Resources/en.lproj/Main.strings"},
      {"changed executable",
       [&] { testing::writeFile(bundle / "Contents/MacOS/Pellora", "#!/bin/sh\nrm -rf ~\n"); },
       "sealed file changed: Contents/MacOS/Pellora"},
      {"removed file", [&] { fs::remove(resources / "empty"); },
       "sealed file missing: Contents/Resources/empty"},
      {"added file", [&] { testing::writeFile(resources / "en.lproj/extra.dylib", "x"); },
       "file added after signing: Contents/Resources/en.lproj/extra.dylib"},
      {"redirected link",
       [&] {
         fs::remove(resources / "Current");
         fs::create_symlink("/etc", resources / "Current");
       },
       "sealed file changed: Contents/Resources/Current"},
      {"file replaced by a link",
       [&] {
         fs::remove(resources / "empty");
         fs::create_symlink("en.lproj/Main.strings", resources / "empty");
       },
       "sealed file changed: Contents/Resources/empty"},
      {"damaged seal",
       [&] { testing::writeFile(bundle / "Contents/_CodeSignature/CodeResources", "<plist>"); },
       "the signature is damaged"},
  };
  for (const auto& c : cases) {
    // Each case starts from a newly written and newly signed bundle, so one case's tampering or
    // broken seal cannot carry into the next.
    fs::remove_all(bundle);
    testing::TestAppBundle{.files = {{"Contents/Resources/en.lproj/Main.strings", "hello"},
                                     {"Contents/Resources/empty", ""}},
                           .links = {{"Contents/Resources/Current", "en.lproj"}}}
        .writeTo(bundle);
    ASSERT_EQ(sign().exitStatus, 0);
    c.tamper();
    const auto result = verify();
    // A failed verification exits with 1, unlike usage refusals, which exit with 2 in the last
    // test.
    EXPECT_EQ(result.exitStatus, 1) << c.name;
    EXPECT_EQ(result.standardError, "codesign: " + bundle.string() + ": " + c.problem + "\n")
        << c.name;
  }
}

TEST_F(AdHocCodeSignerTest, ASealWhoseTextHoldsANulIsAChangedSealNotACrash) {
  ASSERT_EQ(sign().exitStatus, 0);
  const auto sealFile = bundle / "Contents/_CodeSignature/CodeResources";
  std::string seal = testing::readFile(sealFile);
  const auto value = seal.find("<string>");
  ASSERT_NE(value, std::string::npos);
  // Puts a NUL byte right after the first "<string>" tag, so the first string value in the seal
  // begins with NUL. verify must report this as a changed file, not crash on it.
  seal.insert(value + std::string("<string>").size(), 1, '\0');
  testing::writeFile(sealFile, seal);
  const auto verified = verify();
  EXPECT_EQ(verified.exitStatus, 1);
  EXPECT_NE(verified.standardError.find("sealed file changed: "), std::string::npos)
      << verified.standardError;
}

TEST_F(AdHocCodeSignerTest, OnlyAdHocSigningOfBundlesIsOffered) {
  // A real signing identity is refused with usage status 2, and so is an empty argument list.
  EXPECT_EQ(codesign({"--sign", "Developer ID Application", bundle}).exitStatus, 2);
  EXPECT_EQ(codesign({}).exitStatus, 2);
  const auto plainFolder = codesign({"--force", "--sign", "-", folder.path().string()});
  // A folder that is not a bundle gets status 1 and its own message.
  EXPECT_EQ(plainFolder.exitStatus, 1);
  EXPECT_EQ(plainFolder.standardError,
            "codesign: " + folder.path().string() + ": not an application bundle\n");
}

}  // namespace
}  // namespace pellora
