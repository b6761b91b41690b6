/*
 * Puts packets and reports of unframed bytes on screen, and ties the window's life to the
 * Orvanelle it starts. The three reporter methods count into statistics_ and then call
 * RefreshFigures, which either rewrites the labels or marks them stale for the figuresHeld_ timer.
 * A second timer, rateFalls_, rewrites them once packets stop, when no report would come to do it.
 * setListeningOn has to run before startOrvanelle, which passes on the device name stored there.
 */
#include "monitor/monitor_window.h"

#include <algorithm>
#include <cstdio>

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "monitor/monitor_messages.h"

namespace monitor {
namespace {

QLabel* Figure(const char* name, const QString& text) {
  auto* label = new QLabel(text);
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

// The widgets are made without a parent; the layout installed on this window adopts them, so they
// are deleted with it.
MonitorWindow::MonitorWindow(QWidget* parent)
    : QWidget(parent),
      lamps(new LampPanel),
      framesLabel(Figure("framesLabel", QStringLiteral("Frames received: 0"))),
      gapLabel(Figure("gapLabel", QStringLiteral("Since previous: - ms"))),
      rateLabel(Figure("rateLabel", QStringLiteral("Packets per second: 0"))),
      malformedLabel(Figure("malformedLabel", QStringLiteral("Malformed packets: 0"))),
      unsureLabel(Figure("unsureLabel", QStringLiteral("Unsure: 0"))),
      deviceLabel(Figure("deviceLabel", QString())),
      startOrvanelleButton(new QPushButton(QStringLiteral("Start Orvanelle here"))),
      orvanelleLabel(Figure("orvanelleLabel", QString())),
      orvanelle(new OrvanelleLauncher(this)) {
  setWindowTitle(QStringLiteral("Orvanelle lamps"));
  auto* figures = new QGridLayout;
  figures->addWidget(framesLabel, 0, 0);
  figures->addWidget(gapLabel, 0, 1);
  figures->addWidget(rateLabel, 0, 2);
  figures->addWidget(malformedLabel, 1, 0, 1, 3);
  figures->addWidget(unsureLabel, 2, 0, 1, 3);
  figures->addWidget(deviceLabel, 3, 0, 1, 3);
  deviceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* start = new QHBoxLayout;
  start->addWidget(startOrvanelleButton);
  start->addWidget(orvanelleLabel, 1);
  figures->addLayout(start, 4, 0, 1, 3);
  startOrvanelleButton->setObjectName(QStringLiteral("startOrvanelleButton"));
  // Hidden explicitly, so showing the window does not reveal it; setListeningOn decides.
  startOrvanelleButton->hide();
  connect(startOrvanelleButton, &QPushButton::clicked, this, &MonitorWindow::startOrvanelle);
  connect(orvanelle, &OrvanelleLauncher::ended, this, [this](bool asked, QProcess::ExitStatus status, int) {
    // Stop, called from closeEvent, raises this signal while it waits. Returning keeps that from
    // closing the window again or being reported as a crash.
    if (asked) return;
    if (status == QProcess::NormalExit) {
      close();
      return;
    }
    std::fprintf(stderr, "%s\n", ProgramSays(OrvanelleCrashedMessage()).c_str());
    orvanelleLabel->setText(QString::fromStdString(OrvanelleCrashedMessage()));
    startOrvanelleButton->setEnabled(true);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lamps, 1);
  layout->addLayout(figures);

  rateFalls_.setSingleShot(true);
  // A coarse timer may be off by 5%, which is 50 ms in this second.
  rateFalls_.setTimerType(Qt::PreciseTimer);
  // Armed once per quiet spell rather than once per packet: when it fires too soon it waits out the rest.
  connect(&rateFalls_, &QTimer::timeout, this, [this] {
    const auto quiet = PacketFramer::Clock::now() - lastPacket_;
    if (quiet < std::chrono::seconds(1)) {
      // With packets at 0 and 400 ms, the timer fires at 1000, finds 600 ms of quiet and waits 400
      // more. Rounding up avoids waking a fraction of a millisecond early.
      rateFalls_.start(
          static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(std::chrono::seconds(1) - quiet).count()));
      return;
    }
    ShowFigures();
  });

  // Four times a second is as often as a person reads a changing figure;
  // each change lays the figures out and paints them again.
  figuresHeld_.setSingleShot(true);
  figuresHeld_.setInterval(250);
  connect(&figuresHeld_, &QTimer::timeout, this, [this] {
    // With nothing stale the timer stays stopped, so the next report is shown at once.
    if (figuresStale_) RefreshFigures();
  });
}

void MonitorWindow::setListeningOn(const QString& device, bool ownTerminal) {
  device_ = device;
  // A single arg() fills both %1 places.
  deviceLabel->setText(ownTerminal ? QStringLiteral("Listening on %1: start Orvanelle with ORVANELLE_PORT=%1").arg(device)
                                   : QStringLiteral("Listening on %1").arg(device));
  startOrvanelleButton->setVisible(ownTerminal);
}

// After a failure the button stays enabled, so the user can try again.
void MonitorWindow::startOrvanelle() {
  QString error;
  if (!orvanelle->Start(device_, error)) {
    std::fprintf(stderr, "%s\n", ProgramSays(error.toStdString()).c_str());
    orvanelleLabel->setText(error);
    return;
  }
  startOrvanelleButton->setEnabled(false);
  orvanelleLabel->setText(QString::fromStdString(OrvanellePlayingMessage(device_.toStdString())));
}

void MonitorWindow::closeEvent(QCloseEvent* event) {
  // Blocks until Orvanelle has ended, so the window closes only after it.
  orvanelle->Stop();
  QWidget::closeEvent(event);
}

void MonitorWindow::Packet(PacketFramer::Clock::time_point at, const sequence::FramePacket& packet) {
  LampPanel::FrameData data;
  std::copy(packet.begin() + sequence::kStartSize, packet.end(), data.begin());
  // Outside the quarter-second hold, unlike the figures. The start bytes are skipped, as the panel
  // takes only the data.
  lamps->setFrame(data);
  statistics_.CountPacket(at);
  RefreshFigures();
  lastPacket_ = at;
  if (!rateFalls_.isActive()) rateFalls_.start(1000);
}

void MonitorWindow::Malformed(const PacketFramer::Dropped& dropped) {
  statistics_.CountMalformed();
  // Kept as text because ShowFigures may run later than this report; it stays empty until the
  // first one.
  lastDropped_ = QStringLiteral(" (last: %1 %2, %3)")
                     .arg(dropped.count)
                     .arg(dropped.count == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"))
                     .arg(QString::fromUtf8(FaultText(dropped.fault)));
  RefreshFigures();
}

void MonitorWindow::Unsure(const PacketFramer::Unsure& unsure) {
  statistics_.CountUnsure();
  lastUnsure_ = QStringLiteral(" (last: %1 %2, %3)")
                    .arg(unsure.count)
                    .arg(unsure.count == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"))
                    .arg(QString::fromStdString(UnsureText()));
  RefreshFigures();
}

// For reports at 0, 100 and 200 ms, the first is shown at once, the others only set figuresStale_,
// and at 250 ms one refresh shows the latest counts and starts the next hold.
void MonitorWindow::RefreshFigures() {
  if (figuresHeld_.isActive()) {
    figuresStale_ = true;
    return;
  }
  figuresStale_ = false;
  ShowFigures();
  figuresHeld_.start();
}

void MonitorWindow::ShowFigures() {
  framesLabel->setText(QStringLiteral("Frames received: %1").arg(statistics_.packets()));
  // Without a gap to show, the label keeps its earlier text.
  if (const auto gap = statistics_.sincePrevious()) {
    gapLabel->setText(QStringLiteral("Since previous: %1 ms").arg(gap->count()));
  }
  rateLabel->setText(
      QStringLiteral("Packets per second: %1").arg(statistics_.packetsPerSecond(PacketFramer::Clock::now())));
  malformedLabel->setText(QStringLiteral("Malformed packets: %1").arg(statistics_.malformed()) + lastDropped_);
  unsureLabel->setText(QStringLiteral("Unsure: %1").arg(statistics_.unsure()) + lastUnsure_);
}

}  // namespace monitor
