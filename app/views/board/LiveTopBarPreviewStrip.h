#pragma once

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include "app/viewmodel/ChangeNotifier.h"

namespace pellora {

class ControlCenterViewModel;

// A miniature of the menu bar as the current settings make it: the program's own status icon,
// the first pinned applications and a few fixed system symbols with the clock.
class LiveTopBarPreviewStrip : public QWidget {
 public:
  static constexpr int kHeight = 30;
  static constexpr int kMaxPinnedIcons = 8;

  explicit LiveTopBarPreviewStrip(ControlCenterViewModel& viewModel, QWidget* parent = nullptr);

  // What the strip shows now, for tests: the pinned bundles whose icons it draws.
  const std::vector<std::string>& shownBundles() const { return bundles_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Icon {
    std::string bundleID;
    QString title;
    QImage image;
  };
  struct Geometry {
    QRectF statusIcon;
    std::vector<QRectF> icons;
  };

  void reload();
  Geometry geometry() const;
  void paintLabel(QPainter& painter, qreal room) const;
  void paintTrailing(QPainter& painter, qreal x) const;

  ControlCenterViewModel& viewModel_;
  std::vector<Icon> icons_;
  std::vector<std::string> bundles_;
  ChangeNotifier::Subscription subscription_;
};

}  // namespace pellora
