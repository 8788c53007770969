#include "platform/log/SyslogSystemLog.h"

#include <syslog.h>

#include <string>

namespace pellora {

SyslogSystemLog::SyslogSystemLog() {
  // Standard error too: the session's journal keeps it where no syslog daemon listens.
  openlog("Pellora", LOG_PID | LOG_PERROR, LOG_USER);
}

void SyslogSystemLog::log(std::string_view line) {
  const std::string text(line);
  syslog(LOG_NOTICE, "%s", text.c_str());
}

}  // namespace pellora
