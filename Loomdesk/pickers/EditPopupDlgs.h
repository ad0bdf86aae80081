// The concrete search pop-ups: each fixes its table-style key, size
// section, filter, show and key fields, buttons and help link, and where its
// candidates come from (the service, the page's row provider or the rows the
// cell hands in). All are made by the library from their runtime class.
#pragma once

#include <map>
#include <vector>

#include "EditPopupDlg.h"
#include "StaffPickerFilter.h"

#define LOOM_DECLARE_POPUP(Name)      \
  class Name : public CEditPopupDlg { \
    DECLARE_DYNCREATE(Name)           \
                                      \
   public:                            \
    explicit Name(CWnd* pParent = nullptr);

// Order issuers (not deleted) from the service.
LOOM_DECLARE_POPUP(CEditPopupDlg_FaDanFang)
protected:
void LoadCandidates() override;
}
;

// Colours of the order the cell hands in.
LOOM_DECLARE_POPUP(CEditPopupDlg_SizeColor)
}
;

// Processing orders: the service is asked again with each keystroke.
LOOM_DECLARE_POPUP(CEditPopupDlg_WeaveOrder)
protected:
void LoadCandidates() override;
void OnSearchTextChanged() override;
// The service's candidates for the code ("" when loading).
virtual GridTableMap RequestRows(const CString& code);
void SearchOnService();
}
;

#define LOOM_DECLARE_ORDER_POPUP(Name)           \
  class Name : public CEditPopupDlg_WeaveOrder { \
    DECLARE_DYNCREATE(Name)                      \
   public:                                       \
    explicit Name(CWnd* pParent = nullptr);      \
                                                 \
   protected:                                    \
    GridTableMap RequestRows(const CString& code) override;

// The orders of a shipment's customer.
LOOM_DECLARE_ORDER_POPUP(CEditPopupDlg_WeaveOrder_Fahuo)
public:
static inline CString s_strCusCode;
}
;
// The orders a warehouse can issue stock of.
LOOM_DECLARE_ORDER_POPUP(CEditPopupDlg_WeaveOrder_Ck)
public:
static inline CString s_strCangku;
}
;
LOOM_DECLARE_ORDER_POPUP(CEditPopupDlg_WeaveOrder_Rk)
}
;
// The orders a customer can return goods of.
LOOM_DECLARE_ORDER_POPUP(CEditPopupDlg_WeaveOrder_Tuihuo)
public:
static inline CString s_strCusCode;
}
;

// Staff: loaded with the managers, or asked of the service by search mode.
LOOM_DECLARE_POPUP(CEditPopupDlg_PersonInfo)
// 0 staff by bindings, 1 staff bound to s_nProcessID, 2 staff by assignment; others ask nothing.
static inline int s_nSearchMode = 0;
// The whole 64-bit process id.
static inline long long s_nProcessID = 0;

protected:
void LoadCandidates() override;
void OnSearchTextChanged() override;
}
;

// Candidates from the page's row provider.
LOOM_DECLARE_POPUP(CEditPopupDlg_Yarn)
protected:
void LoadCandidates() override;
}
;

LOOM_DECLARE_POPUP(CEditPopupDlg_Color)
protected:
void LoadCandidates() override;
// The page hears of the row (m_fnCommand with its cells, 0) before the pick.
void OnPicked(WPARAM wParam, LPARAM lParam) override;
}
;

// Several colours ticked and confirmed with "确定", in the order they were ticked.
LOOM_DECLARE_POPUP(CEditPopupDlg_Color_MultiSelect)
~CEditPopupDlg_Color_MultiSelect() override;
std::map<int, GridRowMap> m_mapSelected;

protected:
DECLARE_MESSAGE_MAP()
void LoadCandidates() override;
void OnPicked(WPARAM wParam, LPARAM lParam) override;
void OnRowCheckClicked(WPARAM wParam, LPARAM lParam) override;
afx_msg void OnOkClicked();

private:
void Append(const GridRowMap& cells);
}
;

LOOM_DECLARE_POPUP(CEditPopupDlg_Style)
protected:
void LoadCandidates() override;
}
;
LOOM_DECLARE_POPUP(CEditPopupDlg_FuliaoInfo)
protected:
void LoadCandidates() override;
}
;
LOOM_DECLARE_POPUP(CEditPopupDlg_Supplier)
protected:
void LoadCandidates() override;
}
;
LOOM_DECLARE_POPUP(CEditPopupDlg_MaterialCus)
protected:
void LoadCandidates() override;
}
;
LOOM_DECLARE_POPUP(CEditPopupDlg_KcKuanhao)
protected:
void LoadCandidates() override;
}
;

// Style numbers from the service, or the page's rows.
LOOM_DECLARE_POPUP(CEditPopupDlg_KuanhaoSel)
protected:
void LoadCandidates() override;
}
;

// A warehouse's finished-goods stock by style, one column per size.
LOOM_DECLARE_POPUP(CEditPopupDlg_MultiKuanhao)
static inline std::map<int, CString> s_mapSizes;
static inline CString s_strCangku;
// The attribute with one column per size from index 6 ("<size>nJianshu"; a saved width, else 60).
void BuildTableAttr();

protected:
void LoadCandidates() override;
}
;

// Payees from the service, or the page's rows; a pick carries the payee's kind.
LOOM_DECLARE_POPUP(CEditPopupDlg_PayInput)
protected:
void LoadCandidates() override;
}
;

// Payers: the order issuers (not deleted) and the yarn customers (not invalid).
LOOM_DECLARE_POPUP(CEditPopupDlg_FukuanRen)
protected:
void LoadCandidates() override;
}
;

#undef LOOM_DECLARE_ORDER_POPUP
#undef LOOM_DECLARE_POPUP
