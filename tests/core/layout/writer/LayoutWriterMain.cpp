// Writes generated layouts through a LayoutStore without end, alternating immediate and queued
// writes, until it is killed. Prints one line once the first write is on disk.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/layout/LayoutStore.h"
#include "core/runtime/MainQueueScheduler.h"
#include "platform/log/StandardErrorSystemLog.h"
#include "writer/GeneratedLayout.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: layout-writer FILE FIRST-GENERATION\n";
    return 2;
  }
  pellora::MainQueueScheduler scheduler(1);
  pellora::StandardErrorSystemLog log;
  pellora::LayoutStore store(argv[1], scheduler, log);
  std::int64_t generation = std::strtoll(argv[2], nullptr, 10);
  store.setConfig(pellora::testing::generatedLayout(generation));
  store.save();
  std::cout << "ready" << std::endl;
  for (;;) {
    ++generation;
    const auto next = pellora::testing::generatedLayout(generation);
    const auto change = [&next](pellora::UserLayoutConfig& config) { config = next; };
    if (generation % 2 == 0) {
      store.update(change);
    } else {
      store.updateAsync(change);
    }
  }
}
