/*
 * Moves the page options between a MultiSettings object and the INI file. One table pairs each key
 * with its member and its default, and both Load and Save walk it, so a flag added there is read
 * and written alike. The last process and the bar's top pixels are not flags and get their own
 * branches. The keyboard switch lies in a separate section: Load reads it, but Save leaves it
 * alone.
 */
#include "MultiSettings.h"

#include <cstdlib>

#include "AppHelpers.h"

namespace {

struct FlagKey {
  const char16_t* key;
  // Points to a member rather than a value, so the one constant table serves every MultiSettings
  // object.
  BOOL MultiSettings::*member;
  BOOL onUnlessFalse;  // TRUE: on unless "FALSE"; FALSE: on only for "TRUE"
  // Without a member: LAST_PROCESS (onUnlessFalse FALSE) or BAR_TOP_PIXELS.
};

// In the order the section is written.
constexpr FlagKey kFlags[] = {
    {u"SHOW_BAR_CODE", &MultiSettings::m_bShowBarCode, TRUE},
    {u"AS_PACKAGE", &MultiSettings::m_bAsPackage, FALSE},
    {u"SCAN_WEIGHT", &MultiSettings::m_bScanWeight, FALSE},
    {u"SHOW_CUR_RECORD", &MultiSettings::m_bShowCurRecord, FALSE},
    {u"PRINT_PRODUCT", &MultiSettings::m_bPrintProduct, FALSE},
    {u"LAST_PROCESS", nullptr, FALSE},
    {u"PRINT_WHEN_SAVE", &MultiSettings::m_bPrintWhenSave, FALSE},
    {u"INPUT_YARN", &MultiSettings::m_bInputYarn, FALSE},
    {u"IGNORE_SIZE", &MultiSettings::m_bIgnoreSize, FALSE},
    {u"INPUT_WEIGHT", &MultiSettings::m_bInputWeight, TRUE},
    {u"BAR_TOP_PIXELS", nullptr, TRUE},
    {u"PreviewBeforePrint", &MultiSettings::m_bPreviewBeforePrint, FALSE},
    {u"CONFIG_AUTO_CHANGE_ZHIPAI", &MultiSettings::m_bAutoChangeAssignee, FALSE},
};

// The default decides what unclear text means: an empty or misspelt value turns a TRUE entry on
// and a FALSE entry off.
BOOL ReadFlag(const CString& text, BOOL onUnlessFalse) {
  return onUnlessFalse ? (text.CompareNoCase(u"FALSE") != 0) : (text.CompareNoCase(u"TRUE") == 0);
}
CString FlagText(BOOL on) { return on ? CString(u"TRUE") : CString(u"FALSE"); }

}  // namespace

// Any mode other than 0 selects the receive section.
CString MultiSettings::SectionOf(int mode) { return mode == 0 ? CString(u"MultiSR_Send") : CString(u"MultiSR_Recv"); }

void MultiSettings::Load(int mode) {
  const CString section = SectionOf(mode);
  CString text;
  for (const FlagKey& flag : kFlags) {
    if (!flag.member) continue;
    ReadIniString(section, flag.key, text);
    this->*flag.member = ReadFlag(text, flag.onUnlessFalse);
  }
  ReadIniString(section, u"LAST_PROCESS", m_lastProcess);
  ReadIniString(section, u"BAR_TOP_PIXELS", text);
  // Text that does not start with a number gives 0.
  m_nBarTopPixels = static_cast<int>(std::strtol(text.ToUtf8().c_str(), nullptr, 10));
  ReadIniString(kAutoKeyboardSection, u"AUTO_CHANGE_KEYBOARD", text);
  m_bAutoChangeKeyboard = ReadFlag(text, FALSE);
}

void MultiSettings::Save(int mode) const {
  const CString section = SectionOf(mode);
  for (const FlagKey& flag : kFlags) {
    if (flag.member) {
      WriteIniString(section, flag.key, FlagText(this->*flag.member));
    } else if (!flag.onUnlessFalse) {
      // Entries without a member are told apart by onUnlessFalse alone, so a third such key would
      // need another mark.
      WriteIniString(section, flag.key, m_lastProcess);
    } else {
      CString pixels;
      pixels.Format(u"%d", m_nBarTopPixels);
      WriteIniString(section, flag.key, pixels);
    }
  }
}

void MultiSettings::SaveAutoKeyboard() const {
  WriteIniString(kAutoKeyboardSection, u"AUTO_CHANGE_KEYBOARD", FlagText(m_bAutoChangeKeyboard));
}
