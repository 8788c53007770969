// Fontconfig keeps a cache it never frees once Qt has drawn text; it is not ours to release.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
