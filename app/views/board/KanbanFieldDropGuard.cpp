/*
 * An event filter, parented to the line edit it watches, that refuses board card drags over a text
 * field and lets all other drags and events through.
 */
#include "app/views/board/KanbanFieldDropGuard.h"

#include <QDropEvent>
#include <QLineEdit>

#include "app/views/board/KanbanAppCard.h"

namespace pellora {

void KanbanFieldDropGuard::install(QLineEdit& field) {
  field.installEventFilter(new KanbanFieldDropGuard(&field));
}

bool KanbanFieldDropGuard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      // Drags without mime data fall through to the default handling.
      if (drop->mimeData() && KanbanAppCard::isBoardDrag(*drop->mimeData())) {
        drop->ignore();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace pellora
