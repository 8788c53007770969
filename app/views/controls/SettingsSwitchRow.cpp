/*
 * Builds a row that pairs a title and a wrapped explanation with a compact switch. The switch's
 * own action and a left click released over the row both call toggle. toggle never flips the
 * switch itself: it reports the opposite of the switch's current state to the owner's callback.
 * The shown state changes only when the owner calls setIsOn.
 */
#include "app/views/controls/SettingsSwitchRow.h"

#include <QBoxLayout>
#include <QMouseEvent>

#include "app/views/controls/CompactSwitch.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/ViewLabel.h"

namespace pellora {
namespace {

constexpr int kSpacing = 16;
constexpr int kTextSpacing = 2;
constexpr qreal kTitlePoints = 12.5;
constexpr qreal kSubtitlePoints = 10.5;

}  // namespace

SettingsSwitchRow::SettingsSwitchRow(Toggle onToggle, QWidget* parent)
    : QWidget(parent), onToggle_(std::move(onToggle)) {
  setCursor(Qt::PointingHandCursor);
  title_ = new ViewLabel({kTitlePoints, QFont::Medium}, &Appearance::primary);
  subtitle_ = new ViewLabel({kSubtitlePoints}, &Appearance::secondary);
  subtitle_->setLines(ViewLabel::Lines::wrapped);
  // Starts off; the owner sets the real state with setIsOn.
  switch_ = new CompactSwitch(false);
  switch_->setAction([this] { toggle(); });

  auto* texts = new QVBoxLayout;
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(kTextSpacing);
  texts->addWidget(title_);
  texts->addWidget(subtitle_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kSpacing);
  // Stretch 1 lets the texts take the free width, so the switch keeps its own size at the end of
  // the row.
  row->addLayout(texts, 1);
  row->addWidget(switch_, 0, Qt::AlignVCenter);
}

void SettingsSwitchRow::setTexts(const std::string& title, const std::string& subtitle) {
  title_->setText(title);
  subtitle_->setText(subtitle);
}

void SettingsSwitchRow::setIsOn(bool isOn) {
  switch_->setIsOn(isOn);
}

bool SettingsSwitchRow::isOn() const {
  return switch_->isOn();
}

void SettingsSwitchRow::mousePressEvent(QMouseEvent* event) {
  // Accepting the press makes this row receive the matching release, and the toggle happens on
  // that release.
  event->accept();
}

void SettingsSwitchRow::mouseReleaseEvent(QMouseEvent* event) {
  // A release dragged outside the row cancels the press, as with a button.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    toggle();
  }
}

void SettingsSwitchRow::toggle() {
  if (onToggle_) {
    onToggle_(!switch_->isOn());
  }
}

}  // namespace pellora
