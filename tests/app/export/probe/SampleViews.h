#pragma once

#include <QWidget>

#include <string>

#include "app/export/ScreenshotExporter.h"
#include "app/viewmodel/ControlCenterViewModel.h"

namespace pellora::testing {

// What a sample view read from its view model when it was made.
struct SeenModel {
  AppLanguage language = AppLanguage::system;
  PanelDensityMode density = PanelDensityMode::miniIcons;
  SettingsTab tab = SettingsTab::apps;
  double preferredPanelWidth = 0;
  std::string footerText;
  std::string boardTitle;
  std::size_t itemCount = 0;
  std::map<std::string, IconImage> icons;
};

SeenModel see(const ControlCenterViewModel& model);

// Stands in for the panel's content in the export's tests: an opaque card with a 24-point corner
// radius inside the 44-point shadow margin, listing the items with their icons under a line of
// the string table. Its height grows with the item count.
class SamplePanelView final : public QWidget {
 public:
  static constexpr int kShadowMargin = 44;
  static constexpr int kHeader = 40;
  static constexpr int kRow = 24;

  explicit SamplePanelView(ControlCenterViewModel& model);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SeenModel seen_;
  std::vector<MenuBarAppItem> items_;
};

// Stands in for the settings window's content: an opaque plate filling the whole view, with the
// board's title and item names.
class SampleSettingsView final : public QWidget {
 public:
  explicit SampleSettingsView(ControlCenterViewModel& model);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SeenModel seen_;
  std::vector<MenuBarAppItem> items_;
};

// The sample views as export content, over view models of the export's own graph; every view
// model they are made with is added to `seen` when given.
ScreenshotExporter::Content sampleContent(std::vector<SeenModel>* seen = nullptr);

}  // namespace pellora::testing
