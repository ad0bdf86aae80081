// Where the help files lie and what the library's settings file says.
#pragma once

#include "CString.h"

namespace tipora {

// The root folder of the program that loaded the library: LOOMDESK_DATA_ROOT
// when set, else the build tree's data folder, else the loading program's
// path without its last three components. A program name starting with "_"
// (and longer than that) lifts the root one folder.
CString LoadingProgramRoot(const CString& programName);
// The same rule on a given program path and data root (empty: none set).
CString RootFromProgramPath(const CString& programPath, const CString& dataRoot, const CString& programName);
// The first line of root + "\workpath(debug).txt" when that file exists and
// the line is not empty; the root otherwise.
CString ApplyWorkPath(const CString& root);

// Keys of section [Settings] of "VelkHelper.ini".
struct HelpSettingKeys {
  const char16_t* posX;
  const char16_t* posY;
  const char16_t* width;
  const char16_t* height;
};
inline constexpr HelpSettingKeys kDisplayKeys{u"ORPOSX", u"ORPOSY", u"ORWIDTH", u"ORHEIGHT"};
inline constexpr HelpSettingKeys kEditorKeys{u"ETPOSX", u"ETPOSY", u"ETWIDTH", u"ETHEIGHT"};
inline constexpr int kDefaultPos = 10;
inline constexpr int kDefaultHeight = 503;
inline constexpr int kTipWindowWidth = 263;

enum class HelpMode { Show, Edit, Merge };

// What every export works out first.
struct HelpEnvironment {
  CString root;
  CString settingsPath;  // root + "\用户文件\订单\VelkHelper.ini"
  CString tipsFolder;    // root + "\帮助文件\提示", or SHAREPATH in edit mode
  CString flag;          // FLAG, trimmed
  HelpMode mode = HelpMode::Show;
};
HelpEnvironment PrepareHelpEnvironment(const CString& programName, bool readWorkPath);

// The folder that link tags open files in: root + "\帮助文件\视频\" + program name.
CString HelpLinkFolder(const CString& root, const CString& programName);

CString ReadSettingText(const CString& settingsPath, const char16_t* key, const char16_t* defaultValue);
int ReadSettingInt(const CString& settingsPath, const char16_t* key, int defaultValue);
void WriteSettingInt(const CString& settingsPath, const char16_t* key, int value);

}  // namespace tipora
