#pragma once

#include <utility>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QObject>

namespace pellora {

// Sends `message` without waiting and calls `onAnswer(const QDBusPendingCall&)` on `context`'s
// thread when the answer, an error or the end of `timeoutMilliseconds` arrives; never once
// `context` is gone. The call's watcher is released after the answer, so a peer that answers
// nothing holds nothing beyond the time limit.
template <class OnAnswer>
void callWithAnswer(const QDBusConnection& connection, const QDBusMessage& message,
                    int timeoutMilliseconds, QObject* context, OnAnswer onAnswer) {
  auto* watcher =
      new QDBusPendingCallWatcher(connection.asyncCall(message, timeoutMilliseconds), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                   [onAnswer = std::move(onAnswer)](QDBusPendingCallWatcher* answered) mutable {
                     answered->deleteLater();
                     onAnswer(static_cast<const QDBusPendingCall&>(*answered));
                   });
}

}  // namespace pellora
