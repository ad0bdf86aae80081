/*
 * Drives a serial line through a non-blocking descriptor and termios. Open puts the line into raw
 * mode, Configure sets speed and framing, WaitForInput sleeps until there is input and ReadByte
 * then fetches it. The cancel pipe belongs to the object rather than to the open line, so a Cancel
 * stays in force across Close and Open until Reset empties the pipe. The port mapping is shared by
 * the whole process and guarded by a mutex.
 */
#include "SerialDevice.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace loom::win {

namespace {

std::mutex& MapMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<unsigned, CString>& DeviceMap() {
  static std::map<unsigned, CString> map;
  return map;
}

// For a rate outside the table the B9600 returned is only a filler; the caller has to look at
// known.
speed_t SpeedOf(unsigned baud, bool& known) {
  known = true;
  switch (baud) {
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      known = false;
      return B9600;
  }
}

}  // namespace

CString SerialDevicePath(unsigned port) {
  {
    std::lock_guard lock(MapMutex());
    if (auto it = DeviceMap().find(port); it != DeviceMap().end()) return it->second;
  }
  const std::string name = "LOOMDESK_COM" + std::to_string(port);
  // A variable that is set but empty counts as not set.
  if (const char* device = std::getenv(name.c_str()); device && *device) return CString(device);
  // Port 3 gives "/dev/ttyS2". Port 0 is caught because 0 - 1 would wrap around in unsigned
  // arithmetic; it shares "/dev/ttyS0" with port 1.
  return CString(("/dev/ttyS" + std::to_string(port == 0 ? 0 : port - 1)).c_str());
}

void SetSerialDevicePath(unsigned port, const CString& device) {
  std::lock_guard lock(MapMutex());
  if (device.IsEmpty())
    DeviceMap().erase(port);
  else
    DeviceMap()[port] = device;
}

SerialDevice::SerialDevice() {
  // Non-blocking at both ends: Reset can read until the pipe is empty without hanging, and Cancel
  // cannot block on a full one.
  if (::pipe2(m_cancel, O_CLOEXEC | O_NONBLOCK) != 0) m_cancel[0] = m_cancel[1] = -1;
}

SerialDevice::~SerialDevice() {
  Close();
  for (int fd : m_cancel)
    if (fd >= 0) ::close(fd);
}

// Takes the reason from errno, so it must run before any other call that may change it; checks
// made here set errno themselves first.
void SerialDevice::Fail(const char* what) { m_error = std::string(what) + ": " + std::strerror(errno); }

bool SerialDevice::Open(const CString& path) {
  Close();
  const std::string device = path.ToUtf8();
  // O_NOCTTY keeps the line from becoming the controlling terminal, and O_NONBLOCK keeps the open
  // from waiting for a carrier.
  m_fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (m_fd < 0) {
    Fail("open");
    return false;
  }
  termios tio{};
  // tcgetattr fails for anything that is not a terminal; TIOCEXCL makes further opens by ordinary
  // users fail while this one lasts.
  if (::tcgetattr(m_fd, &tio) != 0 || ::ioctl(m_fd, TIOCEXCL) != 0) {
    Fail("not a free serial line");
    Close();
    return false;
  }
  ::cfmakeraw(&tio);
  // CLOCAL ignores the modem control lines, so a device without a carrier signal works; CREAD
  // turns the receiver on.
  tio.c_cflag |= CLOCAL | CREAD;
  // With both at zero a read returns at once with whatever is there, even nothing.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::tcsetattr(m_fd, TCSANOW, &tio);
  return true;
}

bool SerialDevice::Configure(unsigned baud, char parity, unsigned dataBits, unsigned stopBits) {
  if (m_fd < 0) return false;
  bool known = false;
  const speed_t speed = SpeedOf(baud, known);
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(parity)));
  // strchr also finds the terminating null of its string, so a null letter needs its own test.
  if (!known || dataBits < 5 || dataBits > 8 || (stopBits != 1 && stopBits != 2) ||
      std::strchr("EMNOS", letter) == nullptr || letter == '\0') {
    errno = EINVAL;
    Fail("line settings");
    return false;
  }
  termios tio{};
  if (::tcgetattr(m_fd, &tio) != 0) {
    Fail("tcgetattr");
    return false;
  }
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  // The old framing bits go first: the data size is a field of several bits, and or-ing CS7 onto a
  // leftover CS8 would still give CS8.
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CMSPAR);
  tio.c_cflag |= dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
  if (stopBits == 2) tio.c_cflag |= CSTOPB;
  switch (letter) {
    case 'E':
      tio.c_cflag |= PARENB;
      break;
    case 'O':
      tio.c_cflag |= PARENB | PARODD;
      break;
    case 'M':
      // CMSPAR makes the parity bit constant: 1 (mark) together with PARODD, 0 (space) without it.
      tio.c_cflag |= PARENB | PARODD | CMSPAR;
      break;
    case 'S':
      tio.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) {
    Fail("tcsetattr");
    return false;
  }
  return true;
}

// Drops output not yet sent as well as unread input.
void SerialDevice::Purge() {
  if (m_fd >= 0) ::tcflush(m_fd, TCIOFLUSH);
}

bool SerialDevice::WaitForInput() {
  if (m_fd < 0) return false;
  pollfd fds[2] = {{m_cancel[0], POLLIN, 0}, {m_fd, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      Fail("poll");
      return false;
    }
    // Looked at first, so a cancel wins over bytes that are waiting. The byte stays in the pipe
    // and ends later waits too.
    if (fds[0].revents & POLLIN) return false;
    if (fds[1].revents & (POLLERR | POLLNVAL)) {
      // poll reports this in revents and not through errno, so Fail is given a code to describe.
      errno = EIO;
      Fail("serial line");
      return false;
    }
    // A pseudo-terminal whose other end closed reports a hang-up; it has nothing to read.
    if ((fds[1].revents & POLLHUP) && !(fds[1].revents & POLLIN)) {
      // The hang-up stays set and would make the main poll return at once each time. Waiting up to
      // 50 ms on the cancel pipe alone avoids a busy loop and still notices a Cancel.
      pollfd cancel = {m_cancel[0], POLLIN, 0};
      ::poll(&cancel, 1, 50);
      if (cancel.revents & POLLIN) return false;
      continue;
    }
    if (fds[1].revents & POLLIN) return true;
  }
}

void SerialDevice::Cancel() {
  const char byte = 1;
  if (m_cancel[1] >= 0) [[maybe_unused]]
    auto n = ::write(m_cancel[1], &byte, 1);
}

void SerialDevice::Reset() {
  char buffer[64];
  if (m_cancel[0] >= 0)
    while (::read(m_cancel[0], buffer, sizeof buffer) > 0) {
    }
}

bool SerialDevice::Cancelled() const {
  // A look with no waiting time that leaves the byte in place.
  pollfd cancel = {m_cancel[0], POLLIN, 0};
  return ::poll(&cancel, 1, 0) > 0 && (cancel.revents & POLLIN);
}

bool SerialDevice::ReadByte(unsigned char& byte) {
  if (m_fd < 0) return false;
  const ssize_t n = ::read(m_fd, &byte, 1);
  if (n == 1) return true;
  // Having no byte yet is no error and leaves Error() unchanged.
  if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Fail("read");
  return false;
}

int SerialDevice::Pending() const {
  int count = 0;
  if (m_fd < 0 || ::ioctl(m_fd, FIONREAD, &count) != 0) return 0;
  return count;
}

bool SerialDevice::ReadLineState(LineState& state) const {
  int lines = 0;
  if (m_fd < 0 || ::ioctl(m_fd, TIOCMGET, &lines) != 0) return false;
  state.cts = (lines & TIOCM_CTS) != 0;
  state.ring = (lines & TIOCM_RI) != 0;
  serial_icounter_struct counts{};
  // A device without these counters still succeeds; breaks and errors then keep the values the
  // caller passed in.
  if (::ioctl(m_fd, TIOCGICOUNT, &counts) == 0) {
    state.breaks = static_cast<unsigned>(counts.brk);
    state.errors = static_cast<unsigned>(counts.frame + counts.parity + counts.overrun);
  }
  return true;
}

void SerialDevice::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

}  // namespace loom::win
