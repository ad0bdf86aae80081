// 导入纱线入库: the import shell of the colour import for yarn stock-in. Its run checks that the
// file is a workbook and ends saying that this import is not available.
#pragma once

#include "DlgImportColor.h"

class CDlgImportYarn : public CDlgImportColor {
  DECLARE_DYNAMIC(CDlgImportYarn)

 public:
  static constexpr UINT IDD = 4078;

  explicit CDlgImportYarn(CWnd* pParent = nullptr);

 protected:
  std::function<void(ImportRun&)> MakeImportWork() override;
};
