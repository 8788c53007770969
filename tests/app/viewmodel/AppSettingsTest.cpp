/*
 * Tests the settings part of the view model built by ViewModelPartsFixture: when its change
 * callbacks run and what they can already read. It also covers how the language table is resolved
 * and that a posted layout callback is dropped once the parts are rebuilt.
 */
#include <gtest/gtest.h>

#include "ViewModelPartsFixture.h"

namespace pellora::testing {
namespace {

using Calls = std::vector<std::string>;

class AppSettingsTest : public ViewModelPartsFixture {};

TEST_F(AppSettingsTest, CallbacksRunOnEveryWriteUnlessTheSettingAsksForAChange) {
  writeLayout(UserLayoutConfig{});
  makeParts();
  auto& settings = this->settings();
  Calls calls;
  settings.onStatusIconChanged = [&](const std::string& name) { calls.push_back("icon " + name); };
  settings.onHotKeyEnabledChanged = [&](bool on) {
    calls.push_back(on ? "hot key on" : "hot key off");
  };
  settings.onLanguageChanged = [&](const L10n& table) {
    calls.push_back("lang " + std::string(rawValue(table.lang)));
  };
  settings.onPanelLayoutChanged = [&] { calls.emplace_back("layout"); };
  // The layout file's bytes are kept to show later that a real change was written.
  const std::string before = layoutBytes();

  // Each current value is written back. The icon and hot-key callbacks run anyway, while language
  // and density stay silent because they need a change. The icon name is announced once, and
  // language and density not at all.
  settings.setStatusIconName(settings.statusIconName());
  settings.setHotKeyEnabled(settings.hotKeyEnabled());
  settings.setLanguage(settings.language());
  settings.setDensityMode(settings.densityMode());
  scheduler.runReady();
  EXPECT_EQ(calls, (Calls{"icon bento.drawer", "hot key on"}));
  EXPECT_EQ(announcements(ViewModelProperty::language), 0);
  EXPECT_EQ(announcements(ViewModelProperty::densityMode), 0);
  EXPECT_EQ(announcements(ViewModelProperty::statusIconName), 1);

  calls.clear();
  settings.setLanguage(AppLanguage::de);
  // The language table switches at once, before any queued task runs.
  EXPECT_EQ(L10n::current().lang, ResolvedLanguage::de);
  // Cycling from the default density gives compact, and its layout callback is delivered only by
  // runReady.
  settings.cycleDensityMode();
  EXPECT_EQ(calls, (Calls{"lang de"})) << "the layout callback is posted, not called";
  scheduler.runReady();
  EXPECT_EQ(calls, (Calls{"lang de", "layout"}));
  EXPECT_EQ(settings.densityMode(), PanelDensityMode::compact);
  // After settle the layout file no longer holds the earlier bytes.
  settle();
  EXPECT_NE(layoutBytes(), before);
}

// The delegate's callback sees the new value published and stored.
TEST_F(AppSettingsTest, ANewValueIsPublishedAndStoredBeforeTheDelegateHearsOfIt) {
  writeLayout(UserLayoutConfig{});
  makeParts();
  auto& settings = this->settings();
  Calls seen;
  settings.onStatusIconChanged = [&](const std::string&) {
    seen.push_back(settings.statusIconName() + " / " + store().config().statusIconName);
  };
  settings.onHotKeyEnabledChanged = [&](bool) {
    seen.push_back(std::to_string(settings.hotKeyEnabled()) + " / " +
                   std::to_string(store().config().hotKeyEnabled));
  };
  settings.onLanguageChanged = [&](const L10n&) {
    seen.push_back(std::string(rawValue(settings.language())) + " / " +
                   std::string(rawValue(store().config().language)) + " / " +
                   std::string(rawValue(L10n::current().lang)));
  };
  settings.onPanelLayoutChanged = [&] {
    seen.push_back(std::string(rawValue(settings.densityMode())) + " / " +
                   std::string(rawValue(store().config().densityMode)));
  };

  settings.setStatusIconName("tray.full.fill");
  settings.setHotKeyEnabled(false);
  settings.setLanguage(AppLanguage::fr);
  settings.setDensityMode(PanelDensityMode::standard);
  // runReady is needed for the posted layout callback.
  scheduler.runReady();

  // Each entry pairs the view model's value with the stored config's; the language entry also
  // shows L10n::current already switched.
  EXPECT_EQ(seen, (Calls{"tray.full.fill / tray.full.fill", "0 / 0", "fr / fr / fr",
                         "standard / standard"}));
}

TEST_F(AppSettingsTest, LanguageTableFollowsTheChoiceAndTheSystemLanguages) {
  makeParts();
  auto& settings = this->settings();
  // With the system choice, ko-KR first in the list gives ko, and zh-TW gives zhHant.
  settings.language.set(AppLanguage::system);
  preferredLanguages = {"ko-KR", "en"};
  EXPECT_EQ(settings.L().lang, ResolvedLanguage::ko) << "read again on every access";
  preferredLanguages = {"zh-TW"};
  EXPECT_EQ(settings.L().lang, ResolvedLanguage::zhHant);
  // An explicit language ignores the system list.
  settings.language.set(AppLanguage::fr);
  EXPECT_EQ(settings.L().lang, ResolvedLanguage::fr);
}

TEST_F(AppSettingsTest, ThePanelLayoutCallbackDoesNothingOnceTheSettingsAreGone) {
  makeParts();
  bool called = false;
  settings().onPanelLayoutChanged = [&] { called = true; };
  settings().notifyPanelLayoutChanged();
  // Rebuilding the parts replaces the settings before the posted task runs, so the old callback is
  // never reached.
  makeParts();
  scheduler.runUntilIdle();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace pellora::testing
