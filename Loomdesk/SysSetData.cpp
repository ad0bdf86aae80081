/*
 * Moves settings between the fields of CSysSetData and an INI file. Load and Save cover the
 * switches and end with the serial part, which LoadSerial and SaveSerial also handle alone. All of
 * them go through Read and Write, which use m_strIniPath, so SetIniPath has to come before the
 * first load or save. Blank entries turn into a fixed value or leave the field as it was,
 * depending on the key.
 */
#include "SysSetData.h"

#include <cstdlib>

#include "IniFile.h"

namespace {

constexpr int kMaxValue = 259;

// Blank text gives 0 here and 1 in IsNotFalse, so the choice between the two decides what a switch
// is when its entry is blank. Other text, such as "1", counts as blank does.
int IsTrue(const CString& value) { return value.CompareNoCase(u"TRUE") == 0 ? 1 : 0; }
int IsNotFalse(const CString& value) { return value.CompareNoCase(u"FALSE") == 0 ? 0 : 1; }
// A decimal integer from the start of the text; 0 when it does not start with one.
int ToInt(const CString& value) { return std::atoi(value.ToUtf8().c_str()); }
CString TrueFalse(int flag) { return CString(flag ? "TRUE" : "FALSE"); }
CString OneZero(int flag) { return CString(flag ? "1" : "0"); }
CString Decimal(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

}  // namespace

// Puts every field back to its initializer, m_serial included; only the path is carried over, or
// the object would lose its file.
void CSysSetData::Reset() {
  CString path = m_strIniPath;
  *this = CSysSetData{};
  m_strIniPath = path;
}

CString CSysSetData::Read(const char* section, const char* key) const {
  CString value = ReadIniValue(CString(section), CString(key), m_strIniPath);
  // Trimmed before the cut, so outer blanks do not use up the 259 characters kept; a longer value
  // is shortened, not refused.
  value.Trim();
  if (value.GetLength() > kMaxValue) value = value.Left(kMaxValue);
  return value;
}

void CSysSetData::Write(const char* section, const char* key, const CString& value) const {
  WriteIniValue(CString(section), CString(key), value, m_strIniPath);
}

void CSysSetData::Load() {
  const char* s = "SysSetData";
  // Only raised here: text other than TRUE leaves the value already in memory, while the switches
  // below are overwritten on each load.
  if (IsTrue(Read(s, "SYS_CHK_ORDERBYCLIENT"))) SYS_CHK_ORDERBYCLIENT = 1;
  SYS_POP_MSGBOX = IsTrue(Read(s, "SYS_POP_MSGBOX"));
  SYS_ShowPic = IsTrue(Read(s, "SYS_ShowPic"));
  SYS_ShowInvalid = IsTrue(Read(s, "SYS_ShowInvalid"));
  sys_ShowDockPane = IsNotFalse(Read(s, "sys_ShowDockPane"));
  Recv_tip_flag = ToInt(Read(s, "Recv_tip_flag"));
  Recv_check_2 = ToInt(Read(s, "Recv_check_2"));
  SYS_IsPreviewShowSheJiQi = IsTrue(Read(s, "SYS_IsPreviewShowSheJiQi"));
  sys_AudioTip = IsNotFalse(Read(s, "sys_AudioTip"));
  sys_SendByBarCode = IsTrue(Read(s, "sys_SendByBarCode"));
  sys_RecvByBarCode = IsTrue(Read(s, "sys_RecvByBarCode"));
  LoadSerial();
}

void CSysSetData::Save() const {
  const char* s = "SysSetData";
  Write(s, "SYS_CHK_ORDERBYCLIENT", TrueFalse(SYS_CHK_ORDERBYCLIENT));
  // Load takes any integer for these two, but they are written as flags: a 2 in memory goes out as
  // 1.
  Write(s, "Recv_tip_flag", OneZero(Recv_tip_flag));
  Write(s, "Recv_check_2", OneZero(Recv_check_2));
  Write(s, "SYS_IsPreviewShowSheJiQi", TrueFalse(SYS_IsPreviewShowSheJiQi));
  Write(s, "SYS_ShowPic", TrueFalse(SYS_ShowPic));
  Write(s, "SYS_ShowInvalid", TrueFalse(SYS_ShowInvalid));
  Write(s, "sys_ShowDockPane", TrueFalse(sys_ShowDockPane));
  Write(s, "sys_AudioTip", TrueFalse(sys_AudioTip));
  Write(s, "sys_SendByBarCode", TrueFalse(sys_SendByBarCode));
  Write(s, "sys_RecvByBarCode", TrueFalse(sys_RecvByBarCode));
  SaveSerial();
}

// Numbers and texts replace a field only when their entry is not empty, so a partly filled section
// keeps what is in memory. CHECK, HEXADECIMAL and the unit are set on every call, blank or not.
void CSysSetData::LoadSerial() {
  const char* s = "COM";
  auto number = [&](const char* key, int& field) {
    CString value = Read(s, key);
    if (!value.IsEmpty()) field = ToInt(value);
  };
  auto text = [&](const char* key, CString& field) {
    CString value = Read(s, key);
    if (!value.IsEmpty()) field = value;
  };
  number("PORT", m_serial.nPort);
  number("BAUD", m_serial.nBaud);
  number("DATA", m_serial.nData);
  // Read as a fraction, since ToInt would cut "1.5" to 1; PortStopBits turns 1.5 into 2.
  if (const CString stop = Read(s, "STOP"); !stop.IsEmpty()) m_serial.fStop = std::atof(stop.ToUtf8().c_str());
  text("FILTER", m_serial.strFilter);
  text("COMMAND", m_serial.strCommand);
  m_serial.bCheck = Read(s, "CHECK") == CString("1") ? 1 : 0;
  m_serial.bHexadecimal = Read(s, "HEXADECIMAL") == CString("1") ? 1 : 0;
  CString unit = Read(s, "WEIGHT_UNIT");
  unit.MakeLower();
  // Just two units come out: "G" and "g" give g, anything else, blank included, gives kg.
  m_serial.strWeightUnit = CString(unit == CString("g") ? "g" : "kg");
}

void CSysSetData::SaveSerial() const {
  const char* s = "COM";
  Write(s, "PORT", Decimal(m_serial.nPort));
  Write(s, "BAUD", Decimal(m_serial.nBaud));
  Write(s, "DATA", Decimal(m_serial.nData));
  CString stop;
  // "%g" drops trailing zeros: 1.0 is written as 1, 1.5 as 1.5.
  stop.Format(u"%g", m_serial.fStop);
  Write(s, "STOP", stop);
  Write(s, "FILTER", m_serial.strFilter);
  Write(s, "COMMAND", m_serial.strCommand);
  Write(s, "CHECK", OneZero(m_serial.bCheck));
  Write(s, "HEXADECIMAL", OneZero(m_serial.bHexadecimal));
  Write(s, "WEIGHT_UNIT", m_serial.strWeightUnit);
}
