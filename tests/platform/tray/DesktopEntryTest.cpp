/*
 * Tests the parsing of one desktop entry and DesktopEntryIndex, which picks the entry for an item
 * from the program that owns it. Parsing reads only the main group and picks Name by the given
 * languages, most specific first. The index first keeps the entries whose command starts the
 * owner's executable, with the user's folder before the system one. It narrows by window class or
 * desktop file id only among those, and for an interpreter it goes by the script that is run.
 */
#include <gtest/gtest.h>

#include "platform/tray/DesktopEntry.h"
#include "platform/tray/DesktopEntryIndex.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

TEST(DesktopEntryTest, ReadsTheMainGroupInTheUsersLanguage) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> languages;
    std::optional<DesktopEntry> expected;
  };
  // The [Desktop Action new] group has its own Name and Exec, and neither may replace the main
  // group's values.
  const char* notes =
      "# comment\n[Desktop Entry]\nType=Application\nName=Notes\nName[de]=Notizen\n"
      "Name[de_CH]=Notize\nIcon=org.example.Notes\nExec=\"/opt/notes/bin/notes app\" %U\n"
      "StartupWMClass=NotesWindow\n[Desktop Action new]\nName=New note\nExec=other\n";
  // The quoted path with a space stays one argument, and the %U field code is left out of the
  // command.
  const std::vector<std::string> notesCommand{"/opt/notes/bin/notes app"};
  // The fifth value is "notes app", the base name of the quoted executable; in the TryExec case it
  // is the TryExec value, while the command still comes from Exec.
  const Case cases[] = {
      {"plain name",
       notes,
       {},
       DesktopEntry{
           "", {}, "Notes", "org.example.Notes", "notes app", "NotesWindow", notesCommand}},
      {"localized",
       notes,
       {"de_DE", "de"},
       DesktopEntry{
           "", {}, "Notizen", "org.example.Notes", "notes app", "NotesWindow", notesCommand}},
      {"most specific first",
       notes,
       {"de_CH", "de"},
       DesktopEntry{
           "", {}, "Notize", "org.example.Notes", "notes app", "NotesWindow", notesCommand}},
      {"TryExec wins",
       "[Desktop Entry]\nType=Application\nName=A\nTryExec=a-bin\nExec=env a\n",
       {},
       DesktopEntry{"", {}, "A", "", "a-bin", "", {"env", "a"}}},
      {"a link is no application", "[Desktop Entry]\nType=Link\nName=L\n", {}, std::nullopt},
      {"hidden", "[Desktop Entry]\nType=Application\nName=H\nHidden=true\n", {}, std::nullopt},
      {"no main group", "[Other]\nType=Application\n", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A Type other than Application, Hidden=true or a missing main group each give nullopt.
    EXPECT_EQ(DesktopEntry::parse(c.text, c.languages), c.expected);
  }
}

TEST(DesktopEntryIndexTest, MatchesOnlyEntriesThatStartTheOwnersProgram) {
  testing::TemporaryDirectory home;
  testing::TemporaryDirectory system;
  // Builds a minimal application entry with a chosen name, command and window class.
  const auto entry = [](const std::string& name, const std::string& exec,
                        const std::string& wmClass) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
           "\nStartupWMClass=" + wmClass + "\n";
  };
  // The same file id exists in both folders; home is listed first, so its entry wins, as the final
  // check on the name shows.
  testing::writeFile(home / "applications/org.example.Notes.desktop",
                     entry("User Notes", "notes", ""));
  testing::writeFile(system / "applications/org.example.Notes.desktop",
                     entry("System Notes", "notes", ""));
  // A file in a subfolder gets an id joined by a dash, so vendor/chat.desktop becomes vendor-chat.
  testing::writeFile(system / "applications/vendor/chat.desktop", entry("Chat", "chat", "ChatWin"));
  testing::writeFile(system / "applications/vendor/chat-beta.desktop",
                     entry("Chat Beta", "chat --beta", ""));
  testing::writeFile(system / "applications/py-one.desktop", entry("One", "python3 one.py", ""));
  testing::writeFile(system / "applications/py-two.desktop",
                     entry("Two", "python3 /usr/share/two/two.py %U", ""));
  testing::writeFile(system / "applications/python3.11.desktop",
                     entry("Python (v3.11)", "python3.11", ""));
  testing::writeFile(system / "applications/tool.desktop", entry("Tool", "/usr/bin/tool.py", ""));
  DesktopEntryIndex index({home.path(), system.path()}, {});

  struct Case {
    const char* name;
    std::string executable;
    std::vector<std::string> arguments;
    std::string itemId;
    std::optional<std::string> expectedId;
  };
  // Chat has two entries, so a window class or file id is needed to choose, and both compare
  // without regard to case. Neither helps for a program that is not the entry's own. For
  // python3.11 the script's base name picks py-two even though its folder and the interpreter's
  // version differ, and a script named directly in Exec matches by its path. An unknown script
  // matches nothing, not even the interpreter's own entry.
  const Case cases[] = {
      {"program, the user's entry first", "/usr/bin/notes", {}, "whatever", "org.example.Notes"},
      {"window class among the program's entries", "/usr/bin/chat", {}, "chatwin", "vendor-chat"},
      {"desktop file id among them", "/usr/bin/chat", {}, "VENDOR-CHAT-BETA", "vendor-chat-beta"},
      {"two entries of the program and no id tell nothing", "/usr/bin/chat", {}, "x", std::nullopt},
      {"another program's window class takes nothing",
       "/usr/bin/other",
       {},
       "chatwin",
       std::nullopt},
      {"another program's file id takes nothing",
       "/usr/bin/other",
       {},
       "vendor-chat",
       std::nullopt},
      {"an unknown program takes nothing", "", {}, "vendor-chat", std::nullopt},
      {"the script an interpreter runs", "/usr/bin/python3.11", {"-u", "/x/two.py"}, "", "py-two"},
      {"a script run by its interpreter line",
       "/usr/bin/python3.11",
       {"/usr/bin/tool.py"},
       "",
       "tool"},
      {"an unknown script is not the interpreter",
       "/usr/bin/python3.11",
       {"/x/mine.py"},
       "mine",
       std::nullopt},
      {"nor another script's entry", "/usr/bin/python3.11", {"/x/mine.py"}, "py-two", std::nullopt},
      {"the interpreter itself", "/usr/bin/python3.11", {}, "python3.11", "python3.11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto match = index.match(c.executable, c.arguments, c.itemId);
    ASSERT_EQ(match.has_value(), c.expectedId.has_value());
    if (match) {
      EXPECT_EQ(match->id, *c.expectedId);
    }
  }
  // A bare program name with no path still finds the user's entry.
  EXPECT_EQ(index.match("notes", {}, "")->name, "User Notes");
}

}  // namespace
}  // namespace pellora
