/*
 * Creates the combo box that a visual container object hosts and hands it out again through a
 * checked cast. The window class set on the object decides which C++ type is made; without one it
 * is a plain CBCGPComboBox. A unique_ptr owns the combo box until its window exists, so every
 * early return deletes it, and on success the raw pointer goes to the caller.
 */
#include "BCGPComboBoxVisualObject.h"

#include <glog/logging.h>

#include <memory>

IMPLEMENT_DYNCREATE(CBCGPComboBoxVisualObject, CBCGPWndHostVisualObject)

CBCGPComboBoxVisualObject::CBCGPComboBoxVisualObject(CBCGPVisualContainerCtrl* pContainer, UINT nID)
    : CBCGPWndHostVisualObject(pContainer, nID) {}

CBCGPComboBoxVisualObject::~CBCGPComboBoxVisualObject() = default;

CBCGPComboBox* CBCGPComboBoxVisualObject::GetComboBox() const { return dynamic_cast<CBCGPComboBox*>(GetHostedWnd()); }

CWnd* CBCGPComboBoxVisualObject::OnCreateWnd(const CRect& rect, UINT nID, CWnd* pParent) {
  std::unique_ptr<CBCGPComboBox> combo;
  if (CRuntimeClass* pClass = GetWndClass()) {
    if (!pClass->IsDerivedFrom(RUNTIME_CLASS(CBCGPComboBox))) {
      LOG(WARNING) << "combo box object " << nID << ": window class " << pClass->m_lpszClassName
                   << " does not derive from CBCGPComboBox";
      return nullptr;
    }
    std::unique_ptr<CObject> made(pClass->CreateObject());
    combo.reset(dynamic_cast<CBCGPComboBox*>(made.get()));
    if (!combo) return nullptr;  // not dynamically creatable
    // combo already owns the same object at this point, so made has to let go of it or it would be
    // deleted twice.
    made.release();
  } else {
    combo = std::make_unique<CBCGPComboBox>();
  }
  combo->m_bVisualManagerStyle = TRUE;
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  if (!combo->Create(kStyle, rect, pParent, nID)) return nullptr;
  combo->SetPrompt(GetText());
  return combo.release();
}
