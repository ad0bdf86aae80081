// 导入纱线入库: the import shell of the colour import for yarn stock-in. Start starts a worker that
// ends at once without opening the file; the dialog runs until Stop.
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
