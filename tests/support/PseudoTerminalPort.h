#pragma once
// A pseudo-terminal behind COM port n while it lives: the port opens its slave,
// the test plays the device (a scale) on its master.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string_view>

#include "CString.h"
#include "SerialDevice.h"

class PseudoTerminalPort {
 public:
  explicit PseudoTerminalPort(unsigned port) : m_port(port) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) return;
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
      ::close(m_master);
      m_master = -1;
      return;
    }
    m_device = CString(::ptsname(m_master));
    MapPort();
  }
  ~PseudoTerminalPort() {
    loom::win::SetSerialDevicePath(m_port, CString());
    if (m_master >= 0) ::close(m_master);
  }
  PseudoTerminalPort(const PseudoTerminalPort&) = delete;
  PseudoTerminalPort& operator=(const PseudoTerminalPort&) = delete;

  bool IsOpen() const { return m_master >= 0; }
  int Master() const { return m_master; }
  const CString& Device() const { return m_device; }
  // Points the port at the terminal again (after a test mapped it elsewhere).
  void MapPort() const { loom::win::SetSerialDevicePath(m_port, m_device); }
  // The bytes as the device sends them; false unless all were written.
  bool Send(std::string_view bytes) const {
    return m_master >= 0 && ::write(m_master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

 private:
  unsigned m_port;
  int m_master = -1;
  CString m_device;
};
