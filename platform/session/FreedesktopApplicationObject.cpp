/*
 * Forwards each org.freedesktop.Application call to the callback: Activate and Open as an empty
 * name, ActivateAction with its action name; parameters and platform data are ignored.
 */
#include "platform/session/FreedesktopApplicationObject.h"

namespace pellora {

void FreedesktopApplicationObject::Activate(const QVariantMap&) {
  onAction_(QString());
}

void FreedesktopApplicationObject::Open(const QStringList&, const QVariantMap&) {
  onAction_(QString());
}

void FreedesktopApplicationObject::ActivateAction(const QString& actionName, const QVariantList&,
                                                  const QVariantMap&) {
  onAction_(actionName);
}

}  // namespace pellora
