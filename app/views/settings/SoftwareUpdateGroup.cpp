/*
 * Builds the software-update card and keeps it in step with the update presenter. The constructor
 * assembles three parts: a version row with the status line and action widgets, a stack of three
 * banners, and the auto-check switch with the feed-address field. It then subscribes to the
 * presenter's notifier and calls refreshTexts once. After that, refresh routes each change:
 * language redoes every text (including state and feed), updateState redoes only the state-driven
 * widgets, and autoCheckUpdates or updateFeedURL touch only their own controls. User actions go
 * straight back to the presenter.
 */
#include "app/views/settings/SoftwareUpdateGroup.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

#include "app/viewmodel/AppSettings.h"
#include "app/viewmodel/UpdatePresenter.h"
#include "app/views/controls/SettingsControls.h"
#include "app/views/controls/SettingsSwitchRow.h"
#include "app/views/controls/TextButton.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/SurfacePainter.h"
#include "app/views/kit/ViewLabel.h"
#include "core/base/UnicodeText.h"

namespace pellora {
namespace {

// The status line for the idle state, shown as is without translation.
constexpr const char* kIdleLine = "GitHub Releases · Cloudflare Worker";
// Inner padding of both boxed banners; the corner radius, bar height, feed font size and field
// padding follow.
constexpr int kBannerPadding = 11;
constexpr qreal kBannerRadius = 10;
constexpr int kProgressHeight = 4;
constexpr qreal kFeedPoints = 11.5;
constexpr QSize kFeedPadding{10, 7};

using Kind = UpdateState::Kind;

// The banners use 0.08 of the accent for the fill and 0.28 for the border.
QColor accentAt(qreal opacity) {
  return Appearance::withOpacity(Appearance::accentColor(), opacity);
}

// A box behind the release banners.
class BannerBox : public QWidget {
 public:
  // The available banner is bordered with a 0.8 line; the downloading banner passes zero width.
  explicit BannerBox(bool bordered) : bordered_(bordered) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    SurfacePainter::paint(painter, SurfacePainter::roundedRect(rect(), kBannerRadius),
                          accentAt(0.08), accentAt(0.28), bordered_ ? 0.8 : 0);
  }

 private:
  bool bordered_;
};

// Holds a reference, not a copy, and reads it on each paint. The referenced double must outlive
// the bar, and whoever changes it must request a repaint.
class ProgressBar : public QWidget {
 public:
  explicit ProgressBar(const double& progress) : progress_(progress) {
    setFixedHeight(kProgressHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    painter.fillPath(SurfacePainter::roundedRect(track, radius),
                     Appearance::withOpacity(Appearance::primary(), 0.1));
    QRectF done = track;
    // Clamped to 0..1, so out-of-range progress draws an empty or a full bar. For example, a 200
    // px track at 0.37 fills 74 px, with radius 2 for the 4 px height.
    done.setWidth(track.width() * std::clamp(progress_, 0.0, 1.0));
    painter.fillPath(SurfacePainter::roundedRect(done, radius), Appearance::accentColor());
  }

 private:
  const double& progress_;
};

// The rounded box behind the feed address field.
class FieldBox : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The fill is stronger in the dark scheme (0.08) than in the light one (0.045); the border is
    // the same in both.
    const bool dark = Appearance::colorScheme() == ColorScheme::dark;
    SurfacePainter::paint(painter, SurfacePainter::roundedRect(rect(), 8),
                          Appearance::withOpacity(Appearance::primary(), dark ? 0.08 : 0.045),
                          Appearance::withOpacity(Appearance::primary(), 0.09), 0.7);
  }
};

// A horizontal layout with zero margins, used for every row in this card.
QHBoxLayout* row(int spacing) {
  auto* layout = new QHBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

}  // namespace

// std::lround rounds halves away from zero: 0.125 gives 12.5, which rounds to 13, and 0.994 gives
// 99. There is no clamping, so 1.2 gives 120.
int SoftwareUpdateGroup::percent(double progress) {
  return static_cast<int>(std::lround(progress * 100));
}

SoftwareUpdateGroup::SoftwareUpdateGroup(UpdatePresenter& updates, const AppSettings& settings,
                                         QWidget* parent)
    : SettingsGroupCard(parent), updates_(updates), settings_(settings) {
  setObjectName("softwareUpdateGroup");
  content()->setSpacing(12);
  content()->addWidget(makeVersionRow());
  content()->addWidget(makeBanners());
  content()->addWidget(SettingsControls::divider());
  // The toggle only forwards to the presenter. The switch's shown state is set from the presenter
  // in refreshTexts and refresh.
  autoCheckRow_ = new SettingsSwitchRow([this](bool on) { updates_.setAutoCheckUpdates(on); });
  autoCheckRow_->setObjectName("autoCheckRow");
  content()->addWidget(autoCheckRow_);
  content()->addWidget(makeEndpointBlock());
  subscription_ =
      updates_.changes.observe([this](ViewModelProperty property) { refresh(property); });
  // Fills every label and also runs refreshState and refreshFeed, so all widgets match the
  // presenter before the first paint.
  refreshTexts();
}

QWidget* SoftwareUpdateGroup::makeVersionRow() {
  auto* widget = new QWidget;
  auto* layout = row(12);
  widget->setLayout(layout);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  version_ = new ViewLabel({12.5, QFont::DemiBold}, &Appearance::primary);
  statusLine_ = new ViewLabel({10.5}, &Appearance::secondary);
  statusLine_->setObjectName("updateStatusLine");
  statusLine_->setLines(ViewLabel::Lines::wrapped);
  texts->addWidget(version_);
  texts->addWidget(statusLine_);
  layout->addLayout(texts, 1);
  // The checking indicator, the installing spinner and the check button share the row's right
  // side. refreshState shows the first only while checking and the second only while installing,
  // and hides the button in the checking, downloading and installing states.
  checking_ = new QWidget;
  checking_->setObjectName("checkingIndicator");
  auto* checkingLayout = row(6);
  checking_->setLayout(checkingLayout);
  checkingText_ = new ViewLabel({11}, &Appearance::secondary);
  checkingLayout->addWidget(SettingsControls::spinner());
  checkingLayout->addWidget(checkingText_);
  installingSpinner_ = SettingsControls::spinner();
  installingSpinner_->setObjectName("installingIndicator");
  // The text and language are callbacks read when refresh is called, which is why refreshTexts
  // refreshes each button.
  checkButton_ = new TextButton([this] { return settings_.L().checkForUpdates(); },
                                [this] { return settings_.L().lang; }, false);
  checkButton_->setObjectName("checkForUpdatesButton");
  checkButton_->setAction([this] { updates_.checkForUpdates(false); });
  layout->addWidget(checking_);
  layout->addWidget(installingSpinner_);
  layout->addWidget(checkButton_);
  return widget;
}

// Three banners stacked in one layout. refreshState ties each to its own state kind, so at most
// one is visible at a time.
QWidget* SoftwareUpdateGroup::makeBanners() {
  auto* holder = new QWidget;
  auto* stack = new QVBoxLayout(holder);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);

  availableBanner_ = new BannerBox(true);
  availableBanner_->setObjectName("availableBanner");
  auto* available = row(10);
  available->setContentsMargins(kBannerPadding, kBannerPadding, kBannerPadding, kBannerPadding);
  availableBanner_->setLayout(available);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  availableTitle_ = new ViewLabel({12.5, QFont::Bold}, &Appearance::primary);
  notes_ = new ViewLabel({11}, &Appearance::secondary);
  notes_->setObjectName("releaseNotes");
  // Release notes wrap and are capped at four lines.
  notes_->setLines(ViewLabel::Lines::wrapped, 4);
  packageLine_ = new ViewLabel({11}, &Appearance::secondary);
  packageLine_->setObjectName("packageManagerLine");
  packageLine_->setLines(ViewLabel::Lines::wrapped);
  // The toolkit hands the address to the desktop, which opens it in the user's browser.
  downloadLink_ = new QLabel;
  downloadLink_->setObjectName("downloadLink");
  downloadLink_->setOpenExternalLinks(true);
  // Rich text is needed because refreshState puts an HTML anchor into this label.
  downloadLink_->setTextFormat(Qt::RichText);
  texts->addWidget(availableTitle_);
  texts->addWidget(notes_);
  texts->addWidget(packageLine_);
  texts->addWidget(downloadLink_);
  available->addLayout(texts, 1);
  installButton_ = new TextButton([this] { return settings_.L().updateNowButton(); },
                                  [this] { return settings_.L().lang; }, true);
  installButton_->setObjectName("installUpdateButton");
  installButton_->setAction([this] { updates_.installAvailableUpdate(); });
  // Hidden when the presenter leaves updates to a package manager; the package line and download
  // link then appear instead.
  available->addWidget(installButton_, 0, Qt::AlignVCenter);

  downloadingBanner_ = new BannerBox(false);
  downloadingBanner_->setObjectName("downloadingBanner");
  auto* downloading = new QVBoxLayout(downloadingBanner_);
  downloading->setContentsMargins(kBannerPadding, kBannerPadding, kBannerPadding, kBannerPadding);
  downloading->setSpacing(6);
  auto* titleRow = row(8);
  downloadingTitle_ = new ViewLabel({12, QFont::DemiBold}, &Appearance::primary);
  downloadingPercent_ =
      new ViewLabel({11, QFont::DemiBold, ViewFonts::Design::rounded}, &Appearance::secondary);
  titleRow->addWidget(downloadingTitle_);
  titleRow->addStretch(1);
  titleRow->addWidget(downloadingPercent_);
  downloading->addLayout(titleRow);
  // The bar reads shownProgress_ directly, through the reference.
  downloading->addWidget(new ProgressBar(shownProgress_));

  // The installing banner has no box, only a spinner and text.
  installingBanner_ = new QWidget;
  installingBanner_->setObjectName("installingBanner");
  auto* installing = row(8);
  installingBanner_->setLayout(installing);
  installingText_ = new ViewLabel({11.5, QFont::Medium}, &Appearance::primary);
  installing->addWidget(SettingsControls::spinner());
  installing->addWidget(installingText_, 1);

  stack->addWidget(availableBanner_);
  stack->addWidget(downloadingBanner_);
  stack->addWidget(installingBanner_);
  return holder;
}

QWidget* SoftwareUpdateGroup::makeEndpointBlock() {
  auto* block = new QWidget;
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* heading = row(8);
  endpointLabel_ = new ViewLabel({11, QFont::Medium}, &Appearance::secondary);
  resetButton_ = new TextButton([this] { return settings_.L().resetDefaultEndpoint(); },
                                [this] { return settings_.L().lang; }, false);
  resetButton_->setObjectName("resetFeedButton");
  // A link: only the accent-coloured text.
  resetButton_->setPaint([this](QPainter& p, const PaintedButton& b) {
    p.setFont(
        ViewFonts::system(11, QFont::Normal, ViewFonts::Design::standard, settings_.L().lang));
    p.setPen(Appearance::withOpacity(Appearance::accentColor(), b.isDown() ? 0.6 : 1.0));
    p.drawText(b.rect(), Qt::AlignCenter, resetButton_->text());
  });
  resetButton_->setAction([this] { updates_.resetUpdateFeedURL(); });
  heading->addWidget(endpointLabel_);
  heading->addWidget(resetButton_);
  heading->addStretch(1);
  column->addLayout(heading);

  auto* field = new FieldBox;
  auto* fieldBox = row(0);
  fieldBox->setContentsMargins(kFeedPadding.width(), kFeedPadding.height(), kFeedPadding.width(),
                               kFeedPadding.height());
  field->setLayout(fieldBox);
  feedField_ = new QLineEdit;
  feedField_->setObjectName("feedField");
  feedField_->setFrame(false);
  feedField_->setAttribute(Qt::WA_MacShowFocusRect, false);
  feedField_->setStyleSheet(QStringLiteral("background: transparent;"));
  // textEdited fires only for user edits, not for setText, so refreshFeed writing the field does
  // not echo back. Each keystroke sends the whole text.
  connect(feedField_, &QLineEdit::textEdited, this,
          [this](const QString& text) { updates_.setUpdateFeedURL(text.toStdString()); });
  fieldBox->addWidget(feedField_);
  column->addWidget(field);
  return block;
}

// Checks the banners in a fixed order and returns the first one not explicitly hidden. isHidden
// ignores ancestors, so this works before the window is shown.
QWidget* SoftwareUpdateGroup::visibleBanner() const {
  for (QWidget* banner : {availableBanner_, downloadingBanner_, installingBanner_}) {
    if (!banner->isHidden()) {
      return banner;
    }
  }
  return nullptr;
}

// One switch chooses the status line's text, colour and weight; visibility then follows the kind.
// Every banner text is filled whether or not its banner is shown.
void SoftwareUpdateGroup::refreshState() {
  const UpdateState& state = updates_.updateState();
  const L10n l = settings_.L();
  // Without a release, the version text gets an empty string.
  const std::string releaseVersion = state.release ? state.release->version : std::string();
  std::string line;
  // Defaults used by the states that do not override them: failed keeps the normal weight, and
  // idle and checking keep both defaults.
  std::function<QColor()> colour = &Appearance::secondary;
  QFont::Weight weight = QFont::Normal;
  switch (state.kind) {
    case Kind::upToDate:
      line = l.upToDateBadge();
      colour = [] { return Appearance::color(SystemColor::green); };
      weight = QFont::Medium;
      break;
    case Kind::available:
      line = l.newVersionAvailable(releaseVersion);
      colour = &Appearance::accentColor;
      weight = QFont::DemiBold;
      break;
    case Kind::downloading:
      line = l.downloadingUpdate(percent(state.progress));
      colour = &Appearance::accentColor;
      weight = QFont::Medium;
      break;
    case Kind::installing:
      line = l.installingUpdate();
      colour = &Appearance::accentColor;
      weight = QFont::Medium;
      break;
    case Kind::failed:
      // A failure shows the presenter's message unchanged, in orange.
      line = state.message;
      colour = [] { return Appearance::color(SystemColor::orange); };
      break;
    case Kind::idle:
      line = kIdleLine;
      break;
    case Kind::checking:
      line = l.checkingUpdates();
      break;
  }
  statusLine_->setStyle({10.5, weight});
  statusLine_->setColour(colour);
  statusLine_->setText(line);
  checking_->setVisible(state.kind == Kind::checking);
  installingSpinner_->setVisible(state.kind == Kind::installing);
  // For example, the available and failed states keep the check button, while downloading hides it
  // along with both indicators.
  checkButton_->setVisible(state.kind != Kind::checking && state.kind != Kind::downloading &&
                           state.kind != Kind::installing);

  availableBanner_->setVisible(state.kind == Kind::available);
  downloadingBanner_->setVisible(state.kind == Kind::downloading);
  installingBanner_->setVisible(state.kind == Kind::installing);
  availableTitle_->setText(l.newVersionAvailable(releaseVersion));
  // Trimmed notes that are missing or only whitespace come out empty, and that hides the notes
  // label.
  const std::string notes = state.release && state.release->notes
                                ? UnicodeText::trimmed(*state.release->notes)
                                : std::string();
  notes_->setText(notes);
  notes_->setVisible(!notes.empty());
  // When packaged, the install button is replaced by the package line, plus the link if the
  // release has a non-empty address.
  const bool packaged = updates_.leavesUpdatesToPackageManager();
  installButton_->setVisible(!packaged);
  packageLine_->setText(l.updateThroughPackageManager());
  packageLine_->setVisible(packaged);
  const std::string link = state.release ? state.release->downloadURL : std::string();
  // The address and the link text are HTML-escaped before going into the anchor. The colour is the
  // accent's name as it is at this refresh.
  downloadLink_->setText(QStringLiteral("<a href=\"%1\" style=\"color: %2\">%3</a>")
                             .arg(QString::fromStdString(link).toHtmlEscaped(),
                                  Appearance::accentColor().name(),
                                  QString::fromStdString(l.updateDownloadLink()).toHtmlEscaped()));
  downloadLink_->setVisible(packaged && !link.empty());
  downloadingTitle_->setText(l.newVersionAvailable(releaseVersion));
  // Zero outside downloading. For example, 0.426 shows "43%".
  shownProgress_ = state.kind == Kind::downloading ? state.progress : 0;
  downloadingPercent_->setText(std::to_string(percent(shownProgress_)) + "%");
  // A repaint is requested because the bar has no setter and picks up the new value only when it
  // paints.
  downloadingBanner_->update();
  installingText_->setText(l.installingUpdate());
}

void SoftwareUpdateGroup::refreshFeed() {
  const std::string& feed = updates_.updateFeedURL();
  // Compares first so that echoing back the user's own value does not call setText, which would
  // reset the cursor while they type.
  if (feedField_->text().toStdString() != feed) {
    feedField_->setText(QString::fromStdString(feed));
  }
  // The reset link appears only when the feed differs from the default.
  resetButton_->setVisible(feed != UserLayoutConfig::defaultUpdateFeedURL());
}

void SoftwareUpdateGroup::refreshTexts() {
  const L10n l = settings_.L();
  // Sets the language on every label before any text is assigned. The feed field takes its font
  // from a temporary label's textFont.
  ViewLabel::setLanguageOfAll(*this, l.lang);
  setTexts(l.groupUpdateTitle(), l.groupUpdateDesc());
  version_->setText(l.currentVersionLabel(updates_.currentVersionString()));
  checkingText_->setText(l.checkingUpdates());
  autoCheckRow_->setTexts(l.toggleAutoUpdateTitle(), l.toggleAutoUpdateDesc());
  autoCheckRow_->setIsOn(updates_.autoCheckUpdates());
  endpointLabel_->setText(l.updateEndpointLabel());
  feedField_->setFont(
      ViewLabel({kFeedPoints, QFont::Normal, ViewFonts::Design::standard, true}, {}).textFont());
  for (TextButton* button : {checkButton_, installButton_, resetButton_}) {
    button->refresh();
  }
  refreshState();
  refreshFeed();
}

// Properties not listed here are ignored.
void SoftwareUpdateGroup::refresh(ViewModelProperty property) {
  if (property == ViewModelProperty::language) {
    refreshTexts();
  } else if (property == ViewModelProperty::updateState) {
    refreshState();
  } else if (property == ViewModelProperty::autoCheckUpdates) {
    autoCheckRow_->setIsOn(updates_.autoCheckUpdates());
  } else if (property == ViewModelProperty::updateFeedURL) {
    refreshFeed();
  }
}

}  // namespace pellora
