#pragma once
// The switches of this machine and user, and the scale's serial settings, kept in the
// per-user INI file (sections "SysSetData" and "COM").

#include "CString.h"

struct ScaleSerialSettings {
  int nPort = 1;
  int nBaud = 9600;
  int nData = 8;
  // 1, 1.5 or 2, kept as "%g": an integer reader of the file still reads "1.5" as 1.
  double fStop = 1.0;
  CString strFilter;
  CString strCommand;
  int bCheck = 0;
  int bHexadecimal = 0;
  CString strWeightUnit;
};

// The stop bits a port is opened with: 1.5 asks for the setting of two stop bits (with five data
// bits a UART sends 1.5 under it); 0 or less stays 0, which the port refuses.
inline unsigned PortStopBits(double stop) { return stop <= 0.0 ? 0u : stop <= 1.0 ? 1u : 2u; }

class CSysSetData {
 public:
  CSysSetData() = default;

  void Reset();
  // The INI file every value is read from and written to.
  void SetIniPath(const CString& path) { m_strIniPath = path; }

  void Load();
  void Save() const;
  void LoadSerial();
  void SaveSerial() const;

  int m_nDataType = -11;
  int SYS_CHK_ORDERBYCLIENT = 0;
  ScaleSerialSettings m_serial;
  int SYS_POP_MSGBOX = 0;
  int Recv_tip_flag = 0;
  int Recv_check_2 = 0;
  int SYS_IsPreviewShowSheJiQi = 0;
  int SYS_ShowPic = 0;
  int SYS_ShowInvalid = 1;
  int sys_AudioTip = 1;
  int sys_SendByBarCode = 0;
  int sys_RecvByBarCode = 0;
  int sys_ShowDockPane = 1;

 private:
  CString Read(const char* section, const char* key) const;
  void Write(const char* section, const char* key, const CString& value) const;

  CString m_strIniPath;
};
