/*
 * Moves the page options between the settings struct and one ini section chosen by kind. Most
 * flags go through the table kFlags, which Load and Save both walk; the remaining keys are listed
 * by hand in both and must be kept alike. Load replaces numbers it does not accept, whereas Save
 * writes the members as they stand.
 */
#include "MultiForStockSettings.h"

#include "AppHelpers.h"
#include "DBRequests.h"

namespace {

// Decides what a text that is neither TRUE nor FALSE means, empty text included: on under
// OnUnlessFalse, off under OnOnlyTrue.
enum class Rule { OnUnlessFalse, OnOnlyTrue };

struct FlagKey {
  const char16_t* key;
  // A pointer to member, so that one table row serves both reading and writing the flag.
  BOOL MultiForStockSettings::*member;
  Rule rule;
};

BOOL ReadFlag(const CString& text, Rule rule) {
  return rule == Rule::OnUnlessFalse ? text.CompareNoCase(u"FALSE") != 0 : text.CompareNoCase(u"TRUE") == 0;
}
CString FlagText(BOOL on) { return on ? CString(u"TRUE") : CString(u"FALSE"); }
CString IntText(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

// The flags written after WIDTH_BARCODE, in their order.
constexpr FlagKey kFlags[] = {
    {u"AS_PACKAGE", &MultiForStockSettings::m_bAsPackage, Rule::OnOnlyTrue},
    {u"SCAN_WEIGHT", &MultiForStockSettings::m_bScanWeight, Rule::OnOnlyTrue},
    {u"SHOW_CUR_RECORD", &MultiForStockSettings::m_bShowCurRecord, Rule::OnOnlyTrue},
    {u"PRINT_WHEN_SAVE", &MultiForStockSettings::m_bPrintWhenSave, Rule::OnOnlyTrue},
    {u"MERGY_KUAN", &MultiForStockSettings::m_bMergeKuan, Rule::OnOnlyTrue},
    {u"IGNORE_SIZE", &MultiForStockSettings::m_bIgnoreSize, Rule::OnOnlyTrue},
    {u"SHOW_JIANSHU", &MultiForStockSettings::m_bShowJianshu, Rule::OnOnlyTrue},
    {u"INPUT_WEIGHT", &MultiForStockSettings::m_bInputWeight, Rule::OnUnlessFalse},
};

}  // namespace

CString MultiForStockSettings::SectionOf(int kind) {
  // The kind is the index, so reordering these names would make a kind read another kind's saved
  // options.
  static const char16_t* const sections[] = {u"MultiForStock_RK", u"MultiForStock_CK", u"MultiForStock_FH",
                                             u"MultiForStock_TH"};
  return kind >= 0 && kind < 4 ? CString(sections[kind]) : CString();
}

CString MultiForStockSettings::FileOf(const CString& userBaseFolder) {
  CString path;
  path.Format(u"%s\\用户文件\\订单\\Loomdesk.ini", userBaseFolder.GetString());
  return path;
}

void MultiForStockSettings::Load(int kind, const CString& file) {
  const CString section = SectionOf(kind);
  // An unknown kind leaves the members as they were and reads nothing.
  if (section.IsEmpty()) return;
  const auto read = [&](const char16_t* key) {
    CString text;
    ReadIniString(section, key, text, file);
    return text;
  };
  m_bShowBarCode = ReadFlag(read(u"SHOW_BAR_CODE"), Rule::OnUnlessFalse);
  // Turned into a number and back, so the member ends up as plain decimal text whatever the file
  // held.
  m_strWidthInput = IntText(DBLeadingInt(read(u"WIDTH_INPUT")));
  m_strWidthBarcode = IntText(DBLeadingInt(read(u"WIDTH_BARCODE")));
  for (const FlagKey& flag : kFlags) this->*flag.member = ReadFlag(read(flag.key), flag.rule);
  m_nGridTopPixels = DBLeadingInt(read(u"GRID_TOP_PIXELS"));
  // Reset rather than clamped: 250 becomes 100, not 200. The member's initial 0, once saved, also
  // comes back as 100.
  if (m_nGridTopPixels < 100 || m_nGridTopPixels > 200) m_nGridTopPixels = 100;
  m_nBarTopPixels = DBLeadingInt(read(u"BAR_TOP_PIXELS"));
  m_nAutoSaveSize = DBLeadingInt(read(u"AUTO_SAVE_SIZE"));
  // Only the listed values pass; 400, for example, becomes 0.
  switch (m_nAutoSaveSize) {
    case -1:
    case 0:
    case 100:
    case 200:
    case 300:
    case 500:
    case 800:
      break;
    default:
      m_nAutoSaveSize = 0;
  }
  m_bPreviewBeforePrint = ReadFlag(read(u"PreviewBeforePrint"), Rule::OnOnlyTrue);
}

void MultiForStockSettings::Save(int kind, const CString& file) const {
  const CString section = SectionOf(kind);
  if (section.IsEmpty()) return;
  const auto write = [&](const char16_t* key, const CString& value) { WriteIniString(section, key, value, file); };
  write(u"SHOW_BAR_CODE", FlagText(m_bShowBarCode));
  write(u"WIDTH_INPUT", m_strWidthInput);
  write(u"WIDTH_BARCODE", m_strWidthBarcode);
  for (const FlagKey& flag : kFlags) write(flag.key, FlagText(this->*flag.member));
  write(u"GRID_TOP_PIXELS", IntText(m_nGridTopPixels));
  write(u"BAR_TOP_PIXELS", IntText(m_nBarTopPixels));
  write(u"AUTO_SAVE_SIZE", IntText(m_nAutoSaveSize));
  write(u"PreviewBeforePrint", FlagText(m_bPreviewBeforePrint));
}
