/*
 * Checks how BundleIconLocator turns the icon name in a bundle's info dictionary into a file under
 * Contents/Resources. The fixture builds a bundle folder inside a temporary directory, and a fake
 * reader supplies the dictionary the locator reads. Each test sets a name with nameIcon, creates
 * resource files with addResource, then asks the locator. The tests cover extension choice,
 * trimming, rejected names and missing files or dictionaries.
 */
#include <gtest/gtest.h>

#include "core/icons/BundleIconLocator.h"
#include "fakes/FakeBundleInfoReader.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using testing::TemporaryDirectory;
using testing::writeFile;

class BundleIconLocatorTest : public ::testing::Test {
 protected:
  // Builds the path the locator is expected to return, so expectations compare against the same
  // Contents/Resources layout.
  std::filesystem::path resource(const std::string& name) const {
    return bundle / "Contents" / "Resources" / name;
  }
  void addResource(const std::string& name) { writeFile(resource(name), "image bytes"); }
  void nameIcon(const std::string& name) { bundles.set(bundle, {{"CFBundleIconFile", name}}); }

  TemporaryDirectory folder;
  std::filesystem::path bundle = folder / "Clock.app";
  FakeBundleInfoReader bundles;
  // Declared after bundles so the reader it is given already exists, since members are initialised
  // in declaration order.
  BundleIconLocator locator{bundles};
};

TEST_F(BundleIconLocatorTest, ANameWithoutExtensionPrefersIcnsThenPng) {
  nameIcon("AppIcon");
  addResource("AppIcon.png");
  // With only the png present the png is chosen; adding the icns then wins, which shows icns is
  // tried first.
  EXPECT_EQ(locator.iconFile(bundle), resource("AppIcon.png"));
  addResource("AppIcon.icns");
  EXPECT_EQ(locator.iconFile(bundle), resource("AppIcon.icns"));
}

TEST_F(BundleIconLocatorTest, ANameWithExtensionIsTakenAsGivenAfterTrimming) {
  nameIcon(" \tClock.png\n");
  addResource("Clock.png");
  EXPECT_EQ(locator.iconFileName(bundle), "Clock.png");
  EXPECT_EQ(locator.iconFile(bundle), resource("Clock.png"));
  // Two calls give two reads, so the locator reads the dictionary again on each call rather than
  // keeping the earlier result.
  EXPECT_EQ(bundles.reads(), 2);
}

TEST_F(BundleIconLocatorTest, BundlesWithoutAUsableIconNameGiveNothing) {
  struct Case {
    const char* what;
    PlistDictionary entries;
  };
  const std::vector<Case> cases = {
      {"no icon key", {{"CFBundleIdentifier", std::string("com.example.clock")}}},
      {"blank name", {{"CFBundleIconFile", std::string(" \n ")}}},
      {"not a text", {{"CFBundleIconFile", std::int64_t{7}}}},
      {"leaves the folder", {{"CFBundleIconFile", std::string("../../Secret.png")}}},
      {"a sub-folder", {{"CFBundleIconFile", std::string("Icons/AppIcon.png")}}},
      {"parent folder", {{"CFBundleIconFile", std::string("..")}}},
      {"missing file", {{"CFBundleIconFile", std::string("Absent")}}},
  };
  // Files exist where the path-bearing names point, so a nullopt result comes from rejecting the
  // name, not from a missing file.
  writeFile(bundle / "Secret.png", "image bytes");
  addResource("Icons/AppIcon.png");
  for (const auto& c : cases) {
    bundles.set(bundle, c.entries);
    EXPECT_EQ(locator.iconFile(bundle), std::nullopt) << c.what;
  }
}

TEST_F(BundleIconLocatorTest, BundlesWithoutADictionaryOrWithAFolderAsIconGiveNothing) {
  addResource("AppIcon.icns");
  // No name has been set for this bundle yet, so there is no dictionary even though an icns file
  // exists.
  EXPECT_EQ(locator.iconFile(bundle), std::nullopt);
  EXPECT_EQ(locator.iconFile(folder / "Absent.app"), std::nullopt);
  nameIcon("Folder");
  // A directory that has the icns name must not count as an icon file.
  std::filesystem::create_directories(resource("Folder.icns"));
  EXPECT_EQ(locator.iconFile(bundle), std::nullopt);
}

}  // namespace
}  // namespace pellora
