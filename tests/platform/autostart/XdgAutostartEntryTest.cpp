/*
 * Checks the XDG autostart entry behind the start-at-login switch. Enabling writes a .desktop file
 * in the autostart folder of the config home, disabling deletes it, and isEnabled reads the file
 * on each call. Failures come back as StartAtLoginError values carrying the path, and the program
 * path is escaped for the Exec line. ScopedConfigHome lets one test check that
 * UserFolders::configHome() follows XDG_CONFIG_HOME.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/runtime/UserFolders.h"
#include "platform/autostart/XdgAutostartEntry.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TemporaryDirectory;
using testing::writeFile;

// XDG_CONFIG_HOME pointed at a folder of the test, restored afterwards.
class ScopedConfigHome {
 public:
  // Saves any earlier value before overwriting it. The destructor then restores that value, or
  // unsets the variable if there was none, so later tests see the environment as it was.
  explicit ScopedConfigHome(const fs::path& folder) {
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) {
      earlier_ = value;
    }
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (earlier_) {
      setenv("XDG_CONFIG_HOME", earlier_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }

 private:
  std::optional<std::string> earlier_;
};

TEST(XdgAutostartEntryTest, TheSwitchWritesRemovesAndReadsBackTheEntryInTheConfigHome) {
  TemporaryDirectory folder;
  ScopedConfigHome configHome(folder.path());
  XdgAutostartEntry entry(UserFolders::configHome(), "/usr/bin/pellora");
  const fs::path file = folder / "autostart/com.quorlin.Pellora.desktop";
  // The file is named after the bundle identifier, in <config home>/autostart.
  EXPECT_EQ(entry.file(), file);
  EXPECT_FALSE(entry.isEnabled());

  EXPECT_EQ(entry.setEnabled(true), std::nullopt);
  EXPECT_TRUE(entry.isEnabled());
  const std::string text = readFile(file);
  EXPECT_TRUE(text.starts_with("[Desktop Entry]\n"));
  EXPECT_NE(text.find("\nExec=/usr/bin/pellora\n"), std::string::npos);
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  // Exactly one file, so nothing temporary is left beside the entry.
  EXPECT_EQ(testing::namesIn(folder / "autostart"),
            std::vector<std::string>{"com.quorlin.Pellora.desktop"});

  EXPECT_EQ(entry.setEnabled(false), std::nullopt);
  EXPECT_FALSE(entry.isEnabled());
  EXPECT_FALSE(fs::exists(file));
  // Turning off what is already off is no failure.
  EXPECT_EQ(entry.setEnabled(false), std::nullopt);
}

TEST(XdgAutostartEntryTest, TheFileIsTheTruthWhateverWroteOrRemovedIt) {
  TemporaryDirectory folder;
  // The folder given here is used as the config home directly, without the environment.
  XdgAutostartEntry entry(folder.path(), "pellora");
  ASSERT_EQ(entry.setEnabled(true), std::nullopt);
  fs::remove(entry.file());
  EXPECT_FALSE(entry.isEnabled()) << "the user removed the file";

  struct Case {
    const char* text;
    bool enabled;
  };
  // An existing file counts as enabled unless its [Desktop Entry] group sets Hidden=true or
  // X-GNOME-Autostart-enabled=false. Spaces around = and a CRLF ending are tolerated, and keys in
  // other groups are ignored. Even an empty file is enabled.
  const Case cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=pellora\n", true},
      {"", true},
      {"[Desktop Entry]\nExec=pellora\nHidden=true\n", false},
      {"[Desktop Entry]\nExec=pellora\nHidden = true\r\n", false},
      {"[Desktop Entry]\nExec=pellora\nHidden=false\n", true},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nExec=pellora\n[Desktop Action a]\nHidden=true\n", true},
  };
  for (const Case& c : cases) {
    writeFile(entry.file(), c.text);
    EXPECT_EQ(entry.isEnabled(), c.enabled) << c.text;
  }
  // Turning on again replaces an entry a desktop had turned off.
  writeFile(entry.file(), "[Desktop Entry]\nHidden=true\n");
  // setEnabled(true) rewrites an existing file, dropping its Hidden key.
  EXPECT_EQ(entry.setEnabled(true), std::nullopt);
  EXPECT_TRUE(entry.isEnabled());
}

TEST(XdgAutostartEntryTest, FailuresAreValuesNamingTheFile) {
  TemporaryDirectory folder;
  // The autostart folder cannot be made: a file has its name.
  writeFile(folder / "autostart", "not a folder");
  XdgAutostartEntry blocked(folder.path(), "pellora");
  const auto writeError = blocked.setEnabled(true);
  ASSERT_TRUE(writeError);
  EXPECT_EQ(writeError->kind, StartAtLoginError::Kind::writeFailed);
  // The error names the folder that could not be made, not the entry file.
  EXPECT_NE(writeError->detail.find((folder / "autostart").string()), std::string::npos);
  // A failed enable leaves the switch off.
  EXPECT_FALSE(blocked.isEnabled());

  // The entry cannot be removed: a folder with something in it has its name.
  TemporaryDirectory other;
  XdgAutostartEntry stuck(other.path(), "pellora");
  // writeFile creates parent folders, so the entry path becomes a non-empty folder, which cannot
  // be removed as a single file.
  writeFile(stuck.file() / "inside", "");
  const auto removeError = stuck.setEnabled(false);
  ASSERT_TRUE(removeError);
  EXPECT_EQ(removeError->kind, StartAtLoginError::Kind::removeFailed);
  EXPECT_NE(removeError->detail.find(stuck.file().string()), std::string::npos);
}

TEST(XdgAutostartEntryTest, TheProgramIsQuotedAndEscapedForTheExecValue) {
  struct Case {
    const char* program;
    const char* value;
  };
  const Case cases[] = {
      {"/usr/bin/pellora", "/usr/bin/pellora"},
      {"/home/ann/My Apps/Pellora.app/Contents/MacOS/Pellora",
       "\"/home/ann/My Apps/Pellora.app/Contents/MacOS/Pellora\""},
      {"/opt/100%/pellora", "/opt/100%%/pellora"},
      {"/opt/$HOME/pellora", "\"/opt/\\\\$HOME/pellora\""},
      {"/opt/a\"b/pellora", "\"/opt/a\\\\\"b/pellora\""},
      {"/opt/a\\b/pellora", "\"/opt/a\\\\\\\\b/pellora\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XdgAutostartEntry::execValue(c.program), c.value) << c.program;
  }
}

}  // namespace
}  // namespace pellora
