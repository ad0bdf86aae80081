// A serial line: the device behind COM port n, opened raw and exclusive, its
// line settings, and a wait for received bytes that another thread can end.
// Qt-free.
#pragma once

#include <string>
#include <vector>

#include "CString.h"

namespace loom::win {

// The device of COM port n (1 for COM1): what SetSerialDevicePath mapped it to,
// else $LOOMDESK_COM<n>, else "/dev/ttyS<n-1>".
CString SerialDevicePath(unsigned port);
// Maps a port to a device; an empty path removes the mapping.
void SetSerialDevicePath(unsigned port, const CString& device);

class SerialDevice {
 public:
  SerialDevice();
  ~SerialDevice();
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  // Opens the device for reading and writing, exclusive and raw; false when it
  // is absent, no serial line or in use (the reason in Error()).
  bool Open(const CString& path);
  bool IsOpen() const { return m_fd >= 0; }
  // Baud rate, parity letter (E, M, N, O, S in any case), data bits 5 to 8 and
  // stop bits 1 or 2; false, leaving the line as it was, for any other value.
  bool Configure(unsigned baud, char parity, unsigned dataBits, unsigned stopBits);
  // Drops what was received and not yet read.
  void Purge();
  // Waits until bytes arrived or Cancel was called. True with bytes to read.
  bool WaitForInput();
  // Ends a WaitForInput of another thread (and every later one until Reset).
  void Cancel();
  void Reset();
  bool Cancelled() const;
  // Reads one byte when one is there; false otherwise.
  bool ReadByte(unsigned char& byte);
  // The number of bytes received and not read yet.
  int Pending() const;
  // The modem lines and the line's error counts, where the device keeps them (a serial line
  // does, a pseudo-terminal does not); false when it cannot say.
  struct LineState {
    bool cts = false;
    bool ring = false;
    unsigned breaks = 0;
    unsigned errors = 0;  // framing, parity and overrun
  };
  bool ReadLineState(LineState& state) const;
  void Close();
  // What the last failing call met, as the system says it.
  const std::string& Error() const { return m_error; }

 private:
  void Fail(const char* what);

  int m_fd = -1;
  int m_cancel[2] = {-1, -1};  // a pipe: a byte in it ends the waits
  std::string m_error;
};

}  // namespace loom::win
