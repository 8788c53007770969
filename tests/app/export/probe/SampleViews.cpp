#include "tests/app/export/probe/SampleViews.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "app/composition/ExportGraph.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/ViewFonts.h"

namespace pellora::testing {
namespace {

constexpr qreal kCardRadius = 24;
constexpr int kIconSide = 18;

// The QImage is first built over the icon's premultiplied buffer without copying, so `copy()` is
// what makes the result own its pixels. A null icon gives a null image.
QImage imageOf(const IconImage& icon) {
  if (!icon) {
    return {};
  }
  return QImage(reinterpret_cast<const uchar*>(icon->argbPremultiplied.data()), icon->width,
                icon->height, QImage::Format_ARGB32_Premultiplied)
      .copy();
}

void drawItems(QPainter& painter, const SeenModel& seen, const std::vector<MenuBarAppItem>& items,
               QPointF origin) {
  // The language is resolved once and used for both fonts, the 13-point header and the 12-point
  // rows.
  const ResolvedLanguage language = resolve(seen.language);
  painter.setFont(ViewFonts::system(13, QFont::Medium, ViewFonts::Design::standard, language));
  painter.setPen(Appearance::primary());
  // The header line sits 24 points below the origin, above the first row at `kHeader`.
  painter.drawText(origin + QPointF(0, 24), QString::fromStdString(seen.footerText));
  painter.setFont(ViewFonts::system(12, QFont::Normal, ViewFonts::Design::standard, language));
  for (std::size_t index = 0; index < items.size(); ++index) {
    // Row tops step by `kRow` below the header. For example, index 2 lands 40 + 2 × 24 = 88 points
    // below the origin.
    const QPointF row = origin + QPointF(0, SamplePanelView::kHeader +
                                                static_cast<qreal>(index) * SamplePanelView::kRow);
    // An item without a cached icon still gets its name, always drawn `kIconSide + 8` = 26 points
    // right of the row's left edge.
    const auto icon = seen.icons.find(items[index].bundleIdentifier);
    if (icon != seen.icons.end()) {
      painter.drawImage(QRectF(row, QSizeF(kIconSide, kIconSide)), imageOf(icon->second));
    }
    painter.drawText(row + QPointF(kIconSide + 8, 14),
                     QString::fromStdString(items[index].displayName));
  }
}

}  // namespace

// Every field is read from the model at this moment, icons included, into the struct's own map, so
// later model changes don't reach a view made earlier.
SeenModel see(const ControlCenterViewModel& model) {
  return {.language = model.language(),
          .density = model.densityMode(),
          .tab = model.settingsTab(),
          .preferredPanelWidth = model.preferredPanelWidth(),
          .footerText = model.L().footerSettings(),
          .boardTitle = model.L().tabKanban(),
          .itemCount = model.items().size(),
          .icons = model.iconCache().icons()};
}

SamplePanelView::SamplePanelView(ControlCenterViewModel& model)
    : seen_(see(model)), items_(model.items()) {}

int SamplePanelView::heightForWidth(int) const {
  // The width is ignored. With three items the height is 2 × 44 + 40 + 3 × 24 = 200.
  return 2 * kShadowMargin + kHeader + kRow * static_cast<int>(items_.size());
}

QSize SamplePanelView::sizeHint() const {
  // The margin is added on both sides (88 points in all), and the preferred width is truncated
  // toward zero.
  return {static_cast<int>(seen_.preferredPanelWidth) + 2 * kShadowMargin, heightForWidth(0)};
}

void SamplePanelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The card is the widget shrunk by the margin on each side; the margin itself is left unpainted.
  const QRectF card =
      QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
  QPainterPath shape;
  shape.addRoundedRect(card, kCardRadius, kCardRadius);
  painter.fillPath(shape, Appearance::colorScheme() == ColorScheme::dark ? QColor(40, 40, 42)
                                                                         : QColor(236, 236, 238));
  // Content starts 16 points right of and 8 below the card's top-left corner.
  drawItems(painter, seen_, items_, card.topLeft() + QPointF(16, 8));
}

SampleSettingsView::SampleSettingsView(ControlCenterViewModel& model)
    : seen_(see(model)), items_(model.kanbanPanelItems()) {}

void SampleSettingsView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Appearance::colorScheme() == ColorScheme::dark ? QColor(30, 30, 32)
                                                                          : QColor(246, 246, 248));
  // `drawItems` prints `footerText` as its header, so a copy with the board title swapped in
  // prints the title and leaves the stored snapshot as it was.
  SeenModel titled = seen_;
  titled.footerText = seen_.boardTitle;
  drawItems(painter, titled, items_, QPointF(100, 40));
}

ScreenshotExporter::Content sampleContent(std::vector<SeenModel>* seen) {
  // With a null `seen`, nothing is recorded and the views are made all the same.
  auto record = [seen](ControlCenterViewModel& model) {
    if (seen) {
      seen->push_back(see(model));
    }
  };
  // The `shared_ptr` copied into the view-model factory keeps this one graph alive as long as the
  // content is.
  auto graph = std::make_shared<ExportGraph>();
  // Each factory records first and then returns a new widget made without a parent.
  return {.makePanelView = [record](ControlCenterViewModel& model) -> QWidget* {
            record(model);
            return new SamplePanelView(model);
          },
          .makeSettingsView = [record](ControlCenterViewModel& model) -> QWidget* {
            record(model);
            return new SampleSettingsView(model);
          },
          .makeViewModel =
              [graph](const std::filesystem::path& layoutFile) {
                return graph->makeViewModel(layoutFile);
              }};
}

}  // namespace pellora::testing
