// Records in the record pools: records of every field kind, small and larger
// than the pooled sizes, moved between lists and deleted in any order, keep
// their own values while freed blocks serve new records; records made in one
// thread and deleted in another give their memory back for reuse. And replies
// read into records: member names next to near-twins, texts in every UTF-8 form.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"
#include "RecordPool.h"

#define LOOM_POOL_RECORD_FIELDS(F) \
  F(INT64, ID, -1)                 \
  F(int, nQty, 0)                  \
  F(long, nBig, 0)                 \
  F(double, fPrice, 0.0)           \
  F(float, fRatio, 0.0f)           \
  F(BOOL, bDone, 0, bool)          \
  F(CString, cName, u"")           \
  F(CString[2], cPart, u"")

// Larger than the largest pooled block.
#define LOOM_POOL_BIG_RECORD_FIELDS(F) \
  F(INT64, ID, -1)                     \
  F(CString[160], cLine, u"")

// Names that differ in one byte only: first, middle or last, of every length
// the name comparison reads in its own way.
#define LOOM_POOL_NAME_RECORD_FIELDS(F) \
  F(int, abc, 0)                        \
  F(int, abd, 0)                        \
  F(int, xbcdef, 0)                     \
  F(int, abcdef, 0)                     \
  F(int, nameLen9a, 0)                  \
  F(int, nameLen9b, 0)                  \
  F(int, sixteenBytesNmeA, 0)           \
  F(int, sixteenBytesNmeB, 0)           \
  F(int, seventeenByteNam1, 0)          \
  F(int, seventeenByteNam2, 0)          \
  F(int, seventeenBxteNam2, 0)

namespace pooltest {

class CPoolNameRecord : public CDataMid {
  DECLARE_DYNCREATE(CPoolNameRecord)
 public:
  CPoolNameRecord() {
    Reset();
    RegisterFields();
  }
  void Reset() override { LOOM_RESET_FIELDS(LOOM_POOL_NAME_RECORD_FIELDS); }
  void RegisterFields() override { LOOM_REGISTER_FIELDS(LOOM_POOL_NAME_RECORD_FIELDS); }
  LOOM_DECLARE_FIELDS(LOOM_POOL_NAME_RECORD_FIELDS)
};
IMPLEMENT_DYNCREATE(CPoolNameRecord, CDataMid)

class CPoolRecord : public CDataMid {
  DECLARE_DYNCREATE(CPoolRecord)
 public:
  CPoolRecord() {
    Reset();
    RegisterFields();
  }
  void Reset() override { LOOM_RESET_FIELDS(LOOM_POOL_RECORD_FIELDS); }
  void RegisterFields() override { LOOM_REGISTER_FIELDS(LOOM_POOL_RECORD_FIELDS); }
  LOOM_DECLARE_FIELDS(LOOM_POOL_RECORD_FIELDS)
};
IMPLEMENT_DYNCREATE(CPoolRecord, CDataMid)

class CPoolBigRecord : public CDataMid {
  DECLARE_DYNCREATE(CPoolBigRecord)
 public:
  CPoolBigRecord() {
    Reset();
    RegisterFields();
  }
  void Reset() override { LOOM_RESET_FIELDS(LOOM_POOL_BIG_RECORD_FIELDS); }
  void RegisterFields() override { LOOM_REGISTER_FIELDS(LOOM_POOL_BIG_RECORD_FIELDS); }
  LOOM_DECLARE_FIELDS(LOOM_POOL_BIG_RECORD_FIELDS)
};
IMPLEMENT_DYNCREATE(CPoolBigRecord, CDataMid)

}  // namespace pooltest

namespace {

using namespace pooltest;

static_assert(sizeof(CPoolBigRecord) > 4096, "the big record must be larger than the pooled blocks");

std::u16string Digits(int i) {
  std::u16string d;
  for (char c : std::to_string(i)) d.push_back(static_cast<char16_t>(c));
  return d;
}

// Texts long enough to need their own heap blocks, and ones that do not.
CString NameOf(int i) { return CString(u"织片-" + Digits(i) + u"-long-enough-for-the-heap"); }
CString PartOf(int i) { return CString(u"p" + Digits(i % 10)); }

std::string Reply(int first, int count) {
  std::string t = "[";
  for (int i = first; i < first + count; ++i) {
    if (i > first) t += ',';
    const std::string n = std::to_string(i);
    t += R"({"ID":)" + n + R"(,"nQty":)" + n + R"(,"nBig":)" + std::to_string(i * 1000000000LL) + R"(,"fPrice":)" + n +
         R"(.25,"fRatio":0.5,"bDone":)" + std::to_string(i % 2) + R"(,"cName":")" + NameOf(i).ToUtf8() +
         R"(","cPart1":")" + PartOf(i).ToUtf8() + R"(","cPart2":"second part )" + n + R"(","cLine48":")" +
         NameOf(i).ToUtf8() + R"("})";
  }
  return t + "]";
}

void Fill(CTObList& list, const CRuntimeClass* c, int first, int count) {
  rapidjson::Document d;
  const std::string text = Reply(first, count);
  d.Parse(text.c_str(), text.size());
  ASSERT_EQ(list.AddFromJsonArray(d, c), count);
}

// Whether the record holds the values of element i of a reply.
::testing::AssertionResult HoldsElement(const CObject* object, int i) {
  if (const auto* r = dynamic_cast<const CPoolRecord*>(object)) {
    const bool same = r->ID == i && r->nQty == i && r->nBig == i * 1000000000L && r->fPrice == i + 0.25 &&
                      r->fRatio == 0.5f && r->bDone == i % 2 && r->cName == NameOf(i) && r->cPart[0] == PartOf(i) &&
                      r->cPart[1] == CString(u"second part " + Digits(i));
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "record " << r->ID << " " << r->cName << " is not element " << i;
  }
  if (const auto* r = dynamic_cast<const CPoolBigRecord*>(object)) {
    bool same = r->ID == i && r->cLine[47] == NameOf(i);
    for (int k = 0; k < 47; ++k) same = same && r->cLine[k].IsEmpty();
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "big record " << r->ID << " is not element " << i;
  }
  return ::testing::AssertionFailure() << "not a record of the test";
}

// The ids of a list's records, in order.
std::vector<int> Ids(const CTObList& list) {
  std::vector<int> ids;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const CObject* o = list.GetNext(pos);
    const auto* small = dynamic_cast<const CPoolRecord*>(o);
    const auto* big = dynamic_cast<const CPoolBigRecord*>(o);
    ids.push_back(small ? static_cast<int>(small->ID) : big ? static_cast<int>(big->ID) : -2);
  }
  return ids;
}

::testing::AssertionResult HoldsElements(const CTObList& list) {
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const CObject* o = list.GetNext(pos);
    const auto* small = dynamic_cast<const CPoolRecord*>(o);
    const auto* big = dynamic_cast<const CPoolBigRecord*>(o);
    const int id = small ? static_cast<int>(small->ID) : big ? static_cast<int>(big->ID) : -2;
    if (auto r = HoldsElement(o, id); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

TEST(RecordPoolTest, RecordsMovedBetweenListsAndDeletedInAnyOrderKeepTheirValues) {
  for (const CRuntimeClass* c : {RUNTIME_CLASS(CPoolRecord), RUNTIME_CLASS(CPoolBigRecord)}) {
    SCOPED_TRACE(c->m_lpszClassName);
    auto first = std::make_unique<CDataListMid>();
    CDataListMid kept;
    Fill(*first, c, 0, 300);
    // Every third record moves to another list; every third after it is deleted, from the back.
    std::vector<int> expectFirst, expectKept;
    for (POSITION pos = first->GetHeadPosition(); pos;) {
      const POSITION at = pos;
      CObject* o = first->GetNext(pos);
      const int id = static_cast<int>(dynamic_cast<CDataMid*>(o)->GetIntValue(u"ID"));
      if (id % 3 == 0) {
        first->RemoveAt(at);
        kept.AddTail(o);
        expectKept.push_back(id);
      } else if (id % 3 == 2) {
        expectFirst.push_back(id);
      }
    }
    for (int index = static_cast<int>(first->GetCount()) - 1; index >= 0; --index)
      if (first->GetAtIndex(index)->GetIntValue(u"ID") % 3 == 1) first->ObListDeleteAt(index);
    // New records take the freed blocks; none takes a block still in use.
    CDataListMid refilled;
    Fill(refilled, c, 1000, 200);
    EXPECT_EQ(Ids(*first), expectFirst);
    EXPECT_EQ(Ids(kept), expectKept);
    EXPECT_TRUE(HoldsElements(*first));
    EXPECT_TRUE(HoldsElements(kept));
    EXPECT_TRUE(HoldsElements(refilled));
    // The list that made them goes first; the moved records outlive it.
    first.reset();
    Fill(refilled, c, 2000, 200);
    EXPECT_EQ(Ids(kept), expectKept);
    EXPECT_TRUE(HoldsElements(kept));
    EXPECT_TRUE(HoldsElements(refilled));
    while (!kept.IsEmpty()) delete kept.RemoveHead();
    EXPECT_TRUE(HoldsElements(refilled));
    EXPECT_EQ(refilled.GetCount(), 400);
  }
}

// Lists of records made by some threads and deleted one by one by others.
class Handover {
 public:
  void Put(std::unique_ptr<CObject> record) {
    {
      std::lock_guard lock(m_mutex);
      m_records.push_back(std::move(record));
    }
    m_ready.notify_one();
  }
  void Close() {
    {
      std::lock_guard lock(m_mutex);
      m_closed = true;
    }
    m_ready.notify_all();
  }
  // Null once closed and empty.
  std::unique_ptr<CObject> Take() {
    std::unique_lock lock(m_mutex);
    m_ready.wait(lock, [this] { return m_closed || !m_records.empty(); });
    if (m_records.empty()) return nullptr;
    std::unique_ptr<CObject> r = std::move(m_records.front());
    m_records.pop_front();
    return r;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<std::unique_ptr<CObject>> m_records;
  bool m_closed = false;
};

TEST(RecordPoolTest, RecordsDeletedByOtherThreadsServeLaterRecords) {
  constexpr int kThreads = 3, kLists = 10, kPerList = 400, kRounds = 6;
  // However far the deleters lag, a round never holds more than all its records at once, the
  // blocks its threads keep and a part-used slab per thread; what earlier tests left stays too.
  constexpr std::size_t kBlock = (sizeof(CPoolRecord) + 15) / 16 * 16, kSlab = 256 * 1024;
  const std::size_t limit = record_pool::CurrentUsage().slabBytes + kThreads * kLists * kPerList * kBlock +
                            2 * kThreads * (128 * kBlock + kSlab);
  for (int round = 0; round < kRounds; ++round) {
    Handover handover;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> makers, deleters;
    for (int t = 0; t < kThreads; ++t) {
      makers.emplace_back([&handover, t] {
        for (int l = 0; l < kLists; ++l) {
          CDataListMid list;
          Fill(list, RUNTIME_CLASS(CPoolRecord), (t * kLists + l) * kPerList, kPerList);
          while (!list.IsEmpty()) handover.Put(std::unique_ptr<CObject>(list.RemoveHead()));
        }
      });
      deleters.emplace_back([&handover, &wrong, t] {
        while (std::unique_ptr<CObject> r = handover.Take())
          if (!HoldsElement(r.get(), static_cast<int>(dynamic_cast<CDataMid*>(r.get())->GetIntValue(u"ID"))))
            ++wrong[static_cast<std::size_t>(t)];
      });
    }
    for (std::thread& m : makers) m.join();
    handover.Close();
    for (std::thread& d : deleters) d.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0)) << "round " << round;
    // Blocks freed in earlier rounds serve the later ones instead of new slabs.
    EXPECT_LE(record_pool::CurrentUsage().slabBytes, limit) << "round " << round;
  }
}

// Each element names the members of the one before at the same places but
// swapped with their near-twins, so a member must not be taken for the field
// the previous element had at its place.
TEST(RecordPoolTest, MembersAtThePlacesOfTheirNearTwinsReadIntoTheirOwnFields) {
  const char* const names[] = {"abc",
                               "abd",
                               "xbcdef",
                               "abcdef",
                               "nameLen9a",
                               "nameLen9b",
                               "sixteenBytesNmeA",
                               "sixteenBytesNmeB",
                               "seventeenByteNam1",
                               "seventeenByteNam2",
                               "seventeenBxteNam2"};
  const int twin[] = {1, 0, 3, 2, 5, 4, 7, 6, 9, 10, 8};
  std::string reply = "[";
  for (int element = 0; element < 4; ++element) {
    reply += element ? ",{" : "{";
    for (int k = 0; k < 11; ++k) {
      const int field = element % 2 ? twin[k] : k;
      reply += std::string(k ? "," : "") + "\"" + names[field] + "\":" + std::to_string(element * 100 + field);
    }
    reply += "}";
  }
  reply += "]";
  rapidjson::Document d;
  d.Parse(reply.c_str(), reply.size());
  CDataListMid list;
  ASSERT_EQ(list.AddFromJsonArray(d, RUNTIME_CLASS(CPoolNameRecord)), 4);
  for (int element = 0; element < 4; ++element) {
    const CDataMid* r = list.GetAtIndex(element);
    for (int field = 0; field < 11; ++field)
      EXPECT_EQ(r->GetIntValue(CString(names[field])), element * 100 + field)
          << "element " << element << " " << names[field];
  }
}

TEST(RecordPoolTest, ReplyTextsInEveryUtf8FormReadIntoTheirFields) {
  const std::string longChinese = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "中";
    return s + "😀";
  }();
  const std::u16string longChineseText = [] {
    std::u16string s(300, u'中');
    return s + u"\U0001F600";
  }();
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"", u""},
      {"plain ascii", u"plain ascii"},
      {"café ñ", u"café ñ"},
      {"杭州织造12", u"杭州织造12"},
      {"a😀b", u"a\U0001F600b"},
      {"中😀中é", u"中\U0001F600中é"},
      {"a\x80"
       "b",
       u"a\uFFFDb"},                              // lone continuation byte
      {"ab\xE4\xB8", u"ab\uFFFD"},                // cut three-byte sequence at the end
      {"\xC0\x80", u"\uFFFD\uFFFD"},              // overlong
      {"\xED\xA0\x80z", u"\uFFFD\uFFFD\uFFFDz"},  // encoded surrogate
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},    // overlong three-byte
      {"中\xF5中", u"中\uFFFD中"},                // no such lead byte
      {std::string(300, 'x') + "é", std::u16string(300, u'x') + u"é"},
      {longChinese, longChineseText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    rapidjson::Document d(rapidjson::kObjectType);
    rapidjson::Value text;
    text.SetString(c.bytes.data(), static_cast<rapidjson::SizeType>(c.bytes.size()), d.GetAllocator());
    d.AddMember("cName", text, d.GetAllocator());
    CPoolRecord r;
    r.cName = u"previous text that is replaced";
    ASSERT_TRUE(r.FromJson(d));
    EXPECT_EQ(r.cName.str(), c.text);
  }
}

}  // namespace
