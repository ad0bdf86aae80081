/*
 * Finds the serial devices present and runs one port: opening it, watching it on a thread of its
 * own and passing what arrives to the owner window. The thread waits for input, drains the pending
 * bytes one message at a time, then compares the line state with the previous one and sends the
 * line events. Opening and closing both end the thread first, so the owner, port number and event
 * mask do not change under it.
 */
#include "SerialPort.h"

#include <glog/logging.h>

#include <filesystem>
#include <system_error>

#include "AppHelpers.h"
#include "UiThreadWait.h"
#include "WinMessages.h"

namespace {

constexpr unsigned kHighestComPort = 32;

}  // namespace

std::optional<std::vector<CString>> FindSerialPortNames() {
  std::error_code error;
  // No value means there is no /dev directory to look in; an empty list means it was searched and
  // none of COM1 to COM32 was a character device.
  if (!std::filesystem::is_directory("/dev", error)) return std::nullopt;
  std::vector<CString> names;
  for (unsigned port = 1; port <= kHighestComPort; ++port) {
    const std::filesystem::path device(loom::win::SerialDevicePath(port).ToUtf8());
    if (!std::filesystem::is_character_file(device, error)) continue;
    CString name;
    name.Format(u"COM%u", port);
    names.push_back(name);
  }
  return names;
}

CSerialPort::~CSerialPort() { ClosePort(); }

BOOL CSerialPort::OpenPort(HWND owner, UINT portNumber, UINT baud, char parity, UINT dataBits, UINT stopBits,
                           DWORD eventMask, DWORD readInterval, DWORD readTotalMultiplier, DWORD readTotalConstant,
                           DWORD writeTotalMultiplier, DWORD writeTotalConstant) {
  // The thread must be joined before m_lock is taken: it needs that lock to read, so waiting for
  // it while holding the lock would never end.
  StopThread();
  m_device.Reset();
  m_hOwner = owner;
  m_nPortNumber = portNumber;
  m_dwEventMask = eventMask;
  std::lock_guard lock(m_lock);
  m_device.Close();
  const CString device = loom::win::SerialDevicePath(portNumber);
  if (!m_device.Open(device)) {
    LOG(INFO) << "serial port COM" << portNumber << " (" << device.ToUtf8() << ") not opened: " << m_device.Error();
    return FALSE;
  }
  // The time-outs are kept as given, in milliseconds.
  m_timeouts = {readInterval, readTotalMultiplier, readTotalConstant, writeTotalMultiplier, writeTotalConstant};
  if (!m_device.Configure(baud, parity, dataBits, stopBits)) ReportError(u"BuildCommDCB()");
  m_device.Purge();
  return TRUE;
}

BOOL CSerialPort::StartMonitoring() {
  // A thread that ended by itself after an error is still joinable, so monitoring starts again
  // only after OpenPort or ClosePort has joined it.
  if (!m_device.IsOpen() || m_thread.joinable()) return FALSE;
  m_thread = std::thread(&CSerialPort::CommThreadProc, this);
  return TRUE;
}

void CSerialPort::StopThread() {
  if (!m_thread.joinable()) return;
  m_device.Cancel();
  // A byte the thread is handing over meanwhile is handled by the owner while this waits.
  loom::win::RunBlockingOffUiThread([this] { m_thread.join(); });
}

void CSerialPort::ClosePort() {
  StopThread();
  std::lock_guard lock(m_lock);
  m_device.Close();
  m_device.Reset();
}

void CSerialPort::CommThreadProc(CSerialPort* port) {
  port->m_device.Purge();
  port->m_bThreadAlive = true;
  loom::win::SerialDevice::LineState lines;
  // The baseline for the first comparison; if it cannot be read, no line event except
  // UM_SERIAL_RXFLAG is sent for this thread's whole run.
  const bool linesKnown = port->m_device.ReadLineState(lines);
  while (port->m_device.WaitForInput()) {
    bool eventChar = false;
    if (port->m_dwEventMask & EV_RXCHAR) {
      eventChar = port->ReceiveChars();
    } else {
      // Nobody takes the bytes: they are dropped so that the wait does not spin.
      std::lock_guard lock(port->m_lock);
      port->m_device.Purge();
    }
    if (!port->m_device.Cancelled()) port->SendLineEvents(eventChar, linesKnown, lines);
  }
  // A cancelled wait is a requested stop, so only an error without a cancel is reported.
  if (!port->m_device.Cancelled() && !port->m_device.Error().empty()) port->ReportError(u"WaitCommEvent()");
  port->m_bThreadAlive = false;
}

bool CSerialPort::ReceiveChars() {
  bool eventChar = false;
  while (!m_device.Cancelled()) {
    unsigned char byte = 0;
    {
      // The lock covers one byte's read and is released before SendMessage, which returns only
      // after the owner has handled the byte.
      std::lock_guard lock(m_lock);
      if (m_device.Pending() == 0 || !m_device.ReadByte(byte)) break;
    }
    // Stays true once set: for the bytes 1, q, 2 the owner gets three UM_SERIAL_CHAR, then one
    // UM_SERIAL_RXFLAG.
    eventChar = eventChar || byte == kSerialEventChar;
    ::SendMessage(m_hOwner, UM_SERIAL_CHAR, byte, m_nPortNumber);
  }
  return eventChar;
}

void CSerialPort::SendLineEvents(bool eventChar, bool linesKnown, loom::win::SerialDevice::LineState& last) {
  loom::win::SerialDevice::LineState now = last;
  const bool known = linesKnown && m_device.ReadLineState(now);
  const auto notify = [&](DWORD event, UINT message, bool occurred) {
    if ((m_dwEventMask & event) && occurred) ::SendMessage(m_hOwner, message, 0, m_nPortNumber);
  };
  // States are compared per wake-up, so several changes in between give at most one message per
  // event.
  notify(EV_CTS, UM_SERIAL_CTS, known && now.cts != last.cts);
  notify(EV_RXFLAG, UM_SERIAL_RXFLAG, eventChar);
  notify(EV_BREAK, UM_SERIAL_BREAK, known && now.breaks != last.breaks);
  notify(EV_ERR, UM_SERIAL_ERR, known && now.errors != last.errors);
  notify(EV_RING, UM_SERIAL_RING, known && now.ring != last.ring);
  last = now;
}

void CSerialPort::ReportError(const char16_t* operation) {
  CString text;
  text.Format(u"WARNING:  %s Failed with the following error: \n%s\nPort: %d\n", CString(operation),
              CString(m_device.Error().c_str()), static_cast<int>(m_nPortNumber));
  LOG(ERROR) << text.ToUtf8();
  // Holds its own copy of the text because, when posted, it runs after this function may have
  // returned.
  const auto show = [text] { ShowMessageBox(text, u"Application Error", MB_OK | MB_ICONSTOP); };
  if (loom::win::IsUiThread())
    show();
  else
    loom::win::PostToUiThread(show);
}
