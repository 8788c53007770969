// The addresses tray items register with and that other watchers list: any client on the bus
// chooses them.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "fuzz/support/FuzzCheck.h"
#include "platform/tray/TrayItemAddress.h"

using pellora::TrayItemAddress;

namespace {

void checkValid(const TrayItemAddress& address) {
  PELLORA_FUZZ_CHECK(TrayItemAddress::isValidBusName(address.service));
  PELLORA_FUZZ_CHECK(TrayItemAddress::isValidObjectPath(address.path));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString sender = QStringLiteral(":1.42");
  if (const auto registered = TrayItemAddress::fromRegistration(text, sender)) {
    checkValid(*registered);
    // A path alone names an object of the caller, never of another connection.
    PELLORA_FUZZ_CHECK(!text.trimmed().startsWith(QLatin1Char('/')) ||
                       registered->service == sender);
  }
  if (const auto listed = TrayItemAddress::fromWatcherEntry(text)) {
    checkValid(*listed);
    PELLORA_FUZZ_CHECK(TrayItemAddress::fromWatcherEntry(listed->watcherEntry()) == listed);
  }
  return 0;
}
