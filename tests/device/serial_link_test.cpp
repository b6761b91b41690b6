/*
 * Drives the serial link against a terminal that plays the light controller, from opening the port
 * through sending packets to losing the port and getting it back. The fixture makes that terminal
 * the program's port, gathers the failure messages the link emits and builds packets that can be
 * told apart. Send is called directly and answers sent, skipped or closed, while reopening needs
 * the link to be served again and again, which Serve does beside the event loop. The failed signal
 * has to be connected before the port is opened, because a refused open is reported during that
 * call.
 */
#include "device/serial_link.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "device/port_messages.h"
#include "tests/support/controller_terminal.h"

namespace device {
namespace {

using namespace std::chrono_literals;

// The links are locals of the test bodies, so they are gone before the fixture's members are
// destroyed, and the slot that appends to failures cannot outlive the list.
class SerialLinkTest : public ::testing::Test {
 protected:
  // Set up as the window's Load event does it.
  std::unique_ptr<SerialLink> OpenLink() {
    auto link = std::make_unique<SerialLink>();
    QObject::connect(link.get(), &SerialLink::failed, [this](const QString& message) { failures.append(message); });
    // The terminal has to be the program's port before the link opens port 1, or the link would go
    // for whatever port 1 is on this machine.
    controller.becomeTheProgramsPort();
    link->setCommPort(1);
    link->setPortOpen(true);
    return link;
  }

  // Runs the event loop and the link's own service, as the player's thread
  // does, until `done`.
  template <typename Done>
  static bool Serve(SerialLink& link, Done done, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
          // The condition is read right after service, so a change made there is seen in the same
          // round. A condition that stays false simply keeps the link served for the whole
          // timeout.
          link.service();
          return done();
        },
        timeoutMs);
  }

  // Sends once the line has room for it, as the next frame would be.
  static bool SendWhenFree(SerialLink& link, const sequence::FramePacket& packet) {
    // Skipped and closed both lead to another try, so a port that stays closed shows up as false
    // after 3 seconds.
    return QTest::qWaitFor([&] { return link.Send(packet) == SerialLink::Output::kSent; }, 3000);
  }

  // After the start byte the values count up from first and wrap past 255 to 0, so packets with
  // different first values differ and a lost or changed byte shows.
  static sequence::FramePacket Packet(std::uint8_t first) {
    sequence::FramePacket packet{};
    packet[0] = sequence::kStartOfFrame;
    for (std::size_t i = 1; i < packet.size(); ++i) packet[i] = static_cast<std::uint8_t>(first + i - 1);
    return packet;
  }

  ControllerTerminal controller;
  QStringList failures;
};

TEST_F(SerialLinkTest, OpensTheLineAt19200BaudEightDataBitsNoParityOneStopBit) {
  auto link = OpenLink();
  ASSERT_TRUE(link->portOpen());
  EXPECT_EQ(link->portName(), controller.path());
  // Asked of the controller's end and not of the link, so the checks show what the line was really
  // set to.
  const termios line = controller.attributes();
  EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B19200));
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_cflag & PARENB, 0u);
  EXPECT_EQ(line.c_cflag & CSTOPB, 0u);
  EXPECT_TRUE(failures.isEmpty());

  link->setPortOpen(false);
  EXPECT_FALSE(link->portOpen());
  // portOpen gives the link's own view; the hang-up seen from the far end shows that the port was
  // really let go.
  EXPECT_TRUE(QTest::qWaitFor([&] { return controller.hungUp(); }, 2000)) << "the port was not released";
}

TEST_F(SerialLinkTest, EveryByteValueArrivesUnchangedInWholePackets) {
  auto link = OpenLink();
  std::vector<sequence::FramePacket> sent;
  // The starts 0, 12, 24 and so on up to 252 make 22 packets, whose runs together cover the byte
  // values 0 to 255.
  for (int first = 0; first < 256; first += 12) sent.push_back(Packet(static_cast<std::uint8_t>(first)));
  controller.send("replies are never read");
  for (const auto& packet : sent) ASSERT_TRUE(SendWhenFree(*link, packet));
  ASSERT_TRUE(controller.waitForPackets(sent.size(), 5s));

  const auto arrived = controller.arrivals();
  ASSERT_EQ(arrived.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(arrived[i].packet, sent[i]) << "packet " << i;
  // A terminal that turned a line feed into two bytes, or swallowed a control byte, would change
  // this total.
  EXPECT_EQ(controller.byteCount(), sent.size() * sequence::kPacketSize) << "bytes were added on the line";
  EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SerialLinkTest, APacketSentWhileThePreviousOneIsStillOnTheLineFollowsItOnceTheLineIsFree) {
  auto link = OpenLink();
  const auto packetTime = PacketTime();
  // Taken before Send, so the line cannot be free sooner than one packet time after it; the 2 ms
  // allowed on top cover the call itself.
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(link->Send(Packet(10)), SerialLink::Output::kSent);
  EXPECT_GE(link->lineFreeAt() - before, packetTime);
  EXPECT_LT(link->lineFreeAt() - before, packetTime + 2ms);
  const auto firstLeaves = link->lineFreeAt();

  // Send holds the caller until the first packet has left the line, so the clock read after it
  // cannot show a moment before firstLeaves.
  EXPECT_EQ(link->Send(Packet(20)), SerialLink::Output::kSent);
  EXPECT_GE(std::chrono::steady_clock::now(), firstLeaves) << "the second packet did not wait for the first";
  EXPECT_GE(link->lineFreeAt() - firstLeaves, packetTime);
  ASSERT_TRUE(SendWhenFree(*link, Packet(30)));
  ASSERT_TRUE(controller.waitForPackets(3, 2s));
  // Leaves time for a packet sent twice to arrive, which would spoil the counts below.
  QTest::qWait(50);
  const auto arrived = controller.arrivals();
  ASSERT_EQ(arrived.size(), 3u);
  EXPECT_EQ(arrived[0].packet, Packet(10));
  EXPECT_EQ(arrived[1].packet, Packet(20));
  EXPECT_EQ(arrived[2].packet, Packet(30));
  EXPECT_EQ(controller.byteCount(), 3 * sequence::kPacketSize);
}

TEST_F(SerialLinkTest, AControllerThatNeverReadsNeverMakesTheQueueGrow) {
  // The fixture's terminal reads what it gets, so it is taken away and one that does not read
  // becomes the program's port.
  controller.unplug();
  ControllerTerminal stuck(/*read=*/false);
  stuck.becomeTheProgramsPort();
  // A fast line fills the terminal's buffers within a second.
  auto link = std::make_unique<SerialLink>();
  QObject::connect(link.get(), &SerialLink::failed, [this](const QString& message) { failures.append(message); });
  link->setCommPort(1);
  // With 10 bits to a byte, 4000000 baud carry a byte in 2.5 us, so waiting for the line hardly
  // slows the loop that fills the terminal.
  link->setLine({4000000});
  link->setPortOpen(true);
  ASSERT_TRUE(link->portOpen());

  int sent = 0;
  qint64 mostQueued = 0;
  const auto until = std::chrono::steady_clock::now() + 3s;
  while (std::chrono::steady_clock::now() < until) {
    if (link->Send(Packet(1)) == SerialLink::Output::kSent) ++sent;
    // Looked at right after Send, before the event loop runs again and can empty the queue. One
    // whole packet may wait there, but a second must be skipped and not put behind it.
    mostQueued = std::max(mostQueued, link->bytesQueued());
    QTest::qWait(0);
  }
  EXPECT_GT(sent, 100);
  EXPECT_LE(mostQueued, static_cast<qint64>(sequence::kPacketSize)) << "packets were queued behind each other";
  // The controller is full: nothing more goes out, and nothing breaks.
  QTest::qWait(20);
  EXPECT_EQ(link->Send(Packet(1)), SerialLink::Output::kSkipped);
  EXPECT_TRUE(link->portOpen());
  EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// A real serial driver queues bytes of its own (a pseudo-terminal reports
// none): while it still holds the last packet when the line should have
// carried it, the controller is not reading, and the next packet is skipped
// so the show is back in step as soon as it reads again. The driver is asked
// now and then, and at every packet while it held bytes.
TEST_F(SerialLinkTest, BytesTheDriverStillHoldsWhenTheLineShouldBeFreeSkipThePacket) {
  auto link = OpenLink();
  qint64 driverHolds = 0;
  int asked = 0;
  // Puts the test in the driver's place: it sets the number of bytes the link is told of and
  // counts how often the link asks.
  link->setSystemQueue([&](QSerialPort&) {
    ++asked;
    return driverHolds;
  });
  ASSERT_TRUE(SendWhenFree(*link, Packet(1)));
  EXPECT_EQ(asked, 1);

  driverHolds = sequence::kPacketSize;
  const auto stopped = std::chrono::steady_clock::now();
  SerialLink::Output output = SerialLink::Output::kSent;
  int sentMeanwhile = 0;
  // While the driver held nothing it is asked just now and then, so packets still go out until the
  // next look. They are counted because they do reach the controller.
  while (output == SerialLink::Output::kSent) {
    // Read before Send, which moves this moment on when the packet goes out.
    const auto lineFree = link->lineFreeAt();
    output = link->Send(Packet(2));
    EXPECT_GE(std::chrono::steady_clock::now(), lineFree) << "judged before the line could have carried the packet";
    if (output == SerialLink::Output::kSent) ++sentMeanwhile;
  }
  EXPECT_EQ(output, SerialLink::Output::kSkipped);
  // The next look is due within one interval; the two packet times on top allow for the waits
  // inside Send.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, SerialLink::kQueueLookInterval + 2 * PacketTime());
  EXPECT_LE(asked, 3) << "the driver was asked at every packet while it held nothing";

  driverHolds = 0;
  EXPECT_EQ(link->Send(Packet(3)), SerialLink::Output::kSent) << "asked again at once, now that it held bytes";
  // Packet 1, those sent before the stop was noticed and packet 3 make 2 + sentMeanwhile; the
  // skipped one must not turn up later.
  ASSERT_TRUE(controller.waitForPackets(2 + sentMeanwhile, 2s));
  QTest::qWait(20);
  const auto arrived = controller.arrivals();
  ASSERT_EQ(arrived.size(), 2u + sentMeanwhile);
  EXPECT_EQ(arrived.front().packet, Packet(1));
  EXPECT_EQ(arrived.back().packet, Packet(3));
}

TEST_F(SerialLinkTest, AMissingPortIsReportedOnceAndOpensWhenTheControllerIsPluggedIn) {
  controller.unplug();
  auto link = OpenLink();
  EXPECT_FALSE(link->portOpen());
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures[0].contains(controller.path())) << failures[0].toStdString();
  EXPECT_TRUE(failures[0].contains(QStringLiteral("No such file or directory"))) << failures[0].toStdString();
  EXPECT_EQ(link->Send(Packet(1)), SerialLink::Output::kClosed);

  // Tries are 2 seconds apart, so one falls within 2500 ms, and failing for the reason already
  // told it must add no message.
  Serve(*link, [] { return false; }, 2500);  // at least one silent retry
  EXPECT_EQ(failures.size(), 1);
  controller.plug();
  ASSERT_TRUE(Serve(*link, [&] { return link->portOpen(); }, 5000));
  ASSERT_TRUE(SendWhenFree(*link, Packet(40)));
  ASSERT_TRUE(controller.waitForPackets(1, 2s));
  EXPECT_EQ(controller.arrivals()[0].packet, Packet(40));
  EXPECT_EQ(failures.size(), 1);
}

// The same event, the far end closing, is told in the same words every time.
TEST_F(SerialLinkTest, AControllerPulledOutWhilePlayingIsReportedOnceAsTheLineEndingAndComesBackOnItsOwn) {
  auto link = OpenLink();
  const QString lost = QStringLiteral("lost the light controller on %1: the line has ended. Orvanelle reconnects as "
                                      "soon as the port is back.")
                           .arg(controller.path());
  // Each loss has to add exactly one message, so the count equals the round. A link that did not
  // start afresh after reopening would stay silent from the second round on.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    controller.clear();
    ASSERT_TRUE(SendWhenFree(*link, Packet(static_cast<std::uint8_t>(round))));
    ASSERT_TRUE(controller.waitForPackets(1, 2s));

    controller.unplug();
    // Frames keep coming for about 50 times 10 ms after the loss, so that repeated sends to a dead
    // port have their chance to report it again.
    for (int frame = 0; frame < 50; ++frame) {
      link->Send(Packet(2));
      Serve(*link, [] { return false; }, 10);
    }
    ASSERT_EQ(failures.size(), round) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(failures.back().toStdString(), lost.toStdString());
    EXPECT_FALSE(link->portOpen());

    controller.plug();
    // Emptied again so that the first arrival below is the packet sent after the reconnect, not
    // one from before the loss.
    controller.clear();
    ASSERT_TRUE(Serve(*link, [&] { return link->portOpen(); }, 5000));
    ASSERT_TRUE(SendWhenFree(*link, Packet(3)));
    ASSERT_TRUE(controller.waitForPackets(1, 2s));
    EXPECT_EQ(controller.arrivals()[0].packet, Packet(3));
    EXPECT_EQ(failures.size(), round);
  }
}

// Retried while missing, the port comes back held by another program: the
// new reason is said, once, and the port opens when it is let go.
TEST_F(SerialLinkTest, ARetryThatFailsForANewReasonSaysItOnce) {
  controller.unplug();
  auto link = OpenLink();
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures[0].contains(QStringLiteral("Connect the light controller"))) << failures[0].toStdString();

  controller.plug();
  // The first link is not served between the plugging in and this open, so the holder gets the
  // port first.
  auto holder = std::make_unique<SerialLink>();
  holder->setCommPort(1);
  holder->setPortOpen(true);
  ASSERT_TRUE(holder->portOpen());
  ASSERT_TRUE(Serve(*link, [&] { return failures.size() == 2; }, 4000));
  EXPECT_EQ(failures[1], QStringLiteral("cannot open %1: the port is in use by another program. Orvanelle tries "
                                        "again every 2 seconds.")
                             .arg(controller.path()));
  Serve(*link, [] { return false; }, 4500);  // two more retries, refused the same way
  EXPECT_EQ(failures.size(), 2) << failures.join(QLatin1Char('\n')).toStdString();

  holder.reset();
  // 3000 ms leave room for a whole gap of 2 seconds between tries.
  EXPECT_TRUE(Serve(*link, [&] { return link->portOpen(); }, 3000));
  EXPECT_EQ(failures.size(), 2);
}

TEST_F(SerialLinkTest, ASecondLinkToTheSameDeviceIsToldItIsBusyUnderTheNameItWasGiven) {
  QTemporaryDir aliases;
  const QString alias = aliases.filePath(QStringLiteral("alias"));
  ASSERT_TRUE(QFile::link(controller.path(), alias));
  // The alias is a link to the same device, so the port must be found busy under either name,
  // while the message keeps the name the user gave.
  for (const QString& name : {controller.path(), alias}) {
    SCOPED_TRACE(name.toStdString());
    failures.clear();
    auto first = OpenLink();
    ASSERT_TRUE(first->portOpen());
    // Set once the first link is open and before the second picks its port, so just the second
    // goes by this name.
    qputenv("ORVANELLE_PORT", name.toLocal8Bit());
    auto second = std::make_unique<SerialLink>();
    QObject::connect(second.get(), &SerialLink::failed, [this](const QString& message) { failures.append(message); });
    second->setCommPort(1);
    second->setPortOpen(true);
    EXPECT_FALSE(second->portOpen());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0], QStringLiteral("cannot open %1: the port is in use by another program. Orvanelle tries "
                                          "again every 2 seconds.")
                               .arg(name));
    EXPECT_TRUE(SendWhenFree(*first, Packet(5)));

    // Once the first lets go, the second's next try opens it.
    first.reset();
    EXPECT_TRUE(Serve(*second, [&] { return second->portOpen(); }, 3000));
    EXPECT_EQ(second->portName(), name);
  }
}

TEST_F(SerialLinkTest, ANameThatLeadsToNoSerialPortOrNamesNothingIsSaidToBeSo) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("a-file"));
  QFile(file).open(QIODevice::WriteOnly);
  const QString fifo = dir.filePath(QStringLiteral("a-fifo"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QByteArray before = qgetenv("ORVANELLE_PORT");
  // A character device, a plain file and a pipe all exist, so the refusal has to come from what
  // they are and not from a missing path.
  for (const QString& port : {QStringLiteral("/dev/null"), file, fifo}) {
    SCOPED_TRACE(port.toStdString());
    failures.clear();
    SerialLink link;
    QObject::connect(&link, &SerialLink::failed, [this](const QString& message) { failures.append(message); });
    qputenv("ORVANELLE_PORT", port.toUtf8());
    link.setCommPort(1);
    link.setPortOpen(true);
    EXPECT_FALSE(link.portOpen());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("cannot open %1: it is not a serial port; set ORVANELLE_PORT "
                                                      "to the light controller's port")
                                           .arg(port)))
        << failures[0].toStdString();
  }

  // Set to nothing: a mistake to say, not the first serial port to open.
  failures.clear();
  qputenv("ORVANELLE_PORT", "");
  SerialLink link;
  QObject::connect(&link, &SerialLink::failed, [this](const QString& message) { failures.append(message); });
  link.setCommPort(1);
  link.setPortOpen(true);
  EXPECT_FALSE(link.portOpen()) << "opened " << link.portName().toStdString();
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures[0], EmptyPortNameMessage());
  EXPECT_TRUE(failures[0].startsWith(QStringLiteral("ORVANELLE_PORT is set, but names no port")))
      << failures[0].toStdString();
  // qgetenv gives a null array for an unset variable and an empty one for a variable set to
  // nothing. The link treats the two differently, so an unset variable must be unset again, not
  // put back as empty.
  if (before.isNull()) {
    qunsetenv("ORVANELLE_PORT");
  } else {
    qputenv("ORVANELLE_PORT", before);
  }
}

}  // namespace
}  // namespace device
