// "自定义字段设置": the input type of a user-defined field and, for the
// dictionary type, the dictionary category it picks its values from.
#pragma once

#include "CString.h"
#include "DialogExMid.h"

inline constexpr UINT IDD_FIELD_TYPE_SET = 1020;
inline constexpr UINT IDC_FIELDTYPE_TYPES = 4128;
inline constexpr UINT IDC_FIELDTYPE_CATEGORIES = 4129;
inline constexpr UINT IDC_FIELDTYPE_CATEGORY_LABEL = 4130;

class CDlgFieldTypeSet : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgFieldTypeSet)

 public:
  explicit CDlgFieldTypeSet(CWnd* pParent = nullptr);
  ~CDlgFieldTypeSet() override;

  // In before DoModal, out after IDOK.
  int FieldType = 0;
  CString TreeCate;

  // The position in the type list that a field type opens on (-1: none).
  static int TypePosition(int fieldType);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnTypeSelChange();

 private:
  void EnableCategories(BOOL enable);
  int m_nOpenedPosition = -1;
};
