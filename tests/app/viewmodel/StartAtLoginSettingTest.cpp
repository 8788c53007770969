#include <gtest/gtest.h>

#include <filesystem>

#include "ViewModelFixture.h"
#include "app/viewmodel/StartAtLoginSetting.h"
#include "platform/autostart/XdgAutostartEntry.h"
#include "support/TemporaryDirectory.h"

namespace pellora::testing {
namespace {

namespace fs = std::filesystem;

// The switch over the real autostart record in a temporary configuration folder.
class StartAtLoginSettingTest : public ViewModelFixture {
 protected:
  StartAtLoginSettingTest() { startAtLogin = &record; }

  TemporaryDirectory configHome;
  XdgAutostartEntry record{configHome.path(), "/usr/bin/pellora"};
};

TEST_F(StartAtLoginSettingTest, TheSwitchWritesAndRemovesTheRecordAndShowsWhatItSays) {
  auto& setting = makeModel().startAtLogin();
  ASSERT_TRUE(setting.isAvailable());
  setting.refresh();
  EXPECT_FALSE(setting.startsAtLogin());

  setting.setStartsAtLogin(true);
  EXPECT_TRUE(setting.startsAtLogin());
  EXPECT_TRUE(fs::exists(record.file()));
  EXPECT_EQ(setting.startAtLoginError(), std::nullopt);

  // The user removes the file by hand: the next look at the page shows the switch off.
  fs::remove(record.file());
  setting.refresh();
  EXPECT_FALSE(setting.startsAtLogin());
  // And a record written elsewhere shows on.
  ASSERT_EQ(XdgAutostartEntry(configHome.path(), "pellora").setEnabled(true), std::nullopt);
  setting.refresh();
  EXPECT_TRUE(setting.startsAtLogin());

  setting.setStartsAtLogin(false);
  EXPECT_FALSE(setting.startsAtLogin());
  EXPECT_FALSE(fs::exists(record.file()));
}

TEST_F(StartAtLoginSettingTest, AFailureLeavesTheSwitchAsTheRecordIsAndSaysWhyInTheLanguage) {
  writeFile(configHome / "autostart", "a file where the folder belongs");
  auto& model = makeModel();
  auto& setting = model.startAtLogin();
  setting.setStartsAtLogin(true);
  EXPECT_FALSE(setting.startsAtLogin());
  ASSERT_TRUE(setting.startAtLoginError());
  EXPECT_TRUE(setting.startAtLoginError()->starts_with("Could not turn on start at login: " +
                                                       (configHome / "autostart").string()))
      << *setting.startAtLoginError();

  model.setLanguage(AppLanguage::zhHans);
  setting.setStartsAtLogin(true);
  ASSERT_TRUE(setting.startAtLoginError());
  EXPECT_TRUE(setting.startAtLoginError()->starts_with("无法开启登录时启动："));

  // The page opening again reads the record afresh, without the old message.
  setting.refresh();
  EXPECT_EQ(setting.startAtLoginError(), std::nullopt);

  // Removing fails too when something that is not the entry holds its name.
  fs::remove(configHome / "autostart");
  writeFile(record.file() / "inside", "");
  setting.setStartsAtLogin(false);
  ASSERT_TRUE(setting.startAtLoginError());
  EXPECT_TRUE(setting.startAtLoginError()->starts_with("无法关闭登录时启动："));
}

TEST_F(StartAtLoginSettingTest, WithoutARecordTheSwitchIsUnavailableAndStaysOff) {
  startAtLogin = nullptr;
  auto& setting = makeModel().startAtLogin();
  EXPECT_FALSE(setting.isAvailable());
  setting.setStartsAtLogin(true);
  setting.refresh();
  EXPECT_FALSE(setting.startsAtLogin());
  EXPECT_FALSE(fs::exists(configHome / "autostart"));
}

}  // namespace
}  // namespace pellora::testing
