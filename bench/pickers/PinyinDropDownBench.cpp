// The pinyin drop-down and the auto-text store at their sizes: one keystroke
// filtering 2,000 offered texts (their keys made once, when added), and
// loading and saving a store of 10,000 remembered texts.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "PinYinComboBoxDlg.h"
#include "Screenshot.h"
#include "TempFolder.h"
#include "UserText.h"

namespace {

CString OfferedText(int i) {
  const char16_t* family = u"张王李赵刘陈杨黄周吴徐孙马朱胡郭何林罗高";
  const char16_t* word = u"催单赶货返工补数改色加急锁定盘点";
  CString text(family[i % 20]);
  text += word[(i / 20) % 16];
  text += word[(i / 320) % 16];
  CString number;
  number.Format(u"%d", i);
  return text + number;
}

void BM_DropDownKeystroke(benchmark::State& state) {
  loom::ui::testing::TestApplication();
  CPinYinComboBoxDlg dropDown;
  for (int i = 0; i < 2000; ++i) dropDown.AddItem(OfferedText(i));
  const CString typed[] = {u"z", u"zc", u"张", u"zhang", u"li"};
  size_t k = 0;
  for (auto _ : state) {
    std::vector<CString> offered;
    CPinYinComboBoxDlg::FilterItemsPlain(typed[k++ % 5], dropDown.m_items, offered);
    benchmark::DoNotOptimize(offered.data());
  }
}
BENCHMARK(BM_DropDownKeystroke)->Unit(benchmark::kMicrosecond);

// In this run's own folder, removed at exit, so runs side by side keep apart.
std::filesystem::path StoreFile() {
  static const TempFolder folder;
  return folder.Disk("autotext.txf");
}

void Fill(CUserTextList& list) {
  for (int i = 0; i < 10000; ++i) list.AddText(1000 + i % 40, 4000 + i % 7, OfferedText(i), FALSE);
}

void BM_StoreSave10000(benchmark::State& state) {
  CUserTextList list;
  Fill(list);
  const CString path = CString::FromUtf8(StoreFile().string());
  for (auto _ : state) benchmark::DoNotOptimize(SaveUserTexts(list, path));
}
BENCHMARK(BM_StoreSave10000)->Unit(benchmark::kMillisecond);

void BM_StoreLoad10000(benchmark::State& state) {
  CUserTextList list;
  Fill(list);
  const CString path = CString::FromUtf8(StoreFile().string());
  SaveUserTexts(list, path);
  for (auto _ : state) {
    CUserTextList loaded;
    LoadUserTexts(loaded, path);
    benchmark::DoNotOptimize(loaded.GetCount());
  }
}
BENCHMARK(BM_StoreLoad10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
