/*
 * Builds the control centre panel: a card holding a header row, a search field, banners, the item
 * area and a footer, with a toast laid over the card and, on a normal surface, a shadow painted
 * around it. Every control reads its state from the view model and the hover state. Their change
 * streams are observed, and each property is routed to refreshes of only the parts that depend on
 * it. Clicks write back to the view model, whose notification then drives the refresh. After the
 * first show, the card's measured size is reported through the view model whenever it changes.
 */
#include "app/views/panel/ControlCenterPanelView.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/viewmodel/PanelHoverState.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/PaintTarget.h"
#include "app/views/kit/ViewFonts.h"
#include "app/views/motion/AnimatedValue.h"
#include "app/views/motion/FadeIn.h"
#include "app/views/motion/FadeOut.h"
#include "app/views/panel/OneLineText.h"
#include "app/views/panel/PanelBackdropModifier.h"
#include "app/views/panel/PanelBanner.h"
#include "app/views/panel/PanelControlButton.h"
#include "app/views/panel/PanelItemArea.h"
#include "app/views/panel/PanelProductMark.h"
#include "app/views/panel/PanelSearchField.h"
#include "app/views/panel/PanelToastOverlay.h"

namespace pellora {
namespace {

// Spacings and sides below are in logical pixels. Point sizes are view points for ViewFonts, where
// one point is one logical pixel.
constexpr int kStackSpacing = 11;
constexpr int kHorizontalPadding = 16;
constexpr int kVerticalPadding = 14;
constexpr int kHeaderSpacing = 6;
constexpr int kHeaderMinimumSpacer = 6;
constexpr qreal kTitlePoints = 13;
constexpr qreal kControlSide = 28;
constexpr qreal kControlSymbolPoints = 12;
constexpr qreal kTuckPadding = 11.5;
constexpr qreal kTuckTextPoints = 11.5;
constexpr qreal kInactiveDotOpacity = 0.45;
constexpr int kBannerSpacing = 8;
constexpr int kFooterSpacing = 8;
constexpr int kFooterMinimumSpacer = 4;
constexpr qreal kRefreshSide = 30;
constexpr qreal kSettingsHeight = 32;
constexpr qreal kSettingsMinimumWidth = 84;
constexpr qreal kSettingsPadding = 16;
constexpr qreal kSettingsSymbolPoints = 11.5;
constexpr qreal kSettingsTextPoints = 12;
constexpr int kSettingsHitOutset = 4;
constexpr qreal kDividerOpacityDark = 0.14;
constexpr qreal kDividerOpacityLight = 0.08;
// The hairline is thinner than the divider widget's height of 1 pixel, so it fills only the
// widget's upper half.
constexpr qreal kDividerThickness = 0.5;
constexpr qreal kInstallFillOpacity = 0.14;
constexpr qreal kAccessibilityFillOpacity = 0.12;
constexpr qreal kInstallSymbolPoints = 12.5;
constexpr qreal kAccessibilitySymbolPoints = 12;
constexpr int kToastBottomMargin = 58;
const Transition kTitleTransition = Transition::easeOut(0.12);
const Transition kSearchToggleTransition = Transition::spring(0.24, 0.84);
const Transition kSearchFieldTransition = Transition::easeOut(0.15);
const Transition kDensityTransition = Transition::easeOut(0.16);

// The card: the backdrop in a rounded rectangle behind the panel's stack.
class PanelCard final : public QWidget {
 public:
  PanelCard(bool useOffscreenSurface, QWidget* parent)
      : QWidget(parent), useOffscreenSurface_(useOffscreenSurface) {
    // The background is translucent so that the area outside the rounded corners stays
    // see-through.
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), ControlCenterPanelView::kCornerRadius,
                         ControlCenterPanelView::kCornerRadius);
    // The colour scheme is read on every paint, so a change of scheme needs only a repaint.
    PanelBackdropModifier::paint(painter, shape, Appearance::colorScheme(), useOffscreenSurface_);
  }

 private:
  bool useOffscreenSurface_;
};

// The hairline between the item area and the footer.
class PanelDivider final : public QWidget {
 public:
  explicit PanelDivider(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool dark = Appearance::colorScheme() == ColorScheme::dark;
    painter.fillRect(QRectF(0, 0, width(), kDividerThickness),
                     Appearance::withOpacity(Appearance::primary(),
                                             dark ? kDividerOpacityDark : kDividerOpacityLight));
  }
};

// Chooses the colour of the tuck toggle's dot by checking, in order: whether hiding is off, then
// the tray conflicts, then the engine's status.
QColor statusDotColour(const ControlCenterViewModel& model) {
  const QColor off = Appearance::withOpacity(Appearance::secondary(), kInactiveDotOpacity);
  // With hiding off nothing is hidden, wherever else the tray shows the items.
  if (!model.isTopBarHidingEnabled()) {
    return off;
  }
  // A tray shown elsewhere or a squatted watcher turns the dot orange before the engine's own
  // status is looked at.
  if (model.isTrayShownElsewhere() || model.isTrayWatcherSquatted()) {
    return Appearance::color(SystemColor::orange);
  }
  switch (model.visibilityStatus().statusCase()) {
    case VisibilityEngineStatus::Case::active:
      return Appearance::color(SystemColor::green);
    case VisibilityEngineStatus::Case::failed:
    case VisibilityEngineStatus::Case::needsApplicationsFolder:
    case VisibilityEngineStatus::Case::unavailableOnOS:
      return Appearance::color(SystemColor::orange);
    case VisibilityEngineStatus::Case::temporarilyExpanded:
      return Appearance::color(SystemColor::blue);
    case VisibilityEngineStatus::Case::disabled:
      return off;
  }
  // Reached only for a status outside the listed cases.
  return off;
}

QString text(const std::string& value) {
  return QString::fromStdString(value);
}

}  // namespace

ControlCenterPanelView::ControlCenterPanelView(ControlCenterViewModel& viewModel,
                                               PanelHoverState* hoverState,
                                               bool useOffscreenSurface, QWidget* parent)
    : QWidget(parent),
      viewModel_(viewModel),
      ownHoverState_(hoverState ? nullptr : std::make_unique<PanelHoverState>()),
      hoverState_(hoverState ? hoverState : ownHoverState_.get()),
      shadow_(useOffscreenSurface ? nullptr : std::make_unique<PanelCardShadow>()),
      titleOpacity_(std::make_unique<AnimatedValue>(1)) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kOuterShadowPadding, kOuterShadowPadding, kOuterShadowPadding,
                            kOuterShadowPadding);
  // The layout sets no size limits on the view. Its size comes from sizeHint, which measures the
  // card.
  outer->setSizeConstraint(QLayout::SetNoConstraint);
  card_ = new PanelCard(useOffscreenSurface, this);
  outer->addWidget(card_, 0, Qt::AlignHCenter | Qt::AlignTop);
  auto* stack = new QVBoxLayout(card_);
  stack->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding,
                            kVerticalPadding);
  stack->setSpacing(kStackSpacing);
  buildHeader(stack);
  searchField_ = new PanelSearchField(card_);
  // Typing writes to the view model. The searchText notification that follows refreshes the field
  // and rebuilds the item area.
  searchField_->onTextEdited = [this](const std::string& value) {
    viewModel_.searchText.set(value);
  };
  stack->addWidget(searchField_);
  banners_ = new QWidget(card_);
  banners_->setAttribute(Qt::WA_TranslucentBackground);
  auto* bannerStack = new QVBoxLayout(banners_);
  bannerStack->setContentsMargins(0, 0, 0, 0);
  bannerStack->setSpacing(kBannerSpacing);
  stack->addWidget(banners_);
  itemArea_ = new PanelItemArea(viewModel_, *hoverState_, card_);
  auto* bleed = new QVBoxLayout;
  // Negative margins let the item area reach kBleed beyond the card's padding on every side.
  bleed->setContentsMargins(-PanelItemArea::kBleed, -PanelItemArea::kBleed, -PanelItemArea::kBleed,
                            -PanelItemArea::kBleed);
  bleed->addWidget(itemArea_);
  stack->addLayout(bleed);
  stack->addWidget(new PanelDivider(card_));
  buildFooter(stack);
  // The toast is a child of the view but sits outside every layout; placeToast positions it over
  // the card.
  toast_ = new PanelToastOverlay(this);
  // Everything is drawn once from the current state before subscribing, so the observers only have
  // to handle later changes.
  refreshAll();
  modelSubscription_ = viewModel_.changes.observe(
      [this](ViewModelProperty property) { viewModelChanged(property); });
  hoverSubscription_ =
      hoverState_->changes.observe([this](ViewModelProperty property) { hoverChanged(property); });
}

ControlCenterPanelView::~ControlCenterPanelView() {
  // The subscriptions are cancelled here so their callbacks, which capture this, stop before the
  // members they use are destroyed.
  modelSubscription_.cancel();
  hoverSubscription_.cancel();
}

void ControlCenterPanelView::buildHeader(QVBoxLayout* stack) {
  auto* row = new QHBoxLayout;
  row->setSpacing(kHeaderSpacing);
  mark_ = new PanelProductMark(card_);
  hoveredTitle_ = new OneLineText(card_);
  hoveredTitle_->setObjectName("hoveredTitle");
  row->addWidget(mark_, 0, Qt::AlignVCenter);
  // The title takes the row's stretch. The expanding spacer after it pushes the controls to the
  // right and keeps at least kHeaderMinimumSpacer before them.
  row->addWidget(hoveredTitle_, 1, Qt::AlignVCenter);
  row->addSpacerItem(
      new QSpacerItem(kHeaderMinimumSpacer, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  const PanelControlButton::Look circle{.shape = PanelControlButton::Shape::circle,
                                        .side = kControlSide,
                                        .symbolPoints = kControlSymbolPoints};
  searchToggle_ = new PanelControlButton("search", circle, card_);
  searchToggle_->setEmphasisTransition(kSearchToggleTransition);
  densityButton_ = new PanelControlButton("density", circle, card_);
  tuckToggle_ = new PanelControlButton("tuck",
                                       {.shape = PanelControlButton::Shape::capsule,
                                        .side = kControlSide,
                                        .horizontalPadding = kTuckPadding,
                                        .spacing = 5.5},
                                       card_);
  for (PanelControlButton* control : {searchToggle_, densityButton_, tuckToggle_}) {
    row->addWidget(control, 0, Qt::AlignVCenter);
    connectControl(control);
  }
  connect(searchToggle_, &QAbstractButton::clicked, this, [this] {
    const bool visible = !viewModel_.isSearchVisible();
    viewModel_.isSearchVisible.set(visible);
    // Closing the search also clears the query it held.
    if (!visible) {
      viewModel_.searchText.set("");
    }
  });
  connect(densityButton_, &QAbstractButton::clicked, this,
          [this] { viewModel_.cycleDensityMode(); });
  connect(tuckToggle_, &QAbstractButton::clicked, this,
          [this] { viewModel_.setTopBarHidingEnabled(!viewModel_.isTopBarHidingEnabled()); });
  stack->addLayout(row);
}

void ControlCenterPanelView::buildFooter(QVBoxLayout* stack) {
  auto* row = new QHBoxLayout;
  row->setSpacing(kFooterSpacing);
  // The settings capsule takes clicks a little beyond its edge; that margin lies outside the row.
  row->setContentsMargins(0, -kSettingsHitOutset, -kSettingsHitOutset, -kSettingsHitOutset);
  refreshButton_ = new PanelControlButton("refresh",
                                          {.shape = PanelControlButton::Shape::circle,
                                           .side = kRefreshSide,
                                           .symbolPoints = kControlSymbolPoints},
                                          card_);
  settingsButton_ = new PanelControlButton("settings",
                                           {.shape = PanelControlButton::Shape::capsule,
                                            .side = kSettingsHeight,
                                            .minimumWidth = kSettingsMinimumWidth,
                                            .horizontalPadding = kSettingsPadding,
                                            .spacing = 5.5,
                                            .symbolPoints = kSettingsSymbolPoints,
                                            .hitOutset = kSettingsHitOutset},
                                           card_);
  row->addWidget(refreshButton_, 0, Qt::AlignVCenter);
  // The spacer's minimum is reduced by the same outset, here 4 − 4 = 0. The button's hit area
  // reaches 4 past its visible edge, so the visible gap stays at least 4.
  row->addSpacerItem(new QSpacerItem(kFooterMinimumSpacer - kSettingsHitOutset, 0,
                                     QSizePolicy::Expanding, QSizePolicy::Minimum));
  row->addWidget(settingsButton_, 0, Qt::AlignVCenter);
  for (PanelControlButton* control : {refreshButton_, settingsButton_}) {
    connectControl(control);
  }
  connect(refreshButton_, &QAbstractButton::clicked, this, [this] { viewModel_.refreshAll(true); });
  connect(settingsButton_, &QAbstractButton::clicked, this,
          [this] { viewModel_.openSettings(SettingsTab::apps); });
  stack->addLayout(row);
}

void ControlCenterPanelView::connectControl(PanelControlButton* control) {
  // Entering sets this control's ID. Leaving clears it only if this control is still the hovered
  // one, so a leave that arrives after the next control's enter does not wipe that hover.
  control->onHoverChanged = [this, id = control->controlID()](bool entered) {
    if (entered) {
      hoverState_->hoveredControlID.setIfChanged(id);
    } else if (hoverState_->hoveredControlID() == id) {
      hoverState_->hoveredControlID.set(std::nullopt);
    }
  };
}

void ControlCenterPanelView::viewModelChanged(ViewModelProperty property) {
  using Property = ViewModelProperty;
  // These properties change the items or their layout, so everything is rebuilt.
  static constexpr Property kContent[] = {
      Property::items,       Property::showInactiveApps, Property::showInactiveDrawer,
      Property::densityMode, Property::language,         Property::icons};
  // These properties touch only the header, the search field and the banners.
  static constexpr Property kChrome[] = {
      Property::isSearchVisible,        Property::statusIconName,
      Property::isTopBarHidingEnabled,  Property::visibilityStatus,
      Property::isAccessibilityTrusted, Property::isTrayShownElsewhere,
      Property::isTrayWatcherSquatted,  Property::isTemporarilyExpanded};
  if (std::find(std::begin(kContent), std::end(kContent), property) != std::end(kContent)) {
    refreshAll();
    if (property == Property::densityMode) {
      // A density change fades the rebuilt item area in.
      FadeIn::start(*itemArea_, kDensityTransition);
    }
  } else if (property == Property::searchText) {
    refreshSearchField();
    // A new query refreshes the field's text and rebuilds the item area, and nothing else.
    itemArea_->rebuild();
  } else if (std::find(std::begin(kChrome), std::end(kChrome), property) != std::end(kChrome)) {
    refreshHeader();
    refreshSearchField();
    refreshBanners();
  } else if (property == Property::toastMessage) {
    refreshToast();
    // The toast lies outside the card's layout, so it leaves the measured size untouched.
    return;
  } else {
    // Any other property plays no part in this view.
    return;
  }
  // Every path that may change the card's height ends here, so the new size gets reported.
  reportMeasuredSize();
}

void ControlCenterPanelView::hoverChanged(ViewModelProperty property) {
  // Hovering an item updates only the items' highlight and the header title. Any other hover
  // change, such as the hovered control, restyles the header and footer buttons.
  if (property == ViewModelProperty::hoveredBundleID) {
    itemArea_->updateHover();
    refreshHeaderTitle();
  } else {
    refreshHeader();
    refreshFooter();
  }
}

void ControlCenterPanelView::refreshAll() {
  // The card's width is fixed to the view model's preferred width; its height follows the content.
  card_->setFixedWidth(static_cast<int>(viewModel_.preferredPanelWidth()));
  refreshHeader();
  refreshSearchField();
  refreshBanners();
  itemArea_->rebuild();
  refreshFooter();
  refreshToast();
  // Asks the parent to read sizeHint again.
  updateGeometry();
}

void ControlCenterPanelView::refreshHeaderTitle() {
  const auto title = viewModel_.hoveredTitle(hoverState_->hoveredBundleID());
  const QString shown = title ? text(*title) : QString();
  // The title counts as changed when its text differs, or when a title exists but is hidden, or
  // none exists but one is shown.
  const bool changed =
      shown != hoveredTitle_->text() || hoveredTitle_->isHidden() == title.has_value();
  if (changed) {
    // The title or mark that goes fades out where it was, under the one that comes.
    delete outgoingTitle_;
    // Whichever of the title and the mark is on screen now is the one that goes.
    QWidget& outgoing = hoveredTitle_->isHidden() ? static_cast<QWidget&>(*mark_) : *hoveredTitle_;
    outgoingTitle_ = FadeOut::start(outgoing, kTitleTransition);
    if (outgoingTitle_) {
      // The picture is lowered so that the incoming title or mark draws over it.
      outgoingTitle_->lower();
    }
  }
  hoveredTitle_->setFont(ViewFonts::system(kTitlePoints, QFont::DemiBold));
  hoveredTitle_->setColor(Appearance::primary());
  hoveredTitle_->setText(shown);
  hoveredTitle_->setVisible(title.has_value());
  mark_->setVisible(!title.has_value());
  // The mark's content is refreshed even while it is hidden, so it is up to date when it comes
  // back.
  mark_->setContent(viewModel_.statusIconName(), text(viewModel_.L().appShortName()),
                    viewModel_.tuckedRunningCount());
  if (changed) {
    // Each new title (or the mark coming back) fades in.
    titleOpacity_ = std::make_unique<AnimatedValue>(0);
    // Replacing titleOpacity_ just above deleted the old animation, so only this fade drives the
    // opacities. Without animations this callback runs at once with 1, and both are fully opaque.
    titleOpacity_->animateTo(1, kTitleTransition, this, [this] {
      hoveredTitle_->setOpacity(titleOpacity_->value());
      mark_->setOpacity(titleOpacity_->value());
    });
  }
}

void ControlCenterPanelView::refreshHeader() {
  refreshHeaderTitle();
  const L10n texts = viewModel_.L();
  // The hovered ID is read once, so every control's surface compares against the same value.
  const auto hoveredControl = hoverState_->hoveredControlID();
  const bool searching = viewModel_.isSearchVisible();
  searchToggle_->setSymbol("magnifyingglass",
                           searching ? Appearance::accentColor() : Appearance::primary());
  searchToggle_->setSurface(hoveredControl == "search", searching);
  searchToggle_->setToolTip(text(texts.searchTooltip()));
  const PanelDensityMode density = viewModel_.densityMode();
  densityButton_->setSymbol(std::string(symbolName(density)), Appearance::primary());
  densityButton_->setSurface(hoveredControl == "density", false);
  densityButton_->setToolTip(text(texts.switchLayoutTooltip(texts.densityShort(density))));
  const bool hiding = viewModel_.isTopBarHidingEnabled();
  tuckToggle_->setDotColor(statusDotColour(viewModel_));
  tuckToggle_->setTitle(text(hiding ? texts.tucked() : texts.tuckBar()),
                        ViewFonts::system(kTuckTextPoints, QFont::DemiBold), Appearance::primary());
  // The second argument is true only while hiding is on and the engine reports hiding as active.
  tuckToggle_->setSurface(hoveredControl == "tuck",
                          hiding && viewModel_.visibilityStatus().isHidingActive());
  tuckToggle_->setToolTip(
      text(hiding ? texts.tooltipTuckToggleOff() : texts.tooltipTuckToggleOn()));
}

void ControlCenterPanelView::refreshSearchField() {
  // This is computed before setVisible changes the hidden state it reads.
  const bool appearing = viewModel_.isSearchVisible() && searchField_->isHidden();
  searchField_->setVisible(viewModel_.isSearchVisible());
  if (appearing) {
    // Whoever opens the search means to type into it.
    searchField_->lineEdit()->setFocus(Qt::OtherFocusReason);
    FadeIn::start(*searchField_, kSearchFieldTransition);
  }
  searchField_->setPlaceholder(text(viewModel_.L().searchPlaceholder()));
  // The field is set from the model on every refresh, which keeps it in step after the model
  // clears the text.
  searchField_->setText(viewModel_.searchText());
}

void ControlCenterPanelView::refreshBanners() {
  auto* stack = static_cast<QVBoxLayout*>(banners_->layout());
  // Every existing banner is removed, and the ones that still apply are built anew below.
  while (QLayoutItem* item = stack->takeAt(0)) {
    if (QWidget* banner = item->widget()) {
      banner->hide();
      // The banner is unparented at once, so it leaves the card now. The object itself is deleted
      // once control is back in the event loop.
      banner->setParent(nullptr);
      banner->deleteLater();
    }
    delete item;
  }
  const L10n texts = viewModel_.L();
  // The install banner appears only when hiding is on and isRunningFromApplications is false.
  if (!viewModel_.isRunningFromApplications() && viewModel_.isTopBarHidingEnabled()) {
    auto* banner = new PanelBanner({.symbol = "folder.badge.gearshape",
                                    .symbolPoints = kInstallSymbolPoints,
                                    .tint = Appearance::color(SystemColor::orange),
                                    .fillOpacity = kInstallFillOpacity,
                                    .title = text(texts.bannerInstallTitle()),
                                    .description = text(texts.bannerInstallDesc()),
                                    .actionTitle = text(texts.actionMoveIn()),
                                    .actionKind = PanelTextButton::Kind::prominent},
                                   banners_);
    banner->setObjectName("installBanner");
    banner->onAction = [this] { viewModel_.installToApplications(); };
    stack->addWidget(banner);
    banner->show();
  }
  // The accessibility banner shows whenever accessibility trust is missing, whatever the hiding
  // setting.
  if (!viewModel_.isAccessibilityTrusted()) {
    auto* banner = new PanelBanner({.symbol = "hand.tap.fill",
                                    .symbolPoints = kAccessibilitySymbolPoints,
                                    .tint = Appearance::color(SystemColor::blue),
                                    .fillOpacity = kAccessibilityFillOpacity,
                                    .title = text(texts.bannerAXTitle()),
                                    .description = text(texts.bannerAXDesc()),
                                    .actionTitle = text(texts.actionGrant()),
                                    .actionKind = PanelTextButton::Kind::bordered},
                                   banners_);
    banner->setObjectName("accessibilityBanner");
    banner->onAction = [this] { viewModel_.requestAccessibilityPermission(); };
    stack->addWidget(banner);
    banner->show();
  }
  // With no banners the container hides, so the stack gives it neither a slot nor spacing.
  banners_->setVisible(stack->count() > 0);
}

void ControlCenterPanelView::refreshFooter() {
  const L10n texts = viewModel_.L();
  const auto hoveredControl = hoverState_->hoveredControlID();
  refreshButton_->setSymbol("arrow.clockwise", Appearance::primary());
  refreshButton_->setSurface(hoveredControl == "refresh", false);
  refreshButton_->setToolTip(text(texts.refreshListTooltip()));
  settingsButton_->setSymbol("slider.horizontal.3", Appearance::primary());
  settingsButton_->setTitle(text(texts.footerSettings()),
                            ViewFonts::system(kSettingsTextPoints, QFont::DemiBold),
                            Appearance::primary());
  settingsButton_->setSurface(hoveredControl == "settings", false);
}

void ControlCenterPanelView::refreshToast() {
  toast_->setMessage(viewModel_.toastMessage());
  // A new message may change the toast's size hint, so the toast is placed again.
  placeToast();
}

void ControlCenterPanelView::placeToast() {
  const QSize size = toast_->sizeHint().boundedTo(card_->size());
  const QRect cardRect = card_->geometry();
  // The toast is centred on the card, with its bottom kToastBottomMargin above the card's bottom.
  // For example, a card whose bottom is at 500 and a toast 40 high put the toast's top at 500 − 58
  // − 40 = 402.
  toast_->setGeometry(cardRect.center().x() - size.width() / 2,
                      cardRect.bottom() - kToastBottomMargin - size.height(), size.width(),
                      size.height());
}

Size ControlCenterPanelView::measuredCardSize() const {
  const int width = static_cast<int>(viewModel_.preferredPanelWidth());
  QLayout* stack = card_->layout();
  // The layout is activated first so that pending changes to the children are included in the
  // measure.
  stack->activate();
  // A child whose height depends on its width, such as wrapped text, makes the card's height
  // depend on the fixed width.
  const int height = stack->hasHeightForWidth() ? stack->totalHeightForWidth(width)
                                                : stack->totalSizeHint().height();
  return {static_cast<double>(width), static_cast<double>(height)};
}

QSize ControlCenterPanelView::sizeHint() const {
  const Size card = measuredCardSize();
  // The view is the card plus the shadow padding on each side. For example, a card 320 wide gives
  // 320 + 2 × kOuterShadowPadding.
  return QSize(static_cast<int>(card.width) + kOuterShadowPadding * 2,
               static_cast<int>(card.height) + kOuterShadowPadding * 2);
}

void ControlCenterPanelView::reportMeasuredSize() {
  // Nothing is reported before the first show; showEvent sends the first size.
  if (!hasBeenShown_) {
    return;
  }
  const Size size = measuredCardSize();
  // Only a new size is reported, so repeated refreshes cause no extra callbacks.
  if (reportedSize_ == size) {
    return;
  }
  reportedSize_ = size;
  if (viewModel_.onMeasuredCardSizeChanged) {
    viewModel_.onMeasuredCardSizeChanged(size);
  }
}

void ControlCenterPanelView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  hasBeenShown_ = true;
  reportMeasuredSize();
}

void ControlCenterPanelView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The toast sits outside the layout, so it is placed again after every resize.
  placeToast();
}

void ControlCenterPanelView::paintEvent(QPaintEvent* /*event*/) {
  // Only the shadow is painted here; the card paints its own backdrop.
  if (shadow_) {
    QPainter painter(this);
    shadow_->paint(painter, QRectF(card_->geometry()), kCornerRadius, Appearance::colorScheme(),
                   PaintTarget::pixelRatio(painter));
  }
}

void ControlCenterPanelView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Colours are read from Appearance when each part is refreshed and are stored in the children. A
  // palette change therefore needs a full refresh, then a repaint for the shadow.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
    refreshAll();
    update();
  }
}

}  // namespace pellora
