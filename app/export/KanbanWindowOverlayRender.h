#pragma once

#include <QWidget>

#include <memory>

namespace pellora {

// Frames the settings window's content for a screenshot as a window of 836 x 560 points with
// rounded corners and the three window buttons, inside a clear border of 8 points: 852 x 576 in
// all. The content is drawn through the window's rounded outline, so it never pokes out at the
// corners; it is laid out but never shown by itself.
class KanbanWindowOverlayRender final : public QWidget {
 public:
  static constexpr int kWindowWidth = 836;
  static constexpr int kWindowHeight = 560;
  static constexpr int kPadding = 8;
  static constexpr int kTotalWidth = kWindowWidth + 2 * kPadding;
  static constexpr int kTotalHeight = kWindowHeight + 2 * kPadding;

  // Takes ownership of `settingsView`.
  explicit KanbanWindowOverlayRender(QWidget* settingsView, QWidget* parent = nullptr);
  ~KanbanWindowOverlayRender() override;

  QWidget* settingsView() const { return settingsView_.get(); }
  QSize sizeHint() const override { return {kTotalWidth, kTotalHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintContent(QPainter& painter, const QPainterPath& outline);

  std::unique_ptr<QWidget> settingsView_;
};

}  // namespace pellora
