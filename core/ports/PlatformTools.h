#pragma once

namespace pellora {

// The absolute paths by which the system's command-line tools are run through `ToolRunner`.
struct PlatformTools {
  static constexpr const char* ditto = "/usr/bin/ditto";
  static constexpr const char* codesign = "/usr/bin/codesign";
  static constexpr const char* xattr = "/usr/bin/xattr";
  static constexpr const char* open = "/usr/bin/open";
  static constexpr const char* shell = "/bin/sh";
};

}  // namespace pellora
