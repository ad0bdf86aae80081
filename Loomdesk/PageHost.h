// What a business page asks of the program: the current user and rights, the
// factory, the start-up lists and settings, the scale, spoken tips, opening a
// page, and the tool windows by key. Pages reach the program only through
// this host, never through the application object or the main frame; the
// values keep the names the program object gives them.
#pragma once

#include <functional>
#include <optional>
#include <typeindex>

#include "CString.h"
#include "DBFaDanFang.h"
#include "DBGridFieldSet.h"
#include "DBMenuTree.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBWeavingOrderRd.h"
#include "PageMessages.h"
#include "SysSetData.h"
#include "ToolWindowOwner.h"
#include "WinTypes.h"

class CBCGPGridCtrl;
class CWnd;

class IPageHost {
 public:
  virtual ~IPageHost() = default;
  IPageHost(const IPageHost&) = delete;
  IPageHost& operator=(const IPageHost&) = delete;

  // ---- the session and the start-up lists, the program's own objects (not owned) ----
  // The logged-in user; its HasPermission holds the rights.
  CDBPersonInfoData& m_currentUser;
  // The logged-in user's name (its cUserName): the maker of the records pages save and of their
  // deletes. The login id goes only into the request layer's query key cMaker.
  const CString& g_currentUserName;
  // The factory code (cUCode) of the session and the user's own factory.
  CString& g_factoryCode;
  CDBFactoryListData& m_ownFactory;
  // The factory's processes, fetched at start-up.
  CDBProcessList& g_processList;
  // Set when a process was added through the process management's save.
  BOOL& m_bProcessListChanged;
  // The local settings.
  CSysSetData& m_sysSet;
  int& m_bLiteMode;
  // The data root and "DlgPosSave.ini" of the user folder.
  CString& m_strDataRoot;
  CString& m_strDlgPosIniPath;
  // The entry mode of 工序收发 a user chose for the rest of the run.
  std::optional<int>& m_runReceiveType;
  // The window that takes the scale's values (UM_SCALE_VALUE) while a page registered it.
  HWND& m_hScaleReceiver;

  // g_processList fetched again; a failed or refused fetch keeps it. TRUE when replaced.
  virtual BOOL RefreshProcessList() = 0;

  // ---- rights and settings ----
  // The user "admin" or one whose duty names 管理员.
  virtual bool IsAdministrator() const = 0;
  // One setting asked of the service, the default when it has no value.
  virtual int GetGlobalSettingInt(const CString& name, int defaultValue) = 0;
  // The order table's field settings fetched again.
  virtual void ReloadGridFieldSet() = 0;
  // The menus of both client kinds as the login loaded them (the application's m_menuTree).
  virtual const CMenuTree& GetMenuTree() const = 0;
  // The order's user-defined field values into the input grid's rows of the same captions.
  virtual void CopyUserDefinedFields(const CDBGridFieldSetList& fields, const CDBWeavingOrderRd& order,
                                     CBCGPGridCtrl* grid) const = 0;
  // The order of that number read into `header` with the checks of its state (the program's
  // CheckOrderApproval): 1 when accepted, else 0, the reason in a red tip when `showTip`.
  virtual int CheckOrderApproval(const CString& order, CDBWeavingOrderRd& header, int bIncludeOA, int bIncludeFinished,
                                 int showTip) = 0;

  // ---- the login password ----
  // TRUE when the text is the logged-in user's password.
  virtual BOOL VerifyLoginPassword(const CString& text) const = 0;
  // After a successful change: the lock screen and the silent re-login take the new password.
  virtual void UpdateLoginPassword(const CString& text) = 0;
  // The help tips of a page's help button: the menu resource and the main window's last command.
  virtual void ShowHelpTip(UINT menuId) = 0;

  // ---- the scale ----
  // Opens the scale's port with the saved settings (nothing without a main frame).
  virtual void OpenScalePort() = 0;
  // Shows a value on the frame's scale display (the display window, the text, the unit).
  virtual void SetScaleDisplay(HWND hDisplay, const CString& text, const CString& unit) = 0;
  // The scale's value in the unit the user chose; the value itself without a main frame.
  virtual CString ConvertedWeight(const CString& value) const = 0;

  // ---- tips ----
  // Speaks the text when the machine has a voice.
  virtual void SpeakText(const CString& text, BOOL async) = 0;
  // Whether the machine's voice was set up.
  virtual BOOL HasVoice() const = 0;

  // ---- pages and jumps ----
  // Opens or activates the page of a function id; the extra (a jump record or a text) is read
  // during the call, so it may live on the caller's stack.
  virtual void OpenFunction(int nFunctionId, LPARAM extra) = 0;
  // Sends the message to the page of every open tab, in tab order (the dictionary changed, ...).
  virtual void SendToOpenPages(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // ---- tool windows (their makers registered by key, RegisterToolWindowMaker) ----
  // Shown (made on the first show) or hidden; FALSE when it could not be made.
  virtual BOOL ShowToolWindow(const CString& key, BOOL show) = 0;
  // The order selected in the order search: kept for the material window and handed to the
  // tool windows that follow it while they exist.
  virtual void SetMaterialWindowOrder(const CString& order) = 0;
  virtual void SetScheduleDetailsOrder(const CString& order) = 0;
  // The floating order-picture window (shown with the picture-float option) given the order.
  virtual void ShowOrderPicture(const CString& order) = 0;
  virtual void ShowOrderPictureEx(const CString& order, const CString& pictureFile, const CString& unused,
                                  int orderId) = 0;

 protected:
  IPageHost(CDBPersonInfoData& currentUser, CString& factoryCode, CDBFactoryListData& ownFactory,
            CDBProcessList& processList, BOOL& processListChanged, CSysSetData& sysSet, int& liteMode,
            CString& dataRoot, CString& dlgPosIniPath, std::optional<int>& runReceiveType, HWND& scaleReceiver)
      : m_currentUser(currentUser),
        g_currentUserName(currentUser.cUserName),
        g_factoryCode(factoryCode),
        m_ownFactory(ownFactory),
        g_processList(processList),
        m_bProcessListChanged(processListChanged),
        m_sysSet(sysSet),
        m_bLiteMode(liteMode),
        m_strDataRoot(dataRoot),
        m_strDlgPosIniPath(dlgPosIniPath),
        m_runReceiveType(runReceiveType),
        m_hScaleReceiver(scaleReceiver) {}
};

// The program's host; the program defines it.
IPageHost& PageHost();

// ---- the one registry of tool-window makers ----
// The keys of the tool windows the program shows.
inline constexpr char16_t kMaterialWindowKey[] = u"material";                   // 物料准备
inline constexpr char16_t kProductDetailsWindowKey[] = u"productDetails";       // 生产明细
inline constexpr char16_t kStatisticsPopupKey[] = u"statistics";                // 未收回统计
inline constexpr char16_t kOrderPictureWindowKey[] = u"orderPicture";           // 加工单图片
inline constexpr char16_t kPrintTemplateWindowKey[] = u"printTemplateLibrary";  // 打印模板库

// Registers (or with an empty maker removes) how the tool window of a key is made; its page area
// registers it with its pages. The object is made on first need, its window when first shown.
void RegisterToolWindowMaker(const CString& key, ToolWindowMaker<IToolWindow> maker);
// The maker of a key, empty while none is registered. The reference stays valid for the run.
const ToolWindowMaker<IToolWindow>& ToolWindowMakerOf(const CString& key);

// ---- the one registry of windows one page area opens for another ----
// Such a window is named by its request, a struct of the page parts (AreaWindows.h) holding what
// goes in and what comes back; its own area registers the opener beside its pages,
// `RegisterAreaWindow<OrderDetailWindow>([](CWnd* parent, OrderDetailWindow& request) {...})`,
// so the opening area links no other area.
using AreaWindowOpener = std::function<INT_PTR(CWnd* parent, void* request)>;
// Registers (or with an empty opener removes) the opener of a request type.
void RegisterAreaWindowOpener(std::type_index request, AreaWindowOpener opener);
// The window's answer (its DoModal result); -1, logged with the name, while no opener is registered.
INT_PTR OpenAreaWindowOf(std::type_index request, const char* name, CWnd* parent, void* data);

template <class Request>
void RegisterAreaWindow(std::function<INT_PTR(CWnd*, Request&)> opener) {
  if (!opener) {
    RegisterAreaWindowOpener(typeid(Request), {});
    return;
  }
  RegisterAreaWindowOpener(typeid(Request), [opener = std::move(opener)](CWnd* parent, void* data) {
    return opener(parent, *static_cast<Request*>(data));
  });
}

template <class Request>
INT_PTR OpenAreaWindow(CWnd* parent, Request& request) {
  return OpenAreaWindowOf(typeid(Request), Request::kName, parent, &request);
}
