/*
 * Exercises LocalFileSystem against a real temporary folder. Its changing operations return an
 * optional error whose localizedDescription names the operation, the paths and the system's
 * message for the errno. So EXPECT_FALSE on a result means success, and a description can be
 * compared word for word. The fixture's instance is given folder/tmp as its temporary folder,
 * which makes runtime-folder fallbacks predictable.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/LocalFileSystem.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

class LocalFileSystemTest : public ::testing::Test {
 protected:
  testing::TemporaryDirectory folder;
  // The test itself never creates folder/tmp; it is only compared as a path, including as the
  // runtime folder's fallback.
  LocalFileSystem files{folder / "tmp"};
};

TEST_F(LocalFileSystemTest, TemporaryFolderIsTheGivenOneOrTheSystems) {
  EXPECT_EQ(files.temporaryDirectory(), folder / "tmp");
  // Without an argument the system's temporary folder is used; only non-emptiness is checked,
  // since its value varies by machine.
  EXPECT_FALSE(LocalFileSystem().temporaryDirectory().empty());
}

TEST_F(LocalFileSystemTest, RuntimeFolderIsTheGivenOneTheSessionsOrTheTemporaryOne) {
  // An explicit runtime folder wins over XDG_RUNTIME_DIR.
  EXPECT_EQ(LocalFileSystem(folder / "tmp", folder / "run").runtimeDirectory(), folder / "run");
  const char* session = std::getenv("XDG_RUNTIME_DIR");
  // Saved before the loop overwrites the variable and set back after it.
  const std::string saved = session ? session : "";
  fs::create_directories(folder / "session");
  // XDG_RUNTIME_DIR is used only when it is an absolute path to an existing folder. A relative
  // path, a missing folder or an empty value all fall back to the temporary folder.
  for (const auto& [value, expected] : std::vector<std::pair<std::string, fs::path>>{
           {(folder / "session").string(), folder / "session"},
           {"relative/run", folder / "tmp"},
           {(folder / "missing").string(), folder / "tmp"},
           {"", folder / "tmp"}}) {
    ::setenv("XDG_RUNTIME_DIR", value.c_str(), 1);
    EXPECT_EQ(files.runtimeDirectory(), expected) << value;
  }
  ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST_F(LocalFileSystemTest, ReplacingPutsTheNewItemInPlaceAndRemovesTheOld) {
  testing::writeFile(folder / "Apps/Pellora.app/Contents/version", "old");
  testing::writeFile(folder / "Apps/.staged/Contents/version", "new");
  // .staged takes the place of Pellora.app; the listing below shows neither the staging name nor
  // any leftover copy of the old item.
  EXPECT_FALSE(files.replaceItem(folder / "Apps/Pellora.app", folder / "Apps/.staged"));
  EXPECT_EQ(testing::readFile(folder / "Apps/Pellora.app/Contents/version"), "new");
  EXPECT_EQ(testing::namesIn(folder / "Apps"), std::vector<std::string>{"Pellora.app"});

  testing::writeFile(folder / "Apps/.first/Contents/version", "first");
  // A destination that does not exist yet is simply filled.
  EXPECT_FALSE(files.replaceItem(folder / "Apps/New.app", folder / "Apps/.first"));
  EXPECT_EQ(testing::readFile(folder / "Apps/New.app/Contents/version"), "first");

  // A missing source fails with ENOENT's text and leaves the existing destination as it was.
  const auto missing = files.replaceItem(folder / "Apps/Pellora.app", folder / "Apps/.gone");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->localizedDescription,
            "Cannot put " + (folder / "Apps/.gone").string() + " in place of " +
                (folder / "Apps/Pellora.app").string() + ": No such file or directory");
  EXPECT_EQ(testing::readFile(folder / "Apps/Pellora.app/Contents/version"), "new");
}

TEST_F(LocalFileSystemTest, SizesAreThoseOfRegularFiles) {
  testing::writeFile(folder / "five", "12345");
  fs::create_symlink("five", folder / "link");
  EXPECT_EQ(files.fileSize(folder / "five"), 5u);
  // A symlink reports the size of the file it points to.
  EXPECT_EQ(files.fileSize(folder / "link"), 5u);
  // A folder and a missing path both give nullopt, not zero.
  EXPECT_EQ(files.fileSize(folder.path()), std::nullopt);
  EXPECT_EQ(files.fileSize(folder / "missing"), std::nullopt);
}

TEST_F(LocalFileSystemTest, MovesAndCopiesNeverOverwrite) {
  testing::writeFile(folder / "a", "a");
  testing::writeFile(folder / "b", "b");
  // Moving onto an existing file fails with EEXIST's text instead of replacing b.
  const auto moved = files.moveItem(folder / "a", folder / "b");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->localizedDescription, "Cannot move " + (folder / "a").string() + " to " +
                                             (folder / "b").string() + ": File exists");
  // Copying onto it fails too, and b keeps its content.
  EXPECT_TRUE(files.copyItem(folder / "a", folder / "b"));
  EXPECT_EQ(testing::readFile(folder / "b"), "b");
  // A move to a free name succeeds and removes the source.
  EXPECT_FALSE(files.moveItem(folder / "a", folder / "c"));
  EXPECT_EQ(testing::readFile(folder / "c"), "a");
  EXPECT_FALSE(fs::exists(folder / "a"));
}

TEST_F(LocalFileSystemTest, CopiesFoldersWithLinksAsLinksAndPermissions) {
  testing::writeFile(folder / "src/bin/tool", "#!/bin/sh\n");
  fs::permissions(folder / "src/bin/tool", fs::perms(0755));
  fs::create_symlink("bin/tool", folder / "src/link");
  // The link is copied as a link with its relative target unchanged, and the 0755 mode survives
  // the copy.
  EXPECT_FALSE(files.copyItem(folder / "src", folder / "dst"));
  EXPECT_EQ(fs::read_symlink(folder / "dst/link"), "bin/tool");
  EXPECT_EQ(fs::status(folder / "dst/bin/tool").permissions(), fs::perms(0755));
  // isExecutableFile follows the link to the file it names.
  EXPECT_TRUE(files.isExecutableFile(folder / "dst/link"));
  EXPECT_FALSE(files.isExecutableFile(folder / "dst/bin"));  // a folder is no executable file
}

TEST_F(LocalFileSystemTest, RemovesWholeTreesAndSaysWhenNothingIsThere) {
  testing::writeFile(folder / "tree/a/b/c", "x");
  // A dangling link is removed as a link even though its target does not exist.
  fs::create_symlink("/nonexistent", folder / "dangling");
  EXPECT_FALSE(files.removeItem(folder / "tree"));
  EXPECT_FALSE(files.removeItem(folder / "dangling"));
  EXPECT_FALSE(fs::exists(folder / "tree"));
  // Removing an absent path is an error with ENOENT's text, not a silent success.
  const auto missing = files.removeItem(folder / "tree");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->localizedDescription,
            "Cannot remove " + (folder / "tree").string() + ": No such file or directory");
}

TEST_F(LocalFileSystemTest, WritesAtomicallyAndListsInNameOrder) {
  fs::create_directories(folder / "out");
  // The second write replaces the content; setPermissions then applies to the new file.
  EXPECT_FALSE(files.writeAtomically(folder / "out/script.sh", "old"));
  EXPECT_FALSE(files.writeAtomically(folder / "out/script.sh", "new"));
  EXPECT_FALSE(files.setPermissions(folder / "out/script.sh", fs::perms(0755)));
  EXPECT_EQ(testing::readFile(folder / "out/script.sh"), "new");
  EXPECT_EQ(fs::status(folder / "out/script.sh").permissions(), fs::perms(0755));
  testing::writeFile(folder / "out/b", "");
  testing::writeFile(folder / "out/a", "");
  // Full paths sorted by name, not creation order: b was written before a.
  EXPECT_EQ(files.contentsOfDirectory(folder / "out"),
            (std::vector<fs::path>{folder / "out/a", folder / "out/b", folder / "out/script.sh"}));
  // Listing a missing folder gives no value at all. writeAtomically does not create missing parent
  // folders, so writing into one fails.
  EXPECT_FALSE(files.contentsOfDirectory(folder / "missing"));
  EXPECT_TRUE(files.writeAtomically(folder / "missing/script.sh", "x"));
}

TEST_F(LocalFileSystemTest, ResolvesLinksAndStandardisesPaths) {
  fs::create_directories(folder / "real/Pellora.app");
  fs::create_symlink(folder / "real", folder / "alias");
  // The link, the . and .. parts and the trailing slash are all resolved, giving the canonical
  // path.
  EXPECT_EQ(files.resolvingSymlinks(folder / "alias/./x/../Pellora.app/"),
            fs::canonical(folder / "real/Pellora.app"));
  // A last part that does not exist is kept as written after its existing parent is resolved.
  EXPECT_EQ(files.resolvingSymlinks(folder / "alias/New.app"),
            fs::canonical(folder / "real") / "New.app");
}

TEST_F(LocalFileSystemTest, ARealDirectoryIsAFolderItselfNeverALink) {
  fs::create_directories(folder / "real");
  // alias links to a folder; dangling links to nothing.
  fs::create_directory_symlink(folder / "real", folder / "alias");
  fs::create_symlink(folder / "missing", folder / "dangling");
  testing::writeFile(folder / "file", "x");
  EXPECT_TRUE(files.isRealDirectory(folder / "real"));
  EXPECT_TRUE(files.isRealDirectory(folder / "alias/"));  // the folder the link leads to
  // A folder link without a trailing slash, a dangling link, a file and a missing path all count
  // as no real folder.
  for (const auto* name : {"alias", "dangling", "file", "missing"}) {
    EXPECT_FALSE(files.isRealDirectory(folder / name)) << name;
  }
}

TEST_F(LocalFileSystemTest, SaysWhyAnItemCouldNotBeRenamedIntoAFolder) {
  fs::create_directories(folder / "item");
  fs::create_directories(folder / "target");
  testing::writeFile(folder / "file", "x");
  // No reason is given when item and target exist, the target is a folder, and both sit on one
  // file system.
  EXPECT_EQ(files.checkMovableInOneStep(folder / "item", folder / "target"), std::nullopt);
  const auto reason = [&](const fs::path& item, const fs::path& target) {
    const auto error = files.checkMovableInOneStep(item, target);
    return error ? error->localizedDescription : std::string("none");
  };
  // A missing target, a target that is a file and a missing item each give the system's message
  // for that case after both paths.
  EXPECT_EQ(reason(folder / "item", folder / "gone"), "Cannot move " + (folder / "item").string() +
                                                          " into " + (folder / "gone").string() +
                                                          ": No such file or directory");
  EXPECT_EQ(reason(folder / "item", folder / "file"), "Cannot move " + (folder / "item").string() +
                                                          " into " + (folder / "file").string() +
                                                          ": Not a directory");
  EXPECT_EQ(reason(folder / "gone", folder / "target"),
            "Cannot move " + (folder / "gone").string() + " into " + (folder / "target").string() +
                ": No such file or directory");
  // procfs is always another file system; only some users may write to it.
  const std::string procfsReason =
      ::access("/proc/self", W_OK | X_OK) == 0 ? "Invalid cross-device link" : std::strerror(errno);
  // procfsReason is computed before this call, so its errno comes from access(), not from
  // checkMovableInOneStep.
  EXPECT_EQ(reason(folder / "item", "/proc/self"),
            "Cannot move " + (folder / "item").string() + " into /proc/self: " + procfsReason);
}

}  // namespace
}  // namespace pellora
