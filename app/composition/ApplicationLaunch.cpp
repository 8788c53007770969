#include "app/composition/ApplicationLaunch.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

#include "app/composition/ApplicationGraph.h"
#include "app/composition/CommandLine.h"
#include "platform/log/SyslogSystemLog.h"
#include "platform/qt/DesktopColorScheme.h"
#include "platform/session/DBusSessionInstance.h"

namespace pellora {
namespace {

// Runs the program as the session's instance until it ends; later starts reach `instance`.
int runInstance(int& argc, char** argv, SessionInstance& instance, InstanceRequest request) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pellora"));
  // The toolkit of this system does not follow the desktop's dark preference by itself.
  DesktopColorScheme colorScheme(QDBusConnection::sessionBus());
  colorScheme.start();

  ApplicationGraph graph;
  Scheduler& scheduler = graph.scheduler();
  // Only the instance that holds the session settles what an interrupted update left behind.
  graph.settleInterruptedUpdates();
  // Behind the launch: a request may arrive from the bus before the posted launch has run.
  instance.listen([&graph, &scheduler](InstanceRequest later) {
    scheduler.post([&graph, later] { graph.delegate().handle(later); });
  });
  scheduler.post([&graph, request] {
    graph.launch();
    // A plain first start only starts; an option asks for more once the launch is done.
    if (request != InstanceRequest::activate) {
      graph.delegate().handle(request);
    }
  });
  const int status = QApplication::exec();
  graph.terminate();
  instance.leaveBus();
  return status;
}

int handOver(int& argc, char** argv, SessionInstance& instance, InstanceRequest request) {
  QCoreApplication application(argc, argv);
  const bool handedOver = instance.handOver(request, ApplicationLaunch::kHandOverSeconds);
  instance.leaveBus();
  if (handedOver) {
    return 0;
  }
  std::cerr << "Pellora: another Pellora runs in this session but could not be reached\n";
  return 1;
}

}  // namespace

int ApplicationLaunch::run(int& argc, char** argv) {
  const CommandLine command = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case CommandLine::Action::help:
      std::cout << CommandLine::usage();
      return 0;
    case CommandLine::Action::version:
      std::cout << CommandLine::versionLine();
      return 0;
    case CommandLine::Action::usageError:
      std::cerr << command.errorText();
      return CommandLine::kUsageErrorStatus;
    case CommandLine::Action::run:
      break;
  }
  SyslogSystemLog log;
  DBusSessionInstance instance(SessionLock::defaultFile(), log);
  if (!instance.claim()) {
    return handOver(argc, argv, instance, command.request);
  }
  if (command.request == InstanceRequest::quit) {
    return 0;  // nothing runs that could be ended
  }
  return runInstance(argc, argv, instance, command.request);
}

}  // namespace pellora
