#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QPalette>

#include <optional>

namespace pellora {

// Follows the desktop's light or dark preference and applies it to the application's palette,
// which is what the views take their appearance from. The preference comes from the desktop
// settings portal on the session bus ("org.freedesktop.appearance" "color-scheme": 1 prefers
// dark, 2 light, 0 nothing). A preference for dark gives a dark palette unless the toolkit's own
// already is one; any other answer, or no portal at all, leaves the toolkit's palette.
//
// Threading: the GUI thread; needs a running QGuiApplication. Nothing throws; a portal that is
// missing or answers nonsense counts as no preference.
class DesktopColorScheme final : public QObject {
  Q_OBJECT

 public:
  enum class Preference { none, dark, light };

  explicit DesktopColorScheme(QDBusConnection bus, QObject* parent = nullptr);

  // Asks the portal once, without waiting for the answer, and follows its later changes.
  void start();

  // The palette shown while the desktop prefers dark.
  static QPalette darkPalette();

 Q_SIGNALS:
  // Each answer of the portal, first and later, once it is applied.
  void preferenceRead(pellora::DesktopColorScheme::Preference preference);

 private Q_SLOTS:
  void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  void apply(Preference preference);

  QDBusConnection bus_;
  std::optional<QPalette> toolkitPalette_;  // set while the dark palette replaces it
};

}  // namespace pellora
