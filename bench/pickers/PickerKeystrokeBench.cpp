// One keystroke in a search pop-up over 10,000 candidates: the filter (within
// the last result when the user types on) and the grid panel's refresh. Target: a keystroke feels
// instant, within 50 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "EditPopupDlgs.h"
#include "GridCtrlTableAttributeOp.h"
#include "Screenshot.h"
#include "TableAttrXml.h"

namespace {

GridTableMap Candidates(int count) {
  const char16_t* family = u"张王李赵刘陈杨黄周吴徐孙马朱胡郭何林罗高";
  const char16_t* given = u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平";
  GridTableMap rows;
  for (int i = 0; i < count; ++i) {
    CString name(family[i % 20]);
    name += given[(i / 20) % 20];
    if (i % 3) name += given[(i / 400) % 20];
    CString id;
    id.Format(u"u%05d", i);
    GridRowSetCell(rows[i], u"cUserID", id);
    GridRowSetCell(rows[i], u"cUserName", name);
  }
  return rows;
}

void BM_PickerKeystroke(benchmark::State& state) {
  loom::ui::testing::TestApplication();
  // A folder of this run's own: runs side by side do not share table settings.
  const std::string root =
      (std::filesystem::temp_directory_path() / ("loompickerbench-" + std::to_string(getpid()))).string();
  SetTableConfigUserBaseFolder(CString(root + "/user"));
  SetTableConfigProgramFolder(CString(root + "/program/"));
  tag_GridCtrl_TableAtrri attr;
  AddTableColumn(&attr, 1, u"cUserID", u"工号", u"", u"", 1, 0, 100, 1, 0, 0, 18, 0, 0, u"");
  AddTableColumn(&attr, 2, u"cUserName", u"姓名", u"", u"", 1, 0, 120, 1, 0, 0, 18, 0, 0, u"");
  SaveUserTableAttr(u"XmlPersonInfoSelect", attr);
  CWnd owner;
  owner.CreateEx(0, nullptr, u"bench", WS_POPUP, CRect(0, 0, 600, 500), nullptr, 0);
  CEditPopupDlg_Yarn dlg;
  dlg.m_strSizeSection.Empty();  // nothing written to the settings
  dlg.SetCandidates(FALSE, Candidates(static_cast<int>(state.range(0))), FALSE, FALSE, nullptr);
  dlg.Create(IDD_EDIT_POPUP, &owner);
  owner.ShowWindow(SW_SHOW);
  // 张 then 张w (within the last result), then a new start.
  const CString keys[] = {u"z", u"zw", u"l"};
  // One iteration is one keystroke.
  std::size_t shown = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    dlg.m_editSearch.SetWindowText(keys[next++ % std::size(keys)]);
    shown += dlg.m_mapShownRows.size();
  }
  benchmark::DoNotOptimize(shown);
  dlg.DestroyWindow();
  owner.DestroyWindow();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_PickerKeystroke)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
