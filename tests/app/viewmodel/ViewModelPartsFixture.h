#pragma once

#include <memory>

#include "ViewModelFixture.h"
#include "app/viewmodel/AppSettings.h"
#include "app/viewmodel/ChangeNotifier.h"
#include "app/viewmodel/MergedItemList.h"

namespace pellora::testing {

// The parts of a view model that the others stand on, over the same fakes and without the view
// model itself: the layout store, the visibility engine, the settings and the merged item list,
// all announcing through `changes`. A test makes the part it tests over these.
class ViewModelPartsFixture : public ViewModelFixture {
 protected:
  // Makes the store, the engine, the settings and the item list from the files as they are now,
  // in place of the earlier ones, and records their announcements. A part made over the earlier
  // ones must be gone first.
  void makeParts();

  LayoutStore& store() { return *store_; }
  TopBarVisibilityEngine& engine() { return *engine_; }
  AppSettings& settings() { return *settings_; }
  MergedItemList& itemList() { return *itemList_; }

  ChangeNotifier changes;

 private:
  std::unique_ptr<LayoutStore> store_;
  std::unique_ptr<TopBarVisibilityEngine> engine_;
  std::unique_ptr<AppSettings> settings_;
  std::unique_ptr<MergedItemList> itemList_;
};

}  // namespace pellora::testing
