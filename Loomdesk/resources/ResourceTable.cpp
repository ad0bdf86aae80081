/*
 * Maps resource ids, toolbar commands and names to image paths, draws those images, and registers
 * three menus as templates. Fixed rows are turned once into entries with full paths; ResourcePath
 * and NamedResourcePath search them, and DrawResourceImage chains such a lookup to DrawImageFile,
 * which also accepts a path directly. A failed lookup travels on as an empty path or FALSE. The
 * menu functions share nothing with the table: each hands a literal tree of captions and command
 * ids to RegisterMenuTemplate under its own menu id.
 */
#include "ResourceTable.h"

#include <glog/logging.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <array>
#include <cstring>
#include <string>

#include "Gdi.h"
#include "ImageQt.h"
#include "Menu.h"

namespace {

constexpr char kIcons[] = ":/loomdesk/icons/";
constexpr char kPictures[] = ":/loomdesk/pictures/";

// A row is found either by id and item or by name. Numbered rows have a null name, named rows have
// 0 for both numbers, and the toolbar rows share one id and differ by the command in item.
struct Row {
  UINT id;
  UINT item;
  const char* name;
  const char* folder;
  const char* file;
  const char* subject;
};

// The size is part of the type, so a new row needs the 20 raised as well. A size larger than the
// list would add rows of null pointers, and building the paths would then read a null folder.
constexpr std::array<Row, 20> kRows = {{
    {IDR_APP_ICON, 0, nullptr, kPictures, "app-icon.png", "the application icon: a ball of yarn"},
    {IDP_LOGIN_USER, 0, nullptr, kIcons, "avatar-default.png", "login: the user before the account box"},
    {IDP_LOGIN_LOCK, 0, nullptr, kIcons, "changes-prevent.png", "login: the lock before the password"},
    {IDP_ROLL_LEFT, 0, nullptr, kIcons, "go-previous.png", "login: the previous picture"},
    {IDP_ROLL_RIGHT, 0, nullptr, kIcons, "go-next.png", "login: the next picture"},
    {IDP_LOGIN_SETTINGS, 0, nullptr, kIcons, "preferences-system.png", "login: 设置"},
    {IDP_LOGIN_SERVICE, 0, nullptr, kIcons, "call-start.png", "login: 客服"},
    {IDI_DRAWER_ITEM, 0, nullptr, kIcons, "x-office-document.png", "drawer: every function item"},
    {IDB_NOTICE_BELL, 0, nullptr, kIcons, "preferences-system-notifications.png", "toolbar: the notices"},
    {IDR_TOOLBAR_PICTURES, 32884, nullptr, kIcons, "preferences-system.png", "toolbar: 系统设置"},
    {IDR_TOOLBAR_PICTURES, 32981, nullptr, kIcons, "view-refresh.png", "toolbar: 刷新缓存"},
    {IDR_TOOLBAR_PICTURES, 32886, nullptr, kIcons, "system-lock-screen.png", "toolbar: 锁屏"},
    {IDR_TOOLBAR_PICTURES, 35690, nullptr, kIcons, "call-start.png", "toolbar: 联系客服"},
    {IDR_TOOLBAR_PICTURES, 35697, nullptr, kIcons, "software-update-available.png", "toolbar: 内测版本下载"},
    {IDP_ABOUT_PICTURE, 0, nullptr, kPictures, "app-icon.png", "about: the program's picture"},
    {IDP_SEARCH_BUTTON, 0, nullptr, kIcons, "edit-find.png", "search edits: the search button"},
    {0, 0, "PICROLL_1", kPictures, "PICROLL_1.png", "login roll: balls of yarn"},
    {0, 0, "PICROLL_2", kPictures, "PICROLL_2.png", "login roll: a swatch on its needle"},
    {0, 0, "PICROLL_3", kPictures, "PICROLL_3.png", "login roll: the office desk"},
    {0, 0, "PICROLL_4", kPictures, "PICROLL_4.png", "login roll: needles and stripes"},
}};

// The entries with their full paths, built once.
struct Table {
  // Owns the text that the path pointers in entries refer to. A Table must not be copied or moved,
  // because the new object's entries would still point into the old one's strings.
  std::array<std::string, kRows.size()> paths;
  std::array<ResourceEntry, kRows.size()> entries;
  Table() {
    for (size_t i = 0; i < kRows.size(); ++i) {
      // The string must be in its final place before its c_str() is taken on the next line. The
      // first roll picture yields ":/loomdesk/pictures/PICROLL_1.png".
      paths[i] = std::string(kRows[i].folder) + kRows[i].file;
      entries[i] = ResourceEntry{kRows[i].id, kRows[i].item, kRows[i].name, paths[i].c_str(), kRows[i].subject};
    }
  }
};

const Table& TheTable() {
  // Built on the first call, which the language guards against concurrent callers, and kept until
  // the program exits, so entry pointers and spans handed out stay valid.
  static const Table table;
  return table;
}

const ResourceEntry* Find(UINT id, UINT item, const char* name) {
  for (const ResourceEntry& entry : TheTable().entries) {
    // A non-null name decides alone, and id and item are then ignored; testing entry.name first
    // keeps strcmp away from the null names of numbered rows. Otherwise both numbers must match:
    // 1277 with 32886 finds the lock screen picture, while 1277 with 0 finds nothing.
    if (name ? (entry.name && std::strcmp(entry.name, name) == 0) : (entry.id == id && entry.item == item))
      return &entry;
  }
  return nullptr;
}

}  // namespace

std::span<const ResourceEntry> ResourceTable() { return TheTable().entries; }

CString ResourcePath(UINT id, UINT item) {
  const ResourceEntry* entry = Find(id, item, nullptr);
  return entry ? CString(entry->path) : CString();
}

CString NamedResourcePath(const char* name) {
  // A null name must stop here. Passed on, it would make Find search by the numbers 0 and 0, which
  // the named rows carry.
  const ResourceEntry* entry = name ? Find(0, 0, name) : nullptr;
  return entry ? CString(entry->path) : CString();
}

BOOL DrawImageFile(CDC& dc, const CString& path, const RECT& rect) {
  QPainter* painter = dc.GetPainter();
  if (!painter || path.IsEmpty()) return FALSE;
  const QImage image = ReadImageFile(QPathFromText(path));
  if (image.isNull()) return FALSE;
  const QRect target(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  // Checked after reading, so TRUE for an empty rectangle still tells the caller that the picture
  // exists and could be read.
  if (target.isEmpty()) return TRUE;
  // The largest size with the image's proportions that fits the target: a 64 by 32 image in a 100
  // by 100 target becomes 100 by 50, and place starts 25 below the top.
  const QSize size = image.size().scaled(target.size(), Qt::KeepAspectRatio);
  const QRect place(target.left() + (target.width() - size.width()) / 2,
                    target.top() + (target.height() - size.height()) / 2, size.width(), size.height());
  // The painter comes from dc and may serve later drawing too, so the hint and composition mode
  // set here are undone by the restore below.
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->drawImage(place, image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  painter->restore();
  return TRUE;
}

BOOL DrawResourceImage(CDC& dc, UINT id, const RECT& rect, UINT item) {
  const CString path = ResourcePath(id, item);
  if (path.IsEmpty()) {
    // A missing table entry is logged here; an unreadable picture comes back from DrawImageFile as
    // a plain FALSE.
    LOG(WARNING) << "resource " << id << "/" << item << " is not in the resource table";
    return FALSE;
  }
  return DrawImageFile(dc, path, rect);
}

void InstallApplicationIcon() {
  // QPixmap and the window icon need a QGuiApplication, so a call made before one exists does
  // nothing and has to be repeated later.
  if (!qApp) return;
  const QImage icon = ReadImageFile(QPathFromText(ResourcePath(IDR_APP_ICON)));
  if (icon.isNull()) {
    LOG(WARNING) << "the application icon is missing from the resources";
    return;
  }
  QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

// ---- the grid panel's header menu --------------------------------------------------------------

void RegisterGridHeaderMenu() {
  using namespace loom::ui;
  // The outer popup only wraps the menu, so the items to show are those of sub-menu 0. The caption
  // 无 appears under both 锁定 and 合计; the separate ids are what tells the two commands apart.
  RegisterMenuTemplate(
      IDR_GRID_HEADER_MENU,
      {MenuPopup(
          u"表格右键菜单",
          {MenuCommand(u"样式", ID_GRID_TABLE_STYLE),
           MenuSeparator(),
           MenuCommand(u"显示", ID_GRID_SHOW_COLUMN),
           MenuPopup(u"锁定", {MenuCommand(u"无", ID_GRID_LOCK_NONE), MenuCommand(u"在左侧", ID_GRID_LOCK_LEFT),
                               MenuCommand(u"在右侧", ID_GRID_LOCK_RIGHT)}),
           MenuPopup(u"合计", {MenuCommand(u"无", ID_GRID_SUM_NONE), MenuCommand(u"计数", ID_GRID_SUM_COUNT),
                               MenuCommand(u"求和", ID_GRID_SUM_TOTAL), MenuCommand(u"求平均值", ID_GRID_SUM_AVERAGE)}),
           MenuSeparator(),
           MenuCommand(u"导出Excel", ID_GRID_EXPORT_EXCEL),
           MenuCommand(u"读取样式", ID_GRID_LOAD_STYLE),
           MenuCommand(u"另存样式", ID_GRID_SAVE_STYLE),
           MenuSeparator(),
           MenuCommand(u"打印预览", ID_GRID_PRINT_PREVIEW),
           MenuCommand(u"excel打印", ID_GRID_EXCEL_PRINT),
           MenuSeparator(),
           MenuPopup(u"其他",
                     {MenuCommand(u"筛选栏", ID_GRID_FILTER_BAR), MenuCommand(u"合计栏", ID_GRID_SUM_BAR),
                      MenuCommand(u"允许排序", ID_GRID_ALLOW_SORT), MenuCommand(u"整行选择", ID_GRID_WHOLE_ROW),
                      MenuCommand(u"列标题拖动", ID_GRID_DRAG_COLUMNS), MenuCommand(u"横向打印", ID_GRID_LANDSCAPE),
                      MenuCommand(u"标题过滤", ID_GRID_TITLE_FILTER), MenuCommand(u"多行选择", ID_GRID_MULTI_ROW),
                      MenuCommand(u"多行选择点击选中", ID_GRID_MULTI_ROW_CLICK),
                      MenuCommand(u"更新服务器表格样式", ID_GRID_SERVER_STYLE)}),
           MenuSeparator(),
           MenuCommand(u"反选", ID_GRID_INVERT_CHECKS),
           MenuCommand(u"更新表格样式", ID_GRID_UPDATE_STYLE),
           MenuCommand(u"初始化表格样式", ID_GRID_RESET_STYLE),
           MenuCommand(u"保存样式到服务器", ID_GRID_SAVE_SERVER_STYLE),
           MenuCommand(u"批量修改当前列", ID_GRID_BATCH_EDIT),
           MenuCommand(u"保存批量修改结果", ID_GRID_SAVE_BATCH)})});
}

// ---- the order search page's 更多 menu ----------------------------------------------------------

void RegisterOrderSearchMoreMenu() {
  using namespace loom::ui;
  // The four date commands are consecutive, 35691 to 35694. The middle two have no constant and
  // are formed as 35691 + 1 and 35691 + 2, so a handler has to derive them the same way.
  RegisterMenuTemplate(
      IDR_ORDER_SEARCH_MORE,
      {MenuPopup(
          u"更多",
          {MenuCommand(u"物料准备", ID_ORDER_MATERIAL_PREP), MenuCommand(u"工序待产表", ID_ORDER_PROCESS_WAITING),
           MenuPopup(u"排序方式",
                     {MenuCommand(u"按创建时间", ID_ORDER_SORT_CREATED), MenuCommand(u"按交期", ID_ORDER_SORT_DUE),
                      MenuCommand(u"按订单最多件数", ID_ORDER_SORT_PIECES)}),
           MenuCommand(u"加工单检查", ID_ORDER_CHECK_RULES), MenuCommand(u"卡片显示设置", ID_ORDER_CARD_SETTINGS),
           MenuCommand(u"卡片模式", ID_ORDER_CARD_MODE),
           MenuPopup(u"日期筛选", {MenuCommand(u"按录单日期", ID_ORDER_DATE_RECORD),
                                   MenuCommand(u"按承制日期", ID_ORDER_DATE_RECORD + 1),
                                   MenuCommand(u"按交货日期", ID_ORDER_DATE_RECORD + 2),
                                   MenuCommand(u"按完结日期", ID_ORDER_DATE_FINISHED)})})});
}

void RegisterOrderSearchContextMenu() {
  using namespace loom::ui;
  // An id is not unique across menus: 33304 is 审核 here but 加工单检查 in menu 1153, so a handler must
  // know which menu the command came from. 卡片显示设置 has the same id and caption in both.
  RegisterMenuTemplate(
      IDR_ORDER_SEARCH_CONTEXT,
      {MenuPopup(u"加工单", {MenuCommand(u"加工单详情", ID_ORDER_DETAIL),
                             MenuCommand(u"牌仔管理", ID_ORDER_TICKETS),
                             MenuCommand(u"原料管理", ID_ORDER_MATERIAL),
                             MenuSeparator(),
                             MenuCommand(u"生产进度图表", ID_ORDER_PROGRESS_CHART),
                             MenuCommand(u"生产进度明细", ID_ORDER_PROGRESS_DETAILS),
                             MenuCommand(u"订单详细生产进度", ID_ORDER_SCHEDULE),
                             MenuPopup(u"批量操作", {MenuCommand(u"批量发出", ID_ORDER_BATCH_SEND),
                                                     MenuCommand(u"批量收回", ID_ORDER_BATCH_RECEIVE),
                                                     MenuCommand(u"批量发货", ID_ORDER_BATCH_SHIP),
                                                     MenuCommand(u"批量入库", ID_ORDER_BATCH_STOCK_IN),
                                                     MenuCommand(u"批量出库", ID_ORDER_BATCH_STOCK_OUT)}),
                             MenuSeparator(),
                             MenuCommand(u"复制下单", ID_ORDER_COPY),
                             MenuCommand(u"复制加工单号", ID_ORDER_COPY_NUMBER),
                             MenuSeparator(),
                             MenuCommand(u"审核", ID_ORDER_AUDIT),
                             MenuCommand(u"取消审核", ID_ORDER_UNAUDIT),
                             MenuCommand(u"加急", ID_ORDER_URGENT),
                             MenuCommand(u"取消加急", ID_ORDER_UNURGENT),
                             MenuCommand(u"锁定", ID_ORDER_LOCK),
                             MenuCommand(u"取消锁定", ID_ORDER_UNLOCK),
                             MenuCommand(u"完结", ID_ORDER_FINISH),
                             MenuCommand(u"取消完结", ID_ORDER_UNFINISH),
                             MenuCommand(u"作废", ID_ORDER_VOID),
                             MenuCommand(u"取消作废", ID_ORDER_UNVOID),
                             MenuSeparator(),
                             MenuCommand(u"卡片显示设置", ID_ORDER_CARD_SETTINGS),
                             MenuPopup(u"更多", {MenuCommand(u"显示所有（包括作废和完结）", ID_ORDER_SHOW_ALL),
                                                 MenuCommand(u"显示在产（包括完结）", ID_ORDER_SHOW_PRODUCING),
                                                 MenuCommand(u"仅显示作废", ID_ORDER_SHOW_VOID),
                                                 MenuCommand(u"打印预览", ID_ORDER_PREVIEW)})})});
}
