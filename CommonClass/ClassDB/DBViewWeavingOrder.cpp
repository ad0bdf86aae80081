/*
 * Requests weaving orders and turns them into grid cells. Two paths make the cells: ToTableRows
 * fills a fixed set of columns for a whole list, while CardRows fills the fields a caller names,
 * with state badges, progress and a picture path. Both use a row plan made once and remember the
 * last number of a column, so that repeated numbers aren't formatted again. The state badges pass
 * through small codes that index both their words and a cache of shared cell lists. CardRows
 * changes its caches from const methods without a lock, so one object must not fill rows on two
 * threads at once.
 */
#include "DBViewWeavingOrder.h"

#include <glog/logging.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "HttpIdBatch.h"
#include "HttpUrl.h"
#include "StandardResult.h"
#include "TextConvert.h"

IMPLEMENT_DYNCREATE(CDBViewWeavingOrderData, CDataMid)

CDBViewWeavingOrderData::CDBViewWeavingOrderData() : m_created(std::time(nullptr)) {
  CDBViewWeavingOrderData::Reset();
  CDBViewWeavingOrderData::RegisterFields();
}

void CDBViewWeavingOrderData::Reset() { LOOM_RESET_FIELDS(LOOM_VIEW_WEAVING_ORDER_FIELDS); }

void CDBViewWeavingOrderData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_VIEW_WEAVING_ORDER_FIELDS); }

void CDBViewWeavingOrderData::Copy(const CDBViewWeavingOrderData& other) {
  if (&other != this) CopyFrom(&other);
}

int CDBViewWeavingOrderData::RequestOne(const CString& cOrder) {
  return HttpGetObject2(u"/order/mgn/get", this, RUNTIME_CLASS(CDBViewWeavingOrderData),
                        HttpQueryParam(u"cOrder", cOrder), TRUE, CString());
}

BOOL CDBViewWeavingOrderData::RequestByOrder(const CString& cOrder, CDBViewWeavingOrderData* out) {
  if (out == nullptr) return FALSE;
  // The reply's object is owned here and freed on return; `out` gets a copy, and stays untouched
  // when no order came back.
  std::unique_ptr<CDataMid> got(HttpGetObject(u"/order/mgn/get/list/2", RUNTIME_CLASS(CDBViewWeavingOrderData),
                                              HttpQueryParam(u"cOrder", cOrder), TRUE, CString()));
  auto* row = dynamic_cast<CDBViewWeavingOrderData*>(got.get());
  if (row == nullptr) return FALSE;
  out->Copy(*row);
  return TRUE;
}

BOOL CDBViewWeavingOrderList::RequestListByOrders(const std::vector<CString>& orders) {
  CString joined;
  // Empty numbers are dropped so that no stray comma enters the query: "A", "", "B" give "A,B".
  // When nothing is left, no request goes out.
  for (const CString& order : orders)
    if (!order.IsEmpty()) joined += (joined.IsEmpty() ? u"" : u",") + order;
  if (joined.IsEmpty()) return FALSE;
  return HttpGetList(u"/order/mgn/get/list/2", this, RUNTIME_CLASS(CDBViewWeavingOrderData),
                     HttpQueryParam(u"cOrder", joined), TRUE, CString());
}

BOOL CDBViewWeavingOrderList::RequestListByOrder(const CString& cOrder) {
  return HttpGetList(u"/order/mgn/get/list/2", this, RUNTIME_CLASS(CDBViewWeavingOrderData),
                     HttpQueryParam(u"cOrder", cOrder), TRUE, CString());
}

void CDBViewWeavingOrderList::RequestUpdatePrintCount(const CString& ids) {
  if (!DBIsNumberList(ids)) {
    LOG(WARNING) << "print counts not sent, the ids are not a list of numbers: " << ids.ToUtf8();
    return;
  }
  // Each part is posted as a JSON array of its own, so ids 1,2,3 in one part go as [1,2,3]. A part
  // that fails is logged and the later ones are still sent, so the update can be partial.
  for (const CString& part : HttpIdListParts(ids))
    if (!HttpPost(u"/order/mgn/update/order/printcount", u"[" + part + u"]", CString(), TRUE))
      LOG(WARNING) << "print counts of orders " << part.ToUtf8() << " not updated";
}

CDBViewWeavingOrderData* CDBViewWeavingOrderList::FindByWeaveOrder(const CString& order) const {
  return DBFindByText<CDBViewWeavingOrderData>(*this, &CDBViewWeavingOrderData::cWeaveOrder, order);
}

int CDBViewWeavingOrderList::IndexOfWeaveOrder(const CString& order) const {
  // Only the searched number is trimmed; the order's own number is compared as stored.
  CString key = order;
  key.Trim();
  if (key.IsEmpty()) return -1;
  int index = 0;
  // The index also advances over entries that aren't orders, so it stays the position in the list.
  for (POSITION pos = GetHeadPosition(); pos != nullptr; ++index) {
    const auto* row = dynamic_cast<const CDBViewWeavingOrderData*>(GetNext(pos));
    if (row != nullptr && row->cWeaveOrder == key) return index;
  }
  return -1;
}

CDBViewWeavingOrderList* CDBViewWeavingOrderList::GetShared() { return DBSharedList<CDBViewWeavingOrderList>(); }

namespace {

// The table's cells of one order, in the order they are put.
enum Cell {
  // The values are column positions shared by Key, CellSources and the row plan. A new cell has to
  // be put at the same place in all three.
  kWeaveOrder,
  kPihao,
  kKuanhao,
  kCusKuanhao,
  kCusCode,
  kCusName,
  kNeedleType,
  kUnitPrice,
  kPriceUnit,
  kKuanMemo,
  kOrderDate,
  kRecordDate,
  kJiaohuoDate,
  kPerPack,
  kMemo,
  kMerchandiser,
  kTotal,
  kChecked,
  kFinished,
  kMaker,
  kContractor,
  kFinishedDate,
  kOAUCode,
  kShipped,
  kSumPrice,
  kDefine1,
  // Leaves room for the ten user-defined texts: kDefine1 is 25, so they take 25 to 34 and this
  // cell is 35.
  kMainName = kDefine1 + 10,
  kMainInfo,
  kMainCylinder,
  kMatchName,
  kMatchInfo,
  kMatchCylinder,
  kPrintCount,
  kCells
};

// The field names once, so that a large list does not build them for every row.
const GridFieldId& Key(int cell) {
  // Built on the first call and kept for the life of the program, so the references handed out
  // stay valid.
  static const std::vector<GridFieldId> keys = [] {
    std::vector<GridFieldId> k = {
        u"cWeaveOrder",   u"cPihao",         u"cKuanhao",     u"cCusKuanhao",      u"cCusCode",
        u"cCusName",      u"cNeedleType",    u"fUnitPrice",   u"cPriceUnit",       u"cKuanMemo",
        u"dOrderDate",    u"dRecordDate",    u"dJiaohuoDate", u"nQuantityPerPack", u"cMemo",
        u"cMerchandiser", u"nTotalQuantity", u"isChecked",    u"isFinished",       u"cMaker",
        u"cContractor",   u"dFinishedDate",  u"cOAUCode",     u"nQuantityFahuo",   u"fSumPrice"};
    for (int i = 1; i <= 10; ++i) {
      CString define;
      define.Format(u"cUserDefine%d", i);
      k.emplace_back(define);
    }
    for (const char16_t* name : {u"cMainClrName", u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName",
                                 u"cMatchClrInfo", u"cMatchClrCylinder", u"nPrintCount"})
      k.emplace_back(name);
    return k;
  }();
  return keys[static_cast<std::size_t>(cell)];
}

// What each cell shows of the order: a text as it is, an integer's digits or an amount as "%f"
// prints it; none of them for the shipped cell.
struct CellSource {
  // At most one of the three is set for a cell, and ToTableRows tests them in this order.
  CString CDBViewWeavingOrderData::*text = nullptr;
  int CDBViewWeavingOrderData::*integer = nullptr;
  double CDBViewWeavingOrderData::*real = nullptr;
};

const std::array<CellSource, kCells>& CellSources() {
  using O = CDBViewWeavingOrderData;
  static const std::array<CellSource, kCells> sources = [] {
    std::array<CellSource, kCells> m{};
    // Listed by cell position; a nullptr holds the place of a cell that shows a number or the
    // shipped text. Leaving one out would shift every later text by a column.
    CString O::*const texts[] = {&O::cWeaveOrder,
                                 &O::cPihao,
                                 &O::cKuanhao,
                                 &O::cCusKuanhao,
                                 &O::cCusCode,
                                 &O::cCusName,
                                 &O::cNeedleType,
                                 nullptr,
                                 &O::cPriceUnit,
                                 &O::cKuanMemo,
                                 &O::dOrderDate,
                                 &O::dRecordDate,
                                 &O::dJiaohuoDate,
                                 nullptr,
                                 &O::cMemo,
                                 &O::cMerchandiser,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 &O::cMaker,
                                 &O::cContractor,
                                 &O::dFinishedDate,
                                 &O::cOAUCode,
                                 nullptr,
                                 nullptr,
                                 &O::cUserDefine1,
                                 &O::cUserDefine2,
                                 &O::cUserDefine3,
                                 &O::cUserDefine4,
                                 &O::cUserDefine5,
                                 &O::cUserDefine6,
                                 &O::cUserDefine7,
                                 &O::cUserDefine8,
                                 &O::cUserDefine9,
                                 &O::cUserDefine10,
                                 &O::cMainClrName,
                                 &O::cMainClrInfo,
                                 &O::cMainClrCylinder,
                                 &O::cMatchClrName,
                                 &O::cMatchClrInfo,
                                 &O::cMatchClrCylinder};
    // Checks the number of entries, not their order: two swapped members would still build.
    static_assert(std::size(texts) == kPrintCount);
    for (int i = 0; i < kPrintCount; ++i) m[static_cast<std::size_t>(i)].text = texts[i];
    m[kPerPack].integer = &O::nQuantityPerPack;
    m[kTotal].integer = &O::nTotalQuantity;
    m[kChecked].integer = &O::isChecked;
    m[kFinished].integer = &O::isFinished;
    m[kPrintCount].integer = &O::nPrintCount;
    m[kUnitPrice].real = &O::fUnitPrice;
    m[kSumPrice].real = &O::fSumPrice;
    return m;
  }();
  return sources;
}

// As "%f" prints it.
CString Fixed6(double value) { return DBFixedText(value, 6); }

// The text into an empty cell: in its inline room when it fits, else in a block of the text's
// own length (an assignment would take twice the inline room).
void PutCellText(CString& cell, const CString& text) {
  if (static_cast<std::size_t>(text.GetLength()) <= cell.str().capacity())
    cell = text;
  else
    cell = CString(text);
}

}  // namespace

GridTableMap CDBViewWeavingOrderList::ToTableRows() const {
  // The columns are the same for each call, so the plan is made once and shared by all lists.
  static const GridRowPlan plan = [] {
    std::vector<GridFieldId> keys;
    for (int cell = 0; cell < kCells; ++cell) keys.push_back(Key(cell));
    return GridRowPlan(keys);
  }();
  const auto& sources = CellSources();
  // One list for the printed rows of this fill, shared by their cells: a cell that changes
  // colour gets its own.
  GridCellLists printed;
  printed.SetNumbers(std::make_shared<std::vector<int>>(1, kOrderPrintedColour));
  // The last number of each cell and its text: the orders of one reply repeat their numbers.
  struct LastNumber {
    // Needed because 0 is a real value: without it a first order with the number 0 would match the
    // initial 0 and show an empty text.
    bool has = false;
    int integer = 0;
    double real = 0.0;
    CString text;
  };
  std::array<LastNumber, kCells> last;
  GridTableMap rows;
  DBToTableRows<CDBViewWeavingOrderData>(*this, rows, [&](const CDBViewWeavingOrderData& o, GridRowMap& row) {
    // Plain text cells as GridRowSetCell makes them.
    row = plan.Make([&](std::size_t cell, GridRowCell& put) {
      const CellSource& source = sources[cell];
      if (source.text) {
        if (!(o.*source.text).IsEmpty()) PutCellText(put.m_strText, o.*source.text);
      } else if (source.integer || source.real) {
        LastNumber& seen = last[cell];
        if (source.integer) {
          // The inner assignment stores the new number while its text is made, so the two can't
          // drift apart. Totals of 120, 120, 80 are formatted twice, not three times.
          if (!seen.has || seen.integer != o.*source.integer) seen.text = IntText(seen.integer = o.*source.integer);
        } else if (!seen.has || std::memcmp(&seen.real, &(o.*source.real), sizeof(double)) != 0) {
          // Bit for bit: -0.0 prints otherwise than 0.0.
          seen.text = Fixed6(seen.real = o.*source.real);
        }
        seen.has = true;
        PutCellText(put.m_strText, seen.text);
      } else if (o.nQuantityFahuo >= o.nTotalQuantity) {
        // With a total of 100, 100 shipped pieces give this text and 99 leave the cell empty. An
        // order whose two counts are both 0 gets the text as well.
        put.m_strText = u"已发货";
      }
      if (cell == kPrintCount && o.nPrintCount > 0) put.m_lists = printed;
    });
  });
  // A change to the Cell enum stops the build here, a reminder to extend Key, whose name list has
  // no length check of its own.
  static_assert(kCells == 42);
  return rows;
}

namespace {

// Red sits in the lowest byte, as in a Win32 COLORREF: Rgb(255, 132, 0) is 0x0084FF.
constexpr int Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// A due date as a local moment: "YYYY-MM-DD" (its midnight) or with " HH:MM[:SS]"; "/" also
// separates the date. Nothing for another text.
bool ReadMoment(const CString& text, std::time_t& moment) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  char sep1 = 0, sep2 = 0, rest = 0;
  const std::string utf8 = text.ToUtf8();
  const int n = std::sscanf(utf8.c_str(), "%d%c%d%c%d %d:%d:%d%c", &y, &sep1, &mo, &sep2, &d, &h, &mi, &sec, &rest);
  // The count of values read tells the form: 5 is a bare date, 7 adds hours and minutes, 8 adds
  // seconds. 6 is an hour without minutes and 9 means that something follows the seconds; both are
  // refused.
  if (n < 5 || n == 6 || n > 8 || sep1 != sep2 || (sep1 != '-' && sep1 != '/')) return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 60) return false;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = sec;
  // Lets the library decide whether daylight saving applies on that date; a fixed 0 would put
  // summer dates an hour off where it does.
  tm.tm_isdst = -1;
  moment = std::mktime(&tm);
  // mktime turns an impossible day into a real one: April 31 becomes May 1, and the changed day, 1
  // against 31, exposes it.
  return moment != static_cast<std::time_t>(-1) && tm.tm_mday == d;
}

// The badge words by their codes (0 no word); the colour of each is in FillOrderStateColours.
constexpr const char16_t* kCheckWords[] = {u"", u"作废", u"审核"};
// Position 1 is the lock, so the urgency words start at 2; UrgencyCode depends on that shift.
constexpr const char16_t* kMarkWords[] = {u"", u"锁定", u"急", u"加急", u"特急"};
constexpr const char16_t* kDueWords[] = {u"", u"完结", u"超期", u"近交期"};
constexpr int kMarkCodes = static_cast<int>(std::size(kMarkWords));
constexpr int kDueCodes = static_cast<int>(std::size(kDueWords));
// The number of combinations, 3 * 5 * 4 = 60, which is the size the cache in StateLists must have.
constexpr int kStateCodes = static_cast<int>(std::size(kCheckWords)) * kMarkCodes * kDueCodes;

// Urgency 1 to 3 becomes code 2 to 4; any other value becomes 0, the empty word.
int UrgencyCode(int nJiaJi) { return nJiaJi >= 1 && nJiaJi <= 3 ? nJiaJi + 1 : 0; }

const char16_t* UrgencyWord(int nJiaJi) { return kMarkWords[UrgencyCode(nJiaJi)]; }

const char16_t* PrintStateText(int state) {
  switch (state) {
    case 0:
      return u"全没打";
    case 1:
      return u"全打完";
    case 2:
      return u"未打完";
    default:
      return u"";
  }
}

// The rendering of the card fields; names not here are plain text.
const std::map<CString, int>& CardFieldIndex() {
  // The position of a name in the array is the kind that CardRows::Row switches on. Moving a name
  // would give its field another rendering, so new names belong at the end, with the loop's bound
  // raised to match.
  static const std::map<CString, int> index = [] {
    const char16_t* names[] = {u"fUnitPrice",      u"nQuantityPerPack", u"nTotalQuantity", u"isChecked",
                               u"isFinished",      u"fProcess",         u"cMainPic",       u"nJiaJi",
                               u"fUsedYarnWeight", u"fPerWeight",       u"nLock",          u"fWasteYarnWeight",
                               u"bInvalid",        u"UI_cWeaveState",   u"nQuantityFahuo", u"nPrintCount",
                               u"fSumPrice",       u"nBrPrintState",    u"nPrPrintState"};
    std::map<CString, int> built;
    for (int i = 0; i < 19; ++i) built.emplace(names[i], i);
    return built;
  }();
  return index;
}

}  // namespace

// The keys must be spelled exactly like the badge words, since StateLists finds a colour by the
// word. A word without an entry here gets -1, no ball. Other entries already in the caller's map
// are kept.
void FillOrderStateColours(std::map<CString, int>& colours) {
  colours[u"作废"] = Rgb(192, 192, 192);
  colours[u"审核"] = Rgb(125, 171, 221);
  colours[u"锁定"] = Rgb(255, 255, 0);
  colours[u"急"] = Rgb(255, 132, 0);
  colours[u"加急"] = Rgb(255, 114, 0);
  colours[u"特急"] = Rgb(255, 42, 0);
  colours[u"完结"] = Rgb(63, 203, 98);
  colours[u"超期"] = Rgb(255, 0, 0);
  colours[u"近交期"] = Rgb(255, 150, 150);
}

namespace {

// The codes of the order's three badge words, its due date read by `moment`.
struct OrderState {
  int check = 0;
  int mark = 0;
  int due = 0;
  // Packs the three codes into one index without overlap: check 2, mark 3, due 1 gives (2 * 5 + 3)
  // * 4 + 1 = 53. The highest is 59, the last place of the 60 in the cache.
  int Code() const { return (check * kMarkCodes + mark) * kDueCodes + due; }
};

// Works out the three badges of an order. The date reader is a parameter so that a single order
// can parse its date directly, while CardRows passes one that remembers dates already read.
template <class ReadDue>
OrderState OrderStateOf(const CDBViewWeavingOrderData& o, int nNearDueDays, ReadDue moment) {
  OrderState state;
  // Being invalid outweighs being checked; an order that is both shows only the first.
  state.check = o.bInvalid != 0 ? 1 : o.isChecked == 1 ? 2 : 0;
  // A lock hides the urgency, since both share one badge.
  state.mark = o.nLock == 1 ? 1 : UrgencyCode(o.nJiaJi);
  std::time_t due = 0;
  // A finished order's due date isn't looked at, so it can't show as overdue.
  if (o.isFinished == 1) {
    state.due = 1;
  } else if (!o.dJiaohuoDate.IsEmpty() && moment(o.dJiaohuoDate, due)) {
    const double seconds = std::difftime(due, o.CreatedAt());
    // Days are counted from the record's CreatedAt, not from the clock at drawing time. The half
    // second moves the value away from zero before the division.
    const double days = (seconds >= 0 ? seconds + 0.5 : seconds - 0.5) / 86400.0;
    // Cutting toward zero means an order is overdue only after a full day: due at midnight and
    // measured at 15:00 the same day gives -0.625, so 0. With nNearDueDays of 3, the results 0, 1
    // and 2 count as near and 3 doesn't.
    const long long n = static_cast<long long>(std::trunc(days));
    if (n < 0)
      state.due = 2;
    else if (n < nNearDueDays)
      state.due = 3;
  }
  return state;
}

void PutStateWords(const OrderState& state, CString words[3]) {
  words[0] = kCheckWords[state.check];
  words[1] = kMarkWords[state.mark];
  words[2] = kDueWords[state.due];
}

// The state cell's lists of one state, made the first time a row shows it: the three words as
// options and the ball colours -1, then one per word (-1 for none).
template <std::size_t N>
const GridCellLists& StateLists(std::array<GridCellLists, N>& cache, const OrderState& state) {
  static_assert(N == kStateCodes);
  GridCellLists& lists = cache[static_cast<std::size_t>(state.Code())];
  // The options double as the mark that this state is already made, so they have to be set on each
  // first pass.
  if (!lists.options()) {
    static const std::map<CString, int> colours = [] {
      std::map<CString, int> made;
      FillOrderStateColours(made);
      return made;
    }();
    auto words = std::make_shared<std::vector<CString>>(3);
    PutStateWords(state, words->data());
    const auto ball = [](const CString& word) {
      const auto colour = colours.find(word);
      return colour != colours.end() ? colour->second : -1;
    };
    // For a checked, unmarked, overdue order this holds -1, the colour of the checked word, -1,
    // and the colour of the overdue word. It must run before the move below, which empties
    // `words`.
    lists.SetNumbers(std::make_shared<std::vector<int>>(
        std::initializer_list<int>{-1, ball((*words)[0]), ball((*words)[1]), ball((*words)[2])}));
    lists.SetOptions(std::move(words));
  }
  return lists;
}

}  // namespace

void CDBViewWeavingOrderData::StateWords(int nNearDueDays, CString words[3]) const {
  PutStateWords(OrderStateOf(*this, nNearDueDays, ReadMoment), words);
}

void CDBViewWeavingOrderList::ToCardTableRows(const CDBViewWeavingOrderData& order, GridRowMap& row,
                                              const std::vector<CString>& fields, int nNearDueDays) {
  // Makes a whole CardRows for one order, with its name lookups and folder test. To fill many
  // rows, keep one CardRows and call Row on it, which also lets its caches work.
  row = CDBViewWeavingOrderData::CardRows(fields, nNearDueDays).Row(order);
}

CDBViewWeavingOrderData::CardRows::CardRows(const std::vector<CString>& fields, int nNearDueDays)
    : nNearDueDays_(nNearDueDays) {
  // The order library's folder, found once: the program does not move while it runs. Without
  // the folder no picture in it exists.
  static const CString library = GetModuleFolderPath(u"用户文件\\订单\\发织单库\\");
  library_ = library;
  // Tested once per object, so a folder created later isn't noticed until a new CardRows is made.
  libraryPresent_ = FileExists(library_) != FALSE;
  const auto& index = CardFieldIndex();
  std::vector<GridFieldId> names;
  names.reserve(fields.size());
  fields_.reserve(fields.size());
  for (const CString& name : fields) {
    Field& field = fields_.emplace_back();
    field.name = name;
    if (auto found = index.find(name); found != index.end()) field.kind = found->second;
    // Added in step with fields_, because Row uses the plan's cell position as the index into
    // fields_.
    names.push_back(field.name);
  }
  plan_ = GridRowPlan(names);
  printed_.SetNumbers(std::make_shared<std::vector<int>>(1, kOrderPrintedColour));
}

template <class Make>
const CString& CDBViewWeavingOrderData::CardRows::Field::NumberText(bool isInt, long long i, double d,
                                                                    Make make) const {
  // The kind of number is compared too: an integer 0 and a real 0.0 arrive with the same `i` and
  // `d`, yet print as "0" and "0.000000". The reals are compared by their bytes, so a repeated NaN
  // still counts as the same value.
  if (!hasLast || isInt != lastWasInt || i != lastInt || std::memcmp(&d, &lastReal, sizeof d) != 0) {
    lastText = make();
    hasLast = true;
    lastWasInt = isInt;
    lastInt = i;
    lastReal = d;
  }
  return lastText;
}

void CDBViewWeavingOrderData::CardRows::PutText(const CDBViewWeavingOrderData& order, const Field& field,
                                                CString& text) const {
  // A name that the order's field table lacks leaves the cell's text as it was.
  if (!field.desc) return;
  // As GetValue writes it: the member read in place, a text copied as it is.
  const void* member = order.FieldAddress(*field.desc);
  // The one that the storage doesn't use stays 0, so it never makes NumberText see a change.
  long long i = 0;
  double d = 0.0;
  bool isInt = true;
  switch (field.desc->storage) {
    case FieldStorage::Text:
      if (const auto& value = *static_cast<const CString*>(member); !value.IsEmpty()) PutCellText(text, value);
      return;
    case FieldStorage::Int32:
      i = *static_cast<const int*>(member);
      break;
    case FieldStorage::Int64:
      i = *static_cast<const long long*>(member);
      break;
    case FieldStorage::Real64:
      d = *static_cast<const double*>(member);
      isInt = false;
      break;
    case FieldStorage::Real32:
      d = *static_cast<const float*>(member);
      isInt = false;
      break;
  }
  PutCellText(text, field.NumberText(isInt, i, d, [&] {
    if (isInt) return IntText(i);
    // Infinities and NaN go around the fixed-point helper and are printed by snprintf instead.
    if (std::isfinite(d)) return DBFixedText(d, 6);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lf", d);
    return CString(digits);
  }));
}

bool CDBViewWeavingOrderData::CardRows::DueMoment(const CString& text, std::time_t& moment) const {
  // Orders of one reply share their dates: the last one read is tried first.
  if (!lastDue_ || lastDue_->first != text) {
    auto known = moments_.find(text);
    if (known == moments_.end()) {
      std::time_t read = 0;
      // The outcome is stored along with the moment, so an unreadable date is parsed once as well,
      // not again for each order that has it.
      const bool ok = ReadMoment(text, read);
      known = moments_.emplace(text, std::make_pair(ok, read)).first;
    }
    lastDue_ = &*known;
  }
  moment = lastDue_->second.second;
  return lastDue_->second.first;
}

GridRowMap CDBViewWeavingOrderData::CardRows::Row(const CDBViewWeavingOrderData& o) const {
  // The members of the order's field table, found again only for a record of another table.
  if (o.FieldTableIdentity() != table_) {
    // Looking the members up by name is the costly part, so it's repeated only when the table's
    // identity changes. The number texts remembered in the fields stay usable, since they're
    // matched by value.
    table_ = o.FieldTableIdentity();
    for (Field& f : fields_) {
      f.desc = o.FindField(f.name);
      // True only when a descriptor was found; the default case below relies on this when it reads
      // the member without testing `desc`.
      f.text = f.desc && f.desc->storage == FieldStorage::Text;
    }
  }
  const OrderState state = OrderStateOf(
      o, nNearDueDays_, [this](const CString& text, std::time_t& moment) { return DueMoment(text, moment); });
  // Each cell is made a plain one: its text and flags are written in place.
  return plan_.Make([&](std::size_t place, GridRowCell& cell) {
    const Field& field = fields_[place];
    // Sets all three values at once; a call that names only the value type also puts the cell kind
    // back to 0 and the extra value to -1.
    auto flags = [&cell](BYTE valueType, BYTE cellKind = 0, int value1 = -1) {
      cell.m_byValueType = valueType;
      cell.m_byCellKind = cellKind;
      cell.m_nValue1 = value1;
    };
    switch (field.kind) {
      case 0:
      case 16:
        PutText(o, field, cell.m_strText);
        flags(2);
        break;
      case 1:
      case 2:
        PutText(o, field, cell.m_strText);
        flags(1);
        break;
      case 8:
      case 9:
      case 11:
        PutText(o, field, cell.m_strText);
        flags(4);
        break;
      case 5:
        PutCellText(cell.m_strText,
                    field.NumberText(false, 0, o.fProcess, [&] { return DBFixedText(o.fProcess, 2) + u'%'; }));
        // The text keeps two decimals while the cell's number is cut to a whole one: 45.5 gives
        // "45.50%" and 45.
        flags(0, 8, static_cast<int>(o.fProcess));
        break;
      case 6: {
        // Service texts make the path: each must stay one part of it.
        CString path;
        // The folder flag comes first, so that without the library no path is built and no file
        // looked for.
        if (libraryPresent_ && IsSafePathComponent(o.cWeaveOrder) && IsSafePathComponent(o.cMainPic))
          path = library_ + o.cWeaveOrder + u"\\图片文件\\" + o.cMainPic;
        // Without an existing file the cell shows the field's plain value, but it keeps the same
        // cell kind either way.
        if (!path.IsEmpty() && FileExists(path))
          cell.m_strText = std::move(path);
        else
          PutText(o, field, cell.m_strText);
        flags(0, 13);
        break;
      }
      case 3:
        cell.m_strText = o.isChecked == 1 ? u"已审核" : u"未审核";
        break;
      case 4:
        if (o.isFinished == 1) cell.m_strText = u"已完结";
        break;
      case 7:
        cell.m_strText = UrgencyWord(o.nJiaJi);
        // For a value outside 1 to 3 there's no word, so the field's own value is shown: 5 appears
        // as "5".
        if (cell.m_strText.IsEmpty()) PutText(o, field, cell.m_strText);
        break;
      case 10:
        if (o.nLock == 1) cell.m_strText = u"已锁定";
        break;
      case 12:
        if (o.bInvalid != 0) cell.m_strText = u"已作废";
        break;
      case 13:
        flags(7, 7);
        // Rows in the same state share one set of lists, made when the first of them is drawn.
        cell.m_lists = StateLists(states_, state);
        break;
      case 14:
        if (o.nQuantityFahuo >= o.nTotalQuantity) cell.m_strText = u"已发货";
        break;
      case 15:
        PutText(o, field, cell.m_strText);
        // An order never printed keeps the plain cell; the other rows share the single colour list
        // made in the constructor.
        if (o.nPrintCount > 0) cell.m_lists = printed_;
        break;
      case 17:
      case 18:
        cell.m_strText = PrintStateText(field.kind == 17 ? o.nBrPrintState : o.nPrPrintState);
        break;
      default:
        // Most cells are plain texts of the order, many of them empty.
        if (!field.text)
          PutText(o, field, cell.m_strText);
        else if (const auto& value = *static_cast<const CString*>(o.FieldAddress(*field.desc)); !value.IsEmpty())
          PutCellText(cell.m_strText, value);
        break;
    }
  });
}

std::unique_ptr<CStandardResult> CDBViewWeavingOrderList::RequestSearchCount(const CString& body) {
  // The body goes on as the caller built it; nothing here checks or completes it.
  return DBRequestPostResult(u"/order/mgn/get/count", body);
}

int CDBViewWeavingOrderList::RequestSearchPage(const CString& body, HttpData2Map* totals) {
  return HttpPostGetListWithData2(u"/order/mgn/get/list", totals, body, RUNTIME_CLASS(CDBViewWeavingOrderData), this,
                                  CString(), TRUE);
}

std::unique_ptr<CStandardResult> CDBViewWeavingOrderList::RequestExpireDates(const CString& numbers) {
  return DBRequestPostResult(u"/order/mgn/get/orders/expire/date", numbers);
}

std::unique_ptr<CStandardResult> CDBViewWeavingOrderList::RequestOrderCheckCount(const CString& body) {
  return DBRequestPostResult(u"/order/mgn/get/ordercheck/count", body);
}

BOOL CDBViewWeavingOrderList::RequestOrderCheckRecords(const CString& body) {
  return HttpPostGetList(u"/order/mgn/get/ordercheck/records", body, RUNTIME_CLASS(CDBViewWeavingOrderData), this,
                         CString(), TRUE);
}

std::unique_ptr<CStandardResult> CDBViewWeavingOrderList::RequestOrderCheckCounts(const CString& query) {
  // The argument travels as the request's query here, unlike in RequestOrderCheckCount, which
  // posts its argument as a body.
  return DBRequestResult(u"/order/mgn/get/order/check", query);
}
