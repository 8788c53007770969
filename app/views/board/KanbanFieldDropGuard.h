#pragma once

#include <QObject>

class QLineEdit;

namespace pellora {

// Keeps a text field of the board from taking the board's own card drags (it would type the
// card's identifier and leave the drag unfinished); text dragged in from elsewhere still drops.
class KanbanFieldDropGuard : public QObject {
 public:
  // The guard lives as long as the field.
  static void install(QLineEdit& field);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace pellora
