#include "platform/log/SyslogSystemLog.h"

#include <syslog.h>

#include <string>

namespace pellora {

SyslogSystemLog::SyslogSystemLog() {
  openlog("Pellora", LOG_PID, LOG_USER);
}

void SyslogSystemLog::log(std::string_view line) {
  const std::string text(line);
  syslog(LOG_NOTICE, "%s", text.c_str());
}

}  // namespace pellora
