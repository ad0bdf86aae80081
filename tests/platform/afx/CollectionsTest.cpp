/*
 * Checks the list, array and map containers against contents written out by hand or kept in a
 * std::vector beside them. CListRecord is the element for lists of object pointers; OwnedRecords
 * keeps those objects alive, because the lists store bare pointers, and Ids turns a list into
 * numbers to compare. Table tests rebuild the container for each row, while
 * FindIndexAfterEveryChange carries one list through its steps, so their order matters.
 * Serialization tests store into a CMemFile, rewind it and load into another container.
 */
#include "Collections.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Archive.h"
#include "File.h"

// A serial element for the lists.
class CListRecord : public CObject {
  DECLARE_SERIAL(CListRecord)
 public:
  // Loading needs a constructor without arguments: the archive makes the object from its class
  // name first, and Serialize fills in m_id afterwards.
  CListRecord() = default;
  explicit CListRecord(LONG id) : m_id(id) {}
  LONG m_id = -1;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_id;
    else
      ar >> m_id;
  }
};
IMPLEMENT_SERIAL(CListRecord, CObject, 1)

namespace {

std::vector<LONG> Ids(const CObList& list) {
  std::vector<LONG> ids;
  // GetNext returns the element at pos and moves pos on, to null after the last one, so the loop
  // header has no step of its own.
  for (POSITION pos = list.GetHeadPosition(); pos;) ids.push_back(static_cast<CListRecord*>(list.GetNext(pos))->m_id);
  return ids;
}

// Owns the records of a list, as the record lists do.
struct OwnedRecords {
  // Growing the vector moves the unique_ptrs, not the records, so pointers already handed to a
  // list stay valid.
  std::vector<std::unique_ptr<CListRecord>> records;
  CListRecord* Make(LONG id) {
    records.push_back(std::make_unique<CListRecord>(id));
    return records.back().get();
  }
};

// Every row starts from 1, 2, 3 and gives the ids left after one operation. InsertBefore takes a
// null position to mean the head, so 9 lands in front of 1.
TEST(ObListTest, OperationsTable) {
  struct Case {
    const char* name;
    void (*op)(CObList&, OwnedRecords&);
    std::vector<LONG> ids;
  } cases[] = {
      {"add tail", [](CObList& l, OwnedRecords& r) { l.AddTail(r.Make(4)); }, {1, 2, 3, 4}},
      {"add head", [](CObList& l, OwnedRecords& r) { l.AddHead(r.Make(0)); }, {0, 1, 2, 3}},
      {"insert before middle",
       [](CObList& l, OwnedRecords& r) { l.InsertBefore(l.FindIndex(1), r.Make(9)); },
       {1, 9, 2, 3}},
      {"insert after middle",
       [](CObList& l, OwnedRecords& r) { l.InsertAfter(l.FindIndex(1), r.Make(9)); },
       {1, 2, 9, 3}},
      {"insert after tail",
       [](CObList& l, OwnedRecords& r) { l.InsertAfter(l.GetTailPosition(), r.Make(9)); },
       {1, 2, 3, 9}},
      {"insert before null is head",
       [](CObList& l, OwnedRecords& r) { l.InsertBefore(nullptr, r.Make(9)); },
       {9, 1, 2, 3}},
      {"remove middle", [](CObList& l, OwnedRecords&) { l.RemoveAt(l.FindIndex(1)); }, {1, 3}},
      {"remove head", [](CObList& l, OwnedRecords&) { l.RemoveHead(); }, {2, 3}},
      {"remove tail", [](CObList& l, OwnedRecords&) { l.RemoveTail(); }, {1, 2}},
      {"set at", [](CObList& l, OwnedRecords& r) { l.SetAt(l.FindIndex(2), r.Make(7)); }, {1, 2, 7}},
      {"remove all", [](CObList& l, OwnedRecords&) { l.RemoveAll(); }, {}},
      {"remove while walking",
       [](CObList& l, OwnedRecords&) {
         // pos must leave a node before that node is removed, hence the copy in at. Removing 1 and
         // 3 this way leaves 2.
         for (POSITION pos = l.GetHeadPosition(); pos;) {
           POSITION at = pos;
           if (static_cast<CListRecord*>(l.GetNext(pos))->m_id != 2) l.RemoveAt(at);
         }
       },
       {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedRecords owned;
    CObList list(2);  // small blocks
    for (LONG id : {1, 2, 3}) list.AddTail(owned.Make(id));
    c.op(list, owned);
    EXPECT_EQ(Ids(list), c.ids);
    EXPECT_EQ(list.GetCount(), static_cast<INT_PTR>(c.ids.size()));
    // GetHead throws on an empty list, so the ends are compared only when ids are expected.
    if (!c.ids.empty()) {
      EXPECT_EQ(static_cast<CListRecord*>(list.GetHead())->m_id, c.ids.front());
      EXPECT_EQ(static_cast<CListRecord*>(list.GetTail())->m_id, c.ids.back());
    }
  }
}

TEST(ObListTest, WalksBothWaysAndFinds) {
  OwnedRecords owned;
  CObList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_THROW(list.GetHead(), std::out_of_range);
  CListRecord* a = owned.Make(1);
  CListRecord* b = owned.Make(2);
  list.AddTail(a);
  list.AddTail(b);
  // The same pointer goes in twice so that a search from a given position has a second match to
  // find.
  list.AddTail(a);
  std::vector<LONG> back;
  for (POSITION pos = list.GetTailPosition(); pos;) back.push_back(static_cast<CListRecord*>(list.GetPrev(pos))->m_id);
  EXPECT_EQ(back, (std::vector<LONG>{1, 2, 1}));
  POSITION first = list.Find(a);
  EXPECT_EQ(first, list.GetHeadPosition());
  // The search begins after first, not at it; otherwise it would return index 0 again instead of
  // 2.
  EXPECT_EQ(list.Find(a, first), list.FindIndex(2));
  EXPECT_EQ(list.Find(owned.Make(3)), nullptr);
  EXPECT_EQ(list.FindIndex(3), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);
  EXPECT_EQ(list.GetAt(list.FindIndex(1)), b);

  CObList copy;
  // Passing a list adds its elements, not the list itself as one element: three at the tail, then
  // three at the head.
  copy.AddTail(&list);
  copy.AddHead(&list);
  EXPECT_EQ(Ids(copy), (std::vector<LONG>{1, 2, 1, 1, 2, 1}));
}

// Each round adds 0 to 999 and drops the first 500, which leaves "500" at the head. The next round
// checks that a list emptied by RemoveAll can be filled again.
TEST(ObListTest, ManyNodesThroughSmallBlocks) {
  CStringList list(3);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 1000; ++i) {
      CString s;
      s.Format(u"%d", i);
      list.AddTail(s);
    }
    for (int i = 0; i < 500; ++i) list.RemoveHead();
    EXPECT_EQ(list.GetCount(), 500);
    EXPECT_EQ(list.GetHead(), u"500");
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
  }
}

// Every element by index, in rising, falling and jumping order, against the list's own order.
void ExpectIndexesMatch(const CList<int, int>& list, const std::vector<int>& expected, const char* step) {
  // ASSERT leaves only this helper, not the calling test. A wrong count must stop here, since the
  // indexes below are also used on expected.
  ASSERT_EQ(list.GetCount(), static_cast<INT_PTR>(expected.size())) << step;
  const INT_PTR n = list.GetCount();
  std::vector<INT_PTR> order;
  for (INT_PTR i = 0; i < n; ++i) order.push_back(i);
  for (INT_PTR i = n - 1; i >= 0; --i) order.push_back(i);
  // With 41 elements the step is 7919 % 41 = 6, giving 0, 6, 12 and so on to 36, then 1. As 7919
  // is prime, each index comes up once for the small sizes used here. For n = 0 the loop does not
  // run, so nothing is divided by zero.
  for (INT_PTR i = 0; i < n; ++i) order.push_back((i * 7919) % n);
  for (const INT_PTR i : order) {
    const POSITION pos = list.FindIndex(i);
    ASSERT_NE(pos, nullptr) << step << " at " << i;
    EXPECT_EQ(list.GetAt(pos), expected[static_cast<std::size_t>(i)]) << step << " at " << i;
  }
  EXPECT_EQ(list.FindIndex(n), nullptr) << step;
}

// Makes each change to the list and to a vector, then looks up every index again. A lookup that
// relied on positions remembered from before the change would show up as a wrong element.
TEST(ObListTest, FindIndexAfterEveryChange) {
  CList<int, int> list(4);
  std::vector<int> expected;
  int next = 0;
  const auto at = [&](std::size_t i) { return list.FindIndex(static_cast<INT_PTR>(i)); };
  // The steps share list, expected and next. Inserting before index 20 puts the new value at 20;
  // inserting after it puts the value at 21.
  const struct {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"fill",
       [&] {
         // The comma operator finishes the list call before next++ runs, so both sides get the
         // same number.
         for (int i = 0; i < 40; ++i) list.AddTail(next), expected.push_back(next++);
       }},
      {"add head", [&] { list.AddHead(next), expected.insert(expected.begin(), next++); }},
      {"insert before the middle",
       [&] { list.InsertBefore(at(20), next), expected.insert(expected.begin() + 20, next++); }},
      {"insert after the middle",
       [&] { list.InsertAfter(at(20), next), expected.insert(expected.begin() + 21, next++); }},
      {"remove the middle", [&] { list.RemoveAt(at(25)), expected.erase(expected.begin() + 25); }},
      {"remove head", [&] { list.RemoveHead(), expected.erase(expected.begin()); }},
      {"remove tail", [&] { list.RemoveTail(), expected.pop_back(); }},
      {"set in the middle", [&] { list.SetAt(at(10), -1), expected[10] = -1; }},
      {"empty by removals",
       [&] {
         while (!list.IsEmpty()) list.RemoveTail();
         expected.clear();
       }},
      {"refill",
       [&] {
         for (int i = 0; i < 9; ++i) list.AddHead(next), expected.insert(expected.begin(), next++);
       }},
      {"remove all and one back", [&] { list.RemoveAll(), list.AddTail(next), expected.assign(1, next++); }},
  };
  for (const auto& step : steps) {
    step.change();
    ExpectIndexesMatch(list, expected, step.name);
  }
}

// Value i sits at index i, so a reader can spot a wrong lookup by itself. The list does not change
// once the threads start; the test is whether concurrent FindIndex calls disturb one another.
TEST(ObListTest, FindIndexFromSeveralReadersAtOnce) {
  CList<int, int> list;
  constexpr int kCount = 2000;
  for (int i = 0; i < kCount; ++i) list.AddTail(i);
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (unsigned seed = 1; seed <= 4; ++seed)
    readers.emplace_back([&, seed] {
      unsigned state = seed;
      for (int k = 0; k < 20000; ++k) {
        state = state * 1103515245u + 12345u;
        // The low 8 bits are dropped because they repeat quickly in this kind of generator; the
        // remainder keeps the index within 0 to 1999.
        const int index = static_cast<int>((state >> 8) % kCount);
        if (list.GetAt(list.FindIndex(index)) != index) ++wrong;
      }
    });
  // The threads use list and wrong by reference, so they must end before the count is read and the
  // list is destroyed.
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ObListTest, SerializesObjectsByClassName) {
  OwnedRecords owned;
  CObList list;
  list.AddTail(owned.Make(7));
  list.AddTail(owned.Make(8));
  // The cast picks the overload for one element; a bare nullptr would fit the list overload too.
  list.AddTail(static_cast<CObject*>(nullptr));
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
    ar.Close();
  }
  // Numbers are little-endian. The first record writes its class in full: FF FF, schema 1, length
  // 0x0B = 11 and the 11 letters of the name. The second refers back with 0x8001, the high bit
  // marking a class reference and 1 its index.
  const std::vector<BYTE> expected = {
      0x03, 0x00,                                                                           // count
      0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00,                                                   // new class, schema 1, name
      'C',  'L',  'i',  's',  't',  'R',  'e', 'c', 'o', 'r', 'd', 0x07, 0x00, 0x00, 0x00,  // object 7
      0x01, 0x80, 0x08, 0x00, 0x00, 0x00,                                                   // class 1, object 8
      0x00, 0x00,                                                                           // null
  };
  EXPECT_EQ(file.GetData(), expected);

  file.SeekToBegin();
  CObList read;
  {
    CArchive ar(&file, CArchive::load);
    read.Serialize(ar);
  }
  ASSERT_EQ(read.GetCount(), 3);
  // The loaded objects belong to the caller, as the list does not delete them. The third element
  // is null and needs no owner.
  std::unique_ptr<CObject> r1(read.GetAt(read.FindIndex(0))), r2(read.GetAt(read.FindIndex(1)));
  EXPECT_TRUE(r1->IsKindOf(RUNTIME_CLASS(CListRecord)));
  EXPECT_EQ(static_cast<CListRecord*>(r1.get())->m_id, 7);
  EXPECT_EQ(static_cast<CListRecord*>(r2.get())->m_id, 8);
  EXPECT_EQ(read.GetTail(), nullptr);
}

TEST(StringListTest, SerializesCountAndStrings) {
  CStringList list;
  list.AddTail(u"一");
  list.AddTail(CString(u"ab"));
  list.AddHead(u"");
  CMemFile file;
  {
    // No Close call here: the end of the block finishes the archive before GetData looks at the
    // file.
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
  }
  // After the count 03 00, each string is FF FE FF, a length in characters and UTF-16
  // little-endian units. 一 is U+4E00, so it becomes 01, then 00 4E.
  const std::vector<BYTE> expected = {0x03, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x01,
                                      0x00, 0x4E, 0xFF, 0xFE, 0xFF, 0x02, 'a',  0x00, 'b',  0x00};
  EXPECT_EQ(file.GetData(), expected);
  file.SeekToBegin();
  CStringList read;
  CArchive ar(&file, CArchive::load);
  read.Serialize(ar);
  ASSERT_EQ(read.GetCount(), 3);
  EXPECT_EQ(read.GetHead(), u"");
  EXPECT_EQ(read.GetTail(), u"ab");
  EXPECT_NE(read.Find(u"一"), nullptr);
}

// Writing beyond the end fills the gap with zeros, and removing beyond it is cut down to what
// exists. Add and Append return the index of the first new element. An array may be its own
// source: InsertAt(1, &a) yields 1, then 1, 2, 3, then 2, 3.
TEST(ArrayTest, OperationsTable) {
  struct Case {
    const char* name;
    void (*op)(CArray<int, int>&);
    std::vector<int> values;
  } cases[] = {
      {"add", [](CArray<int, int>& a) { EXPECT_EQ(a.Add(4), 3); }, {1, 2, 3, 4}},
      {"set at grow", [](CArray<int, int>& a) { a.SetAtGrow(5, 9); }, {1, 2, 3, 0, 0, 9}},
      {"insert", [](CArray<int, int>& a) { a.InsertAt(1, 7, 2); }, {1, 7, 7, 2, 3}},
      {"insert past end", [](CArray<int, int>& a) { a.InsertAt(4, 7); }, {1, 2, 3, 0, 7}},
      {"remove", [](CArray<int, int>& a) { a.RemoveAt(0, 2); }, {3}},
      {"remove past end", [](CArray<int, int>& a) { a.RemoveAt(2, 5); }, {1, 2}},
      {"remove outside", [](CArray<int, int>& a) { a.RemoveAt(7); }, {1, 2, 3}},
      {"set size", [](CArray<int, int>& a) { a.SetSize(2); }, {1, 2}},
      {"append", [](CArray<int, int>& a) { EXPECT_EQ(a.Append(a), 3); }, {1, 2, 3, 1, 2, 3}},
      {"insert array", [](CArray<int, int>& a) { a.InsertAt(1, &a); }, {1, 1, 2, 3, 2, 3}},
      {"set and index",
       [](CArray<int, int>& a) {
         a.SetAt(0, 5);
         a[1] = 6;
         a.ElementAt(2) = 7;
       },
       {5, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CArray<int, int> a;
    for (int v : {1, 2, 3}) a.Add(v);
    c.op(a);
    std::vector<int> got(a.begin(), a.end());
    EXPECT_EQ(got, c.values);
    EXPECT_EQ(a.GetUpperBound(), static_cast<INT_PTR>(c.values.size()) - 1);
  }
  CArray<int, int> a;
  EXPECT_THROW(a.GetAt(0), std::out_of_range);
  EXPECT_THROW(a[-1], std::out_of_range);
}

TEST(ArrayTest, StringArraySerializes) {
  CStringArray a;
  a.Add(u"x");
  a.Add(u"订单");
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    a.Serialize(ar);
  }
  file.SeekToBegin();
  CStringArray b;
  // Loading replaces what the array held, so the size below is 2, not 3.
  b.Add(u"old");
  CArchive ar(&file, CArchive::load);
  b.Serialize(ar);
  ASSERT_EQ(b.GetSize(), 2);
  EXPECT_EQ(b[1], u"订单");
}

TEST(MapTest, LookupSetRemoveAndWalk) {
  CMapStringToString m;
  m.SetAt(u"b", u"2");
  m[u"a"] = u"1";
  m.SetAt(u"c", u"3");
  m.SetAt(u"b", u"two");
  CString v;
  EXPECT_TRUE(m.Lookup(u"b", v));
  EXPECT_EQ(v, u"two");
  EXPECT_FALSE(m.Lookup(u"z", v));
  EXPECT_TRUE(m.RemoveKey(u"c"));
  EXPECT_FALSE(m.RemoveKey(u"c"));
  EXPECT_EQ(m.GetCount(), 2);
  std::vector<std::u16string> keys;
  // GetNextAssoc fills key and value and moves pos on, to null at the end. The walk runs in key
  // order: a comes before b though b was set first.
  for (POSITION pos = m.GetStartPosition(); pos;) {
    CString key, value;
    m.GetNextAssoc(pos, key, value);
    keys.push_back(key.str() + u"=" + value.str());
  }
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"a=1", u"b=two"}));
  m.RemoveAll();
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(m.GetStartPosition(), nullptr);

  CMap<int, int, double, double> numbers;
  // Indexing with an absent key creates the entry, which the assignment then fills.
  numbers[3] = 1.5;
  double d = 0;
  EXPECT_TRUE(numbers.Lookup(3, d));
  EXPECT_EQ(d, 1.5);
}

}  // namespace
