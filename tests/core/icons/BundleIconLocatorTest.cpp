#include <gtest/gtest.h>

#include "core/icons/BundleIconLocator.h"
#include "support/InfoPlistWriter.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using testing::PlistFormat;
using testing::TemporaryDirectory;
using testing::writeFile;
using testing::writeInfoPlist;

class BundleIconLocatorTest : public ::testing::Test {
 protected:
  std::filesystem::path resource(const std::string& name) const {
    return bundle / "Contents" / "Resources" / name;
  }
  void addResource(const std::string& name) { writeFile(resource(name), "image bytes"); }

  TemporaryDirectory folder;
  std::filesystem::path bundle = folder / "Clock.app";
};

TEST_F(BundleIconLocatorTest, ANameWithoutExtensionPrefersIcnsThenPng) {
  writeInfoPlist(bundle, {{"CFBundleIconFile", std::string("AppIcon")}});
  addResource("AppIcon.png");
  EXPECT_EQ(BundleIconLocator::iconFile(bundle), resource("AppIcon.png"));
  addResource("AppIcon.icns");
  EXPECT_EQ(BundleIconLocator::iconFile(bundle), resource("AppIcon.icns"));
}

TEST_F(BundleIconLocatorTest, ANameWithExtensionIsTakenAsGivenFromBothPlistFormats) {
  for (PlistFormat format : {PlistFormat::xml, PlistFormat::binary}) {
    writeInfoPlist(bundle, {{"CFBundleIconFile", std::string(" \tClock.png\n")}}, format);
    addResource("Clock.png");
    EXPECT_EQ(BundleIconLocator::iconFileName(bundle), "Clock.png");
    EXPECT_EQ(BundleIconLocator::iconFile(bundle), resource("Clock.png"));
  }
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
  writeFile(bundle / "Secret.png", "image bytes");
  addResource("Icons/AppIcon.png");
  for (const auto& c : cases) {
    writeInfoPlist(bundle, c.entries);
    EXPECT_EQ(BundleIconLocator::iconFile(bundle), std::nullopt) << c.what;
  }
}

TEST_F(BundleIconLocatorTest, MissingOrMalformedInfoPlistsGiveNothing) {
  EXPECT_EQ(BundleIconLocator::iconFile(bundle), std::nullopt);
  EXPECT_EQ(BundleIconLocator::iconFile(folder / "Absent.app"), std::nullopt);
  for (const std::string& contents : {std::string(), std::string("bplist00 broken \x01\x02"),
                                      std::string("<?xml version=\"1.0\"?><plist><array>"
                                                  "<string>AppIcon</string></array></plist>")}) {
    writeFile(bundle / "Contents" / "Info.plist", contents);
    addResource("AppIcon.icns");
    EXPECT_EQ(BundleIconLocator::iconFile(bundle), std::nullopt) << contents;
  }
  // A folder where the icon file should be is no icon.
  writeInfoPlist(bundle, {{"CFBundleIconFile", std::string("Folder")}});
  std::filesystem::create_directories(resource("Folder.icns"));
  EXPECT_EQ(BundleIconLocator::iconFile(bundle), std::nullopt);
}

}  // namespace
}  // namespace pellora
