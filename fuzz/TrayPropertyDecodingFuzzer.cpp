// A tray item's properties as they arrive over D-Bus: all at once (GetAll) and one by one (Get
// and the change signals).
#include <cstddef>
#include <cstdint>

#include <QDBusArgument>
#include <QDBusVariant>

#include "fuzz/support/DBusLoopback.h"
#include "fuzz/support/DBusValueBuilder.h"
#include "fuzz/support/FuzzCheck.h"
#include "platform/tray/TrayPropertyDecoding.h"

namespace Decoding = pellora::TrayPropertyDecoding;
using pellora::fuzz::DBusValueBuilder;

namespace {

// The side the host asks for when it draws an item.
constexpr int kIconPixels = 22;

void checkPixmaps(const std::vector<QImage>& images) {
  for (const QImage& image : images) {
    PELLORA_FUZZ_CHECK(image.width() > 0 && image.width() <= Decoding::maximumPixmapSide);
    PELLORA_FUZZ_CHECK(image.height() > 0 && image.height() <= Decoding::maximumPixmapSide);
  }
  PELLORA_FUZZ_CHECK(Decoding::nearest(images, kIconPixels).has_value() == !images.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& loopback = pellora::fuzz::DBusLoopback::instance();
  pellora::fuzz::FuzzBytes input(data, size);
  DBusValueBuilder build(input);
  const QVariantMap all = build.properties(DBusValueBuilder::trayPropertyNames());
  const auto& names = DBusValueBuilder::trayPropertyNames();
  const QString name = names.at(static_cast<qsizetype>(input.below(names.size())));
  const QVariant one = build.value();
  const auto received = loopback.carry({all, QVariant::fromValue(QDBusVariant(one)), one});
  if (!received) {
    return 0;
  }
  PELLORA_FUZZ_CHECK(received->size() == 3);
  auto properties = Decoding::decode(qdbus_cast<QVariantMap>(received->at(0)));
  checkPixmaps(properties.iconPixmaps);
  Decoding::apply(properties, name, received->at(1));
  Decoding::apply(properties, name, received->at(2));
  checkPixmaps(properties.iconPixmaps);
  return 0;
}
