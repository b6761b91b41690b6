/*
 * Checks the reader of line settings against texts it must read and texts it must refuse, then
 * which port name is used with and without one in the environment.
 */
#include "device/line_settings.h"

#include <gtest/gtest.h>

#include "device/port_name.h"

namespace device {
namespace {

TEST(LineSettings, ReadsTheSettingsText) {
  struct Case {
    const char* text;
    qint32 baud;
    QSerialPort::Parity parity;
    QSerialPort::DataBits data;
    QSerialPort::StopBits stop;
    double bitsPerByte;
  };
  // The last column counts start, data, parity and stop bits: "9600,e,7,2" gives 1 + 7 + 1 + 2 =
  // 11, and " 1200 , O , 5 , 1.5 " gives 1 + 5 + 1 + 1.5 = 8.5.
  const Case cases[] = {
      {"19200,N,8,1", 19200, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop, 10},
      {"9600,e,7,2", 9600, QSerialPort::EvenParity, QSerialPort::Data7, QSerialPort::TwoStop, 11},
      {" 1200 , O , 5 , 1.5 ", 1200, QSerialPort::OddParity, QSerialPort::Data5, QSerialPort::OneAndHalfStop, 8.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto settings = ParseLineSettings(QString::fromLatin1(c.text));
    // The checks below read through the optional, so an empty one has to end the test here.
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->baudRate, c.baud);
    EXPECT_EQ(settings->parity, c.parity);
    EXPECT_EQ(settings->dataBits, c.data);
    EXPECT_EQ(settings->stopBits, c.stop);
    EXPECT_DOUBLE_EQ(settings->bitsPerByte(), c.bitsPerByte);
  }
}

TEST(LineSettings, RefusesTextsThatAreNotFourFields) {
  for (const char* text : {"", "19200", "19200,N,8", "19200,N,8,1,1", "fast,N,8,1", "0,N,8,1", "19200,X,8,1",
                           "19200,N,9,1", "19200,N,8,3"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseLineSettings(QString::fromLatin1(text)).has_value());
  }
}

TEST(PortName, IsTheFirstSerialPortUnlessTheUserNamesAnother) {
  const QByteArray saved = qgetenv(kPortVariable);
  // Unset first, so that a port named in the tester's own environment cannot decide the next two
  // checks.
  qunsetenv(kPortVariable);
  EXPECT_EQ(PortNameFor(1), SystemPortName(1));
  EXPECT_EQ(PortNameFor(2), SystemPortName(2));
  qputenv(kPortVariable, "/dev/ttyUSB0");
  EXPECT_EQ(PortNameFor(1), QStringLiteral("/dev/ttyUSB0"));
  qputenv(kPortVariable, saved);
}

}  // namespace
}  // namespace device
