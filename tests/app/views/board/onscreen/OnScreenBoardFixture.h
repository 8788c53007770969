#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "XDisplayEnvironment.h"
#include "XInput.h"
#include "app/views/board/KanbanAppCard.h"
#include "app/views/board/KanbanBoardPage.h"
#include "app/views/settings/BorderlessSettingsWindow.h"
#include "app/views/settings/SettingsWindowView.h"
#include "tests/app/views/settings/SettingsViewFixture.h"

namespace pellora::testing {

// Input given one step at a time from a timer, so that the steps go on inside the event loop of
// Qt's drag once it has started: each step acts, then waits until what it caused is seen.
class InputScript {
 public:
  struct Step {
    std::string name;
    std::function<void()> act;
    std::function<bool()> reached = [] { return true; };
  };

  explicit InputScript(std::vector<Step> steps) : steps_(std::move(steps)) {}

  // Whether every step was reached in time; `stuckAt` names the one that was not.
  bool run(int timeoutMilliseconds) {
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this] { advance(); });
    timer.start();
    // Returns only once the drag's own loop has ended too: it runs inside this wait.
    return QTest::qWaitFor([this] { return next_ == steps_.size(); }, timeoutMilliseconds);
  }
  std::string stuckAt() const { return next_ < steps_.size() ? steps_[next_].name : ""; }

 private:
  void advance() {
    if (next_ == steps_.size()) {
      return;
    }
    Step& step = steps_[next_];
    if (!acted_) {
      acted_ = true;
      step.act();
    }
    if (step.reached()) {
      ++next_;
      acted_ = false;
    }
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  bool acted_ = false;
};

class OnScreenBoardFixture : public SettingsViewFixture {
 protected:
  void SetUp() override {
    const XDisplayEnvironment* environment = XDisplayEnvironment::instance();
    if (!environment->server().running()) {
      if (XvfbServer::requiredHere()) {
        FAIL() << environment->server().failure();
      }
      GTEST_SKIP() << environment->server().failure();
    }
    input_ = std::make_unique<XInput>(environment->server().display());
    ASSERT_TRUE(input_->isOpen());
  }

  // The board on screen, in a window that has the keyboard.
  ControlCenterViewModel& boardOnScreen() {
    auto& vm = readyModel();
    controller().show(SettingsTab::apps);
    QWidget& window = *controller().window();
    window.move(40, 40);
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    takeLayoutWrites();
    return vm;
  }

  KanbanBoardPage& board() { return *view().boardPage(); }
  QPoint centreOf(const std::string& id) {
    KanbanAppCard* card = board().card(id);
    EXPECT_NE(card, nullptr) << id;
    return card ? centreOf(*card) : QPoint();
  }
  static QPoint centreOf(const QWidget& widget) {
    return widget.mapToGlobal(widget.rect().center());
  }

  // Presses on the card and moves far enough for the platform's drag to start.
  std::vector<InputScript::Step> startDragging(const std::string& id) {
    auto& vm = model();
    return {
        {"press on " + id,
         [this, id] {
           input_->moveTo(centreOf(id));
           input_->pressButton();
         }},
        {"drag starts", [this, id] { input_->moveTo(centreOf(id) + QPoint(24, 4)); },
         [&vm, id] { return vm.draggingBundleID() == std::optional<std::string>(id); }},
    };
  }
  // Moves the pointer over a card until the drag has entered its zone.
  InputScript::Step over(const std::string& id, const char* zone) {
    auto& vm = model();
    return {std::string("over ") + id, [this, id] { input_->moveTo(centreOf(id)); },
            [&vm, zone] { return vm.targetedZoneID() == std::optional<std::string>(zone); }};
  }
  InputScript::Step overWidget(const char* name, QWidget& target) {
    return {name, [this, &target] { input_->moveTo(centreOf(target)); }};
  }
  InputScript::Step release() {
    return {"release", [this] { input_->releaseButton(); },
            [this] { return !model().draggingBundleID().has_value(); }};
  }
  // Escape cancels the drag; the button is let go after it.
  InputScript::Step escape() {
    return {"escape",
            [this] {
              input_->tapKey("Escape");
              input_->releaseButton();
            },
            [this] { return !model().draggingBundleID().has_value(); }};
  }
  // A step that does its work at once, inside the drag.
  static InputScript::Step meanwhile(const char* name, std::function<void()> work) {
    return {name, std::move(work)};
  }

  void runScript(std::vector<InputScript::Step> steps) {
    InputScript script(std::move(steps));
    EXPECT_TRUE(script.run(10000)) << "stuck at: " << script.stuckAt();
  }
  static std::vector<InputScript::Step> join(std::vector<InputScript::Step> first,
                                             std::vector<InputScript::Step> then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
  }

  void click(QPoint global) {
    input_->moveTo(global);
    input_->pressButton();
    input_->releaseButton();
  }

  std::unique_ptr<XInput> input_;
};

}  // namespace pellora::testing
