#pragma once

#include <QWidget>

#include <functional>

namespace pellora {

class CompactSwitch;
class ViewLabel;

// A setting that is on or off: its title and explanation beside a compact switch. A press
// anywhere on the row, the texts as well as the switch, asks for the opposite of the shown state.
class SettingsSwitchRow : public QWidget {
 public:
  using Toggle = std::function<void(bool newValue)>;

  SettingsSwitchRow(Toggle onToggle, QWidget* parent = nullptr);

  void setTexts(const std::string& title, const std::string& subtitle);
  void setIsOn(bool isOn);
  bool isOn() const;
  CompactSwitch* compactSwitch() const { return switch_; }
  ViewLabel* titleLabel() const { return title_; }
  ViewLabel* subtitleLabel() const { return subtitle_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void toggle();

  Toggle onToggle_;
  ViewLabel* title_;
  ViewLabel* subtitle_;
  CompactSwitch* switch_;
};

}  // namespace pellora
