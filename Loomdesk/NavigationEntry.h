// The fixed navigation entry table: what opening a navigation record does,
// by the record's feature id (a group header, a page opened as a tab, or a
// command of the main frame), and the rights that guard it.
#pragma once

#include <functional>
#include <vector>

#include "CString.h"
#include "FrameInterfaces.h"

class CDBNavigationInfoList;
class CWnd;

enum NavigationKind { kNavigationGroup = 0, kNavigationPage = 1, kNavigationCommand = 2 };

struct NavigationEntry {
  NavigationEntry(int featureId, int kind, int functionId, void* extra, const CString& name, int groupId)
      : nFeatureID(featureId), nKind(kind), nFunctionID(functionId), pExtra(extra), strName(name), nGroupID(groupId) {}
  int nFeatureID;   // also the permission id
  int nKind;        // NavigationKind
  int nFunctionID;  // page: the page factory's function id; command: the command id; 0: opens nothing
  void* pExtra;     // the record handed to the page, or null; kept for the life of the process
  CString strName;
  int nGroupID;  // a function's group; 0 for a group
};
using NavigationEntryTable = std::vector<NavigationEntry>;

// Builds the process-wide table (101 entries) on first use; later calls change nothing.
void BuildNavigationEntries();
// The table, built when it was not yet.
const NavigationEntryTable& GetNavigationEntries();
// The first entry with that feature id that is not a group / that is a group; null when none.
const NavigationEntry* FindNavigationItem(const NavigationEntryTable& table, int nFeatureId);
const NavigationEntry* FindNavigationGroup(const NavigationEntryTable& table, int nFeatureId);
// The drawer's groups in drawer order; the home page's groups.
const std::vector<int>& GetDrawerGroupIds();
const std::vector<int>& GetHomeGroupIds();

// Whether the current user holds the feature (the navigation context's
// check); false, logged, while the context has none.
bool NavHasPermission(int nFeatureId);
// Whether the current user may open the page of a function id by any road:
// true when an entry of the table with that function id is permitted; a
// function no page entry names takes the right of its command (below), and
// one without either is open to everyone.
bool IsFunctionPermitted(int nFunctionId);

// The rights of the frame's commands (system menu, toolbar, navigation
// commands) and of the functions they open that have no drawer entry.
enum class CommandRightKind {
  kFeature,      // the right of a drawer entry (featureId)
  kFunction,     // the rights of the drawer entries of the function it opens
  kSystemGroup,  // the 系统设置 group's: a right of any of its drawer functions
};
struct CommandRight {
  UINT command;
  int functionId;  // the function the command opens; 0 for none
  CommandRightKind kind;
  int featureId;  // kFeature only
};
// The row of a command; null for one that anyone may use.
const CommandRight* FindCommandRight(UINT command);
// The function a command opens; 0 for none.
int FunctionOfCommand(UINT command);
// Whether a user holding the features `holds` says yes to may use the command.
using FeatureCheck = std::function<bool(int nFeatureId)>;
bool IsCommandPermitted(UINT command, const FeatureCheck& holds);

// 全局配置 (function 200) opens by every road only for the duty 超级管理员; the tip of a refusal.
inline constexpr int kGlobalConfigFunction = 200;
inline constexpr char16_t kGlobalConfigDuty[] = u"超级管理员";
inline constexpr char16_t kGlobalConfigRefusal[] = u"职务为【超级管理员】才可以操作";
// Whether the current user's duty lets the page of a function id open (false while no user is known).
bool IsFunctionDutyPermitted(int nFunctionId);

inline constexpr WPARAM kWarningNoPermission = 1;
// A function or command whose page or window is not in this program yet.
inline constexpr WPARAM kWarningNotOpenYet = 2;
inline constexpr LPARAM kNotOpenYetLevel = 1;
inline constexpr LPARAM kWarningLevel = 255;
// 全局配置 asked by a user of another duty: kGlobalConfigRefusal as an error tip.
inline constexpr WPARAM kWarningDutyRefused = 3;
inline constexpr LPARAM kDutyRefusedLevel = 2;

// What the shown navigation record of a menu id opens, by the entry of its
// feature id; FALSE when the record or the entry is missing, or the entry is
// a group.
BOOL LookupNavigationTarget(const CDBNavigationInfoList& navigation, UINT nMenuId, CNavigationTarget& target);
