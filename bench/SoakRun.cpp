// The soak: the whole program used for a given time (see ApplicationSoak), with its resident
// memory and wake-ups written every minute and drawn as a plot.
//
//   pellora_soak [--minutes N] [--plot FILE.png] [--csv FILE.csv]
//
// Exits with 0 when every action had its effect and the layout file holds the last edit.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/ApplicationSoak.h"

namespace pellora {
namespace {

using Sample = testing::ApplicationSoak::Sample;

// The plot is 1000 × 640 pixels, and the margin plus 40 leaves a 110-pixel left strip for the tick
// labels.
constexpr int kPlotWidth = 1000;
constexpr int kPlotHeight = 640;
constexpr int kMargin = 70;

// One plotted quantity: its title and unit for the labels, its line colour, and its samples as
// (minutes, value) points. It also holds the vertical range that drawChart maps those points into.
struct Series {
  QString title;
  QString unit;
  QColor colour;
  std::vector<QPointF> points;  // minutes, value
  double lowest = 0;
  double highest = 1;
};

// One chart of the plot: axes with their ranges, the points joined by lines.
void drawChart(QPainter& painter, const QRect& area, const Series& series, double minutes) {
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(area);
  painter.drawText(area.left(), area.top() - 8, series.title);
  // The clamp keeps the division below finite even if both ends of the range are equal.
  const double span = std::max(series.highest - series.lowest, 1e-9);
  // Maps minutes to x and value to y, with y flipped so larger values sit higher. For example,
  // with minutes = 60 and an area 870 wide starting at 110, a point at 30 minutes lands at x =
  // 545.
  const auto place = [&](const QPointF& point) {
    return QPointF(area.left() + point.x() / std::max(minutes, 1.0) * area.width(),
                   area.bottom() - (point.y() - series.lowest) / span * area.height());
  };
  // Five grid lines at 0, ¼, ½, ¾ and all of the range. Each label is right-aligned in a box
  // ending 6 pixels left of the chart.
  for (int tick = 0; tick <= 4; ++tick) {
    const double value = series.lowest + span * tick / 4;
    const int y = area.bottom() - area.height() * tick / 4;
    painter.setPen(QPen(QColor(220, 220, 220), 1));
    painter.drawLine(area.left(), y, area.right(), y);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, y - 8, area.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(value, 'f', 1) + " " + series.unit);
  }
  painter.drawText(QRect(area.left(), area.bottom() + 4, area.width(), 16), Qt::AlignRight,
                   QString::number(minutes, 'f', 0) + " min");
  QPainterPath path;
  for (std::size_t index = 0; index < series.points.size(); ++index) {
    const QPointF at = place(series.points[index]);
    // The first point starts the path and each later one extends it. A dot is drawn at every
    // point, so a single sample still shows.
    index == 0 ? path.moveTo(at) : path.lineTo(at);
    painter.setBrush(series.colour);
    painter.drawEllipse(at, 2.5, 2.5);
  }
  // Without clearing the brush, drawPath would fill the open line as a closed shape in the series
  // colour.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(series.colour, 2));
  painter.drawPath(path);
}

Series seriesOf(const std::vector<Sample>& samples, QString title, QString unit, QColor colour,
                double (*value)(const Sample&)) {
  Series series{std::move(title), std::move(unit), colour};
  // Starting at the opposite extremes lets the first sample set both ends of the range.
  series.lowest = 1e300;
  series.highest = -1e300;
  for (const auto& sample : samples) {
    series.points.emplace_back(sample.minutes, value(sample));
    series.lowest = std::min(series.lowest, value(sample));
    series.highest = std::max(series.highest, value(sample));
  }
  // With no samples the loop leaves lowest above highest, so the range is reset to 0..1.
  if (samples.empty()) {
    series.lowest = 0;
    series.highest = 1;
  }
  // Some room above and below, and zero in view for counts.
  series.lowest = std::max(0.0, series.lowest - (series.highest - series.lowest) * 0.2 - 0.5);
  // Highest is padded using the already lowered lowest. For samples 30..34 MB, lowest = max(0, 30
  // − 0.8 − 0.5) = 28.7 and highest = 34 + 5.3 × 0.2 + 0.5 = 35.56. A count that stays at 0 keeps
  // 0 as its floor.
  series.highest += (series.highest - series.lowest) * 0.2 + 0.5;
  return series;
}

void writePlot(const std::string& file, const std::vector<Sample>& samples) {
  QImage image(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The x axis ends at the last sample's minute. With no samples it spans 1 minute.
  const double minutes = samples.empty() ? 1 : samples.back().minutes;
  const auto memory = seriesOf(
      samples, "Resident memory (target: at most 40 MB, flat within 1 MB after warm-up)", "MB",
      QColor(30, 100, 200), [](const Sample& sample) { return sample.residentMegabytes; });
  const auto wakeups = seriesOf(
      samples, "Wake-ups per minute (all threads, context switches)", "", QColor(200, 80, 30),
      [](const Sample& sample) { return static_cast<double>(sample.wakeups); });
  const auto idle = seriesOf(samples, "Idle wake-ups per second (last 12 s of each minute)", "/s",
                             QColor(40, 150, 60),
                             [](const Sample& sample) { return sample.idleWakeupsPerSecond; });
  // (640 − 160) / 3 = 160 pixels per chart, leaving four 40-pixel gaps. The charts start at 40,
  // 240 and 440, and each gap above holds that chart's title.
  const int chartHeight = (kPlotHeight - 4 * 40) / 3;
  const Series* charts[] = {&memory, &wakeups, &idle};
  for (int index = 0; index < 3; ++index) {
    const QRect area(kMargin + 40, 40 + index * (chartHeight + 40), kPlotWidth - kMargin - 60,
                     chartHeight);
    drawChart(painter, area, *charts[index], minutes);
  }
  painter.end();
  image.save(QString::fromStdString(file));
}

// Ctrl+C or SIGTERM ends the soak after the current action, so that the program, the X server
// and the applications it started are ended too.
std::atomic<bool> stopping{false};

void requestStop(int) {
  // The handler only stores to an atomic flag. The soak polls that flag through stopRequested.
  stopping = true;
}

}  // namespace
}  // namespace pellora

int main(int argc, char** argv) {
  // The platform must be set before the application object below is built, because QGuiApplication
  // picks its platform when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  double minutes = 60;
  std::string plot, csv;
  // Options are read as name–value pairs. An unknown name is skipped together with its value, and
  // a final name with no value is ignored. A --minutes value that is not a number makes std::stod
  // throw.
  for (int index = 1; index + 1 < argc; index += 2) {
    const std::string option = argv[index];
    if (option == "--minutes") {
      minutes = std::stod(argv[index + 1]);
    } else if (option == "--plot") {
      plot = argv[index + 1];
    } else if (option == "--csv") {
      csv = argv[index + 1];
    }
  }
  signal(SIGINT, pellora::requestStop);
  signal(SIGTERM, pellora::requestStop);
  // Without --csv the rows go to /dev/null, so onSample can write each row without checking for a
  // file.
  std::ofstream table(csv.empty() ? "/dev/null" : csv);
  table << "minutes,resident_MB,wakeups_per_minute,idle_wakeups_per_second,actions\n";
  pellora::testing::ApplicationSoak soak(
      {.program = PELLORA_BUNDLE_EXECUTABLE,
       .minutes = minutes,
       .onSample =
           [&](const pellora::testing::ApplicationSoak::Sample& sample) {
             // std::endl flushes every row, so the CSV already holds each finished minute if the
             // run is stopped.
             table << sample.minutes << "," << sample.residentMegabytes << "," << sample.wakeups
                   << "," << sample.idleWakeupsPerSecond << "," << sample.actions << std::endl;
             std::cerr << "minute " << sample.minutes << ": " << sample.residentMegabytes << " MB, "
                       << sample.wakeups << " wake-ups, " << sample.idleWakeupsPerSecond
                       << " idle wake-ups/s, " << sample.actions << " actions" << std::endl;
           },
       .stopRequested = [] { return pellora::stopping.load(); }});
  const auto report = soak.run();
  if (!plot.empty()) {
    pellora::writePlot(plot, report.samples);
  }
  std::cout << "actions " << report.actions << ", edits " << report.edits << ", lost presses "
            << report.lostPresses << ", problems " << report.problems.size() << "\n";
  for (const auto& problem : report.problems) {
    std::cout << "problem: " << problem << "\n";
  }
  std::cout << "last edit: " << report.lastEdit << "; the layout file "
            << (report.layoutHoldsLastEdit ? "holds it" : "does NOT hold it") << "\n";
  // Status 0 only when the report lists no problems and the layout file holds the last edit.
  return report.problems.empty() && report.layoutHoldsLastEdit ? 0 : 1;
}
