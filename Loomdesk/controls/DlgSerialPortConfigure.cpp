/*
 * Edits the serial settings of a scale in a dialog. The choices are filled in first, then the
 * stored values are selected by their text, and OnOK reads the controls back into the owner's
 * settings object. Nothing is written before OnOK, so cancelling leaves the settings as they were.
 * The owner supplies the port scan and the reopening of the port through hooks, either of which
 * may be unset.
 */
#include "DlgSerialPortConfigure.h"

#include <cstdlib>

#include "DialogTemplate.h"
#include "UiHooks.h"

IMPLEMENT_DYNAMIC(CDlgSerialPortConfigure, CDialogExMid)

namespace {

using Dlg = CDlgSerialPortConfigure;
constexpr int kTipRedLevel = 2;
constexpr int kTipMs = 2000;

void RegisterTemplate() {
  namespace ui = loom::ui;
  // The template is registered by the first dialog built and reused by later ones.
  if (ui::FindDialogTemplate(Dlg::IDD)) return;
  const auto list = [](int id, int x, int y) { return ui::ComboBox(id, x, y, 90, 120); };
  ui::RegisterDialogTemplate(
      {Dlg::IDD,
       CString(u"电子秤配置"),
       326,
       204,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"串口通道：", IDC_STATIC, 14, 16, 50, 10), list(Dlg::IDC_PORT, 66, 14),
        ui::LText(u"波特率：", IDC_STATIC, 168, 16, 50, 10), list(Dlg::IDC_BAUD, 220, 14),
        ui::LText(u"数据位：", IDC_STATIC, 14, 42, 50, 10), list(Dlg::IDC_DATA, 66, 40),
        ui::LText(u"停止位：", IDC_STATIC, 168, 42, 50, 10), list(Dlg::IDC_STOP, 220, 40),
        ui::LText(u"字符过滤：", IDC_STATIC, 14, 68, 50, 10), ui::EditText(Dlg::IDC_FILTER, 66, 66, 90, 14),
        ui::LText(u"获取数据命令：", IDC_STATIC, 168, 68, 52, 10), ui::EditText(Dlg::IDC_COMMAND, 220, 66, 90, 14),
        ui::CheckBox(u"十六进制", Dlg::IDC_HEX, 66, 94, 60, 12), ui::LText(u"校验：", IDC_STATIC, 168, 96, 50, 10),
        ui::CheckBox(u"需要校验", Dlg::IDC_CHECK, 220, 94, 60, 12),
        ui::LText(u"重量单位:", IDC_STATIC, 14, 120, 50, 10), list(Dlg::IDC_UNIT, 66, 118),
        ui::DefPushButton(u"确定", IDOK, 200, 176, 50, 14), ui::PushButton(u"取消", IDCANCEL, 260, 176, 50, 14)}});
}

// The cast is unchecked, so the id must be that of a combo box. A missing control gives null,
// which the callers test for.
CComboBox* List(CWnd* dialog, int id) { return static_cast<CComboBox*>(dialog->GetDlgItem(id)); }

void SelectExact(CComboBox* list, const CString& text) {
  if (!list) return;
  // Clearing first means that a text not in the list ends with nothing selected.
  list->SetCurSel(-1);
  if (text.IsEmpty()) return;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString item;
    list->GetLBText(i, item);
    // The whole text must match. A search by prefix, as SelectString does, could take "COM10" for
    // "COM1".
    if (item != text) continue;
    list->SetCurSel(i);
    return;
  }
}

CString SelectedText(CComboBox* list) {
  CString text;
  // With no selection the text stays empty, which OnOK treats as a missing value.
  if (list && list->GetCurSel() >= 0) list->GetLBText(list->GetCurSel(), text);
  return text;
}

CString PositiveText(int value) {
  CString text;
  // Zero and negative numbers become an empty text and so select nothing.
  if (value > 0) text.Format(u"%d", value);
  return text;
}

int LeadingInt(const CString& text) { return _wtoi(text.GetString()); }

// Stop bits as the list offers them ("1", "1.5", "2"); empty for none.
CString StopBitsText(double stop) {
  CString text;
  // %g drops trailing zeros, so 1.0 gives "1" and 1.5 gives "1.5", just as the list spells them;
  // %f would give "1.000000" and match no item.
  if (stop > 0.0) text.Format(u"%g", stop);
  return text;
}

}  // namespace

CDlgSerialPortConfigure::CDlgSerialPortConfigure(CWnd* pParent, ScaleSerialSettings& settings, Hooks hooks)
    : CDialogExMid(IDD, pParent), m_settings(settings), m_hooks(std::move(hooks)) {
  RegisterTemplate();
}

BOOL CDlgSerialPortConfigure::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  // The lists must be filled before ShowSettings, which can select only items already there.
  FillLists();
  ShowSettings();
  return TRUE;
}

void CDlgSerialPortConfigure::FillLists() {
  const auto fill = [this](int id, std::initializer_list<const char16_t*> items) {
    if (CComboBox* list = List(this, id))
      for (const char16_t* item : items) list->AddString(item);
  };
  fill(IDC_BAUD, {u"300", u"600", u"1200", u"2400", u"4800", u"9600", u"14400", u"19200", u"38400", u"56000", u"57600",
                  u"115200", u"256000"});
  fill(IDC_DATA, {u"5", u"6", u"7", u"8"});
  fill(IDC_STOP, {u"1", u"1.5", u"2"});
  fill(IDC_UNIT, {u"kg", u"g"});
  // A missing hook counts as a scan that could not be made.
  const std::optional<std::vector<CString>> ports =
      m_hooks.scanPorts ? m_hooks.scanPorts() : std::optional<std::vector<CString>>();
  // No value means the devices could not be listed; an empty vector means the listing worked but
  // found none. Each has its own tip, and in both cases the other lists are already filled and
  // only the port list stays empty.
  if (!ports) {
    UiHooks::Tip(u"没有找到有效的串口！", kTipRedLevel, kTipMs);
    return;
  }
  if (ports->empty()) {
    UiHooks::Tip(u"在HKEY_LOCAL_MACHINE:\nHardware\\DeviceMap\\SerialComm里找不到串口！", kTipRedLevel, kTipMs);
    return;
  }
  if (CComboBox* list = List(this, IDC_PORT))
    for (const CString& port : *ports) list->AddString(port);
}

void CDlgSerialPortConfigure::ShowSettings() {
  const ScaleSerialSettings& values = m_settings;
  CString port;
  // Port 0 is shown as "COM0"; only a negative number means no port. The other numbers count as
  // unset at zero.
  if (values.nPort >= 0) port.Format(u"COM%d", values.nPort);
  SelectExact(List(this, IDC_PORT), port);
  SelectExact(List(this, IDC_BAUD), PositiveText(values.nBaud));
  SelectExact(List(this, IDC_DATA), PositiveText(values.nData));
  SelectExact(List(this, IDC_STOP), StopBitsText(values.fStop));
  SetDlgItemText(IDC_FILTER, values.strFilter);
  SetDlgItemText(IDC_COMMAND, values.strCommand);
  CheckDlgButton(IDC_HEX, values.bHexadecimal ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_CHECK, values.bCheck ? BST_CHECKED : BST_UNCHECKED);
  // Trims a copy, so a stored " kg " still selects "kg" and the setting itself is not changed by
  // showing it.
  CString unit = values.strWeightUnit;
  unit.Trim();
  SelectExact(List(this, IDC_UNIT), unit);
}

void CDlgSerialPortConfigure::OnOK() {
  ScaleSerialSettings& values = m_settings;
  const CString unit = SelectedText(List(this, IDC_UNIT));
  CString port = SelectedText(List(this, IDC_PORT));
  const CString baud = SelectedText(List(this, IDC_BAUD));
  const CString data = SelectedText(List(this, IDC_DATA));
  const CString stop = SelectedText(List(this, IDC_STOP));
  CString filter, command;
  GetDlgItemText(IDC_FILTER, filter);
  GetDlgItemText(IDC_COMMAND, command);
  const bool complete = !port.IsEmpty() && !baud.IsEmpty() && !data.IsEmpty() && !stop.IsEmpty();
  // Only a warning: the save goes on with whatever was chosen.
  if (!complete) UiHooks::Tip(u"电子称信息不完整，可能导致电子称不能用!", kTipRedLevel, kTipMs);
  // Leaves the bare number for LeadingInt: "COM3" becomes "3" and is stored as 3.
  port.Replace(u"COM", u"");
  // For the port, baud rate, data bits and stop bits, an empty choice keeps the earlier value. A
  // stored baud rate that the list does not offer is shown as unselected and survives the save.
  if (!port.IsEmpty()) values.nPort = LeadingInt(port);
  if (!baud.IsEmpty()) values.nBaud = LeadingInt(baud);
  if (!data.IsEmpty()) values.nData = LeadingInt(data);
  if (!stop.IsEmpty()) values.fStop = std::atof(stop.ToUtf8().c_str());
  // Spaces around the filter are dropped, while the command is kept exactly as typed.
  filter.Trim();
  values.strFilter = filter;
  values.strCommand = command;
  values.bHexadecimal = IsDlgButtonChecked(IDC_HEX) == BST_CHECKED ? 1 : 0;
  values.bCheck = IsDlgButtonChecked(IDC_CHECK) == BST_CHECKED ? 1 : 0;
  values.strWeightUnit = unit;
  // The success tip only when nothing was missing.
  if (complete) UiHooks::Tip(u"保存成功!", 0, kTipMs);
  // Runs after all values are written, so a port reopened here gets the new settings.
  if (m_hooks.reopenPort) m_hooks.reopenPort();
  CDialogExMid::OnOK();
}
