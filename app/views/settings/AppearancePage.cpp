/*
 * Builds the appearance settings page as one column: a heading, then group cards for the status
 * icon, the panel density, the language, shortcuts and startup options, and software updates.
 * Choice buttons paint themselves from the view model's state at paint time, so a change needs
 * only a repaint. Texts, switches and measured sizes are pushed into the widgets by the refresh
 * methods. The constructor creates every widget first, then subscribes to view model changes and
 * calls refreshTexts, which relies on every pointer the make methods set. refresh sends each
 * changed property to the narrowest update.
 */
#include "app/views/settings/AppearancePage.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/views/board/LiveTopBarPreviewStrip.h"
#include "app/views/controls/FocusRing.h"
#include "app/views/controls/PaintedButton.h"
#include "app/views/controls/SettingsControls.h"
#include "app/views/controls/SettingsGroupCard.h"
#include "app/views/controls/SettingsSwitchRow.h"
#include "app/views/controls/TextButton.h"
#include "app/views/kit/AdaptiveGrid.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/StatusIconArt.h"
#include "app/views/kit/SurfacePainter.h"
#include "app/views/kit/SymbolPainter.h"
#include "app/views/kit/ViewLabel.h"
#include "app/views/settings/SoftwareUpdateGroup.h"

namespace pellora {
namespace {

constexpr int kPagePadding = 22;
constexpr int kPageSpacing = 18;
constexpr int kRowSpacing = 10;
// Status icon choices.
constexpr int kChoiceSpacing = 6;
constexpr int kChoicePadding = 10;
constexpr qreal kChoiceRadius = 10;
constexpr qreal kChoiceIcon = 20;
constexpr qreal kChoiceIconPoints = 15;
constexpr qreal kChoiceTextPoints = 11;
// Density cards.
constexpr int kDensityPadding = 11;
constexpr int kDensitySpacing = 8;
constexpr qreal kDensityRadius = 11;
constexpr int kWireframeHeight = 40;
constexpr qreal kWireframeRadius = 8;
constexpr qreal kWireframeInset = 8;
constexpr qreal kWireOpacity = 0.75;
// Language choices.
constexpr AdaptiveGrid::Columns kLanguageColumns{84, 114, 8, 8, false};
// Status icon choices: one row where the window is wide enough for every title, more rows in a
// narrow window rather than a page cut on the right. Each column is as wide as the widest title.
constexpr int kChoiceMaximumWidth = 400;
constexpr QSizeF kLanguagePadding{10, 6};
constexpr qreal kLanguagePoints = 11.5;

QColor primaryAt(qreal opacity) {
  return Appearance::withOpacity(Appearance::primary(), opacity);
}

QColor accentAt(qreal opacity) {
  return Appearance::withOpacity(Appearance::accentColor(), opacity);
}

// A selected choice gets an accent fill at selectedFill and a 1.5 accent border; an unselected one
// gets a primary fill at restingFill and a faint 0.7 border.
void paintChoiceSurface(QPainter& p, const QRectF& r, qreal radius, bool selected,
                        qreal selectedFill, qreal restingFill) {
  SurfacePainter::paint(p, SurfacePainter::roundedRect(r, radius),
                        selected ? accentAt(selectedFill) : primaryAt(restingFill),
                        selected ? Appearance::accentColor() : primaryAt(0.08),
                        selected ? 1.5 : 0.7);
}

void roundedBox(QPainter& p, const QRectF& r, qreal radius, const QColor& colour) {
  p.fillPath(SurfacePainter::roundedRect(r, radius), colour);
}

// The schematic of a panel layout in the card colour.
void paintWireframe(QPainter& p, const QRectF& area, PanelDensityMode mode, bool selected) {
  // Every shape uses one colour: the accent when selected, otherwise primary at 0.32, then passed
  // through withOpacity with kWireOpacity.
  QColor colour = selected ? Appearance::accentColor() : primaryAt(0.32);
  colour = Appearance::withOpacity(colour, kWireOpacity);
  const qreal centreY = area.center().y();
  switch (mode) {
    case PanelDensityMode::miniIcons: {
      // Five 12-point boxes with 5 between them make 80 across, stepping 17; the two rows, with
      // tops at −14.5 and +2.5 from the centre, span 29 centred on it.
      const qreal width = 5 * 12 + 4 * 5;
      const qreal left = area.center().x() - width / 2;
      for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 5; ++i) {
          roundedBox(p, QRectF(left + i * 17, centreY - 14.5 + row * 17, 12, 12), 3, colour);
        }
      }
      break;
    }
    case PanelDensityMode::compact: {
      // Four columns 14 wide with 6 between them make 74 across, stepping 20. Each holds a 12 box
      // inset by 1 and a 3-high bar below it, together spanning −8.75 to +8.75 around the centre.
      const qreal width = 4 * 14 + 3 * 6;
      const qreal left = area.center().x() - width / 2;
      for (int i = 0; i < 4; ++i) {
        const qreal x = left + i * 20;
        roundedBox(p, QRectF(x + 1, centreY - 8.75, 12, 12), 3, colour);
        roundedBox(p, QRectF(x, centreY + 5.75, 14, 3), 1.5, colour);
      }
      break;
    }
    case PanelDensityMode::standard: {
      const qreal top = centreY - 13.5;
      // Two pills split the width with a 6 gap, then four 11 boxes, 62 across, sit 16 below them;
      // the whole spans −13.5 to +13.5 around the centre.
      const qreal pillWidth = (area.width() - 6) / 2;
      roundedBox(p, QRectF(area.left(), top, pillWidth, 11), 4, colour);
      roundedBox(p, QRectF(area.left() + pillWidth + 6, top, pillWidth, 11), 4, colour);
      const qreal left = area.center().x() - (4 * 11 + 3 * 6) / 2.0;
      for (int i = 0; i < 4; ++i) {
        roundedBox(p, QRectF(left + i * 17, top + 16, 11, 11), 3, colour);
      }
      break;
    }
  }
}

}  // namespace

AppearancePage::AppearancePage(ControlCenterViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
  column->setSpacing(kPageSpacing);
  auto* heading = new QVBoxLayout;
  heading->setSpacing(2);
  title_ = new ViewLabel({18, QFont::Bold}, &Appearance::primary);
  subtitle_ = new ViewLabel({11.5}, &Appearance::secondary);
  subtitle_->setLines(ViewLabel::Lines::wrapped);
  heading->addWidget(title_);
  heading->addWidget(subtitle_);
  column->addLayout(heading);
  column->addWidget(makeIconGroup());
  column->addWidget(makeDensityGroup());
  column->addWidget(makeLanguageGroup());
  column->addWidget(makeShortcutsGroup());
  updateGroup_ = new SoftwareUpdateGroup(viewModel_.updates(), viewModel_.settings());
  column->addWidget(updateGroup_);
  column->addStretch(1);

  // Subscribed only after every widget exists, since refresh reaches into them; refreshTexts then
  // fills all texts and states for the current language.
  subscription_ =
      viewModel_.changes.observe([this](ViewModelProperty property) { refresh(property); });
  refreshTexts();
}

SettingsGroupCard* AppearancePage::makeIconGroup() {
  iconGroup_ = new SettingsGroupCard;
  iconGroup_->content()->setSpacing(12);
  iconGroup_->content()->addWidget(new LiveTopBarPreviewStrip(viewModel_));
  // The minimum column width starts at 0 and is set in refreshTexts from the widest localized
  // title.
  iconGrid_ = new AdaptiveGrid({0, kChoiceMaximumWidth, kRowSpacing, kRowSpacing, false}, 0);
  std::vector<QWidget*> choices;
  for (const std::string_view keyView : UserLayoutConfig::availableStatusIcons) {
    // The key is copied out of the view so each lambda owns its own string.
    const std::string key(keyView);
    auto* choice = new PaintedButton([this, key](QPainter& p, const PaintedButton& b) {
      // Selection is read from the view model at paint time, so a change of icon needs only the
      // repaint that refresh requests.
      const bool selected = viewModel_.statusIconName() == key;
      const QRectF r = b.rect();
      paintChoiceSurface(p, r, kChoiceRadius, selected, 0.14, 0.045);
      const QColor colour = selected ? Appearance::accentColor() : Appearance::primary();
      const QFont font =
          ViewFonts::system(kChoiceTextPoints, selected ? QFont::DemiBold : QFont::Medium,
                            ViewFonts::Design::standard, viewModel_.L().lang);
      const qreal textHeight = QFontMetricsF(font).height();
      // The icon and title are centred together as one block: for a title 14 high the block is 20
      // + 6 + 14 = 40, starting 20 above the button's centre.
      const qreal top = r.center().y() - (kChoiceIcon + kChoiceSpacing + textHeight) / 2;
      const QRectF icon(r.center().x() - kChoiceIcon / 2, top, kChoiceIcon, kChoiceIcon);
      const qreal side = SymbolPainter::emSide(kChoiceIconPoints);
      // The glyph square, emSide of 15 points, is centred on the 20-point icon box.
      StatusIconArt::paint(p, QRectF(icon.center() - QPointF(side, side) / 2, QSizeF(side, side)),
                           key, colour);
      p.setFont(font);
      p.setPen(colour);
      p.drawText(QRectF(r.left(), top + kChoiceIcon + kChoiceSpacing, r.width(), textHeight),
                 Qt::AlignCenter, QString::fromStdString(viewModel_.L().statusIconTitle(key)));
    });
    choice->setObjectName(QString::fromStdString("statusIcon:" + key));
    choice->setAction([this, key] { viewModel_.setStatusIconName(key); });
    // Kept by key so refresh can repaint every choice and refreshTexts can measure every title.
    iconChoices_[key] = choice;
    choices.push_back(choice);
  }
  iconGrid_->setItems(choices);
  iconGroup_->content()->addWidget(iconGrid_);
  return iconGroup_;
}

PaintedButton* AppearancePage::makeDensityCard(PanelDensityMode mode) {
  auto* card = new PaintedButton([this, mode](QPainter& p, const PaintedButton& b) {
    const bool selected = viewModel_.densityMode() == mode;
    paintChoiceSurface(p, b.rect(), kDensityRadius, selected, 0.12, 0.04);
    const QRectF wire(kDensityPadding, kDensityPadding, b.width() - 2 * kDensityPadding,
                      kWireframeHeight);
    roundedBox(p, wire, kWireframeRadius, primaryAt(0.04));
    paintWireframe(p, wire.adjusted(kWireframeInset, 0, -kWireframeInset, 0), mode, selected);
    if (selected) {
      // densityTexts_ must hold this mode before the card paints, or at throws; it is filled at
      // the end of makeDensityCard.
      const auto* title = densityTexts_.at(mode).first;
      const qreal side = SymbolPainter::emSide(13);
      // The check mark sits right-aligned inside the padding, centred on the title label's
      // vertical middle.
      SymbolPainter::paint(
          p, QPointF(b.width() - kDensityPadding - side / 2, title->geometry().center().y()),
          "checkmark.circle.fill", 13, Appearance::accentColor());
    }
  });
  card->setObjectName(QString::fromStdString("density:" + std::string(rawValue(mode))));
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(kDensityPadding, kDensityPadding, kDensityPadding, kDensityPadding);
  column->setSpacing(kDensitySpacing);
  // Reserves the height the wireframe is painted into, so the labels start below it.
  column->addSpacing(kWireframeHeight);
  auto* title = new ViewLabel({12.5, QFont::DemiBold}, &Appearance::primary);
  auto* desc = new ViewLabel({10.5}, &Appearance::secondary);
  desc->setLines(ViewLabel::Lines::wrapped);
  auto* titleRow = new QHBoxLayout;
  // The right margin keeps the title clear of the check mark: the mark's width plus 4.
  titleRow->setContentsMargins(0, 0, static_cast<int>(SymbolPainter::emSide(13)) + 4, 0);
  titleRow->addWidget(title, 1);
  column->addLayout(titleRow);
  column->addWidget(desc);
  column->addStretch(1);
  densityTexts_[mode] = {title, desc};
  card->setAction([this, mode] { viewModel_.setDensityMode(mode); });
  densityCards_[mode] = card;
  return card;
}

SettingsGroupCard* AppearancePage::makeDensityGroup() {
  densityGroup_ = new SettingsGroupCard;
  auto* row = new QHBoxLayout;
  row->setSpacing(kRowSpacing);
  // One card per density mode, each stretched equally across the row.
  for (const auto& [mode, name] : EnumCases<PanelDensityMode>::table) {
    row->addWidget(makeDensityCard(mode), 1);
  }
  densityGroup_->content()->addLayout(row);
  return densityGroup_;
}

SettingsGroupCard* AppearancePage::makeLanguageGroup() {
  languageGroup_ = new SettingsGroupCard;
  languageGrid_ = new AdaptiveGrid(kLanguageColumns, 0);
  std::vector<QWidget*> items;
  for (const auto& [language, name] : EnumCases<AppLanguage>::table) {
    const AppLanguage value = language;
    auto* choice = new PaintedButton([this, value](QPainter& p, const PaintedButton& b) {
      const bool selected = viewModel_.language() == value;
      // A radius of half the height makes each choice a pill.
      p.fillPath(SurfacePainter::roundedRect(b.rect(), b.height() / 2.0),
                 selected ? Appearance::accentColor() : primaryAt(0.06));
      p.setFont(ViewFonts::system(kLanguagePoints, selected ? QFont::DemiBold : QFont::Medium,
                                  ViewFonts::Design::standard, viewModel_.L().lang));
      p.setPen(selected ? QColor(Qt::white) : Appearance::primary());
      // The system choice shows the localized label; every other language shows its own native
      // name.
      const std::string text =
          value == AppLanguage::system ? viewModel_.L().followSystem() : nativeDisplayName(value);
      p.drawText(b.rect(), Qt::AlignCenter, QString::fromStdString(text));
    });
    choice->setObjectName(QString::fromStdString("language:" + std::string(name)));
    // The focus ring follows the pill's round shape.
    choice->setFocusRadius(FocusRing::kRound);
    choice->setAction([this, value] { viewModel_.setLanguage(value); });
    languages_[value] = choice;
    items.push_back(choice);
  }
  languageGrid_->setItems(items);
  languageGroup_->content()->addWidget(languageGrid_);
  return languageGroup_;
}

SettingsGroupCard* AppearancePage::makeShortcutsGroup() {
  shortcutsGroup_ = new SettingsGroupCard;
  auto* content = shortcutsGroup_->content();
  content->setSpacing(12);
  // Each switch sends its new state straight to the view model, and refresh sets the switch again
  // when the model reports the change.
  hotKeyRow_ = new SettingsSwitchRow([this](bool on) { viewModel_.setHotKeyEnabled(on); });
  hotKeyRow_->setObjectName("hotKeyRow");
  inactiveRow_ = new SettingsSwitchRow([this](bool on) { viewModel_.setShowInactiveApps(on); });
  inactiveRow_->setObjectName("inactiveAppsRow");
  content->addWidget(hotKeyRow_);
  content->addWidget(SettingsControls::divider());
  content->addWidget(inactiveRow_);
  content->addWidget(SettingsControls::divider());
  // The start-at-login block brings its own divider, so none is added between it and the
  // accessibility row.
  content->addWidget(makeStartAtLoginRow());
  content->addWidget(makeAccessibilityRow());
  return shortcutsGroup_;
}

QWidget* AppearancePage::makeStartAtLoginRow() {
  auto* row = new QWidget;
  row->setObjectName("startAtLoginBlock");
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  startAtLoginRow_ =
      new SettingsSwitchRow([this](bool on) { viewModel_.startAtLogin().setStartsAtLogin(on); });
  startAtLoginRow_->setObjectName("startAtLoginRow");
  // The error text is orange and starts empty; refreshStartAtLogin fills it and shows it.
  startAtLoginError_ = new ViewLabel({10.5}, [] { return Appearance::color(SystemColor::orange); });
  startAtLoginError_->setObjectName("startAtLoginError");
  startAtLoginError_->setLines(ViewLabel::Lines::wrapped);
  column->addWidget(startAtLoginRow_);
  column->addWidget(startAtLoginError_);
  column->addWidget(SettingsControls::divider());
  // Only hidden here: shown before the page takes it, the row would be a window of its own for a
  // moment, and a new window closes the open panel.
  if (!viewModel_.startAtLogin().isAvailable()) {
    row->hide();
  }
  return row;
}

void AppearancePage::refreshStartAtLogin() {
  const StartAtLoginSetting& setting = viewModel_.startAtLogin();
  startAtLoginRow_->setIsOn(setting.startsAtLogin());
  // With no error, the label gets empty text and is hidden.
  startAtLoginError_->setText(setting.startAtLoginError().value_or(std::string()));
  startAtLoginError_->setVisible(setting.startAtLoginError().has_value());
}

void AppearancePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The desktop's record may have changed while the page was away, by the user's hand too.
  viewModel_.startAtLogin().refresh();
}

QWidget* AppearancePage::makeAccessibilityRow() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  axTitle_ = new ViewLabel({12.5, QFont::Medium}, &Appearance::primary);
  // The colour is chosen when painted: green once permission is granted, orange until then. For
  // that reason, refreshAccessibility repaints the label.
  axDesc_ = new ViewLabel({10.5}, [this] {
    return Appearance::color(viewModel_.isAccessibilityTrusted() ? SystemColor::green
                                                                 : SystemColor::orange);
  });
  axDesc_->setLines(ViewLabel::Lines::wrapped);
  // Some languages' titles are longer than a narrow window leaves beside the button.
  axTitle_->setLines(ViewLabel::Lines::wrapped);
  texts->addWidget(axTitle_);
  texts->addWidget(axDesc_);
  layout->addLayout(texts, 1);
  // Starts at 1 by 1; refreshAccessibility gives it the size of the painted symbol and text.
  grantedBadge_ =
      SettingsControls::paintedWidget(QSize(1, 1), [this](QPainter& p, const QRectF& r) {
        const QColor green = Appearance::color(SystemColor::green);
        const qreal side = SymbolPainter::emSide(11.5);
        // The symbol sits at the left edge and the text starts 4 after it, the same layout that
        // refreshAccessibility measures.
        SymbolPainter::paint(p, QPointF(side / 2, r.center().y()), "checkmark.seal.fill", 11.5,
                             green, QFont::DemiBold);
        p.setFont(ViewFonts::system(11.5, QFont::DemiBold, ViewFonts::Design::standard,
                                    viewModel_.L().lang));
        p.setPen(green);
        p.drawText(r.adjusted(side + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(viewModel_.L().permGrantedBadge()));
      });
  grantedBadge_->setObjectName("grantedBadge");
  grantButton_ = new TextButton([this] { return viewModel_.L().permGrantButton(); },
                                [this] { return viewModel_.L().lang; }, true);
  grantButton_->setObjectName("grantButton");
  grantButton_->setAction([this] { viewModel_.requestAccessibilityPermission(); });
  layout->addWidget(grantedBadge_);
  layout->addWidget(grantButton_);
  return row;
}

void AppearancePage::refreshAccessibility() {
  const bool trusted = viewModel_.isAccessibilityTrusted();
  const L10n l = viewModel_.L();
  axDesc_->setText(trusted ? l.permAXGrantedDesc() : l.permAXMissingDesc());
  // Exactly one of the badge and the grant button is visible at a time.
  grantedBadge_->setVisible(trusted);
  grantButton_->setVisible(!trusted);
  const QFontMetricsF metrics(
      ViewFonts::system(11.5, QFont::DemiBold, ViewFonts::Design::standard, l.lang));
  // The width is the symbol side + 4 + the title's advance, measured in the same font the badge
  // paints with and rounded up, so the painted text is not cut.
  grantedBadge_->setFixedSize(
      static_cast<int>(
          std::ceil(SymbolPainter::emSide(11.5) + 4 +
                    metrics.horizontalAdvance(QString::fromStdString(l.permGrantedBadge())))),
      static_cast<int>(std::ceil(metrics.height())));
  static_cast<TextButton*>(grantButton_)->refresh();
  axDesc_->update();
}

void AppearancePage::refreshTexts() {
  const L10n l = viewModel_.L();
  // Labels under the page get the language before their texts are set.
  ViewLabel::setLanguageOfAll(*this, l.lang);
  title_->setText(l.tabAppearance());
  subtitle_->setText(l.appearanceSubtitle());
  iconGroup_->setTexts(l.groupMenuBarIconTitle(), l.groupMenuBarIconDesc());
  densityGroup_->setTexts(l.groupPanelStyleTitle(), l.groupPanelStyleDesc());
  languageGroup_->setTexts(l.groupLanguageTitle(), l.groupLanguageDesc());
  shortcutsGroup_->setTexts(l.groupShortcutsTitle(), l.groupShortcutsDesc());
  for (auto& [mode, labels] : densityTexts_) {
    labels.first->setText(l.densityCardTitle(mode));
    labels.second->setText(l.densityDesc(mode));
  }
  // Titles are measured in the demi-bold weight that a selected choice paints with. For example, a
  // widest title of 62.4 gives a minimum column width of ceil(62.4 + 20) = 83.
  const QFontMetricsF choiceMetrics(
      ViewFonts::system(kChoiceTextPoints, QFont::DemiBold, ViewFonts::Design::standard, l.lang));
  qreal widestChoice = 0;
  for (const auto& [key, choice] : iconChoices_) {
    widestChoice =
        std::max(widestChoice,
                 choiceMetrics.horizontalAdvance(QString::fromStdString(l.statusIconTitle(key))));
  }
  iconGrid_->setMinimumColumnWidth(static_cast<int>(std::ceil(widestChoice + 2 * kChoicePadding)));
  // The item height is the 20 icon, 6 spacing, one title line and 10 of padding above and below.
  iconGrid_->setItemHeight(static_cast<int>(
      std::ceil(kChoiceIcon + kChoiceSpacing + choiceMetrics.height() + 2 * kChoicePadding)));
  const QFontMetricsF languageMetrics(
      ViewFonts::system(kLanguagePoints, QFont::DemiBold, ViewFonts::Design::standard, l.lang));
  // Language pills are one text line high plus 6 above and below.
  languageGrid_->setItemHeight(
      static_cast<int>(std::ceil(languageMetrics.height() + 2 * kLanguagePadding.height())));
  refreshHotKeyTexts();
  inactiveRow_->setTexts(l.toggleInactiveTitle(), l.toggleInactiveDesc());
  hotKeyRow_->setIsOn(viewModel_.hotKeyEnabled());
  inactiveRow_->setIsOn(viewModel_.showInactiveApps());
  startAtLoginRow_->setTexts(l.toggleStartAtLoginTitle(), l.toggleStartAtLoginDesc());
  refreshStartAtLogin();
  axTitle_->setText(l.permAXTitle());
  refreshAccessibility();
  update();
  // Every child is repainted because painted buttons and labels read the language at paint time.
  for (QWidget* child : findChildren<QWidget*>()) {
    child->update();
  }
}

// Where the desktop gives the program no global shortcut, the row says how to make one.
void AppearancePage::refreshHotKeyTexts() {
  const L10n l = viewModel_.L();
  hotKeyRow_->setTexts(l.toggleHotKeyTitle(), viewModel_.isGlobalShortcutAvailable()
                                                  ? l.toggleHotKeyDesc()
                                                  : l.hotKeyUnavailableDesc());
}

// Only a language change relabels and re-measures the whole page; every other property touches
// just the widgets that show it.
void AppearancePage::refresh(ViewModelProperty property) {
  if (property == ViewModelProperty::language) {
    refreshTexts();
  } else if (property == ViewModelProperty::hotKeyEnabled) {
    hotKeyRow_->setIsOn(viewModel_.hotKeyEnabled());
  } else if (property == ViewModelProperty::isGlobalShortcutAvailable) {
    refreshHotKeyTexts();
  } else if (property == ViewModelProperty::showInactiveApps) {
    inactiveRow_->setIsOn(viewModel_.showInactiveApps());
  } else if (property == ViewModelProperty::startsAtLogin ||
             property == ViewModelProperty::startAtLoginError) {
    refreshStartAtLogin();
  } else if (property == ViewModelProperty::isAccessibilityTrusted) {
    refreshAccessibility();
  } else if (property == ViewModelProperty::statusIconName) {
    // Painted choices read the selection when painted, so repainting them is enough.
    for (auto& [key, choice] : iconChoices_) {
      choice->update();
    }
  } else if (property == ViewModelProperty::densityMode) {
    for (auto& [mode, card] : densityCards_) {
      card->update();
    }
  }
}

}  // namespace pellora
