#include "core/update/UpdateSwapScript.h"

#include <algorithm>

namespace pellora {
namespace {

// Commands made only of these characters read the same to the shell with or without quotes.
bool isPlainWord(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '.' || c == '_' || c == '-' || c == '+';
  });
}

}  // namespace

std::string UpdateSwapScript::shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string UpdateSwapScript::make(int processIdentifier, const Paths& paths) {
  const std::string open = paths.openCommand.string();
  const std::string openWord = isPlainWord(open) ? open : shellQuoted(open);
  return "#!/bin/sh\n"
         "PID=\"" +
         std::to_string(processIdentifier) +
         "\"\n"
         "STAGED=" +
         shellQuoted(paths.staged.string()) +
         "\n"
         "TARGET=" +
         shellQuoted(paths.target.string()) +
         "\n"
         "STAGING_ROOT=" +
         shellQuoted(paths.stagingRoot.string()) +
         "\n"
         "SELF_SCRIPT=" +
         shellQuoted(paths.script.string()) +
         "\n"
         "\n"
         "i=0\n"
         "while kill -0 \"$PID\" 2>/dev/null && [ \"$i\" -lt 60 ]; do\n"
         "  sleep 0.1\n"
         "  i=$((i + 1))\n"
         "done\n"
         "\n"
         "BACKUP=\"${TARGET}.old-$$\"\n"
         "if [ -d \"$TARGET\" ]; then\n"
         "  mv \"$TARGET\" \"$BACKUP\" || exit 1\n"
         "fi\n"
         "\n"
         "if mv \"$STAGED\" \"$TARGET\"; then\n"
         "  rm -rf \"$BACKUP\" \"$STAGING_ROOT\"\n"
         "  touch \"$TARGET\"\n"
         "  " +
         openWord +
         " -n \"$TARGET\"\n"
         "elif [ -d \"$BACKUP\" ] && mv \"$BACKUP\" \"$TARGET\"; then\n"
         "  " +
         openWord +
         " -n \"$TARGET\"\n"
         "fi\n"
         "rm -f \"$SELF_SCRIPT\"";
}

}  // namespace pellora
