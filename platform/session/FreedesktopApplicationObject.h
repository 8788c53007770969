#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace pellora {

// The desktop's interface of an application that is already running, as exported on the
// session bus: launchers and later starts activate it, or ask for one of its actions.
class FreedesktopApplicationObject final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

 public:
  // Called with the action's name; an empty name for a plain activation. Unknown names reach
  // it too: it decides.
  explicit FreedesktopApplicationObject(std::function<void(const QString& action)> onAction)
      : onAction_(std::move(onAction)) {}

 public Q_SLOTS:
  void Activate(const QVariantMap& platformData);
  // Pellora opens no documents: a request to open some activates it.
  void Open(const QStringList& uris, const QVariantMap& platformData);
  void ActivateAction(const QString& actionName, const QVariantList& parameter,
                      const QVariantMap& platformData);

 private:
  std::function<void(const QString&)> onAction_;
};

}  // namespace pellora
