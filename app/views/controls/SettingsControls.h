#pragma once

#include <QWidget>

#include <functional>

namespace pellora {

// Small pieces shared by the pages of the settings window.
class SettingsControls {
 public:
  // A widget that only paints, at a fixed size.
  static QWidget* paintedWidget(QSize size, std::function<void(QPainter&, const QRectF&)> paint);
  // A horizontal divider at the page's divider opacity.
  static QWidget* divider();
  // A small spinning indicator (drawn still where nothing animates).
  static QWidget* spinner();
};

}  // namespace pellora
