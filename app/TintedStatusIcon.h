#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QImage>
#include <QObject>

#include "core/base/IconBitmap.h"

namespace pellora {

// The status icon's mask in a colour that stands out from the tray: dark on a light tray
// background and light on a dark one, once the background is known; until then in the colour
// of text on the desktop's panels, drawn again whenever the application's palette changes (the
// desktop's dark preference often arrives after the launch).
//
// Threading: the main thread; `onImage` runs there.
class TintedStatusIcon final : public QObject {
 public:
  explicit TintedStatusIcon(std::function<void(const QImage&)> onImage);
  ~TintedStatusIcon() override;

  void setMask(const IconBitmap& mask);
  // The tray's own background behind the icon, when it could be seen.
  void setBackground(std::optional<QColor> background);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QColor tint() const;
  void draw();

  std::function<void(const QImage&)> onImage_;
  std::optional<IconBitmap> mask_;
  std::optional<QColor> background_;
};

}  // namespace pellora
