#pragma once

#include <QPointer>
#include <QWidget>

#include "app/views/panel/PanelCardShadow.h"

#include <memory>
#include <optional>

#include "app/viewmodel/ChangeNotifier.h"
#include "core/base/Size.h"

class QVBoxLayout;

namespace pellora {

class AnimatedValue;
class ControlCenterViewModel;
class OneLineText;
class PanelControlButton;
class PanelHoverState;
class PanelItemArea;
class PanelProductMark;
class PanelSearchField;
class PanelToastOverlay;

// The content of the floating panel: a header with the product mark (or the hovered item's
// title) and the search, layout and tuck controls, the search field, the banners, the item area,
// a hairline and a footer with refresh and settings, on a rounded card with a transparent margin
// for the window's shadow. Everything comes from the view model and the shared hover state,
// and every action is a view-model operation. It reports the card's size to the view model's
// `onMeasuredCardSizeChanged` once when first shown and on every change after that.
class ControlCenterPanelView final : public QWidget {
 public:
  static constexpr int kOuterShadowPadding = 44;
  static constexpr qreal kCornerRadius = 24;

  // Without `hoverState` the view keeps a hover state of its own. `useOffscreenSurface` draws
  // the opaque backdrop of renders instead of the live glass.
  ControlCenterPanelView(ControlCenterViewModel& viewModel, PanelHoverState* hoverState = nullptr,
                         bool useOffscreenSurface = false, QWidget* parent = nullptr);
  ~ControlCenterPanelView() override;

  PanelHoverState& hoverState() const { return *hoverState_; }

  // The card's laid-out size: the panel width of the density and the height of its content.
  Size measuredCardSize() const;

  // Parts, for tests and the screenshot export.
  QWidget* card() const { return card_; }
  PanelControlButton* searchToggle() const { return searchToggle_; }
  PanelControlButton* densityButton() const { return densityButton_; }
  PanelControlButton* tuckToggle() const { return tuckToggle_; }
  PanelControlButton* refreshButton() const { return refreshButton_; }
  PanelControlButton* settingsButton() const { return settingsButton_; }
  PanelSearchField* searchField() const { return searchField_; }
  PanelItemArea* itemArea() const { return itemArea_; }
  PanelProductMark* productMark() const { return mark_; }
  OneLineText* hoveredTitle() const { return hoveredTitle_; }
  QWidget* outgoingTitle() const { return outgoingTitle_; }
  QWidget* banners() const { return banners_; }
  PanelToastOverlay* toast() const { return toast_; }

  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildHeader(QVBoxLayout* stack);
  void buildFooter(QVBoxLayout* stack);
  void connectControl(PanelControlButton* control);
  void viewModelChanged(ViewModelProperty property);
  void hoverChanged(ViewModelProperty property);
  void refreshAll();
  void refreshHeader();
  void refreshHeaderTitle();
  void refreshSearchField();
  void refreshBanners();
  void refreshFooter();
  void refreshToast();
  void placeToast();
  void reportMeasuredSize();

  ControlCenterViewModel& viewModel_;
  std::unique_ptr<PanelHoverState> ownHoverState_;
  PanelHoverState* hoverState_;
  QWidget* card_ = nullptr;
  // Only the live panel casts a shadow; renders are placed on any backdrop without one.
  std::unique_ptr<PanelCardShadow> shadow_;
  PanelProductMark* mark_ = nullptr;
  OneLineText* hoveredTitle_ = nullptr;
  // The title or mark that went, while it fades out.
  QPointer<QWidget> outgoingTitle_;
  std::unique_ptr<AnimatedValue> titleOpacity_;
  PanelControlButton* searchToggle_ = nullptr;
  PanelControlButton* densityButton_ = nullptr;
  PanelControlButton* tuckToggle_ = nullptr;
  PanelSearchField* searchField_ = nullptr;
  QWidget* banners_ = nullptr;
  PanelItemArea* itemArea_ = nullptr;
  PanelControlButton* refreshButton_ = nullptr;
  PanelControlButton* settingsButton_ = nullptr;
  PanelToastOverlay* toast_ = nullptr;
  bool hasBeenShown_ = false;
  std::optional<Size> reportedSize_;
  ChangeNotifier::Subscription modelSubscription_;
  ChangeNotifier::Subscription hoverSubscription_;
};

}  // namespace pellora
