/*
 * Checks that ApplicationFolderLookup resolves a bundle identifier by searching an ordered list of
 * folders. An earlier folder's match wins over a later one, identifiers match regardless of case,
 * and missing folders and unreadable Info.plist files are passed over. A bundle in a direct
 * subfolder such as Utilities is found, while one three folders down and one nested inside another
 * bundle are not.
 */
#include <gtest/gtest.h>

#include "platform/workspace/ApplicationFolderLookup.h"
#include "platform/workspace/PlistBundleInfoReader.h"
#include "support/AppBundleWriter.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using testing::PlistFormat;

// A minimal Info dictionary holding only the identifier.
PlistDictionary identified(const std::string& bundleID) {
  return {{"CFBundleIdentifier", bundleID}};
}

TEST(ApplicationFolderLookupTest, PrefersEarlierFoldersAndSearchesOnlyOutsideBundles) {
  testing::TemporaryDirectory first;
  testing::TemporaryDirectory second;
  PlistBundleInfoReader bundles;
  const auto preferred = testing::writeAppBundle(first.path(), "Tool",
                                                 identified("com.example.tool"), PlistFormat::xml);
  testing::writeAppBundle(second.path(), "Tool", identified("com.example.tool"),
                          PlistFormat::binary);
  const auto utility = testing::writeAppBundle(
      first / "Utilities", "Utility", identified("com.example.utility"), PlistFormat::binary);
  testing::writeAppBundle(preferred / "Contents/Library/LoginItems", "Agent",
                          identified("com.example.agent"), PlistFormat::xml);
  const auto onlySecond = testing::writeAppBundle(
      second.path(), "Second", identified("com.example.second"), PlistFormat::xml);
  testing::writeFile(first / "Broken.app/Contents/Info.plist", "garbage");
  testing::writeAppBundle(first / "a/b/c", "Deep", identified("com.example.deep"),
                          PlistFormat::xml);

  // The missing folder comes first, and the search still goes on to the others.
  const ApplicationFolderLookup lookup({first / "missing", first.path(), second.path()}, bundles);
  EXPECT_EQ(lookup.urlForApplication("com.example.tool"), preferred);
  // An all-uppercase identifier finds the same bundle.
  EXPECT_EQ(lookup.urlForApplication("COM.EXAMPLE.TOOL"), preferred);
  EXPECT_EQ(lookup.urlForApplication("com.example.utility"), utility);
  EXPECT_EQ(lookup.urlForApplication("com.example.second"), onlySecond);
  // This agent sits inside the preferred bundle, so it is not found.
  EXPECT_EQ(lookup.urlForApplication("com.example.agent"), std::nullopt);
  EXPECT_EQ(lookup.urlForApplication("com.example.deep"), std::nullopt);
  EXPECT_EQ(lookup.urlForApplication("com.example.unknown"), std::nullopt);
}

}  // namespace
}  // namespace pellora
