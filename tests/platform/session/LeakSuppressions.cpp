// The toolkit frees a bus connection on its own bus thread some time after the last handle to it
// is gone; a test process that ends first leaves that connection behind. Not ours to release.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
