/*
 * Fakes of the application host, status item, panel window, settings window and
 * running-applications observer, kept in memory for shell tests. The host fake creates the status
 * item, panel and settings fakes and hands each the same Journal by reference. It also keeps a raw
 * pointer to each, so a test can still reach a fake after the code under test takes ownership of
 * it. The fakes keep what they are given in public fields that tests read or set. For steps whose
 * order tests check, they append fixed strings such as "panel.show" to the journal; showMenu,
 * resizeAndReanchor and close add nothing to it.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ApplicationHost.h"
#include "app/PanelWindow.h"
#include "app/StatusItem.h"
#include "app/viewmodel/SettingsWindow.h"
#include "core/ports/RunningApplicationsObserver.h"

namespace pellora {

// The application shell's windows and status item in memory. Every call is written to one
// journal shared by the fakes, so tests can check the order of steps across them.
using Journal = std::vector<std::string>;

class FakeStatusItem final : public StatusItem {
 public:
  // Holds the journal by reference, so the Journal must outlive the item.
  explicit FakeStatusItem(Journal& journal) : journal_(journal) {}

  void setImage(const IconBitmap& mask) override {
    image = mask;
    journal_.push_back("statusItem.setImage");
  }
  void setToolTip(const std::string& text) override {
    toolTip = text;
    journal_.push_back("statusItem.setToolTip");
  }
  bool isShown() const override { return shown; }
  std::optional<Rect> buttonWindowFrame() const override { return frame; }
  // Keeps every row list shown, in order, and replaces `choose` with the newest callback, so a
  // test picks an action from the last menu shown by calling `choose`.
  void showMenu(const std::vector<StatusMenuRow>& rows,
                std::function<void(StatusMenuAction)> onChoose) override {
    shownMenus.push_back(rows);
    choose = std::move(onChoose);
  }

  // A tray starting or ending: set `shown`, then call `onShownChanged`.
  bool shown = true;
  std::optional<IconBitmap> image;
  std::string toolTip;
  // Returned as is by buttonWindowFrame; leaving it empty reports no frame.
  std::optional<Rect> frame;
  std::vector<std::vector<StatusMenuRow>> shownMenus;
  std::function<void(StatusMenuAction)> choose;

 private:
  Journal& journal_;
};

class FakePanelWindow final : public PanelWindow {
 public:
  // One recorded show or resize; the defaulted == lets a test compare a whole placement with an
  // expected one.
  struct Placement {
    Size size;
    std::optional<Rect> anchor;
    Rect visibleFrame;
    bool animated = false;
    bool operator==(const Placement&) const = default;
  };

  explicit FakePanelWindow(Journal& journal) : journal_(journal) {}

  // Shows are recorded with `animated` left false, since showAnchored takes no such argument.
  void showAnchored(Size size, std::optional<Rect> anchorRect, Rect visibleFrame) override {
    visible = true;
    shows.push_back({size, anchorRect, visibleFrame});
    journal_.push_back("panel.show");
  }
  // Records the placement only: it neither journals nor changes `visible`.
  void resizeAndReanchor(Size size, std::optional<Rect> anchorRect, Rect visibleFrame,
                         bool animated) override {
    resizes.push_back({size, anchorRect, visibleFrame, animated});
  }
  void hideImmediately() override {
    visible = false;
    journal_.push_back("panel.hide");
  }
  bool isVisible() const override { return visible; }
  // std::exchange returns the flag and clears it, so a press set by the test is reported to the
  // first caller only.
  bool takeStatusItemPress() override { return std::exchange(statusItemPressTaken, false); }
  void prewarmGPU() override { journal_.push_back("panel.prewarmGPU"); }
  // Records each width asked for and answers `contentHeight`; leaving that empty answers no
  // height.
  std::optional<double> fittingHeight(double width) override {
    fittingWidths.push_back(width);
    return contentHeight;
  }

  bool visible = false;
  bool statusItemPressTaken = false;
  std::optional<double> contentHeight;
  std::vector<Placement> shows;
  std::vector<Placement> resizes;
  std::vector<double> fittingWidths;

 private:
  Journal& journal_;
};

class FakeSettingsWindow final : public SettingsWindow {
 public:
  explicit FakeSettingsWindow(Journal& journal) : journal_(journal) {}
  void show(SettingsTab tab) override {
    visible = true;
    journal_.push_back("settings.show." + std::string(rawValue(tab)));
  }
  void close() override { visible = false; }
  bool isVisible() const override { return visible; }
  void prewarm() override { journal_.push_back("settings.prewarm"); }

  bool visible = false;

 private:
  Journal& journal_;
};

// Hands out the fakes above and keeps pointers to them for the test.
class FakeApplicationHost final : public ApplicationHost {
 public:
  explicit FakeApplicationHost(Journal& journal) : journal_(journal) {}

  void setAccessoryActivationPolicy() override { journal_.push_back("host.accessory"); }
  int beginActivity(const std::string& reason) override {
    journal_.push_back("host.beginActivity:" + reason);
    // Every activity gets token 7, which endActivity then journals as "host.endActivity:7".
    return 7;
  }
  void endActivity(int token) override {
    journal_.push_back("host.endActivity:" + std::to_string(token));
  }
  std::unique_ptr<StatusItem> createStatusItem() override {
    // Journaled before the tray check, so the attempt appears even when no item is made.
    journal_.push_back("host.createStatusItem");
    if (!hasTray) {
      // Without a tray nothing is created and `statusItem` keeps its earlier value.
      return nullptr;
    }
    auto item = std::make_unique<FakeStatusItem>(journal_);
    // `statusItemShown` is copied at creation; later changes to it do not reach an item already
    // made.
    item->shown = statusItemShown;
    statusItem = item.get();
    return item;
  }
  std::unique_ptr<PanelWindow> createPanel(ControlCenterViewModel&, PanelHoverState&,
                                           Size size) override {
    journal_.push_back("host.createPanel");
    createdPanelSize = size;
    auto made = std::make_unique<FakePanelWindow>(journal_);
    panel = made.get();
    return made;
  }
  std::unique_ptr<SettingsWindow> createSettingsWindow(ControlCenterViewModel&) override {
    journal_.push_back("host.createSettingsWindow");
    auto made = std::make_unique<FakeSettingsWindow>(journal_);
    settings = made.get();
    return made;
  }
  void releaseUnusedMemory() override { journal_.push_back("host.releaseUnusedMemory"); }
  Point mouseLocation() const override { return mouse; }
  void terminate() override { journal_.push_back("host.terminate"); }

  bool hasTray = true;
  // Whether the tray shows the item it makes.
  bool statusItemShown = true;
  Point mouse;
  Size createdPanelSize;
  // Non-owning: each points into an object owned by whoever called the matching create method, and
  // stays null until that call.
  FakeStatusItem* statusItem = nullptr;
  FakePanelWindow* panel = nullptr;
  FakeSettingsWindow* settings = nullptr;

 private:
  Journal& journal_;
};

// Running-application changes announced by the test.
class FakeRunningApplicationsObserver final : public RunningApplicationsObserver {
 public:
  explicit FakeRunningApplicationsObserver(Journal& journal) : journal_(journal) {}

  std::unique_ptr<Subscription> observe(std::function<void()> onChange) override {
    journal_.push_back("observer.observe");
    // The handler lives in a shared_ptr so the Observation can clear the same function; a second
    // observe replaces handler_, leaving an earlier Observation tied to the older function.
    handler_ = std::make_shared<std::function<void()>>(std::move(onChange));
    return std::make_unique<Observation>(handler_, journal_, onEnd);
  }
  // Runs when the observation ends, for tests that look at other state at that moment.
  std::function<void()> onEnd;
  // Calls the handler of the latest observation; does nothing before observe or after that
  // observation ended.
  void announceChange() {
    if (handler_ && *handler_) {
      (*handler_)();
    }
  }

 private:
  class Observation final : public Subscription {
   public:
    Observation(std::shared_ptr<std::function<void()>> handler, Journal& journal,
                const std::function<void()>& onEnd)
        : handler_(std::move(handler)), journal_(journal), onEnd_(onEnd) {}
    // Emptying the shared handler first means announceChange no longer reaches this observation.
    // onEnd_ refers to the observer's member, so the observer must outlive every Observation it
    // returned.
    ~Observation() override {
      *handler_ = nullptr;
      journal_.push_back("observer.end");
      if (onEnd_) {
        onEnd_();
      }
    }

   private:
    std::shared_ptr<std::function<void()>> handler_;
    Journal& journal_;
    const std::function<void()>& onEnd_;  // the observer's, as set when the observation ends
  };

  Journal& journal_;
  std::shared_ptr<std::function<void()>> handler_;
};

}  // namespace pellora
