#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "fakes/FakeViewModelPorts.h"

namespace pellora {

void PrintTo(const VisibilityEngineStatus& status, std::ostream* out);

namespace testing {

// A view model over fakes of every port: the menu bar agent preferences and the layout file live
// in a temporary folder, the running applications in a fake workspace, the accessibility tree in
// a fake service, and time is virtual.
class ViewModelFixture : public ::testing::Test, public FakeViewModelPorts {
 protected:
  ViewModelFixture();
  ~ViewModelFixture() override;

  // Creates the view model from the files as they are now and records its announcements.
  ControlCenterViewModel& makeModel();
  ControlCenterViewModel& model() { return *model_; }
  // Records what `notifier` announces from now on, in place of what was recorded before.
  void recordAnnouncements(ChangeNotifier& notifier);

  // --- sources ---
  void writePreferences(const std::vector<std::pair<std::string, std::int64_t>>& positions);
  void writeLayout(const UserLayoutConfig& config);
  // Gives the running application `pid` a status item with the title in the accessibility tree.
  void showStatusItem(std::int32_t pid, std::optional<std::string> title);

  // --- observations ---
  std::string layoutBytes() const;
  UserLayoutConfig savedLayout() const;
  int announcements(ViewModelProperty property) const;
  void clearAnnouncements() { announced_.clear(); }
  // How many scans have asked the application `pid` for its extras.
  std::size_t scansOf(std::int32_t pid) const;
  // Runs the background work (scans, icon batches, queued writes) and what it posts back.
  void settle() { scheduler.runUntilIdle(); }

  static std::vector<std::string> ids(const std::vector<MenuBarAppItem>& items);
  // One item of each kind, in display order: a system item, then third-party cards, buttons,
  // pinned and hidden items, running and stopped, with and without live texts and titles.
  static std::vector<MenuBarAppItem> oneItemOfEachKind();

 private:
  std::unique_ptr<ControlCenterViewModel> model_;
  std::vector<ViewModelProperty> announced_;
  ChangeNotifier::Subscription subscription_;
};

}  // namespace testing
}  // namespace pellora
