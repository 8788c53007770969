/*
 * Checks how TrayApplicationIconSource picks the picture for a tray item, and that it hands other
 * requests to the icon source it wraps. SetUp writes an icon theme, item-owned folders and loose
 * files into a temporary data directory. It then builds TrayIdentities over a DesktopEntryIndex of
 * that directory, and the icon source over the fixture's item source, those identities, a
 * FakeApplicationIconSource and a hicolor IconTheme. Each test starts a tray item process and
 * waits until the item source lists it. It finds the identifier the item is listed under with
 * bundleOf, then samples the drawn bitmap at its centre or a quarter point. Every written picture
 * is one solid colour, so one sample tells which candidate was chosen.
 */
#include <gtest/gtest.h>
#include <signal.h>

// Before Qt: Qt's keyword macros would rewrite names in the core headers.
#include "core/icons/IconCache.h"
#include "fakes/FakeApplicationIconSource.h"

#include <QImage>

#include "TrayBusFixture.h"
#include "platform/tray/BoundedIconReader.h"
#include "platform/tray/TrayApplicationIconSource.h"

namespace pellora::testing {
namespace {

// The names give each colour; tests compare sampled pixels against these values directly.
constexpr std::uint32_t kRed = 0xffff0000;
constexpr std::uint32_t kGreen = 0xff00ff00;
constexpr std::uint32_t kBlue = 0xff0000ff;
constexpr std::uint32_t kYellow = 0xffffff00;
constexpr std::uint32_t kInnerColour = 0xff123456;
// colourAt scales its quarter positions by this side, and returns 0 for a bitmap of any other
// size.
constexpr int kPixels = IconBitmap::kPixelSize;

// Parent folders are made first because the nested theme paths do not exist in a fresh temporary
// directory.
void writeSquare(const std::filesystem::path& file, int side, std::uint32_t argb) {
  std::filesystem::create_directories(file.parent_path());
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(argb);
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
}

// The colour at (x, y) given in quarters of the side.
std::uint32_t colourAt(const std::optional<IconBitmap>& bitmap, int quarterX, int quarterY) {
  // A missing bitmap and a wrongly sized one both read as 0, so the index below can never fall
  // outside the pixel array. This 0 is also what the "NothingAtAll" case expects.
  if (!bitmap || !bitmap->isSquareOf(kPixels)) {
    return 0;
  }
  // Quarter 2 on both axes lands on the middle pixel, and quarter 3 lands three quarters along,
  // inside the lower right quarter. The pixels are stored row by row, hence y * kPixels + x.
  const int x = kPixels * quarterX / 4, y = kPixels * quarterY / 4;
  return bitmap->argbPremultiplied[static_cast<std::size_t>(y * kPixels + x)];
}

std::uint32_t centreOf(const std::optional<IconBitmap>& bitmap) {
  return colourAt(bitmap, 2, 2);
}

// Gives each test an item source on the test bus (from TrayBusFixture), a data directory and an
// icon source under test, with the fake it wraps kept in inner_ for inspection.
class TrayApplicationIconSourceTest : public TrayBusFixture {
 protected:
  void SetUp() override {
    TrayBusFixture::SetUp();
    // A theme with the same icon at two sizes; the one nearer the tiles' size must win.
    writeFile(data_ / "icons/hicolor/index.theme",
              "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps,64x64/apps\n\n"
              "[16x16/apps]\nSize=16\nType=Fixed\n\n[64x64/apps]\nSize=64\nType=Fixed\n");
    // The two sizes of "notes" differ in colour, so a sample shows which size the theme lookup
    // chose; the tests expect the 64 pixel one.
    writeSquare(data_ / "icons/hicolor/16x16/apps/notes.png", 16, kRed);
    writeSquare(data_ / "icons/hicolor/64x64/apps/notes.png", 64, kBlue);
    // "own" is a flat folder with no size subfolders. Its yellow notes.png differs from the
    // theme's copies, which shows that an item's own folder is searched before the theme.
    writeSquare(data_ / "own/flat-icon.png", 22, kGreen);
    writeSquare(data_ / "own/notes.png", 22, kYellow);
    // "own-theme" is laid out like a theme. deep-icon exists at 22 and 96 pixels, and the fallback
    // table expects the 96 pixel one.
    writeSquare(data_ / "own-theme/hicolor/22x22/apps/deep-icon.png", 22, kYellow);
    writeSquare(data_ / "own-theme/hicolor/96x96/apps/deep-icon.png", 96, kGreen);
    writeSquare(data_ / "loose/anywhere.png", 30, kYellow);
    // One pixel past BoundedIconReader's limit, so this file must be refused and the item's pixmap
    // used instead.
    writeSquare(data_ / "loose/huge.png", BoundedIconReader::kMaximumSide + 1, kYellow);
    // A drawing fits any size, so it wins over a small picture of the same icon.
    writeSquare(data_ / "own-theme/hicolor/16x16/apps/vector-icon.png", 16, kRed);
    writeFile(data_ / "own-theme/hicolor/scalable/apps/vector-icon.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
              "<rect width='8' height='8' fill='#0000ff'/></svg>");
    // The index covers data_; tests write their desktop entries after SetUp and still expect this
    // index to match them.
    identities_ = std::make_unique<TrayIdentities>(
        std::make_shared<DesktopEntryIndex>(std::vector{data_.path()}, std::vector<std::string>{}),
        ProcessTable());
    inner_ = std::make_shared<FakeApplicationIconSource>();
    // The source under test reads live items from the fixture's *source_ and names them through
    // identities_. It searches data_/icons and data_/pixmaps for theme icons.
    icons_ = std::make_unique<TrayApplicationIconSource>(
        inner_, *source_, *identities_,
        std::make_shared<IconTheme>("hicolor", std::vector{data_ / "icons"},
                                    std::vector{data_ / "pixmaps"}));
  }

  // StartupWMClass is set to the item's id and Exec to the entry's id. startListed passes that
  // same id as the program, so the entry counts as starting the item.
  void writeEntry(const std::string& id, const std::string& windowClass, const std::string& icon) {
    writeFile(data_ / ("applications/" + id + ".desktop"),
              "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + id +
                  "\nStartupWMClass=" + windowClass + "\nIcon=" + icon + "\n");
  }

  // An entry is matched only to a program it starts: `program` names the one the item runs.
  std::unique_ptr<ChildProcess> startListed(const std::vector<std::string>& options,
                                            const std::string& program = {}) {
    // The item must be listed before returning, or bundleOf and the icon requests would not find
    // it; a timeout is only an EXPECT failure, and the item is still returned.
    auto item = startRawItem(options, program);
    EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
    return item;
  }

  TemporaryDirectory data_;
  // The identifier the item of process `pid` is listed under.
  std::string bundleOf(pid_t pid) {
    // identify must return one identity per snapshot item at the same index. An unlisted pid
    // yields the empty string.
    const auto items = source_->snapshot();
    const auto identities = identities_->identify(*items);
    for (std::size_t index = 0; index < items->size(); ++index) {
      if ((*items)[index].ownerProcessIdentifier == pid) {
        return identities[index].bundleIdentifier;
      }
    }
    return {};
  }

  std::unique_ptr<TrayIdentities> identities_;
  std::shared_ptr<FakeApplicationIconSource> inner_;
  std::unique_ptr<TrayApplicationIconSource> icons_;
};

// Every case gives the item an icon name that is not installed and lists it under
// org.example.Live. SIGHUP makes the item change its icon, and the item's own picture or attention
// icon must win over the entry's yellow icon.
TEST_F(TrayApplicationIconSourceTest, AnItemShowsItsOwnLiveIconAndAttentionIconBeforeItsEntrys) {
  writeSquare(data_ / "icons/hicolor/64x64/apps/entry-icon.png", 64, kYellow);
  writeEntry("org.example.Live", "live-item", "entry-icon");
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::uint32_t before;
    std::uint32_t afterNewIcon;
  };
  // Cases whose colour stays the same after SIGHUP check that the change did not override the
  // winning icon. For example, the attention icon stays green while the item needs attention.
  const Case cases[] = {
      {"its own picture, live", {"--pixmap", "changing"}, kRed, kBlue},
      {"attention icon while it needs attention",
       {"--pixmap", "changing", "--attention", "--status", "NeedsAttention"},
       kGreen,
       kGreen},
      {"no attention icon while active", {"--pixmap", "changing", "--attention"}, kRed, kBlue},
      {"the entry's icon when it shows none", {"--icon-name", ""}, kYellow, kYellow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case options come after these, so the last case's empty --icon-name follows
    // "not-installed" on the command line.
    std::vector<std::string> options{"--id", "live-item", "--icon-name", "not-installed"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    auto item = startListed(options, "org.example.Live");
    ASSERT_EQ(bundleOf(item->pid()), "org.example.Live");
    // The image is decoded afresh on each call, so the second read reflects the icon after SIGHUP.
    const auto icon = [&] {
      return centreOf(IconCache::decodeRasterCGImage(*icons_, "org.example.Live", std::nullopt));
    };
    EXPECT_EQ(icon(), c.before) << std::hex << icon();
    const auto pixmapsBefore = itemOf(item->pid())->properties.iconPixmaps;
    item->sendSignal(SIGHUP);
    // The test waits only when a change is expected; otherwise it reads straight away, since the
    // colour must not move.
    if (c.before != c.afterNewIcon) {
      ASSERT_TRUE(waitFor(appearanceDeadline, [&] {
        return itemOf(item->pid())->properties.iconPixmaps != pixmapsBefore;
      }));
    }
    EXPECT_EQ(icon(), c.afterNewIcon) << std::hex << icon();
    // The next case reuses the same id and identifier, so this item must be gone from the snapshot
    // first.
    item.reset();
    ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return source_->snapshot()->empty(); }));
  }
}

TEST_F(TrayApplicationIconSourceTest, AnOverlayIconLiesOverTheLowerRightQuarter) {
  writeEntry("org.example.Emblem", "emblem-item", "entry-icon");
  // "not-installed" expects red, the base pixmap's colour: an overlay that cannot be found leaves
  // the icon as it was.
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::uint32_t overlay;
  } cases[] = {
      {"a picture", {"--overlay-pixmap"}, kGreen},
      {"a named file", {"--overlay-name", (data_ / "loose/anywhere.png").string()}, kYellow},
      {"a name that is nowhere", {"--overlay-name", "not-installed"}, kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> options{"--id",          "emblem-item", "--icon-name",
                                     "not-installed", "--pixmap",    "changing"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    auto item = startListed(options, "org.example.Emblem");
    ASSERT_EQ(bundleOf(item->pid()), "org.example.Emblem");
    const auto icon = IconCache::decodeRasterCGImage(*icons_, "org.example.Emblem", std::nullopt);
    // (1,1) lies in the upper left quarter and (3,1) in the upper right; both must stay the base
    // colour while (3,3) takes the overlay.
    EXPECT_EQ(colourAt(icon, 1, 1), kRed) << std::hex << colourAt(icon, 1, 1);
    EXPECT_EQ(colourAt(icon, 3, 3), c.overlay) << std::hex << colourAt(icon, 3, 3);
    EXPECT_EQ(colourAt(icon, 3, 1), kRed) << "only the lower right quarter";
    item.reset();
    ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return source_->snapshot()->empty(); }));
  }
}

TEST_F(TrayApplicationIconSourceTest, TheToolkitsTrayIconIsShownInItsCurrentColour) {
  // An item from the toolkit's own tray icon, asked for through runningApplicationIcon rather than
  // an entry.
  auto client = startQtTrayIcon(false);
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(client->pid()).has_value(); }));
  const std::string bundle = bundleOf(client->pid());
  const auto colour = [&] { return centreOf(icons_->runningApplicationIcon(bundle, kPixels)); };
  EXPECT_EQ(colour(), kRed) << std::hex << colour();
  source_->activate(itemOf(client->pid())->address, 0, 0);  // it turns blue
  // The colour changes only after the client has handled the activation and published a new icon,
  // so the test polls with the longer startDeadline.
  EXPECT_TRUE(waitFor(startDeadline, [&] { return colour() == kBlue; })) << std::hex << colour();
}

TEST_F(TrayApplicationIconSourceTest,
       AnOwnerWithADesktopEntryShowsTheEntrysThemeIconNearestInSize) {
  writeEntry("org.example.Notes", "notes-item", "notes");
  // An item that shows no icon of its own.
  auto item = startListed({"--id", "notes-item", "--icon-name", ""}, "org.example.Notes");
  // The entry's file is returned as the application's location, which is what the icon cache draws
  // from.
  const auto location = icons_->applicationURL("org.example.Notes");
  EXPECT_EQ(location, data_ / "applications/org.example.Notes.desktop");
  // As the icon cache draws it off the main queue: through the location.
  EXPECT_EQ(centreOf(IconCache::decodeRasterCGImage(*icons_, "org.example.Notes", std::nullopt)),
            kBlue);
  // The wrapped fake drew nothing, so the blue came from this source's theme lookup through that
  // location.
  EXPECT_TRUE(inner_->drawnLocations().empty());
}

// One row of the fallback table; "$DATA" in itemOptions stands for the data directory, which
// exists only once the fixture runs.
struct FallbackCase {
  const char* name;
  // The entry's icon; no entry at all when null.
  const char* entryIcon;
  std::vector<std::string> itemOptions;
  std::uint32_t expected;
};

void PrintTo(const FallbackCase& c, std::ostream* out) {
  *out << c.name;
}

class TrayIconFallbackTest : public TrayApplicationIconSourceTest,
                             public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(TrayIconFallbackTest, TheFirstIconThatCanBeFoundIsShown) {
  const FallbackCase& c = GetParam();
  std::vector<std::string> options{"--id", "fallback-item"};
  // The table is built before any fixture exists, so "$DATA" (5 characters) is replaced here by
  // the temporary path; only its first occurrence in each option is replaced.
  for (std::string option : c.itemOptions) {
    const auto at = option.find("$DATA");
    if (at != std::string::npos) {
      option.replace(at, 5, data_.path().string());
    }
    options.push_back(option);
  }
  if (c.entryIcon) {
    writeEntry("org.example.Fallback", "fallback-item", c.entryIcon);
  }
  // A program is named only when an entry exists, so the entry is matched exactly then.
  auto item = startListed(options, c.entryIcon ? "org.example.Fallback" : "");
  const std::string bundle = bundleOf(item->pid());
  // The item must be listed under the entry's id exactly when an entry was written.
  EXPECT_EQ(bundle == "org.example.Fallback", c.entryIcon != nullptr) << bundle;
  // With an entry, the icon is drawn as the cache would draw it, through the location. Without
  // one, only the running application can answer.
  const auto icon = c.entryIcon ? IconCache::decodeRasterCGImage(*icons_, bundle, std::nullopt)
                                : icons_->runningApplicationIcon(bundle, kPixels);
  EXPECT_EQ(centreOf(icon), c.expected) << std::hex << centreOf(icon);
  if (!c.entryIcon) {
    // No entry: nothing to draw off the main queue, the running application answers.
    EXPECT_EQ(icons_->applicationURL(bundle), std::nullopt);
  }
}

// Each row's name becomes the test's name. In "ItemsNameThroughTheTheme", own-theme has no
// "notes", so the hicolor 64 pixel copy (blue) wins over the pixmap.
INSTANTIATE_TEST_SUITE_P(
    Icons, TrayIconFallbackTest,
    ::testing::Values(
        FallbackCase{"EntryIconMissingGivesTheItemsFlatFolder",
                     "not-installed",
                     {"--icon-name", "flat-icon", "--icon-theme-path", "$DATA/own"},
                     kGreen},
        FallbackCase{"ItemsFolderAsThemesNearestSize",
                     nullptr,
                     {"--icon-name", "deep-icon", "--icon-theme-path", "$DATA/own-theme"},
                     kGreen},
        FallbackCase{"ItemsScalableDrawing",
                     nullptr,
                     {"--icon-name", "vector-icon", "--icon-theme-path", "$DATA/own-theme"},
                     kBlue},
        FallbackCase{"ItemsFolderBeforeTheTheme",
                     nullptr,
                     {"--icon-name", "notes", "--icon-theme-path", "$DATA/own"},
                     kYellow},
        FallbackCase{
            "ItemsNameThroughTheTheme",
            nullptr,
            {"--icon-name", "notes", "--icon-theme-path", "$DATA/own-theme", "--pixmap", "sizes"},
            kBlue},
        FallbackCase{
            "IconNameAsAFile", nullptr, {"--icon-name", "$DATA/loose/anywhere.png"}, kYellow},
        FallbackCase{"IconNameAsAFileTooLargeToReadGivesThePixmap",
                     nullptr,
                     {"--icon-name", "$DATA/loose/huge.png", "--pixmap", "sizes"},
                     kGreen},
        FallbackCase{"PixmapNearestInSize",
                     nullptr,
                     {"--icon-name", "not-installed", "--pixmap", "sizes"},
                     kGreen},
        FallbackCase{"EntryIconMissingGivesThePixmap",
                     "not-installed",
                     {"--icon-name", "", "--pixmap", "sizes"},
                     kGreen},
        FallbackCase{"NothingAtAll", nullptr, {"--icon-name", "not-installed"}, 0u}),
    [](const ::testing::TestParamInfo<FallbackCase>& row) { return std::string(row.param.name); });

// A bundle no tray item owns must be answered entirely by the wrapped fake, while the listed item
// is still answered from its own pixmap.
TEST_F(TrayApplicationIconSourceTest, EverythingElseIsTheWrappedSources) {
  inner_->registerApplication("org.example.Other", "/Applications/Other.app");
  inner_->setFileIcon("/Applications/Other.app", FakeApplicationIconSource::solid(kInnerColour));
  inner_->setRunningIcon("org.example.Other", FakeApplicationIconSource::solid(kInnerColour));
  auto item = startListed({"--id", "listed-item", "--pixmap", "sizes"});
  EXPECT_EQ(icons_->applicationURL("org.example.Other"), "/Applications/Other.app");
  EXPECT_EQ(centreOf(icons_->iconForFile("/Applications/Other.app", kPixels)), kInnerColour);
  EXPECT_EQ(centreOf(icons_->runningApplicationIcon("org.example.Other", kPixels)), kInnerColour);
  // Checked before the listed item's request, so the list shows that the request for
  // org.example.Other reached the fake exactly once.
  EXPECT_EQ(inner_->runningIconRequests(), std::vector<std::string>{"org.example.Other"});
  EXPECT_EQ(centreOf(icons_->runningApplicationIcon(bundleOf(item->pid()), kPixels)), kGreen);
}

TEST_F(TrayApplicationIconSourceTest, AnOwnerThatLeftIsNoLongerAnswered) {
  auto item = startListed({"--id", "leaving-item", "--pixmap", "sizes"});
  const std::string bundle = bundleOf(item->pid());
  ASSERT_EQ(centreOf(icons_->runningApplicationIcon(bundle, kPixels)), kGreen);
  const pid_t pid = item->pid();
  item.reset();
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return !itemOf(pid).has_value(); }));
  // Once the item has gone, its bundle is passed on to the fake; the fake has no icon for it, so
  // the answer is nullopt.
  EXPECT_EQ(icons_->runningApplicationIcon(bundle, kPixels), std::nullopt);
  // The fake recorded only the post-departure request, so the earlier one at 295 was answered
  // without it.
  EXPECT_EQ(inner_->runningIconRequests(), std::vector<std::string>{bundle});
}

}  // namespace
}  // namespace pellora::testing
