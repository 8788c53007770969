/*
 * Paints a miniature menu bar: a gradient strip with a label on the left, then the program's
 * status icon, up to eight pinned application icons, a separator, fixed system symbols and a fixed
 * clock text on the right. reload copies the pinned items of the view model into icons_ and
 * bundles_ and is rerun by a change subscription, while settings that only alter appearance just
 * trigger a repaint. geometry lays the pieces out from the right edge, and paintEvent, the size
 * hints and the tooltip handler all use that same layout. The label is elided into whatever width
 * the icons leave.
 */
#include "app/views/board/LiveTopBarPreviewStrip.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QToolTip>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/IconImages.h"
#include "app/views/kit/StatusIconArt.h"
#include "app/views/kit/SurfacePainter.h"
#include "app/views/kit/SymbolPainter.h"
#include "app/views/kit/ViewFonts.h"

namespace pellora {
namespace {

constexpr qreal kPadding = 12;
constexpr qreal kSpacing = 10;
constexpr qreal kRadius = 9;
constexpr qreal kGradientLeading = 0.14;
constexpr qreal kGradientTrailing = 0.21;
constexpr qreal kLabelPoints = 10.5;
constexpr qreal kLabelOpacity = 0.68;
constexpr qreal kIconSide = 15;
constexpr QSizeF kStatusPadding{6, 3.5};
constexpr qreal kStatusRadius = 5;
constexpr qreal kStatusFillOpacity = 0.88;
constexpr QSizeF kSeparator{1, 12};
constexpr qreal kSeparatorOpacity = 0.22;
constexpr const char* kClock = "23:26";
// Painted under the white gradient in light mode only, so the translucent whites have a dark
// ground.
const QColor kLightBackdrop = QColor::fromRgbF(0.24, 0.25, 0.28);

struct TrailingSymbol {
  const char* name;
  qreal points;
  QFont::Weight weight;
  qreal opacity;
};
// Drawn left to right after the separator; trailingWidth and paintTrailing walk this same list, so
// a symbol added here is both measured and drawn.
constexpr TrailingSymbol kTrailingSymbols[] = {
    {"wifi", 11, QFont::DemiBold, 0.85},
    {"battery.100percent", 12, QFont::Normal, 0.85},
    {"switch.2", 11.5, QFont::DemiBold, 0.55},
};
constexpr qreal kClockPoints = 11;
constexpr qreal kClockOpacity = 0.9;

QColor white(qreal opacity) {
  return Appearance::withOpacity(Qt::white, opacity);
}

QFont labelFont(ResolvedLanguage language) {
  return ViewFonts::system(kLabelPoints, QFont::DemiBold, ViewFonts::Design::standard, language);
}

QFont clockFont() {
  // The clock uses a fixed language rather than the settings' language, so its width does not
  // change when the language does.
  return ViewFonts::system(kClockPoints, QFont::Medium, ViewFonts::Design::rounded,
                           ResolvedLanguage::en);
}

// Each symbol takes its em box plus kSpacing, and the clock text follows with no space after it;
// this is exactly the width paintTrailing covers.
qreal trailingWidth() {
  qreal width = 0;
  for (const auto& symbol : kTrailingSymbols) {
    width += SymbolPainter::emSide(symbol.points) + kSpacing;
  }
  return width + QFontMetricsF(clockFont()).horizontalAdvance(kClock);
}

}  // namespace

LiveTopBarPreviewStrip::LiveTopBarPreviewStrip(ControlCenterViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Changes to the pinned list or to the filters need a new icon list and size; the status icon
  // and the language need only a repaint, since both are read while painting.
  subscription_ = viewModel_.changes.observe([this](ViewModelProperty property) {
    // The strip shows the pinned zone as the board filters it.
    if (property == ViewModelProperty::items || property == ViewModelProperty::icons ||
        property == ViewModelProperty::kanbanZones ||
        property == ViewModelProperty::settingsSearchText ||
        property == ViewModelProperty::settingsOnlyRunning) {
      reload();
    } else if (property == ViewModelProperty::statusIconName ||
               property == ViewModelProperty::language) {
      update();
    }
  });
  reload();
}

void LiveTopBarPreviewStrip::reload() {
  icons_.clear();
  bundles_.clear();
  for (const auto& item : viewModel_.kanbanPinnedItems()) {
    // Stops at kMaxPinnedIcons; later pinned items are not shown and do not appear in bundles_.
    if (static_cast<int>(icons_.size()) == kMaxPinnedIcons) {
      break;
    }
    icons_.push_back({item.bundleIdentifier, QString::fromStdString(item.effectiveTitle()),
                      IconImages::image(viewModel_.icon(item))});
    // bundles_ is kept in step with icons_, one entry per drawn icon.
    bundles_.push_back(item.bundleIdentifier);
  }
  // The minimum width depends on how many icons there are, so the layout has to ask again.
  updateGeometry();
  update();
}

QSize LiveTopBarPreviewStrip::sizeHint() const {
  const qreal label =
      QFontMetricsF(labelFont(viewModel_.L().lang))
          .horizontalAdvance(QString::fromStdString(viewModel_.L().livePreviewLabel()));
  // The full label width plus one spacing added to the minimum, so at this width the label is
  // shown without being elided.
  return {minimumSizeHint().width() + static_cast<int>(std::ceil(label + kSpacing)), kHeight};
}

// The icons and the bar's trailing symbols; the label only shows as much of itself as the rest
// leaves room for, so a narrow window with many pinned icons is not cut on the right.
QSize LiveTopBarPreviewStrip::minimumSizeHint() const {
  const qreal status = kIconSide + 2 * kStatusPadding.width();
  // With 3 icons this is 3 × 25 + 1 + 10 = 86; with none, the separator and its spacing are
  // dropped too and it is 0.
  const qreal pinned =
      icons_.size() * (kIconSide + kSpacing) + (icons_.empty() ? 0 : kSeparator.width() + kSpacing);
  return {static_cast<int>(std::ceil(2 * kPadding + status + kSpacing + pinned + trailingWidth())),
          kHeight};
}

// Works leftwards from the right edge: start of the trailing symbols, back past the separator and
// its gap, back past the icon block, then the status capsule sits kSpacing left of that. The icons
// are then laid out rightwards again from the block's start. With 2 icons the block begins 11 + 50
// left of the trailing symbols.
LiveTopBarPreviewStrip::Geometry LiveTopBarPreviewStrip::geometry() const {
  Geometry result;
  const qreal centreY = height() / 2.0;
  const qreal trailingStart = width() - kPadding - trailingWidth();
  qreal x = trailingStart - (icons_.empty() ? 0 : kSeparator.width() + kSpacing);
  x -= icons_.size() * (kIconSide + kSpacing);
  const qreal statusWidth = kIconSide + 2 * kStatusPadding.width();
  result.statusIcon =
      QRectF(x - kSpacing - statusWidth, centreY - kIconSide / 2 - kStatusPadding.height(),
             statusWidth, kIconSide + 2 * kStatusPadding.height());
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    result.icons.emplace_back(x, centreY - kIconSide / 2, kIconSide, kIconSide);
    x += kIconSide + kSpacing;
  }
  return result;
}

void LiveTopBarPreviewStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF bounds = rect();
  QLinearGradient gradient(bounds.topLeft(), bounds.topRight());
  gradient.setColorAt(0, white(kGradientLeading));
  gradient.setColorAt(1, white(kGradientTrailing));
  const QPainterPath shape = SurfacePainter::roundedRect(bounds, kRadius);
  if (Appearance::colorScheme() == ColorScheme::light) {
    // White on a white card would vanish: in light windows the strip sits on a menu-bar grey,
    // as the bar it imitates does over a dark wallpaper.
    painter.fillPath(shape, kLightBackdrop);
  }
  painter.fillPath(shape, gradient);

  const Geometry places = geometry();
  // The label may use everything from the left padding up to one spacing before the status
  // capsule.
  paintLabel(painter, places.statusIcon.left() - kSpacing - kPadding);
  painter.fillPath(SurfacePainter::roundedRect(places.statusIcon, kStatusRadius),
                   Appearance::withOpacity(Appearance::accentColor(), kStatusFillOpacity));
  // The status art is drawn in a 15-pixel square at the capsule's centre, matching the icon size.
  const QRectF statusSquare(places.statusIcon.center() - QPointF(kIconSide, kIconSide) / 2,
                            QSizeF(kIconSide, kIconSide));
  StatusIconArt::paint(painter, statusSquare, viewModel_.statusIconName(), Qt::white);
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    IconImages::draw(painter, places.icons[i], icons_[i].image);
  }
  qreal x = width() - kPadding - trailingWidth();
  if (!icons_.empty()) {
    // Placed in the gap geometry reserved just before the trailing symbols: 1 pixel wide, 12 tall,
    // centred vertically.
    painter.fillRect(
        QRectF(x - kSpacing - kSeparator.width(), height() / 2.0 - kSeparator.height() / 2,
               kSeparator.width(), kSeparator.height()),
        white(kSeparatorOpacity));
  }
  paintTrailing(painter, x);
}

void LiveTopBarPreviewStrip::paintLabel(QPainter& painter, qreal room) const {
  const QFont font = labelFont(viewModel_.L().lang);
  const QString label = QFontMetricsF(font).elidedText(
      QString::fromStdString(viewModel_.L().livePreviewLabel()), Qt::ElideRight, room);
  // An ellipsis alone says nothing.
  if (label.size() <= 1) {
    return;
  }
  painter.setFont(font);
  painter.setPen(white(kLabelOpacity));
  painter.drawText(QRectF(kPadding, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
}

void LiveTopBarPreviewStrip::paintTrailing(QPainter& painter, qreal x) const {
  const qreal centreY = height() / 2.0;
  for (const auto& symbol : kTrailingSymbols) {
    const qreal side = SymbolPainter::emSide(symbol.points);
    // Each symbol is centred in its own em box, and x advances by that box plus kSpacing, as
    // trailingWidth counts it.
    SymbolPainter::paint(painter, QPointF(x + side / 2, centreY), symbol.name, symbol.points,
                         white(symbol.opacity), symbol.weight);
    x += side + kSpacing;
  }
  painter.setFont(clockFont());
  painter.setPen(white(kClockOpacity));
  painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, kClock);
}

bool LiveTopBarPreviewStrip::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) {
    return QWidget::event(event);
  }
  auto* help = static_cast<QHelpEvent*>(event);
  const Geometry places = geometry();
  QString tip;
  // If the point is on several shapes, the later checks overwrite tip, so an icon's title takes
  // the place of the status tip.
  if (places.statusIcon.contains(help->pos())) {
    tip = QStringLiteral("Pellora");
  }
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    if (places.icons[i].contains(help->pos())) {
      tip = icons_[i].title;
    }
  }
  // Outside every shape, any tooltip is hidden and the event is ignored; it still returns true, so
  // the base class does not handle it either.
  if (tip.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), tip, this);
  }
  return true;
}

}  // namespace pellora
