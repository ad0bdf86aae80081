// The scale's serial port: opened with its line settings, watched by one
// thread that hands every received byte to an owner window, one sent
// UM_SERIAL_CHAR per byte (byte, port number).
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "CString.h"
#include "SerialDevice.h"
#include "WinTypes.h"

inline constexpr UINT UM_SERIAL_CHAR = 0x670;
// Line events, each sent (0, port number) after the bytes of a wake-up when it occurred and the
// port was opened for it.
inline constexpr UINT UM_SERIAL_BREAK = 0x66A;
inline constexpr UINT UM_SERIAL_CTS = 0x66B;
inline constexpr UINT UM_SERIAL_ERR = 0x66D;
inline constexpr UINT UM_SERIAL_RING = 0x66E;
inline constexpr UINT UM_SERIAL_RXFLAG = 0x671;
inline constexpr DWORD EV_RXCHAR = 0x0001;
inline constexpr DWORD EV_RXFLAG = 0x0002;
inline constexpr DWORD EV_CTS = 0x0008;
inline constexpr DWORD EV_BREAK = 0x0040;
inline constexpr DWORD EV_ERR = 0x0080;
inline constexpr DWORD EV_RING = 0x0100;
// The event character: its arrival is EV_RXFLAG.
inline constexpr unsigned char kSerialEventChar = 'q';

// The COM names ("COM3") of the ports whose devices are present, in port order; no value when
// the devices cannot be listed at all.
std::optional<std::vector<CString>> FindSerialPortNames();

class CSerialPort {
 public:
  struct Timeouts {
    DWORD readInterval = 0;
    DWORD readTotalMultiplier = 0;
    DWORD readTotalConstant = 0;
    DWORD writeTotalMultiplier = 0;
    DWORD writeTotalConstant = 0;
  };

  CSerialPort() = default;
  virtual ~CSerialPort();
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  // FALSE only when the port cannot be opened (no message); a later set-up step that fails is
  // reported and the port stays open. Parity: E, M, N, O or S in any case; stop bits 1 or 2.
  // The time-outs are milliseconds.
  BOOL OpenPort(HWND owner, UINT portNumber, UINT baud, char parity, UINT dataBits, UINT stopBits, DWORD eventMask,
                DWORD readInterval, DWORD readTotalMultiplier, DWORD readTotalConstant, DWORD writeTotalMultiplier,
                DWORD writeTotalConstant);
  // Starts the thread that hands the received bytes to the owner.
  BOOL StartMonitoring();
  // Ends the thread (the byte being handed over is still delivered) and closes the port.
  void ClosePort();
  BOOL IsOpen() const { return m_device.IsOpen() ? TRUE : FALSE; }
  // The failing step and the system's reason, in a message box on the UI thread; a report of
  // the watching thread does not hold it up.
  void ReportError(const char16_t* operation);

  const Timeouts& GetTimeouts() const { return m_timeouts; }
  UINT GetPortNumber() const { return m_nPortNumber; }
  // TRUE once the thread watches the line (what arrived before it started is dropped).
  BOOL IsMonitoring() const { return m_bThreadAlive.load() ? TRUE : FALSE; }

 private:
  static void CommThreadProc(CSerialPort* port);
  // True when the event character was among the bytes.
  bool ReceiveChars();
  // The notices of the events that occurred since the last state.
  void SendLineEvents(bool eventChar, bool linesKnown, loom::win::SerialDevice::LineState& last);
  void StopThread();

  std::thread m_thread;
  std::atomic<bool> m_bThreadAlive{false};
  std::mutex m_lock;
  loom::win::SerialDevice m_device;
  HWND m_hOwner = nullptr;
  UINT m_nPortNumber = 0;
  DWORD m_dwEventMask = 0;
  Timeouts m_timeouts;
};
