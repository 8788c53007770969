#include "platform/qt/DesktopColorScheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

namespace pellora {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
// A window colour darker than this is a dark palette already (the views' own threshold).
constexpr int kDarkWindowLightness = 128;
// The portal's numbers for the preferences.
constexpr uint kPrefersDark = 1;
constexpr uint kPrefersLight = 2;

bool isDark(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < kDarkWindowLightness;
}

// The preference in a value of the portal: a number, possibly wrapped in variants.
DesktopColorScheme::Preference preferenceOf(const QVariant& value) {
  QVariant inner = value;
  // "Read" wraps the setting's variant in one more; a later version of the call does not.
  while (inner.metaType() == QMetaType::fromType<QDBusVariant>()) {
    inner = inner.value<QDBusVariant>().variant();
  }
  if (inner.metaType() != QMetaType::fromType<uint>()) {
    return DesktopColorScheme::Preference::none;  // the setting is an unsigned 32-bit number
  }
  switch (inner.toUInt()) {
    case kPrefersDark:
      return DesktopColorScheme::Preference::dark;
    case kPrefersLight:
      return DesktopColorScheme::Preference::light;
    default:
      return DesktopColorScheme::Preference::none;
  }
}

}  // namespace

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

void DesktopColorScheme::start() {
  // The bus refuses a slot whose argument types are not registered yet, as QDBusVariant is
  // until something has carried one.
  qRegisterMetaType<QDBusVariant>();
  // Bound to the service's name, the bus only hands over the signal from the name's owner.
  bus_.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"),
               this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  auto message = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                QStringLiteral("Read"));
  message << kAppearanceGroup << kColorSchemeKey;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    const QDBusPendingReply<QVariant> reply = *call;
    if (!reply.isError()) {
      apply(preferenceOf(reply.value()));
    }
    call->deleteLater();
  });
}

void DesktopColorScheme::onSettingChanged(const QString& group, const QString& key,
                                          const QDBusVariant& value) {
  if (group == kAppearanceGroup && key == kColorSchemeKey) {
    apply(preferenceOf(value.variant()));
  }
}

void DesktopColorScheme::apply(Preference preference) {
  if (preference == Preference::dark) {
    if (!toolkitPalette_ && !isDark(QGuiApplication::palette())) {
      toolkitPalette_ = QGuiApplication::palette();
      QGuiApplication::setPalette(darkPalette());
    }
  } else if (toolkitPalette_) {
    QGuiApplication::setPalette(*toolkitPalette_);
    toolkitPalette_.reset();
  }
  Q_EMIT preferenceRead(preference);
}

QPalette DesktopColorScheme::darkPalette() {
  const QColor window(0x32, 0x32, 0x32);
  const QColor base(0x1e, 0x1e, 0x1e);
  const QColor text(0xf2, 0xf2, 0xf2);
  const QColor muted(0x8c, 0x8c, 0x8c);
  QPalette palette(window);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, muted);
  palette.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, QColor(0x41, 0x9c, 0xff));
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, muted);
  }
  return palette;
}

}  // namespace pellora
