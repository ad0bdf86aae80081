// The base of the home page's chart tiles: the tile's visual objects in the
// page's container, its choices (time range, chart style, content, custom
// range), their saved form, and the refresh cycle whose worker hands its
// result to the page with SendMessage.
#pragma once

#include <functional>
#include <vector>

#include "BCGPRect.h"
#include "CString.h"
#include "WinTypes.h"

class CBCGPBaseVisualObject;
class CBCGPVisualContainer;
class CBCGPVisualLayout;
class CCmdUI;
class CDC;
class CMenu;
class CPoint;

// The page that shows a tile's context menu (the home page).
class ITileMenuHost {
 public:
  virtual void ShowTileMenu(CMenu& menu, const CPoint& ptScreen) = 0;

 protected:
  ~ITileMenuHost() = default;
};

// Window messages of the tiles and the container.
inline constexpr UINT UM_NAV_TILE_DATA = 5240;            // wParam kind, lParam the result
inline constexpr UINT UM_NAV_PROCESS_DATA = 5238;         // the process-statistics tile's result
inline constexpr UINT UM_NAV_CONTAINER_SELCHANGE = 5243;  // the container's combo box changed
inline constexpr UINT UM_NAV_CONTAINER_DBLCLICK = 5245;   // wParam button, lParam the point
inline constexpr UINT UM_NAV_TILE_EXPAND = 5289;          // lParam the point of the last right click

// Tile kinds.
inline constexpr int kTileOrderAnalysis = 1, kTileOrderOutput = 2, kTileWorkerOutput = 3, kTileIncome = 4,
                     kTileYarnLoss = 5, kTileOrderList = 6;

// Menu commands of the page and the tiles.
inline constexpr UINT ID_NAV_CLOSE = 30000, ID_NAV_REFRESH = 30001, ID_NAV_REFRESH_ALL = 30002, ID_NAV_3YEARS = 30003,
                      ID_NAV_1YEAR = 30004, ID_NAV_THIS_YEAR = 30005, ID_NAV_8WEEKS = 30006, ID_NAV_7DAYS = 30009,
                      ID_NAV_TODAY = 30010, ID_NAV_CUSTOM_RANGE = 30011, ID_NAV_CURVE = 30030, ID_NAV_COLUMN = 30031,
                      ID_NAV_CONTENT_BASE = 30052, ID_NAV_EXPAND = 30072, ID_NAV_DETAIL = 30073, ID_NAV_FIRST = 30000,
                      ID_NAV_LAST = 30100;

// One tile's saved choices; -1 in a number means "not set".
struct tagNavigationChartConfig {
  int nTimeType = -1;
  int nShowType = -1;
  std::vector<int> vecContent;  // each chosen content command minus 30052
  int nCtrlID = -1;             // the tile kind
  CString strUDFShow;
  CString strUDFTimeStart;
  CString strUDFTimeEnd;
};

class CNavigationChartCtrlBasic {
 public:
  CNavigationChartCtrlBasic(int nKind, HWND hOwner, int nPosition);
  virtual ~CNavigationChartCtrlBasic();
  CNavigationChartCtrlBasic(const CNavigationChartCtrlBasic&) = delete;
  CNavigationChartCtrlBasic& operator=(const CNavigationChartCtrlBasic&) = delete;

  virtual void CreateChart(CBCGPVisualContainer* pContainer) = 0;
  virtual void OnChangeVisualManager();
  // Gives the main object the rectangle without redrawing; an empty one takes no room.
  virtual void SetRect(const CBCGPRect& rect);
  virtual void RefreshData() = 0;
  virtual void OnChartLayoutChanged(BOOL bExpanded);
  virtual void OnDataReady(WPARAM wParam, LPARAM lParam);
  virtual void ShowPointMarkers(BOOL bRedraw);
  virtual void HidePointMarkers();
  virtual void Reserved();
  virtual void SaveConfig(tagNavigationChartConfig& config);
  virtual void SaveContent(tagNavigationChartConfig& config);
  virtual void LoadConfig(const tagNavigationChartConfig& config);
  virtual void LoadContent(const tagNavigationChartConfig& config);
  virtual void SetVisible(BOOL bVisible);
  virtual void AddAnchor(CBCGPVisualLayout* pLayout, int nMoveType, int nSizeType, const CPoint& ptMoveRatio,
                         const CPoint& ptSizeRatio);
  virtual void AdjustLayout(CDC* pGM);
  virtual BOOL OnContextMenu(ITileMenuHost* pPage, CBCGPBaseVisualObject* pObject, const CPoint& ptScreen);
  virtual BOOL OnCommand(CBCGPBaseVisualObject* pObject, UINT nID);
  virtual BOOL OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI);
  virtual BOOL UpdateGlobalSetting(const CString& strName, int nValue);
  virtual BOOL IsOwnObject(const CBCGPBaseVisualObject* pObject) const;
  virtual BOOL OnDblClickObject(CBCGPBaseVisualObject* pObject, const CPoint& pt);
  virtual void GetCustomRange(CString& strText, CString& strStart, CString& strEnd) const;
  virtual void SetCustomRange(const CString& strText, const CString& strStart, const CString& strEnd);
  virtual void ResetOptions();

  // A separator and 30002 "刷新全部图表"; every tile's menu ends with it.
  static void AppendRefreshAllItem(CMenu& menu);
  // Runs the work on a thread of its own, not waited for; the work owns what it captured and
  // reaches the page only by SendMessage to the owner window (which fails once it is gone).
  static void StartWorker(std::function<void()> work);
  // The workers still running.
  static int RunningWorkers();

  int GetKind() const { return m_nKind; }
  int GetPosition() const { return m_nPosition; }
  BOOL IsVisible() const { return m_bVisible; }
  int GetTimeType() const { return m_nTimeType; }
  int GetShowType() const { return m_nShowType; }
  const std::vector<int>& GetContent() const { return m_vecContent; }
  CBCGPBaseVisualObject* GetMainObject() const { return m_pMainObject; }

 protected:
  int m_nKind;
  HWND m_hOwner;
  int m_nTimeType = 5;
  int m_nPosition;
  BOOL m_bVisible = TRUE;
  int m_nShowType = 8;
  std::vector<int> m_vecAllowedTimeTypes;
  std::vector<int> m_vecAllowedShowTypes;
  std::vector<int> m_vecContent;
  CBCGPBaseVisualObject* m_pMainObject = nullptr;  // owned by the page's container
  CString m_strUDFShow;
  CString m_strUDFTimeStart;
  CString m_strUDFTimeEnd;
};
