/*
 * Builds the swap script's text from a process id and the five paths, single-quoting each path so
 * the shell reads it byte for byte. The script waits about 6 seconds at most for that process to
 * exit, moves the installed bundle to a backup named after the script's own pid and moves the
 * staged bundle in. It then waits for the new instance to remove the backup, and restores and
 * reopens the backup when the move, the open or the wait fails.
 */
#include "core/update/UpdateSwapScript.h"

#include <algorithm>

namespace pellora {
namespace {

// Commands made only of these characters read the same to the shell with or without quotes.
bool isPlainWord(std::string_view text) {
  // Empty text is not a plain word, so an empty command still ends up quoted.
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
      // Closes the quote, writes an escaped quote and reopens: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// With the default 300, the script waits up to 30 seconds for the backup to disappear before
// putting the old bundle back.
std::string UpdateSwapScript::make(int processIdentifier, const Paths& paths,
                                   int startPatienceTenths) {
  const std::string open = paths.openCommand.string();
  // A command such as /usr/bin/open goes in bare; anything with a space or other character goes in
  // quoted like the paths.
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
         "if [ -d \"$TARGET\" ] && ! mv \"$TARGET\" \"$BACKUP\"; then\n"
         "  rm -f \"$SELF_SCRIPT\"\n"
         "  exit 1\n"
         "fi\n"
         "\n"
         "if mv \"$STAGED\" \"$TARGET\"; then\n"
         "  rm -rf \"$STAGING_ROOT\"\n"
         "  touch \"$TARGET\"\n"
         "  if [ -d \"$BACKUP\" ] && " +
         openWord +
         " -n \"$TARGET\"; then\n"
         "    i=0\n"
         "    while [ -d \"$BACKUP\" ] && [ \"$i\" -lt " +
         std::to_string(startPatienceTenths) +
         " ]; do\n"
         "      sleep 0.1\n"
         "      i=$((i + 1))\n"
         "    done\n"
         "  elif [ ! -d \"$BACKUP\" ]; then\n"
         "    " +
         openWord +
         " -n \"$TARGET\"\n"
         "  fi\n"
         "  if [ -d \"$BACKUP\" ]; then\n"
         "    FAILED=\"${TARGET}.failed-$$\"\n"
         "    if mv \"$TARGET\" \"$FAILED\" && mv \"$BACKUP\" \"$TARGET\"; then\n"
         "      rm -rf \"$FAILED\"\n"
         "      " +
         openWord +
         " -n \"$TARGET\"\n"
         "    fi\n"
         "  fi\n"
         "elif [ -d \"$BACKUP\" ] && mv \"$BACKUP\" \"$TARGET\"; then\n"
         "  " +
         openWord +
         " -n \"$TARGET\"\n"
         "fi\n"
         "rm -f \"$SELF_SCRIPT\"";
}

}  // namespace pellora
