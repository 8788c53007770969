#pragma once

#include <filesystem>
#include <memory>

#include "app/composition/ports/PlatformPorts.h"
#include "app/viewmodel/ControlCenterViewModel.h"
#include "core/ports/TerminationSignals.h"

namespace pellora {

// Makes view models over a set of platform ports, the one way the program and the export do:
// each with a layout store of its own on the given file and a visibility engine of its own for
// this program's bundle.
//
// Threading: the main queue.
class ViewModelFactory {
 public:
  // The engines give the hiding back on `terminationSignals`. Both must outlive the factory and
  // the view models it makes.
  ViewModelFactory(PlatformPorts& ports, TerminationSignals& terminationSignals)
      : ports_(ports), terminationSignals_(terminationSignals) {}

  std::unique_ptr<ControlCenterViewModel> make(const std::filesystem::path& layoutFile) const;

 private:
  PlatformPorts& ports_;
  TerminationSignals& terminationSignals_;
};

}  // namespace pellora
