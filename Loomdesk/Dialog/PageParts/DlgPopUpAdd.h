// 添加统一界面: the one pop-up through which a page adds an order issuer (kind 1), an income (13)
// or expense (14) entry, a supplier (30) or a yarn customer (31) in place. It hosts the partner
// input form of the kind, checks the entries, posts the record and leaves the new partner's name
// for the caller. Each kind keeps its own window position and size.
//
//   CDlgPopUpAdd add(nullptr);
//   add.SetPageKind(1);
//   if (add.DoModal() == IDOK) SetInputGridValue(grid, u"cCusCode", add.GetAddedKey());
//   // or, the same with the shared lists reloaded: CDlgPopUpAdd::AddThroughPopUp(1)
#pragma once

#include <memory>

#include "GridPage.h"

class CDlgInputGridBase;

inline constexpr UINT IDC_POPUP_ADD_FIELD_SETTINGS = 4112;
inline constexpr UINT IDC_POPUP_ADD_CONFIRM = 2512;
inline constexpr UINT IDC_POPUP_ADD_CANCEL = 8;

class CDlgPopUpAdd : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgPopUpAdd)

 public:
  static constexpr UINT IDD = 1025;

  explicit CDlgPopUpAdd(CWnd* pParent = nullptr);
  ~CDlgPopUpAdd() override;

  // The kind, its position section and caption; before DoModal.
  void SetPageKind(int kind);
  int GetPageKind() const { return m_nKind; }
  // The new issuer's, supplier's or yarn customer's name after IDOK; empty otherwise.
  CString GetAddedKey() const { return m_strAddedKey; }
  CDlgInputGridBase* GetInputForm() const { return m_pInputGrid.get(); }

  // The callers' one step: the pop-up of the kind opened modally; after IDOK the shared supplier
  // (30) or yarn-customer (31) list is loaded again and the added key returned. Empty otherwise.
  static CString AddThroughPopUp(int kind);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnConfirm();
  afx_msg void OnCancelButton();
  afx_msg void OnFieldSettings();

 private:
  void Layout() override;
  // Each TRUE when the pop-up may close with IDOK.
  BOOL AddIssuer();
  BOOL AddIncome();
  BOOL AddSupplier();
  BOOL AddMaterialCustomer();
  struct PartnerTexts {
    const char16_t* defaultType;  // the type checked when none was entered
    const char16_t* emptyName;
    const char16_t* taken;
  };
  // The partner's common fields from the form, the checks and the add; `name` is the record's
  // name member, read already.
  template <class Record, class List>
  BOOL AddPartner(Record& record, const List* held, const CString& name, const PartnerTexts& texts);

  int m_nKind = -1;
  CString m_strCaption;
  CString m_strAddedKey;
  std::unique_ptr<CDlgInputGridBase> m_pInputGrid;
};
