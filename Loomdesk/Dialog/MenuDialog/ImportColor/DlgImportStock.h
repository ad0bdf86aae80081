// 导入成衣入库: the import shell of the colour import for finished-goods stock-in. Start starts a
// worker that ends at once without opening the file; the dialog runs until Stop.
#pragma once

#include "DlgImportColor.h"

class CDlgImportStock : public CDlgImportColor {
  DECLARE_DYNAMIC(CDlgImportStock)

 public:
  static constexpr UINT IDD = 4460;

  explicit CDlgImportStock(CWnd* pParent = nullptr);

  // The fields whose settings must be filled (field name -> display name).
  const ImportColumnMap& GetRequiredColumnMap() const { return m_required; }

 protected:
  void BuildColumnMap() override;
  std::function<void(ImportRun&)> MakeImportWork() override;

 private:
  ImportColumnMap m_required;
};
