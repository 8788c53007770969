#include "platform/process/ProcessHeap.h"

#include <malloc.h>

namespace pellora {
namespace {

// Blocks from this size get pages of their own. A fixed value: left to itself the C library
// raises it to the largest block freed so far, after which every window-sized image is carved
// from the heap and its pages stay with the program.
constexpr int kOwnPagesFromBytes = 128 * 1024;
// One heap per pool thread is memory the program's light background work never needs.
constexpr int kMaximumHeaps = 2;

}  // namespace

void ProcessHeap::configureForLongRun() {
  mallopt(M_MMAP_THRESHOLD, kOwnPagesFromBytes);
  mallopt(M_ARENA_MAX, kMaximumHeaps);
}

void ProcessHeap::releaseFreePages() {
  malloc_trim(0);
}

}  // namespace pellora
