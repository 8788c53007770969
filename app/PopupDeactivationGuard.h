#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace pellora {

// Keeps a pop-up open against the late echo of an earlier pop-up's closing.
//
// The toolkit closes every pop-up when the application loses activation, and on X11 it reports
// that loss only some time after the focus left: when one pop-up closes and another opens at
// once (the panel reopened by the shortcut, the status menu right after the panel), the report
// of the first closing arrives while the second is up and would close it too. A pop-up holds
// the pointer and the keyboard, so no other window can have been activated by the user in the
// first moments after it opened; a deactivation close then is that echo and is refused.
//
// Threading: main thread; it lives as a child of the pop-up it guards.
class PopupDeactivationGuard final : public QObject {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Whether the application is active; the default asks the toolkit.
  using ActivationProbe = std::function<bool()>;

  // Longer than the toolkit's delay in reporting a lost activation, shorter than a person takes
  // to activate another window by hand once a pop-up is up.
  static constexpr std::chrono::milliseconds kEchoWindow{1000};

  explicit PopupDeactivationGuard(QWidget* popup, Clock clock = &std::chrono::steady_clock::now,
                                  ActivationProbe applicationActive = {});

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Clock clock_;
  ActivationProbe applicationActive_;
  std::optional<std::chrono::steady_clock::time_point> shownAt_;
};

}  // namespace pellora
