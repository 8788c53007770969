// A tray icon made with the toolkit's own QSystemTrayIcon: a real client of the protocol that
// this project did not write. Arguments: EVENTS_FILE [--menu]. Appends "ready" once the icon is
// shown, "activated N" for each activation (N = QSystemTrayIcon::ActivationReason) and
// "triggered LABEL" for a chosen menu action. Its icon is red, and turns blue on the first
// activation (a live state, as a network or mail icon has).
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTextStream>

namespace {

void record(const QString& file, const QString& line) {
  QFile events(file);
  if (events.open(QIODevice::Append | QIODevice::Text)) {
    QTextStream(&events) << line << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setApplicationName("Qt Tray Client");
  const QStringList arguments = application.arguments();
  const QString events = arguments.value(1);

  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  QSystemTrayIcon icon{QIcon(pixmap)};
  QMenu menu;
  if (arguments.contains("--menu")) {
    for (const char* label : {"&Open", "Pre&ferences"}) {
      QObject::connect(menu.addAction(label), &QAction::triggered,
                       [events, label] { record(events, QString("triggered ") + label); });
    }
    icon.setContextMenu(&menu);
  }
  QObject::connect(&icon, &QSystemTrayIcon::activated,
                   [events, &icon](QSystemTrayIcon::ActivationReason reason) {
                     QPixmap blue(16, 16);
                     blue.fill(Qt::blue);
                     icon.setIcon(QIcon(blue));
                     record(events, QString("activated %1").arg(int(reason)));
                   });
  icon.show();
  record(events, icon.isSystemTrayAvailable() ? "ready" : "no tray");
  return application.exec();
}
