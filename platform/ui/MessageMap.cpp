/*
 * Finds the handler for a message by walking the object's tables from its own class up to the
 * base. GetMessageMap is virtual, which sets the starting table; Matches judges entries for both
 * lookup and dispatch. OnCmdMsg turns command and update-UI requests into a dispatch.
 */
#include "MessageMap.h"

#include "WndTypes.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

void CCmdUI::SetText(const char16_t* text) {
  m_text = text ? text : u"";
  m_bHasText = TRUE;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  // The null base pointer ends the walk up the chain; the table itself holds just the terminator.
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

namespace {

bool KindHasCode(UINT kind) {
  return kind == WM_COMMAND || kind == WM_NOTIFY || kind == AFX_MSG_REFLECT_COMMAND || kind == AFX_MSG_REFLECT_NOTIFY;
}
bool KindHasId(UINT kind) { return KindHasCode(kind) || kind == AFX_MSG_UPDATE_COMMAND_UI; }

bool Matches(const AFX_MSGMAP_ENTRY& e, UINT nMessage, UINT nCode, UINT nID) {
  if (e.nMessage == AFX_MSG_REGISTERED) {
    // Read through the pointer at each match, so a variable still 0 matches nothing, not even
    // message 0.
    return e.pRegistered && *e.pRegistered != 0 && *e.pRegistered == nMessage;
  }
  if (e.nMessage == AFX_MSG_CTLCOLOR) return IsCtlColorMessage(nMessage) || nMessage == AFX_MSG_CTLCOLOR;
  if (e.nMessage != nMessage) return false;
  if (KindHasCode(nMessage) && e.nCode != nCode) return false;
  // Both ends are included: a range of 100 to 105 takes 105 but not 106.
  if (KindHasId(nMessage) && (nID < e.nID || nID > e.nLastID)) return false;
  return true;
}

}  // namespace

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      if (Matches(*e, nMessage, nCode, nID)) return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::DispatchToMap(UINT nMessage, UINT nCode, UINT nID, AFX_MSGCALL& call, LRESULT* pResult) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      if (!Matches(*e, nMessage, nCode, nID)) continue;
      // Set again for each entry, as an earlier handler may have left FALSE; that handler's result
      // is dropped and the search goes on.
      call.handled = TRUE;
      LRESULT r = e->pfn(this, call);
      if (call.handled) {
        if (pResult) *pResult = r;
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  (void)pHandlerInfo;
  AFX_MSGCALL call{WM_COMMAND, 0, 0, nID, nullptr, nullptr, TRUE};
  // nCode is signed: -1 becomes 0xFFFFFFFF here and equals CN_UPDATE_COMMAND_UI.
  if (static_cast<UINT>(nCode) == CN_UPDATE_COMMAND_UI) {
    call.message = AFX_MSG_UPDATE_COMMAND_UI;
    call.pCmdUI = static_cast<CCmdUI*>(pExtra);
    if (!DispatchToMap(AFX_MSG_UPDATE_COMMAND_UI, 0, nID, call)) return FALSE;
    if (call.pCmdUI) call.pCmdUI->m_bHandled = TRUE;
    return TRUE;
  }
  call.wParam = MAKEWPARAM(nID, nCode);
  return DispatchToMap(WM_COMMAND, static_cast<UINT>(nCode), nID, call);
}
