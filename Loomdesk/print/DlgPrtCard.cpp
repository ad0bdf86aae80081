/*
 * Turns typed texts into a one-row XML data set and opens it with the chosen template in the
 * report preview. The table kFields drives the dialog's rows, the reading and writing of the ini
 * file and the data set's columns, so a change there reaches all of them. OnInitDialog must run
 * first, as it sets the tag folder and the ini path that the later steps use. Real and sample data
 * differ only in the function handed to LabelDataSet.
 */
#include "DlgPrtCard.h"

#include <tinyxml.h>

#include <functional>

#include "AppHelpers.h"
#include "Collections.h"
#include "Cursor.h"
#include "DialogTemplateOnce.h"
#include "FileHelpers.h"
#include "PageHost.h"
#include "PrintDataSet.h"
#include "PrintLoomreportOperat.h"
#include "TemplateStore.h"
#include "TextHelpers.h"

IMPLEMENT_DYNAMIC(CDlgPrtCard, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr UINT kTagItemHeight = 20;
// The data set's columns in their order, as indexes of CDlgPrtCard::kFields.
constexpr int kColumnOrder[] = {2, 5, 3, 7, 1, 0, 6, 4};

void RegisterPrtCardTemplate() {
  using D = CDlgPrtCard;
  std::vector<ui::DialogControl> controls;
  // y runs down the dialog: eight field rows of 20 from 10 put the tag combo at 170, the copies at
  // 190 and the buttons at 216, which makes the dialog 242 high.
  int y = 10;
  for (const D::Field& field : D::kFields) {
    controls.push_back(ui::RText(field.label, IDC_STATIC, 8, y + 2, 40, 10));
    // The style values overlap (CBS_DROPDOWN is 2, CBS_DROPDOWNLIST is 3), so the list style is
    // cleared first; otherwise 3 | 2 stays 3 and nothing could be typed.
    controls.push_back(ui::ComboBox(static_cast<int>(field.id), 52, y, 170, 100)
                           .NoStyle(CBS_DROPDOWNLIST)
                           .Style(CBS_DROPDOWN | CBS_SORT));
    y += 20;
  }
  controls.push_back(ui::RText(u"吊牌：", IDC_STATIC, 8, y + 2, 40, 10));
  controls.push_back(ui::ComboBox(D::IDC_TAG, 52, y, 170, 100).Style(CBS_SORT));
  y += 20;
  controls.push_back(ui::RText(u"份数：", IDC_STATIC, 8, y + 2, 40, 10));
  controls.push_back(ui::EditText(D::IDC_COPIES, 52, y, 60, 14, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP));
  // UDS_AUTOBUDDY takes the control created just before as the buddy, so the spin must directly
  // follow the copies edit.
  controls.push_back(ui::Control(u"", D::IDC_COPIES_SPIN, u"msctls_updown32",
                                 UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 112, y, 10, 14));
  y += 26;
  controls.push_back(ui::DefPushButton(u"打印", D::IDC_PRINT, 52, y, 50, 16));
  controls.push_back(ui::PushButton(u"设计", D::IDC_DESIGN, 112, y, 50, 16));
  controls.push_back(ui::PushButton(u"预览", D::IDC_PREVIEW, 172, y, 50, 16));
  ui::RegisterDialogTemplateOnce({D::IDD, CString(u"自定义吊牌打印"), 234, y + 26, ui::kPopupDialogStyle, 0,
                                  CString(u"MS Shell Dlg"), 8, std::move(controls)});
}

// The data set "dt0" with one row, its columns in their order holding the texts.
CString LabelDataSet(const std::function<CString(const CDlgPrtCard::Field&)>& text) {
  TiXmlDocument document;
  TiXmlElement* root = MakePrintDataSetDocument(document);
  TiXmlElement* row = AddDataSetRow(root, "dt0");
  // The order gives 成份, 规格, 款式, 零售价, 品名, 品牌, 条码, 颜色. A new entry in kFields appears in the data
  // set only once its index is added to kColumnOrder.
  for (const int index : kColumnOrder) {
    const CDlgPrtCard::Field& field = CDlgPrtCard::kFields[static_cast<size_t>(index)];
    AddXmlTextElement(field.column, text(field), row);
  }
  return PrintDataSetText(document);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPrtCard, CDialogExMid)
  ON_BN_CLICKED(IDC_PRINT, &CDlgPrtCard::OnPrint)
  ON_BN_CLICKED(IDC_PREVIEW, &CDlgPrtCard::OnPrint)
  ON_BN_CLICKED(IDC_DESIGN, &CDlgPrtCard::OnDesign)
END_MESSAGE_MAP()

CDlgPrtCard::CDlgPrtCard(CWnd* pParent) : CModelessDialogMid(IDD, pParent) { RegisterPrtCardTemplate(); }

// The eight text combos are not bound to members; they are reached by the id in their kFields
// entry.
void CDlgPrtCard::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_COPIES_SPIN, m_spinCopies);
  DDX_Control(pDX, IDC_TAG, m_comboTag);
}

BOOL CDlgPrtCard::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_spinCopies.SetRange32(1, 1000000);
  SetDlgItemText(IDC_COPIES, u"1");
  m_strTagFolder = OrderModuleFolder(PageHost().m_strDataRoot);
  CStringList files;
  CollectFilesRecursive(files, m_strTagFolder, 1);
  for (POSITION pos = files.GetHeadPosition(); pos;) {
    const CString name = GetFileNameFromPath(files.GetNext(pos));
    const int dot = name.ReverseFind(u'.');
    const int index = m_comboTag.AddString(dot < 0 ? name : name.Left(dot));
    m_comboTag.SetItemHeight(index, kTagItemHeight);
  }
  // Selects the first title in sorted order; without any template nothing is selected and Preview
  // returns at once.
  if (m_comboTag.GetCount() > 0) m_comboTag.SetCurSel(0);
  m_strLabelPath = PageHost().m_strDataRoot + u"\\用户文件\\订单\\label.ini";
  // Without the ini file, as before the first save, the fields start blank.
  if (FileExists(m_strLabelPath)) {
    for (const Field& field : kFields) {
      CString value;
      ReadIniString(kLabelSection, field.key, value, m_strLabelPath);
      value.Trim();
      SetDlgItemText(field.id, value);
    }
  }
  return TRUE;
}

// Both SaveFields and the data set read through here, so the stored and the shown texts are
// trimmed alike.
CString CDlgPrtCard::FieldText(const Field& field) const {
  CString text;
  GetDlgItemText(field.id, text);
  text.Trim();
  return text;
}

CString CDlgPrtCard::ChosenTemplatePath() const {
  const int selected = m_comboTag.GetCurSel();
  if (selected < 0) return CString();
  CString name;
  m_comboTag.GetLBText(selected, name);
  name.Trim();
  const CString path = m_strTagFolder + u"\\" + name + u".repx";
  return FileExists(path) ? path : CString();
}

CString CDlgPrtCard::MakeLabelDataSet() const {
  return LabelDataSet([this](const Field& field) { return FieldText(field); });
}

CString CDlgPrtCard::MakeSampleDataSet() {
  return LabelDataSet([](const Field& field) { return CString(field.column); });
}

void CDlgPrtCard::SaveFields() const {
  // A blank field is written as well, so that its earlier text does not come back the next time
  // the dialog opens.
  for (const Field& field : kFields) WriteIniString(kLabelSection, field.key, FieldText(field), m_strLabelPath);
}

void CDlgPrtCard::Preview(CString dataSet) const {
  CString path = ChosenTemplatePath();
  if (path.IsEmpty()) return;
  CWaitCursor wait;
  // A preview has no copies: 份数 stays the dialog's own.
  CString printer;
  CPrintLoomreportOperat::GetInstance()->PrintPreview(path, dataSet, printer, true, nullptr, nullptr);
}

// The print and preview buttons both come here. Saving goes first, so the texts are kept even when
// no template is chosen and Preview does nothing.
void CDlgPrtCard::OnPrint() {
  SaveFields();
  Preview(MakeLabelDataSet());
}

// The design preview shows where each text goes: every column holds its own name. Nothing is saved.
void CDlgPrtCard::OnDesign() { Preview(MakeSampleDataSet()); }
