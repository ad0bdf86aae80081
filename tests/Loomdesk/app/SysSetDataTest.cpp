// Read-back rules and defaults of the local settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FileHelpers.h"
#include "IniFile.h"
#include "SysSetData.h"

namespace fs = std::filesystem;

namespace {

// Checks how settings travel between an ini file and CSysSetData: what the constructor sets, what
// Load makes of absent or odd values, and what Save writes. The fixture starts each test without a
// file and points data_ at its path; Put and Get use the ini helpers directly, so the stored text
// is seen apart from the class under test. The table tests remove the file and build a new object
// for each row, so nothing carries over. The stop bits test has its own file and follows one value
// from text to port setting and back.
class SysSetDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = fs::temp_directory_path() / ("loomdesk-sysset-" + std::to_string(::getpid()) + ".ini");
    fs::remove(path_);
    ini_ = FromNativePath(path_.string());
    data_.SetIniPath(ini_);
  }
  void TearDown() override { fs::remove(path_); }
  void Put(const char* section, const char* key, const char* value) {
    WriteIniValue(CString(section), CString(key), CString(value), ini_);
  }
  CString Get(const char* section, const char* key) { return ReadIniValue(CString(section), CString(key), ini_); }

  fs::path path_;
  CString ini_;
  CSysSetData data_;
};

TEST_F(SysSetDataTest, ConstructorDefaults) {
  EXPECT_EQ(data_.m_nDataType, -11);
  EXPECT_EQ(data_.SYS_ShowInvalid, 1);
  EXPECT_EQ(data_.sys_AudioTip, 1);
  EXPECT_EQ(data_.sys_ShowDockPane, 1);
  EXPECT_EQ(data_.SYS_ShowPic, 0);
  EXPECT_EQ(data_.m_serial.nPort, 1);
  EXPECT_EQ(data_.m_serial.nBaud, 9600);
  EXPECT_EQ(data_.m_serial.nData, 8);
  EXPECT_DOUBLE_EQ(data_.m_serial.fStop, 1.0);
}

TEST_F(SysSetDataTest, MissingFileReadsByTheRules) {
  // Load does not keep the constructor's values for absent keys: SYS_ShowInvalid starts as 1 and
  // is 0 afterwards.
  data_.Load();
  EXPECT_EQ(data_.sys_ShowDockPane, 1);
  EXPECT_EQ(data_.sys_AudioTip, 1);
  EXPECT_EQ(data_.SYS_ShowInvalid, 0);  // compared with "TRUE"
  EXPECT_EQ(data_.m_serial.nPort, 1);
  EXPECT_EQ(data_.m_serial.nBaud, 9600);
  EXPECT_EQ(data_.m_serial.strWeightUnit, CString("kg"));
}

TEST_F(SysSetDataTest, ValuesReadBack) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    // A member pointer lets one loop check a different setting in each row.
    int CSysSetData::*flag;
    int expected;
  } const cases[] = {
      {"SysSetData", "SYS_ShowPic", "true", &CSysSetData::SYS_ShowPic, 1},
      {"SysSetData", "SYS_ShowPic", "yes", &CSysSetData::SYS_ShowPic, 0},
      {"SysSetData", "sys_AudioTip", "False", &CSysSetData::sys_AudioTip, 0},
      {"SysSetData", "sys_AudioTip", "0", &CSysSetData::sys_AudioTip, 1},
      {"SysSetData", "sys_ShowDockPane", "FALSE", &CSysSetData::sys_ShowDockPane, 0},
      {"SysSetData", "Recv_tip_flag", "5", &CSysSetData::Recv_tip_flag, 5},
      {"SysSetData", "Recv_tip_flag", "abc", &CSysSetData::Recv_tip_flag, 0},
      {"SysSetData", "SYS_POP_MSGBOX", " TRUE ", &CSysSetData::SYS_POP_MSGBOX, 1},
      {"SysSetData", "sys_SendByBarCode", "TRUE", &CSysSetData::sys_SendByBarCode, 1},
  };
  // The word flags lean opposite ways: SYS_ShowPic needs TRUE, in any case, so "yes" gives 0,
  // while sys_AudioTip needs FALSE to go off, so "0" still gives 1. Recv_tip_flag is read as a
  // number, and "abc" becomes 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    fs::remove(path_);
    Put(c.section, c.key, c.value);
    CSysSetData data;
    data.SetIniPath(ini_);
    data.Load();
    EXPECT_EQ(data.*(c.flag), c.expected);
  }
}

TEST_F(SysSetDataTest, OrderByClientIsOnlyEverSet) {
  // Starts at 1 because from 0 the test could not tell a flag left alone from one cleared by the
  // stored FALSE.
  data_.SYS_CHK_ORDERBYCLIENT = 1;
  Put("SysSetData", "SYS_CHK_ORDERBYCLIENT", "FALSE");
  data_.Load();
  EXPECT_EQ(data_.SYS_CHK_ORDERBYCLIENT, 1);
}

TEST_F(SysSetDataTest, SerialReadBack) {
  struct Case {
    const char* key;
    const char* value;
    int port;
    const char* unit;
  } const cases[] = {
      {"PORT", "", 1, "kg"},        {"PORT", "3", 3, "kg"},         {"PORT", "COM3", 0, "kg"},
      {"WEIGHT_UNIT", "G", 1, "g"}, {"WEIGHT_UNIT", "KG", 1, "kg"}, {"WEIGHT_UNIT", "lb", 1, "kg"},
  };
  // An empty PORT falls back to 1, but text that does not start with a number, such as "COM3",
  // reads as 0. The unit is stored in lower case, and "lb" ends up as "kg".
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    fs::remove(path_);
    Put("COM", c.key, c.value);
    CSysSetData data;
    data.SetIniPath(ini_);
    data.Load();
    EXPECT_EQ(data.m_serial.nPort, c.port);
    EXPECT_EQ(data.m_serial.strWeightUnit, CString(c.unit));
  }
  fs::remove(path_);
  // CHECK is not a word flag like those of the other section: TRUE reads as 0 here, and Save below
  // stores it as "1".
  Put("COM", "CHECK", "TRUE");
  Put("COM", "HEXADECIMAL", "1");
  Put("COM", "FILTER", " kg ");
  data_.Load();
  EXPECT_EQ(data_.m_serial.bCheck, 0);
  EXPECT_EQ(data_.m_serial.bHexadecimal, 1);
  EXPECT_EQ(data_.m_serial.strFilter, CString("kg"));
}

TEST_F(SysSetDataTest, SaveWritesItsFormsAndLeavesThePopSwitch) {
  Put("SysSetData", "SYS_POP_MSGBOX", "TRUE");
  data_.Load();
  // Save writes this number as a flag, so 5 is stored as "1" and the reload at the end reads 1.
  data_.Recv_tip_flag = 5;
  data_.SYS_ShowPic = 1;
  data_.m_serial.nPort = 4;
  data_.m_serial.bCheck = 1;
  data_.Save();
  EXPECT_EQ(Get("SysSetData", "Recv_tip_flag"), CString("1"));
  EXPECT_EQ(Get("SysSetData", "SYS_ShowPic"), CString("TRUE"));
  // FALSE although the constructor sets 1: the Load above found no such key and turned the setting
  // to 0.
  EXPECT_EQ(Get("SysSetData", "SYS_ShowInvalid"), CString("FALSE"));
  EXPECT_EQ(Get("SysSetData", "SYS_POP_MSGBOX"), CString("TRUE"));
  EXPECT_EQ(Get("COM", "PORT"), CString("4"));
  EXPECT_EQ(Get("COM", "CHECK"), CString("1"));
  EXPECT_EQ(Get("COM", "WEIGHT_UNIT"), CString("kg"));
  CSysSetData again;
  again.SetIniPath(ini_);
  again.Load();
  EXPECT_EQ(again.SYS_POP_MSGBOX, 1);
  EXPECT_EQ(again.Recv_tip_flag, 1);
  EXPECT_EQ(again.m_serial.nPort, 4);
}

TEST_F(SysSetDataTest, ResetKeepsTheFile) {
  data_.SYS_ShowPic = 1;
  data_.Reset();
  EXPECT_EQ(data_.SYS_ShowPic, 0);
  Put("SysSetData", "SYS_ShowPic", "TRUE");
  // The path is not set again, so Reset must leave it in place for this Load to find the file.
  data_.Load();
  EXPECT_EQ(data_.SYS_ShowPic, 1);
}

}  // namespace

TEST(ScaleStopBitsTest, OneAndAHalfIsKeptAndOpensThePortWithTwo) {
  const fs::path path = fs::temp_directory_path() / ("loomdesk-stop-" + std::to_string(::getpid()) + ".ini");
  const CString ini = FromNativePath(path.string());
  struct Case {
    const char* stored;  // null: no key
    double read;
    const char* written;
    unsigned port;
  } cases[] = {
      {"1", 1.0, "1", 1}, {"1.5", 1.5, "1.5", 2}, {"2", 2.0, "2", 2}, {"0", 0.0, "0", 0}, {nullptr, 1.0, "1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "no key");
    fs::remove(path);
    if (c.stored) WriteIniValue(u"COM", u"STOP", CString(c.stored), ini);
    CSysSetData data;
    data.SetIniPath(ini);
    data.LoadSerial();
    EXPECT_DOUBLE_EQ(data.m_serial.fStop, c.read);
    EXPECT_EQ(PortStopBits(data.m_serial.fStop), c.port);
    // With no key stored, this writes the default 1.0 back as "1".
    data.SaveSerial();
    const CString written = ReadIniValue(u"COM", u"STOP", ini);
    EXPECT_EQ(written, CString(c.written));
    // What an integer reader of the file sees stays a whole number of stop bits.
    EXPECT_EQ(std::atoi(written.ToUtf8().c_str()), static_cast<int>(c.read));
  }
  fs::remove(path);
}
