// The scale's serial port over a pseudo-terminal: the line settings it applies,
// a failing set-up step reported on the owner's thread while the readings go
// on, and closing or reopening while the scale sends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include "FrameTestSupport.h"
#include "PseudoTerminalPort.h"
#include "SerialDevice.h"
#include "SerialPort.h"
#include "WaitUntil.h"

namespace {

// A window that keeps the bytes the port hands it.
class ByteOwner : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_SERIAL_CHAR) {
      bytes.push_back(static_cast<char>(wParam));
      port = static_cast<UINT>(lParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<char> bytes;
  UINT port = 0;
};

class ScalePortTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(m_scale.IsOpen());
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, u"owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  }
  void TearDown() override {
    m_port.ClosePort();
    if (m_owner.GetSafeHwnd()) m_owner.DestroyWindow();
    FrameTest::TearDown();
  }
  BOOL Open(UINT baud, char parity, UINT data, UINT stop) {
    return m_port.OpenPort(m_owner.GetSafeHwnd(), kPort, baud, parity, data, stop, EV_RXCHAR | EV_CTS, 1000, 1000, 1000,
                           1000, 1000);
  }
  void Send(const char* text) { ASSERT_TRUE(m_scale.Send(text)); }

  static constexpr UINT kPort = 6;
  PseudoTerminalPort m_scale{kPort};
  ByteOwner m_owner;
  CSerialPort m_port;
};

TEST_F(ScalePortTest, TheLineTakesTheSettingsGiven) {
  // A pseudo-terminal keeps the speed and the stop bits; its driver holds 8 data bits without
  // parity whatever is asked, so those two are only accepted here.
  struct Case {
    UINT baud;
    char parity;
    UINT data;
    UINT stop;
    speed_t speed;
    bool twoStops;
  };
  const Case cases[] = {
      {9600, 'n', 8, 1, B9600, false},
      {19200, 'E', 7, 2, B19200, true},
      {4800, 'o', 8, 1, B4800, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.baud) + c.parity);
    const size_t shown = m_responder.Shown().size();
    ASSERT_TRUE(Open(c.baud, c.parity, c.data, c.stop));
    EXPECT_EQ(m_responder.Shown().size(), shown);  // every setting was taken
    termios line{};
    ASSERT_EQ(::tcgetattr(m_scale.Master(), &line), 0);
    EXPECT_EQ(::cfgetospeed(&line), c.speed);
    EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.twoStops);
    m_port.ClosePort();
  }
}

TEST_F(ScalePortTest, AFailingStepIsShownOnTheOwnersThreadAndReadingsGoOn) {
  m_responder.AnswerMessageBox(IDOK);
  ASSERT_TRUE(Open(9600, 'N', 8, 0));
  EXPECT_TRUE(m_port.IsOpen());
  ASSERT_TRUE(m_port.StartMonitoring());
  ASSERT_TRUE(WaitUntil([&] { return m_port.IsMonitoring() != FALSE; }));
  ASSERT_FALSE(m_responder.Shown().empty());
  EXPECT_NE(m_responder.Shown().back().text.Find(u"BuildCommDCB()"), -1);
  Send("7.5\r");
  EXPECT_TRUE(WaitUntil([&] { return m_owner.bytes.size() == 4; }));
  EXPECT_EQ(std::string(m_owner.bytes.begin(), m_owner.bytes.end()), "7.5\r");
  EXPECT_EQ(m_owner.port, kPort);
}

TEST_F(ScalePortTest, ClosingWhileTheScaleSendsEndsTheThreadAndNoByteFollows) {
  ASSERT_TRUE(Open(9600, 'N', 8, 1));
  ASSERT_TRUE(m_port.StartMonitoring());
  ASSERT_TRUE(WaitUntil([&] { return m_port.IsMonitoring() != FALSE; }));
  // The scale writes without ever blocking, so that it stops when told even with nobody reading.
  ASSERT_EQ(::fcntl(m_scale.Master(), F_SETFL, ::fcntl(m_scale.Master(), F_GETFL) | O_NONBLOCK), 0);
  std::atomic<bool> sending{true};
  std::thread scale([&] {
    while (sending) {
      if (::write(m_scale.Master(), "1", 1) < 0 && errno != EAGAIN) break;
      std::this_thread::yield();
    }
  });
  ASSERT_TRUE(WaitUntil([&] { return m_owner.bytes.size() > 10; }));
  m_port.ClosePort();
  EXPECT_FALSE(m_port.IsOpen());
  EXPECT_FALSE(m_port.IsMonitoring());
  const size_t delivered = m_owner.bytes.size();
  PumpEvents();
  EXPECT_EQ(m_owner.bytes.size(), delivered);
  sending = false;
  scale.join();
}

TEST_F(ScalePortTest, ReopeningEndsTheOldWatchFirst) {
  ASSERT_TRUE(Open(9600, 'N', 8, 1));
  ASSERT_TRUE(m_port.StartMonitoring());
  ASSERT_TRUE(WaitUntil([&] { return m_port.IsMonitoring() != FALSE; }));
  ASSERT_TRUE(Open(19200, 'N', 8, 1));
  EXPECT_FALSE(m_port.IsMonitoring());  // the old thread has ended
  termios line{};
  ASSERT_EQ(::tcgetattr(m_scale.Master(), &line), 0);
  EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B19200));
  ASSERT_TRUE(m_port.StartMonitoring());
  ASSERT_TRUE(WaitUntil([&] { return m_port.IsMonitoring() != FALSE; }));
  Send("2\r");
  EXPECT_TRUE(WaitUntil([&] { return m_owner.bytes.size() == 2; }));
}

TEST_F(ScalePortTest, AnAbsentDeviceIsNoPortAndShowsNothing) {
  loom::win::SetSerialDevicePath(kPort, u"/nonexistent/tty6");
  const size_t shown = m_responder.Shown().size();
  EXPECT_FALSE(Open(9600, 'N', 8, 1));
  EXPECT_FALSE(m_port.IsOpen());
  EXPECT_EQ(m_responder.Shown().size(), shown);
  // The port list offers the devices present by their COM names.
  m_scale.MapPort();
  const auto names = FindSerialPortNames();
  ASSERT_TRUE(names.has_value());
  EXPECT_NE(std::find(names->begin(), names->end(), CString(u"COM6")), names->end());
}

}  // namespace

namespace {

// A window that keeps the bytes and the line-event notices, in order.
class NoticeOwner : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_SERIAL_CHAR) {
      ++bytes;
      return 0;
    }
    if (message >= UM_SERIAL_BREAK && message <= UM_SERIAL_RXFLAG) {
      notices.push_back(message);
      port = static_cast<UINT>(lParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int bytes = 0;
  std::vector<UINT> notices;
  UINT port = 0;
};

}  // namespace

TEST_F(ScalePortTest, OnlyTheLineEventsThatOccurredAreNoticed) {
  NoticeOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"notices", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  const DWORD all = EV_RXCHAR | EV_RXFLAG | EV_CTS | EV_BREAK | EV_ERR | EV_RING;
  ASSERT_TRUE(m_port.OpenPort(owner.GetSafeHwnd(), kPort, 9600, 'N', 8, 1, all, 1000, 1000, 1000, 1000, 1000));
  ASSERT_TRUE(m_port.StartMonitoring());
  ASSERT_TRUE(WaitUntil([&] { return m_port.IsMonitoring() != FALSE; }));
  // Readings without the event character: no notice at all, though the port watches for every
  // event (the lines of a pseudo-terminal never change).
  Send("12.5\r");
  ASSERT_TRUE(WaitUntil([&] { return owner.bytes == 5; }));
  // The event character arrives: its notice, once.
  Send("q\r");
  ASSERT_TRUE(WaitUntil([&] { return owner.bytes == 7 && !owner.notices.empty(); }));
  m_port.ClosePort();
  EXPECT_EQ(owner.notices, std::vector<UINT>{UM_SERIAL_RXFLAG});
  EXPECT_EQ(owner.port, kPort);
  owner.DestroyWindow();
}

TEST_F(ScalePortTest, TheEventCharacterIsNoticedOnlyWhenAskedFor) {
  NoticeOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"notices", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  ASSERT_TRUE(
      m_port.OpenPort(owner.GetSafeHwnd(), kPort, 9600, 'N', 8, 1, EV_RXCHAR | EV_CTS, 1000, 1000, 1000, 1000, 1000));
  ASSERT_TRUE(m_port.StartMonitoring());
  ASSERT_TRUE(WaitUntil([&] { return m_port.IsMonitoring() != FALSE; }));
  Send("q1\r");
  ASSERT_TRUE(WaitUntil([&] { return owner.bytes == 3; }));
  m_port.ClosePort();
  EXPECT_TRUE(owner.notices.empty());
  owner.DestroyWindow();
}
