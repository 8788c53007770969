/*
 * Tests two button styles in two ways: by the values each state's look holds, and by rendering a
 * button through the style off screen and measuring where its opaque pixels fall. SquareButton
 * hands a fixed 20-point red square to whichever style is set, so the label's growth, lift and
 * fading can be read from the image. Mouse events are sent straight to the widget, so the style
 * sees presses without a real pointer. The fixture forces the dark scheme for each test and clears
 * the force afterwards.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <optional>

#include "app/views/controls/NakedIconButtonStyle.h"
#include "app/views/controls/TactilePillButtonStyle.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/HeadlessRender.h"

namespace pellora {
namespace {

constexpr QSize kButtonSize(40, 40);
constexpr qreal kLabelSide = 20;

// A button whose label is an opaque red square of 20 in its middle, drawn through a style.
class SquareButton final : public QAbstractButton {
 public:
  // A translucent background leaves every pixel the style does not draw at alpha 0, so
  // opaqueBounds sees only the label.
  SquareButton() {
    setAttribute(Qt::WA_TranslucentBackground);
    HeadlessRender::prepare(*this, kButtonSize);
  }
  // paintEvent uses naked when both are set and draws nothing when neither is.
  NakedIconButtonStyle* naked = nullptr;
  TactilePillButtonStyle* tactile = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const auto label = [&](QPainter& p) {
      // The square runs from 10 to 30 in a 40 by 40 button, so its centre is 20,20, the centre the
      // tests compare against.
      p.fillRect(QRectF(10, 10, kLabelSide, kLabelSide), Qt::red);
    };
    if (naked) {
      naked->paint(painter, rect(), label);
    } else if (tactile) {
      tactile->paint(painter, rect(), label);
    }
  }
};

void mouse(QWidget& widget, QEvent::Type type) {
  // The event lands in the middle of the button. A press reports the left button as held; a
  // release reports no button held.
  const QPointF at(20, 20);
  QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

// Bounds, in logical points, of the nearly opaque pixels: the label without plate and shadow.
QRectF opaqueBounds(const QImage& image) {
  // Starts from an inverted box, so the first opaque pixel sets all four sides. With no pixel
  // above alpha 200 the result has a negative width.
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 200) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  // Dividing by the device pixel ratio turns device pixels into points. At ratio 2, opaque columns
  // 20..59 give left 10 and width 40/2 = 20.
  const qreal ratio = image.devicePixelRatio();
  return QRectF(left / ratio, top / ratio, (right - left + 1) / ratio, (bottom - top + 1) / ratio);
}

class ButtonStylesTest : public ::testing::Test {
 protected:
  void SetUp() override { Appearance::forceColorScheme(ColorScheme::dark); }
  void TearDown() override { Appearance::forceColorScheme(std::nullopt); }
};

TEST_F(ButtonStylesTest, NakedIconLooksPerState) {
  struct Case {
    bool hovered;
    bool pressed;
    ColorScheme scheme;
    qreal scale;
    qreal lift;
    qreal shadowOpacity;
    qreal shadowRadius;
    qreal shadowOffsetY;
    qreal plateScale;
  };
  // Pressing wins over hover for scale, lift and shadow. Scheme changes only the hovered shadow's
  // opacity. Plate scale is 1 whenever hovered and 0.86 otherwise.
  const Case cases[] = {
      {false, false, ColorScheme::dark, 1.0, 0, 0.08, 2, 1, 0.86},
      {true, false, ColorScheme::dark, 1.16, 2, 0.42, 7, 4, 1.0},
      {true, false, ColorScheme::light, 1.16, 2, 0.2, 7, 4, 1.0},
      {true, true, ColorScheme::dark, 0.88, 0, 0.08, 2, 1, 1.0},
      {false, true, ColorScheme::light, 0.88, 0, 0.08, 2, 1, 0.86},
  };
  for (const Case& c : cases) {
    const auto look = NakedIconButtonStyle::look(c.hovered, c.pressed, c.scheme);
    EXPECT_DOUBLE_EQ(look.scale, c.scale);
    EXPECT_DOUBLE_EQ(look.lift, c.lift);
    EXPECT_DOUBLE_EQ(look.shadowOpacity, c.shadowOpacity);
    EXPECT_DOUBLE_EQ(look.shadowRadius, c.shadowRadius);
    EXPECT_DOUBLE_EQ(look.shadowOffsetY, c.shadowOffsetY);
    EXPECT_DOUBLE_EQ(look.plateScale, c.plateScale);
    EXPECT_DOUBLE_EQ(look.plateOpacity, c.hovered ? 1.0 : 0.0);
  }
  EXPECT_EQ(NakedIconButtonStyle::plateFill(ColorScheme::dark).rgba(), qRgba(255, 255, 255, 36));
  EXPECT_EQ(NakedIconButtonStyle::plateFill(ColorScheme::light).rgba(), qRgba(0, 0, 0, 14));
}

TEST_F(ButtonStylesTest, NakedIconGrowsAndRisesWhileHoveredAndShrinksWhilePressed) {
  SquareButton button;
  button.naked = new NakedIconButtonStyle(&button, false);
  const QRectF resting = opaqueBounds(HeadlessRender::render(button));
  EXPECT_NEAR(resting.width(), kLabelSide, 0.5);
  // At rest the centre stays at the label's own 20, so there is no lift.
  EXPECT_NEAR(resting.center().y(), 20, 0.5);

  button.naked->setIsHovered(true);
  const QRectF hovered = opaqueBounds(HeadlessRender::render(button));
  // Hover scales 20 to 23.2 points, and a lift of 2 moves the centre from 20 up to 18.
  EXPECT_NEAR(hovered.width(), kLabelSide * 1.16, 0.5);
  EXPECT_NEAR(hovered.center().y(), 20 - 2, 0.5) << "lifted by 2";

  mouse(button, QEvent::MouseButtonPress);
  ASSERT_TRUE(button.naked->isPressed());
  // The pressed scale is already the current look right after the press event.
  EXPECT_DOUBLE_EQ(button.naked->current().scale, 0.88);
  const QRectF pressed = opaqueBounds(HeadlessRender::render(button));
  EXPECT_NEAR(pressed.width(), kLabelSide * 0.88, 0.5);
  EXPECT_NEAR(pressed.center().y(), 20, 0.5) << "no lift while pressed";

  mouse(button, QEvent::MouseButtonRelease);
  EXPECT_FALSE(button.naked->isPressed());
  // After the release the button is still hovered, so the lift returns to the hovered 2.
  EXPECT_DOUBLE_EQ(button.naked->current().lift, 2);
}

TEST_F(ButtonStylesTest, TactilePillShrinksAndFadesWhilePressed) {
  EXPECT_DOUBLE_EQ(TactilePillButtonStyle::look(true).scale, 0.94);
  EXPECT_DOUBLE_EQ(TactilePillButtonStyle::look(true).opacity, 0.86);
  SquareButton button;
  button.tactile = new TactilePillButtonStyle(&button);
  mouse(button, QEvent::MouseButtonPress);
  const QImage pressed = HeadlessRender::render(button);
  // The render is at ratio 2, so pixel 40,40 is the button's middle. Its alpha should be 0.86 ×
  // 255 ≈ 219.
  EXPECT_NEAR(qAlpha(pressed.pixel(40, 40)), 0.86 * 255, 1.5);
  // Alpha 0.86 is under the opaque threshold; measure the label by its red instead.
  int redColumns = 0;
  for (int x = 0; x < pressed.width(); ++x) {
    // Counts the device-pixel columns across the middle row. Halving the count gives points,
    // expected 20 × 0.94 = 18.8.
    redColumns += qAlpha(pressed.pixel(x, 40)) > 100 ? 1 : 0;
  }
  EXPECT_NEAR(redColumns / 2.0, kLabelSide * 0.94, 0.5);

  mouse(button, QEvent::MouseButtonRelease);
  const QImage released = HeadlessRender::render(button);
  // The release restores full opacity and the label's resting size.
  EXPECT_EQ(qAlpha(released.pixel(40, 40)), 255);
  EXPECT_NEAR(opaqueBounds(released).width(), kLabelSide, 0.5);
}

}  // namespace
}  // namespace pellora
