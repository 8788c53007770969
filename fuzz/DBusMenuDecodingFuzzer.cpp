// An application's exported menu as it arrives over D-Bus: a GetLayout reply (revision and
// root node) and the properties of one item.
#include <cstddef>
#include <cstdint>

#include <QDBusArgument>

#include "fuzz/support/DBusLoopback.h"
#include "fuzz/support/DBusValueBuilder.h"
#include "fuzz/support/FuzzCheck.h"
#include "platform/tray/DBusMenuDecoding.h"

namespace Decoding = pellora::DBusMenuDecoding;
using pellora::DBusMenuItem;
using pellora::fuzz::DBusValueBuilder;

namespace {

// Levels below the root; the decoder keeps at most its maximum depth of them.
int levels(const DBusMenuItem& item) {
  int deepest = 0;
  for (const auto& child : item.children) {
    deepest = std::max(deepest, 1 + levels(child));
  }
  return deepest;
}

void showAll(const DBusMenuItem& item) {
  Decoding::actionText(item.label);
  for (const auto& child : item.children) {
    showAll(child);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& loopback = pellora::fuzz::DBusLoopback::instance();
  pellora::fuzz::FuzzBytes input(data, size);
  DBusValueBuilder build(input);
  // Mostly a menu, now and then whatever else an exporter might answer.
  const QVariant root = input.below(8) != 0 ? build.menuNode() : build.value();
  const QVariantMap properties = build.properties(DBusValueBuilder::menuPropertyNames());
  const auto received = loopback.carry({static_cast<uint>(input.int32()), root, properties});
  if (!received) {
    return 0;
  }
  PELLORA_FUZZ_CHECK(received->size() == 3);
  if (const auto layout = Decoding::layout(received->at(1))) {
    PELLORA_FUZZ_CHECK(levels(*layout) <= Decoding::maximumDepth);
    showAll(*layout);
  }
  const DBusMenuItem item = Decoding::item(1, qdbus_cast<QVariantMap>(received->at(2)));
  Decoding::actionText(item.label);
  return 0;
}
