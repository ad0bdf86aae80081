// The year seed's workers: the factory's staff on the floor, whom the later parts of the request
// draw their workers from.
#include <cstdio>
#include <iterator>

#include "YearSeed.h"

namespace loomserve {
namespace yearseed {

namespace {

constexpr const char* kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                     "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "高", "罗"};
constexpr const char* kGivenNames[] = {"秀英", "桂兰", "建华", "玉梅", "志强", "丽娟", "海燕", "国平", "春花", "小红",
                                       "红梅", "伟",   "芳",   "静",   "敏",   "军",   "勇",   "艳",   "霞",   "磊"};
struct Duty {
  const char* duty;
  const char* group;
};
constexpr Duty kDuties[] = {{"挡车工", "横机组"}, {"套口工", "套口组"}, {"缝盘工", "套口组"},
                            {"整烫工", "后整组"}, {"检验工", "后整组"}, {"包装工", "后整组"}};

}  // namespace

// Workers "YG0001"… numbered after the ones an earlier seed wrote, not managers and not able to
// log in, each with a duty, its group and one of the factory's processes bound.
void SeedWorkers(YearSeed& year, long long count) {
  Context& c = year.c;
  auto& random = year.random;
  auto seeded = c.db.Prepare(
      "SELECT COUNT(*) FROM f_user WHERE ucode = ?1 AND substr(json_extract(doc, '$.cUserID'), 1, 2) = 'YG'");
  seeded.Bind(1, c.factory);
  const long long before = seeded.Step() ? seeded.Int(0) : 0;
  SeedTable table(c, "user");
  SeedDoc doc;
  std::vector<Named> workers;
  for (long long i = 0; i < count; ++i) {
    char code[24];
    std::snprintf(code, sizeof code, "YG%04lld", before + i + 1);
    std::string name = kSurnames[random() % std::size(kSurnames)];
    name += kGivenNames[random() % std::size(kGivenNames)];
    const Duty& duty = kDuties[random() % std::size(kDuties)];
    const std::string bound = year.processes.empty() ? "" : year.processes[random() % year.processes.size()].code;
    doc.Begin()
        .Text("cUserID", code)
        .Text("cUserName", name)
        .Text("cUserDuty", duty.duty)
        .Text("cGroup", duty.group)
        .Int("nLevel", 0)
        .Int("iCanLogin", 0)
        .Int("isManager", 0)
        .Text("cPermissionScheme", "普通员工")
        .Text("cType", "")
        .Text("cbindPro", bound);
    const long long id = table.Insert(doc.End());
    workers.push_back({id, code, std::move(name)});
  }
  year.staff = std::move(workers);
}

}  // namespace yearseed
}  // namespace loomserve
