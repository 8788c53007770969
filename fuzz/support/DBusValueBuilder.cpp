/*
 * Turns fuzz input into D-Bus values, reading each choice from the FuzzBytes the builder was
 * given. value draws a Kind and hands off to the leaf readers or to the recursive builders.
 * properties and menuNode call back into value, and menuNode calls itself, each with a depth
 * counter that ends the recursion: values nest at most kMaximumValueDepth levels, menus
 * kMaximumMenuDepth. Complex shapes are written into a QDBusArgument, which needs the
 * StatusNotifier types that the constructor registers before any value is built.
 */
#include "fuzz/support/DBusValueBuilder.h"

#include <limits>

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include "platform/tray/StatusNotifierPixmap.h"

namespace pellora::fuzz {
namespace {

// Past the decoders' own cut-off of sixteen levels, short of the nesting D-Bus allows (each
// level is a variant holding a structure holding an array).
constexpr int kMaximumMenuDepth = 18;
// A value built at this depth nests no further: nested variants, maps, wrong structures and menu
// nodes fall back to a text, true or 0.
constexpr int kMaximumValueDepth = 4;
// Counts are drawn with below(maximum + 1), so each ranges from zero to the maximum inclusive:
// none to four children, none to six entries.
constexpr std::size_t kMaximumChildren = 4;
constexpr std::size_t kMaximumEntries = 6;
constexpr std::size_t kMaximumPixmaps = 3;
constexpr std::size_t kMaximumTextBytes = 48;
constexpr std::size_t kMaximumDataBytes = 96;
// Pixmaps up to this side get exactly the bytes their size asks for, now and then.
constexpr int kMaximumFilledSide = 32;
// A filled 22 by 22 pixmap gets 22 * 22 * 4 = 1936 bytes.
constexpr int kBytesPerPixel = 4;

// value casts a number below count to one of these; menuNode and count both fall through to the
// menu-node build after the switch.
enum class Kind {
  string,
  bytes,
  int32,
  uint32,
  boolean,
  objectPath,
  pixmaps,
  toolTip,
  stringList,
  shortcut,
  real,
  nestedVariant,
  byte,
  int16,
  int64,
  map,
  wrongStructure,
  menuNode,
  count
};

// The function-local static runs the registration once, however many builders are made.
void registerTypes() {
  static const bool registered = [] {
    registerStatusNotifierTypes();
    return true;
  }();
  (void)registered;
}

const QStringList kWords = {
    QStringLiteral("separator"),    QStringLiteral("submenu"), QStringLiteral("checkmark"),
    QStringLiteral("radio"),        QStringLiteral("Active"),  QStringLiteral("Passive"),
    QStringLiteral("/NO_DBUSMENU"), QStringLiteral("_File"),   QStringLiteral("Save __As & _Quit_"),
    QStringLiteral(" padded \n"),   QStringLiteral("Control"), QStringLiteral("")};

}  // namespace

DBusValueBuilder::DBusValueBuilder(FuzzBytes& input) : input_(input) {
  registerTypes();
}

const QStringList& DBusValueBuilder::trayPropertyNames() {
  static const QStringList names = {
      QStringLiteral("Id"),         QStringLiteral("Title"),    QStringLiteral("Category"),
      QStringLiteral("Status"),     QStringLiteral("IconName"), QStringLiteral("IconThemePath"),
      QStringLiteral("IconPixmap"), QStringLiteral("ToolTip"),  QStringLiteral("XAyatanaLabel"),
      QStringLiteral("ItemIsMenu"), QStringLiteral("Menu"),     QStringLiteral("WindowId")};
  return names;
}

const QStringList& DBusValueBuilder::menuPropertyNames() {
  static const QStringList names = {QStringLiteral("type"),
                                    QStringLiteral("label"),
                                    QStringLiteral("enabled"),
                                    QStringLiteral("visible"),
                                    QStringLiteral("icon-name"),
                                    QStringLiteral("icon-data"),
                                    QStringLiteral("toggle-type"),
                                    QStringLiteral("toggle-state"),
                                    QStringLiteral("children-display"),
                                    QStringLiteral("shortcut")};
  return names;
}

QByteArray DBusValueBuilder::bytes(std::size_t maximum) {
  const std::string raw = input_.bytes(maximum);
  return QByteArray(raw.data(), static_cast<qsizetype>(raw.size()));
}

QString DBusValueBuilder::text() {
  // When the input says so, one of kWords; otherwise up to 48 arbitrary bytes read as UTF-8.
  if (input_.boolean()) {
    return kWords.at(static_cast<qsizetype>(input_.below(kWords.size())));
  }
  // D-Bus texts are UTF-8 without NUL; invalid sequences arrive as bytes instead.
  return QString::fromUtf8(bytes(kMaximumTextBytes)).remove(QChar(0));
}

int DBusValueBuilder::dimension() {
  // Sizes picked on purpose alongside any int32: zero and negatives that no image can have, and
  // the int limits, at which width times height overflows an int.
  static constexpr int kInteresting[] = {0,
                                         1,
                                         2,
                                         16,
                                         22,
                                         -1,
                                         1024,
                                         1025,
                                         4096,
                                         65536,
                                         std::numeric_limits<int>::max(),
                                         std::numeric_limits<int>::min()};
  if (input_.boolean()) {
    return kInteresting[input_.below(std::size(kInteresting))];
  }
  return input_.int32();
}

QVariant DBusValueBuilder::pixmaps() {
  QDBusArgument argument;
  argument.beginArray(QMetaType::fromType<StatusNotifierPixmap>());
  for (std::size_t i = input_.below(kMaximumPixmaps + 1); i > 0; --i) {
    StatusNotifierPixmap pixmap{dimension(), dimension(), {}};
    // Only positive sides up to 32 are filled, so the byte count stays at most 32 * 32 * 4 = 4096
    // and cannot overflow. Other pixmaps get up to 96 bytes whatever their size says, so their
    // bytes and size can disagree.
    const bool filled = input_.boolean() && pixmap.width > 0 && pixmap.height > 0 &&
                        pixmap.width <= kMaximumFilledSide && pixmap.height <= kMaximumFilledSide;
    pixmap.bytes = filled ? QByteArray(pixmap.width * pixmap.height * kBytesPerPixel,
                                       static_cast<char>(input_.byte()))
                          : bytes(kMaximumDataBytes);
    argument << pixmap;
  }
  argument.endArray();
  return QVariant::fromValue(argument);
}

QVariant DBusValueBuilder::toolTip() {
  QDBusArgument argument;
  argument.beginStructure();
  argument << text();
  argument.appendVariant(pixmaps());
  argument << text() << text();
  argument.endStructure();
  return QVariant::fromValue(argument);
}

QVariant DBusValueBuilder::objectPath() {
  // Otherwise the path is built from input bytes.
  if (input_.boolean()) {
    return QVariant::fromValue(QDBusObjectPath(QStringLiteral("/NO_DBUSMENU")));
  }
  QString path;
  // Letters, digits and underscores are kept; any other byte starts a new element, and a run of
  // them gives one slash. Example: bytes "ab..c." give "ab/c/", then "/ab/c/", then "/ab/c"; empty
  // or all-other bytes give "/". The result is always a well-formed object path.
  for (const char c : bytes(kMaximumTextBytes)) {
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (allowed) {
      path += QLatin1Char(c);
    } else if (!path.endsWith(QLatin1Char('/'))) {
      path += QLatin1Char('/');
    }
  }
  if (!path.startsWith(QLatin1Char('/'))) {
    path.prepend(QLatin1Char('/'));
  }
  if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
    path.chop(1);
  }
  return QVariant::fromValue(QDBusObjectPath(path));
}

QVariant DBusValueBuilder::shortcut() {
  QDBusArgument argument;
  argument.beginArray(QMetaType::fromType<QStringList>());
  // An aas list: none to six entries, each of none to six texts.
  for (std::size_t i = input_.below(kMaximumEntries + 1); i > 0; --i) {
    QStringList parts;
    for (std::size_t j = input_.below(kMaximumEntries + 1); j > 0; --j) {
      parts << text();
    }
    argument << parts;
  }
  argument.endArray();
  return QVariant::fromValue(argument);
}

// Near misses of the shapes the decoders accept.
QVariant DBusValueBuilder::wrongStructure() {
  QDBusArgument argument;
  argument.beginStructure();
  // Draws 0, 1 or 2; default takes 2.
  switch (input_.below(3)) {
    case 0:  // (ii): a pixmap without its bytes
      argument << dimension() << dimension();
      break;
    case 1:  // (sa(iiay)s): a tool tip without its description
      argument << text();
      argument.appendVariant(pixmaps());
      argument << text();
      break;
    default:  // (ia{sv}): a menu node without its children
      // Built at kMaximumValueDepth, so every property value is a leaf.
      argument << input_.int32() << properties(menuPropertyNames(), kMaximumValueDepth);
      break;
  }
  argument.endStructure();
  return QVariant::fromValue(argument);
}

QVariant DBusValueBuilder::value(int depth) {
  const auto kind = static_cast<Kind>(input_.below(static_cast<std::size_t>(Kind::count)));
  const bool deeper = depth < kMaximumValueDepth;
  switch (kind) {
    case Kind::string:
      return text();
    case Kind::bytes:
      return bytes(kMaximumDataBytes);
    case Kind::int32:
      return input_.int32();
    case Kind::uint32:
      return static_cast<uint>(input_.int32());
    case Kind::boolean:
      return input_.boolean();
    case Kind::objectPath:
      return objectPath();
    case Kind::pixmaps:
      return pixmaps();
    case Kind::toolTip:
      return toolTip();
    case Kind::stringList:
      return QStringList{text(), text()};
    case Kind::shortcut:
      return shortcut();
    case Kind::real:
      return static_cast<double>(input_.int32()) / 7.0;
    case Kind::nestedVariant:
      // Wraps a value one level deeper in a D-Bus variant; at the last level it is a text instead.
      return deeper ? QVariant::fromValue(QDBusVariant(value(depth + 1))) : QVariant(text());
    case Kind::byte:
      return QVariant::fromValue(static_cast<uchar>(input_.byte()));
    case Kind::int16:
      // Narrowing keeps the low 16 bits: 70000 becomes 4464.
      return QVariant::fromValue(static_cast<short>(input_.int32()));
    case Kind::int64:
      // Shifting by 20 moves values past the 32-bit range: 1 becomes 1048576.
      return QVariant::fromValue(static_cast<qlonglong>(input_.int32()) << 20);
    case Kind::map:
      return deeper ? QVariant(properties(menuPropertyNames(), depth + 1)) : QVariant(true);
    case Kind::wrongStructure:
      return deeper ? wrongStructure() : QVariant(0);
    case Kind::menuNode:
    case Kind::count:
      break;
  }
  // When nesting is still allowed, the node is built already at kMaximumMenuDepth, so none of its
  // children is a node. It is one node with leaf children; at the last level it is a text.
  return deeper ? menuNode(kMaximumMenuDepth) : QVariant(text());
}

QVariantMap DBusValueBuilder::properties(const QStringList& names, int depth) {
  QVariantMap map;
  for (std::size_t i = input_.below(kMaximumEntries + 1); i > 0; --i) {
    // A known name three draws in four (1, 2 or 3 of below(4)), otherwise free text. A name drawn
    // twice replaces the earlier value in the map, so a map can hold fewer entries than were
    // drawn.
    const bool known = input_.below(4) != 0;
    const QString name =
        known ? names.at(static_cast<qsizetype>(input_.below(names.size()))) : text();
    map.insert(name, value(depth));
  }
  return map;
}

QVariant DBusValueBuilder::menuNode(int depth) {
  QDBusArgument argument;
  argument.beginStructure();
  argument << input_.int32();
  // Leaves only: a node in a property would start the nesting over without end.
  argument << properties(menuPropertyNames(), kMaximumValueDepth);
  argument.beginArray(QMetaType::fromType<QDBusVariant>());
  for (std::size_t i = input_.below(kMaximumChildren + 1); i > 0; --i) {
    // While depth is below 18, a child is a node seven draws in eight. Starting from menuNode(0),
    // nodes reach depth 18, two levels past the decoders' sixteen.
    const bool node = depth < kMaximumMenuDepth && input_.below(8) != 0;
    // Each child is wrapped as a D-Bus variant; a child that is not a node is a leaf value.
    argument << QDBusVariant(node ? menuNode(depth + 1) : value(kMaximumValueDepth));
  }
  argument.endArray();
  argument.endStructure();
  return QVariant::fromValue(argument);
}

}  // namespace pellora::fuzz
