#include "app/views/kit/HeadlessRender.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace pellora {
namespace {

constexpr int kLayoutPasses = 4;

}  // namespace

void HeadlessRender::prepare(QWidget& widget, QSize size) {
  widget.setAttribute(Qt::WA_DontShowOnScreen);
  widget.resize(size);
  if (QLayout* layout = widget.layout()) {
    layout->activate();
  }
}

void HeadlessRender::prepareShown(QWidget& widget, QSize size) {
  prepare(widget, size);
  widget.show();
  // Layouts of children shown for the first time are requested through the event queue, and a
  // child that grows with its new rows asks its parent again: a few passes settle them.
  for (int pass = 0; pass < kLayoutPasses; ++pass) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = widget.layout()) {
      layout->activate();
    }
  }
}

QImage HeadlessRender::render(QWidget& widget, qreal scale) {
  if (scale <= 0 || widget.size().isEmpty()) {
    return {};
  }
  QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  widget.render(&image, {}, {}, QWidget::DrawChildren);
  return image;
}

bool HeadlessRender::writePng(QWidget& widget, const QString& path, qreal scale) {
  const QImage image = render(widget, scale);
  return !image.isNull() && image.save(path, "PNG");
}

}  // namespace pellora
