// CString formatting and concatenation, CArchive round trips of 100,000
// strings, in memory and through a file on disk, and a list of 100,000 read by
// index from the first to the last (as pages walk their record lists): one step
// per element, well under 10 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "Archive.h"
#include "CString.h"
#include "Collections.h"
#include "File.h"
#include "TempFolder.h"

namespace {

// The counter moves on each pass, so successive paths end in 00000.jpg, 00001.jpg and so on. The
// string is made inside the loop, which puts its construction and release in the measured time.
void BM_FormatPath(benchmark::State& state) {
  const CString base(u"/home/user/织厂");
  const CString style(u"KH-2024-001");
  int i = 0;
  for (auto _ : state) {
    CString s;
    s.Format(u"%s\\用户文件\\订单\\发织单库\\%s\\图片文件\\%05d.jpg", base, style, i++);
    benchmark::DoNotOptimize(s.GetString());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatPath);

void BM_FormatNumbers(benchmark::State& state) {
  double x = 1234.5678;
  int n = 0;
  for (auto _ : state) {
    CString s;
    // The first pass formats 0, 0, 1234.57 and 176.3668 (1234.5678 / 7); the doubled percent sign
    // prints one.
    s.Format(u"%d包%d件 %.2f kg %.4f%%", n, n * 3, x, x / 7);
    benchmark::DoNotOptimize(s.GetString());
    ++n;
    x += 0.01;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumbers);

void BM_Concatenate(benchmark::State& state) {
  const CString a(u"订单号"), b(u"KH-0001"), c(u"红色"), d(u"XL");
  for (auto _ : state) {
    // The chain starts with a CString, so each + from left to right has a CString on its left and
    // takes a literal, another CString or a single character.
    CString s = a + u":" + b + u" " + c + u'/' + d;
    s += u" 共";
    s += CString(u"100");
    s += u'件';
    benchmark::DoNotOptimize(s.GetString());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Concatenate);

std::vector<CString> Strings(int count) {
  std::vector<CString> v;
  v.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    CString s;
    s.Format(u"第%d条 款号KH-%06d 颜色红色 尺码XL", i, i);
    // Holds for i = 0, 100, 200 and so on, which makes 1,000 long strings out of 100,000.
    if (i % 100 == 0) s += CString(std::u16string(300, u'长'));  // some need the 3-byte length prefix
    v.push_back(std::move(s));
  }
  return v;
}

constexpr int kStrings = 100000;

void BM_ArchiveRoundTripMemory(benchmark::State& state) {
  const std::vector<CString> strings = Strings(kStrings);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A new file per iteration, so each store starts from an empty one. It is declared before the
    // archives and therefore outlives them.
    CMemFile file(1 << 20);
    {
      CArchive ar(&file, CArchive::store);
      for (const CString& s : strings) ar << s;
      // Closing flushes what the archive still buffers; the load below would otherwise miss the
      // last strings.
      ar.Close();
    }
    // Storing leaves the position at the end, so the load has to start from a rewound file.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CString s;
    for (int i = 0; i < kStrings; ++i) ar >> s;
    bytes = file.GetLength();
    benchmark::DoNotOptimize(s.GetString());
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ArchiveRoundTripMemory)->Unit(benchmark::kMillisecond);

void BM_ArchiveRoundTripFile(benchmark::State& state) {
  const std::vector<CString> strings = Strings(kStrings);
  // Static, because the library may call this function several times while it settles the
  // iteration count; the calls share one folder.
  static const TempFolder folder;  // this run's own, removed at exit
  const std::string path = folder.Disk("archive.dat").string();
  const CString name = CString(path);
  for (auto _ : state) {
    {
      // modeCreate empties the file left by the previous iteration. The block ends the writer's
      // life before the same path is opened for reading.
      CFile file(name, CFile::modeCreate | CFile::modeWrite);
      CArchive ar(&file, CArchive::store);
      for (const CString& s : strings) ar << s;
      ar.Close();
    }
    CFile file(name, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CString s;
    for (int i = 0; i < kStrings; ++i) ar >> s;
    benchmark::DoNotOptimize(s.GetString());
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_ArchiveRoundTripFile)->Unit(benchmark::kMillisecond);

void BM_ListReadByIndex(benchmark::State& state) {
  CList<int, int> list;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) list.AddTail(i);
  for (auto _ : state) {
    long long sum = 0;
    // Looking up each index by a walk from the head would take about 5 billion steps in all for
    // 100,000 elements. The sum, 4,999,950,000, is too large for 32 bits, hence long long.
    for (int i = 0; i < count; ++i) sum += list.GetAt(list.FindIndex(i));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ListReadByIndex)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
