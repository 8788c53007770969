#pragma once

#include <filesystem>
#include <memory>

#include "app/viewmodel/ControlCenterViewModel.h"

namespace pellora {

// Makes the view models of the screenshot export: each on its own layout store over the given
// file, with the default visibility engine, over this platform's stand-ins. The view models are
// only filled with sample data; nothing runs their main queue, so their delayed work never
// happens. Create it, and the view models, on the GUI thread after the QApplication; the view
// models must go before the factory.
class PreviewViewModelFactory {
 public:
  PreviewViewModelFactory();
  ~PreviewViewModelFactory();
  PreviewViewModelFactory(const PreviewViewModelFactory&) = delete;
  PreviewViewModelFactory& operator=(const PreviewViewModelFactory&) = delete;

  std::unique_ptr<ControlCenterViewModel> make(const std::filesystem::path& layoutFile);

 private:
  struct Platform;
  std::unique_ptr<Platform> platform_;
};

}  // namespace pellora
