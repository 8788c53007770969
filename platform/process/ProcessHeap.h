#pragma once

namespace pellora {

// The C library's heap of this long-running program. Window images, blurred shadows and other
// large short-lived buffers get pages of their own that go back to the system when freed, so
// they never raise the heap's high-water mark for good; pages left free inside the heap after a
// burst of work go back on request.
//
// Threading: `configureForLongRun` first thing in `main`, before any other thread exists;
// `releaseFreePages` from any thread. Neither fails: the C library ignores what it cannot do.
class ProcessHeap {
 public:
  static void configureForLongRun();
  // Costs about a millisecond on the heap of the running program; for moments after a window
  // closes, not for loops.
  static void releaseFreePages();
};

}  // namespace pellora
