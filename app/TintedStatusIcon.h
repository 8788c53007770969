#pragma once

#include <functional>
#include <optional>

#include <QImage>
#include <QObject>

#include "core/base/IconBitmap.h"

namespace pellora {

// The status icon's mask in the colour of text on the desktop's panels, drawn again whenever the
// application's palette changes: the tray does not tell its background, and the desktop's dark
// preference often arrives after the launch.
//
// Threading: the main thread; `onImage` runs there.
class TintedStatusIcon final : public QObject {
 public:
  explicit TintedStatusIcon(std::function<void(const QImage&)> onImage);
  ~TintedStatusIcon() override;

  void setMask(const IconBitmap& mask);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void draw();

  std::function<void(const QImage&)> onImage_;
  std::optional<IconBitmap> mask_;
};

}  // namespace pellora
