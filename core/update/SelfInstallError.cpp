/*
 * Turns a self-install failure into its user message: the copy, signing and launch kinds append
 * their detail text, and notAnAppBundle is a fixed message.
 */
#include "core/update/SelfInstallError.h"

namespace pellora {

std::string SelfInstallError::localizedDescription() const {
  switch (kind_) {
    case Kind::copyFailed:
      return "复制到 /Applications 失败：" + detail_;
    case Kind::signFailed:
      return "签名失败：" + detail_;
    case Kind::notAnAppBundle:
      return "当前并非从 .app 包启动，请先运行 scripts/install.sh 安装到 /Applications。";
    case Kind::launchFailed:
      return "无法启动安装的副本：" + detail_;
  }
  // Reached only for a value outside the listed kinds, and then the message is empty.
  return {};
}

}  // namespace pellora
