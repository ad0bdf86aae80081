// The windows one page area opens for another: each is named by its request, what goes in and what
// comes back. The window's own area registers its opener beside its pages
// (RegisterAreaWindow<Request>, PageHost.h); a page of another area fills the request and calls
// OpenAreaWindow(parent, request), which answers the window's DoModal result (-1 while no area
// registered it).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CString.h"
#include "DBProcess.h"
#include "PageHost.h"
#include "WeavSizeMgnData.h"

class CTabDialog;

// 加工单详情 of an order (order entry): the open mode; whether the user changed the field settings.
struct OrderDetailWindow {
  static constexpr char kName[] = "order detail";
  CString order;
  int mode = 0;
  BOOL fieldsChanged = FALSE;
};

// The application-wide orders-changed flag: set to TRUE when an order changed outside the order
// search (a detail pop-up opened elsewhere closed with OK), so that the order search reloads its list.
BOOL& OrdersChangedFlag();

// 工序积压 (order entry), of the orders given as a quoted list, or of all when empty.
struct ProcessBacklogWindow {
  static constexpr char kName[] = "process backlog";
  CString orders;
};

// 生产进度明细 (order entry) of a style.
struct ProgressDetailsWindow {
  static constexpr char kName[] = "progress details";
  CString style;
};

// 物料准备 of the orders (material).
struct MaterialPreparationWindow {
  static constexpr char kName[] = "material preparation";
  std::vector<CString> orders;
};

// 看板模式明细 of a style (finished-goods batches).
struct StockBoardDetailWindow {
  static constexpr char kName[] = "stock board detail";
  CString styleNo;
};

// The staff editor adding a member (administration): answers the new member's id, 0 when none.
struct StaffAddWindow {
  static constexpr char kName[] = "staff add";
};

// 发单方 management in its pop-up (settlements): the page kind it shows.
struct IssuerManagerWindow {
  static constexpr char kName[] = "issuer manager";
  int pageKind = 1;
};

// A new process edited and saved (processes): the record holds the id the service gave it.
struct NewProcessWindow {
  static constexpr char kName[] = "new process";
  CDBProcessData process;
};

// 完成返工 (menu): the process and member it starts with; the member and remark chosen.
struct FinishReworkWindow {
  static constexpr char kName[] = "finish rework";
  long long processId = 0;
  CString userId;
  CString remark;
};

// 导入款式 from the pattern room (menu): the style chosen and the room's account.
struct ImportStyleWindow {
  static constexpr char kName[] = "import style";
  CString styleNo;
  CString cusStyleNo;
  CString roomCode;
  CString userId;
  CString password;
};

// The size editor (menu): the chart and the sizes picked, in and out.
struct EditSizesWindow {
  static constexpr char kName[] = "edit sizes";
  CWeavSizeMgnData chart;
  std::vector<CString> pickedSizes;
};

// 添加色号, a new colour number (yarn stock): IDOK once one was saved.
struct NewColourWindow {
  static constexpr char kName[] = "new colour";
};

// The import dialogs (menu): which one; whether it changed what the page lists.
struct ImportWindow {
  static constexpr char kName[] = "import";
  enum Kind { kColour, kStock, kYarn } kind = kColour;
  BOOL changed = FALSE;
};

// The child pages 收发管理 hosts: a stock document page of a kind (stock documents) and 工序收发
// (piece-work). The opener makes the page object; the host creates its window. `activated` and
// `outputReport`, when set, pass the host's activation and its 输出报表 jump to the page.
struct StockDocumentPage {
  static constexpr char kName[] = "stock document page";
  int kind = 0;
  std::unique_ptr<CTabDialog> page;
  UINT templateId = 0;
  std::function<void()> activated;
};
struct PieceWorkPage {
  static constexpr char kName[] = "piece-work page";
  std::unique_ptr<CTabDialog> page;
  UINT templateId = 0;
  std::function<void()> outputReport;
};

// The staff editor adding a member; the new member's id, 0 when none was added.
int AddStaffByDialog();
// 色号管理's 导入: TRUE when the page reloads its colour list.
BOOL OpenColourImport();
// The finished-goods document page's 导入 (stock-in kind).
void OpenStockImport();
// 出入库登记's 导入.
void OpenYarnImport();
