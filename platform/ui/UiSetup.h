// Process-wide set-up of the window layer: fonts, and the message filter
// that runs PreTranslateMessage. Qt-free.
#pragma once

#include <functional>

#include "WinMessages.h"

namespace loom::ui {

// Runs the filters a key or click goes through before its window sees it:
// the application's filter, then PreTranslateMessage of the window and of
// each parent up to its top-level window. TRUE when one of them took it.
BOOL PreTranslateMessageChain(MSG* pMsg);

// The application's own filter (the application object's PreTranslateMessage),
// called first for every key and click; returns the previous one.
std::function<BOOL(MSG*)> SetAppMessageFilter(std::function<BOOL(MSG*)> filter);

// Maps the Windows face names the program uses ("MS Shell Dlg", "宋体",
// "微软雅黑", "Microsoft YaHei" ...) to the installed CJK font and makes it
// the application font. Runs once when the first window is made.
void SetUpFonts();

// Makes Chinese the language of Qt's own widgets: the default locale (month
// and day names of calendars, dates) and Qt's Chinese translations (the file
// dialogs' buttons and labels) with the few texts they lack; false when the
// translations are not installed. Runs once with the fonts.
bool SetUpTranslations();

// The family the Windows faces map to.
const char* UiFontFamily();

}  // namespace loom::ui
