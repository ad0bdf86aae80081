/*
 * Reads from an XML file which controls of a dialog take the focus and in what order, then moves
 * the focus along that order on Enter and Tab. Load fills a table keyed by dialog template id;
 * SetFirstFocus and HandleKey look the dialog up there and leave one without an entry alone.
 * Handlers registered by a stop's kind run on leaving and arriving, and a leave handler can refuse
 * the move.
 */
#include "TabStopConfig.h"

#include <tinyxml.h>

#include <glog/logging.h>

#include "CodePage.h"
#include "Controls.h"
#include "Dialog.h"
#include "KeyState.h"
#include "Wnd.h"
#include "XmlHelpers.h"

namespace {

// Takes a whole positive decimal number: empty text, 12x, 0 and -3 are refused, and out is then
// left unchanged.
bool ParseId(const char* text, UINT& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v <= 0) return false;
  out = static_cast<UINT>(v);
  return true;
}

CString Attr(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? CString(CStringA(v)) : CString();
}

// The template id of the dialog a control belongs to, and the dialog.
CDialog* OwningDialog(CWnd* ctrl) {
  for (CWnd* w = ctrl; w; w = w->GetParent())
    if (auto* d = dynamic_cast<CDialog*>(w)) return d;
  return nullptr;
}

}  // namespace

BOOL CTabStopConfig::Load(const CStringA& ansiPath) {
  return Load(CString(CodePageToUtf16(std::string_view(ansiPath.GetString(), ansiPath.GetLength()), CP_ACP)));
}

BOOL CTabStopConfig::Load(const CString& path) {
  // Cleared before reading, so a failed load leaves no focus order at all and not the previous
  // one.
  m_dialogs.clear();
  TiXmlDocument doc;
  if (!XmlLoadFile(doc, path)) return FALSE;  // logged, with the file and why
  if (!doc.RootElement()) {
    LOG(WARNING) << "TabStop.xml not read, no focus order: " << CStringA(path).GetString();
    return FALSE;
  }
  std::map<UINT, std::vector<Stop>> dialogs;
  for (const TiXmlElement* d = doc.RootElement()->FirstChildElement("Dialog"); d; d = d->NextSiblingElement("Dialog")) {
    UINT dlgId = 0;
    if (!ParseId(d->Attribute("id"), dlgId)) {
      LOG(WARNING) << "TabStop.xml: a Dialog without a valid id is ignored (line " << d->Row() << ")";
      continue;
    }
    std::vector<Stop> stops;
    for (const TiXmlElement* c = d->FirstChildElement("Ctrl"); c; c = c->NextSiblingElement("Ctrl")) {
      Stop s;
      if (!ParseId(c->Attribute("id"), s.id)) {
        LOG(WARNING) << "TabStop.xml: a Ctrl without a valid id is ignored (line " << c->Row() << ")";
        continue;
      }
      s.kind = Attr(c, "kind");
      s.leave = Attr(c, "leave");
      s.enter = Attr(c, "enter");
      stops.push_back(std::move(s));
    }
    // A dialog without a valid stop gets no entry, so its keys keep their normal handling. A
    // repeated dialog id replaces the earlier list.
    if (!stops.empty()) dialogs[dlgId] = std::move(stops);
  }
  m_dialogs = std::move(dialogs);
  return TRUE;
}

const std::vector<CTabStopConfig::Stop>* CTabStopConfig::Stops(UINT dialogId) const {
  auto it = m_dialogs.find(dialogId);
  return it == m_dialogs.end() ? nullptr : &it->second;
}

// Hidden and disabled controls are passed over, judged afresh at each move.
CWnd* CTabStopConfig::Usable(CWnd* dialog, const Stop& stop) const {
  CWnd* c = dialog->GetDlgItem(static_cast<int>(stop.id));
  return (c && c->IsWindowVisible() && c->IsWindowEnabled()) ? c : nullptr;
}

// The enter handler runs last, so it can change the focus or selection set here.
void CTabStopConfig::Arrive(CWnd* ctrl, const Stop& stop) {
  ctrl->SetFocus();
  if (auto* e = dynamic_cast<CEdit*>(ctrl)) e->SetSel(0, -1);
  auto it = m_enter.find(stop.kind);
  if (!stop.kind.IsEmpty() && it != m_enter.end() && it->second) it->second(ctrl, stop.enter);
}

void CTabStopConfig::SetFirstFocus(CWnd* dialog) {
  auto* dlg = dynamic_cast<CDialog*>(dialog);
  const std::vector<Stop>* stops = dlg ? Stops(dlg->GetTemplateID()) : nullptr;
  if (!stops) return;
  for (const Stop& s : *stops) {
    if (CWnd* c = Usable(dialog, s)) {
      Arrive(c, s);
      return;
    }
  }
}

BOOL CTabStopConfig::HandleKey(CWnd* dialog, const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN || (msg->wParam != VK_RETURN && msg->wParam != VK_TAB)) return FALSE;
  auto* dlg = dynamic_cast<CDialog*>(dialog);
  const std::vector<Stop>* stops = dlg ? Stops(dlg->GetTemplateID()) : nullptr;
  if (!stops) return FALSE;
  // The stop holding the focus (the focus may sit in a part of the control).
  CWnd* focus = CWnd::GetFocus();
  int current = -1;
  for (int i = 0; i < static_cast<int>(stops->size()) && current < 0; ++i) {
    CWnd* c = dialog->GetDlgItem(static_cast<int>((*stops)[i].id));
    // IsChild covers controls with inner windows, such as the edit inside a combo box.
    if (c && focus && (c == focus || c->IsChild(focus))) current = i;
  }
  if (current < 0) return FALSE;
  const Stop& from = (*stops)[current];
  auto leave = m_leave.find(from.kind);
  if (!from.kind.IsEmpty() && leave != m_leave.end() && leave->second &&
      !leave->second(dialog->GetDlgItem(static_cast<int>(from.id)), from.leave))
    return TRUE;  // the control keeps the focus
  const int n = static_cast<int>(stops->size());
  const bool backwards = msg->wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0;  // Shift+Tab
  for (int step = 1; step < n; ++step) {
    // Wraps round at both ends: with three stops and the first current, Tab gives 1 and Shift+Tab
    // gives (0 - 1 + 3) % 3 = 2. Adding n keeps the remainder from going negative.
    const int i = backwards ? (current - step + n) % n : (current + step) % n;
    if (CWnd* c = Usable(dialog, (*stops)[i])) {
      Arrive(c, (*stops)[i]);
      return TRUE;
    }
  }
  return TRUE;  // no other usable stop: the key is still ours
}

CTabStopConfig& GetTabStopConfig() {
  static CTabStopConfig config;
  return config;
}

BOOL TabStopHandleChildKey(CWnd* pChild, MSG* pMsg) {
  // The search starts at the child's parent, so a child that is itself a dialog is served by the
  // dialog above it.
  CDialog* dlg = OwningDialog(pChild ? pChild->GetParent() : nullptr);
  return dlg ? GetTabStopConfig().HandleKey(dlg, pMsg) : FALSE;
}
