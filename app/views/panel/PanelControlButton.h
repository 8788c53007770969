#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include <functional>
#include <optional>
#include <string>

#include "app/views/motion/AnimatedValue.h"

namespace pellora {

class TactilePillButtonStyle;

// A control of the panel's header and footer: a symbol, optionally a status dot and a text, on
// a subtle glass circle or capsule that brightens while hovered and takes the accent while
// emphasised. It gives way while pressed and reports pointer enter and leave so the panel can
// keep its hovered control.
class PanelControlButton final : public QAbstractButton {
 public:
  enum class Shape { circle, capsule };

  struct Look {
    Shape shape = Shape::circle;
    qreal side = 28;  // the circle's side, or the capsule's height
    qreal minimumWidth = 0;
    qreal horizontalPadding = 0;
    qreal spacing = 5.5;
    qreal symbolPoints = 12;
    // The clickable area reaches this far beyond the drawn shape on every side.
    qreal hitOutset = 0;
  };

  PanelControlButton(std::string controlID, Look look, QWidget* parent = nullptr);

  const std::string& controlID() const { return controlID_; }
  void setSymbol(const std::string& name, const QColor& colour);
  void setTitle(const QString& title, const QFont& font, const QColor& colour);
  void setDotColor(std::optional<QColor> colour);
  std::optional<QColor> dotColor() const { return dotColour_; }
  void setSurface(bool isHovered, bool isEmphasized);
  bool isSurfaceHovered() const { return isHovered_; }
  // How far the surface is into its hover look, 0 to 1, as it is drawn now.
  qreal surfaceHover() const { return hover_.value(); }
  bool isSurfaceEmphasized() const { return isEmphasized_; }
  // How far the surface is into its emphasised look, 0 to 1, as it is drawn now.
  qreal surfaceEmphasis() const;
  // Changes of the emphasis move with `transition` from now on; by default they are at once.
  void setEmphasisTransition(const Transition& transition) { emphasisTransition_ = transition; }
  QString title() const { return title_; }
  // The drawn glass shape in widget coordinates.
  QRectF surfaceRect() const;

  std::function<void(bool)> onHoverChanged;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  qreal labelWidth() const;
  void drawLabel(QPainter& painter) const;

  std::string controlID_;
  Look look_;
  std::string symbol_;
  QColor symbolColour_;
  QString title_;
  QFont titleFont_;
  QColor titleColour_;
  std::optional<QColor> dotColour_;
  bool isHovered_ = false;
  bool isEmphasized_ = false;
  AnimatedValue hover_{0};
  std::optional<Transition> emphasisTransition_;
  AnimatedValue emphasis_{0};
  TactilePillButtonStyle* style_;
};

}  // namespace pellora
