// Pinyin keys of 100,000 short names (staff and customer names of two to four characters).
#include <benchmark/benchmark.h>

#include <vector>

#include "Pinyin.h"

namespace {

// Reads i as base-20 digits to pick the characters, so both strings must keep at least 20. For i =
// 427 the digits 7, 1, 1 give 黄芳芳, and as 427 divides by 7, A1 follows.
std::vector<CString> Names(int count) {
  const char16_t* family = u"张王李赵刘陈杨黄周吴徐孙马朱胡郭何林罗高";
  const char16_t* given = u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平";
  std::vector<CString> names;
  names.reserve(count);
  for (int i = 0; i < count; ++i) {
    CString name(family[i % 20]);
    name += given[(i / 20) % 20];
    if (i % 3) name += given[(i / 400) % 20];
    if (i % 7 == 0) name += u"A1";
    names.push_back(name);
  }
  return names;
}

void BM_PinyinOfNames(benchmark::State& state) {
  // Built before the loop, so making the names is not timed.
  const std::vector<CString> names = Names(100000);
  for (auto _ : state) {
    std::size_t total = 0;
    for (const CString& name : names) {
      total += GetPinyinInitials(name).GetLength();
      total += GetFullPinyin(name).GetLength();
    }
    // Using the summed lengths keeps the compiler from dropping the conversions.
    benchmark::DoNotOptimize(total);
  }
  // One iteration converts the whole list, hence names times iterations; kIsRate divides by the
  // time.
  state.counters["names/s"] =
      benchmark::Counter(static_cast<double>(names.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PinyinOfNames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
