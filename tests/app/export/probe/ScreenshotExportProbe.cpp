// The export's command line with the sample views, for tests and the benchmark that need it as
// a process of its own. Any other command line ends with status 2.
#include "app/export/ScreenshotExportCommand.h"
#include "tests/app/export/probe/SampleViews.h"

int main(int argc, char** argv) {
  using namespace pellora;
  const auto status =
      ScreenshotExportCommand::runIfRequested(argc, argv, [] { return testing::sampleContent(); });
  return status.value_or(2);
}
