// The xcb platform's session-bus connection (accessibility) and fontconfig's cache live until the
// process ends; neither is ours to release.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}
