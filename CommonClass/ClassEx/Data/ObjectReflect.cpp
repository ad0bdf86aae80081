/*
 * Gives objects access to their own members by name, with conversion between integers, reals,
 * flags and text. RegisterField moves an object's m_pFields from one shared node to the next, and
 * Table turns the node reached into a field list with a name index. Lookups by name search that
 * index, then ReadField or one of the Assign functions works on the member's memory as its storage
 * kind says. All objects share one registry: changes to it take its mutex, while readers follow
 * atomically published pointers without locking. Fields must be registered before they are used by
 * name.
 */
#include "ObjectReflect.h"

#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CodePage.h"
#include "JsonHelpers.h"

// Field tables are shared between records. Registering a record's fields walks
// a tree whose nodes are table states and whose edges are registrations
// (offset, kind, the two texts): every record of a class makes the same calls,
// so after the first one each registration is a lookup among a node's few
// edges, without allocating. Tables are built once per final node, on first use.
namespace reflect_detail {

struct FieldNode;

// One edge of the tree. The two texts are kept in the order they were passed, not as name and
// type, so a repeated registration is matched by plain comparison without parsing them again.
struct Step {
  std::ptrdiff_t offset;
  ObjectReflect::FieldStorage storage;
  std::u16string first;
  std::u16string second;
  const FieldNode* target;  // the node itself for an ignored registration
  const Step* next;         // set before the step is published
};

// One start of a memo: a body of registrations led from `from` to `to`.
struct Replay {
  // Compared by address in ReplayRegistration: a memo entry serves only objects standing at
  // exactly this node.
  const FieldNode* from;
  const FieldNode* to;
  const Replay* next;  // set before the entry is published
};

// Following parent from a node to the root meets its fields last registered first. Only the two
// atomics change once a node is reachable; parent and desc are set before that.
struct FieldNode {
  const FieldNode* parent = nullptr;
  const FieldDesc* desc = nullptr;  // the field this node adds; null for the root
  std::atomic<const Step*> steps{nullptr};
  std::atomic<const FieldTable*> table{nullptr};
};

}  // namespace reflect_detail

using reflect_detail::FieldDesc;
using reflect_detail::FieldNode;
using reflect_detail::FieldTable;
using reflect_detail::Replay;
using reflect_detail::Step;
using FieldType = ObjectReflect::FieldType;
using FieldStorage = ObjectReflect::FieldStorage;

namespace {

// Deques, because adding at the end leaves existing elements where they are: nodes, steps, tables
// and objects hold plain pointers into them. Elements are only added, so such a pointer stays good
// as long as the registry does.
struct Registry {
  std::mutex mutex;  // guards every change; readers follow published pointers
  FieldNode root;
  FieldTable emptyTable;
  std::deque<FieldNode> nodes;
  std::deque<Step> steps;
  std::deque<FieldDesc> descs;
  std::deque<FieldTable> tables;
  std::deque<Replay> replays;

  // The root gets its table at once, so an object without fields does not go through BuildTable.
  Registry() { root.table.store(&emptyTable, std::memory_order_release); }
};

// A function-local static is built on first use, under the language's own lock, so objects
// constructed during static initialization elsewhere already find it ready.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Changes A to Z only. Bytes of multi-byte UTF-8 characters stay as they are, so names that differ
// in the case of a non-ASCII letter are different names.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerKey(std::u16string_view name) {
  std::string key = Utf16ToUtf8(name);
  for (char& c : key) c = AsciiLower(c);
  return key;
}

// The match is exact and case counts: u"int" is a type name, u"Int" is not. On false, `type` is
// left unchanged.
bool ParseTypeName(std::u16string_view text, FieldType& type) {
  for (FieldType t : {FieldType::Int, FieldType::String, FieldType::Double, FieldType::Float, FieldType::Bool}) {
    if (text == ObjectReflect::FieldTypeName(t)) {
      type = t;
      return true;
    }
  }
  return false;
}

FieldType NaturalType(FieldStorage storage) {
  switch (storage) {
    case FieldStorage::Int32:
    case FieldStorage::Int64:
      return FieldType::Int;
    case FieldStorage::Real64:
      return FieldType::Double;
    case FieldStorage::Real32:
      return FieldType::Float;
    case FieldStorage::Text:
      break;
  }
  return FieldType::String;
}

// An integer member may be declared int or bool, and a real member of either width may be declared
// double or float. The declared type is kept for callers, while reading and writing go by the
// storage.
bool TypeFits(FieldType type, FieldStorage storage) {
  switch (storage) {
    case FieldStorage::Int32:
    case FieldStorage::Int64:
      return type == FieldType::Int || type == FieldType::Bool;
    case FieldStorage::Real64:
    case FieldStorage::Real32:
      return type == FieldType::Double || type == FieldType::Float;
    case FieldStorage::Text:
      break;
  }
  return type == FieldType::String;
}

// Runs with or without the registry's mutex. The acquire load pairs with the release store in
// AddStep, so a step seen here is completely filled in, and its next pointer no longer changes.
const Step* FindStep(const FieldNode* node, std::ptrdiff_t offset, FieldStorage storage, std::u16string_view first,
                     std::u16string_view second) {
  for (const Step* s = node->steps.load(std::memory_order_acquire); s; s = s->next) {
    if (s->offset == offset && s->storage == storage && s->first == first && s->second == second) return s;
  }
  return nullptr;
}

// The node reached from `node` by one registration; adds it the first time.
const FieldNode* AddStep(const FieldNode* node, std::ptrdiff_t offset, FieldStorage storage, std::u16string_view first,
                         std::u16string_view second) {
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  // Looked up again under the lock: another thread may have added the same step since the caller's
  // search missed it. Without this, one state could get two nodes and two tables.
  if (const Step* s = FindStep(node, offset, storage, first, second)) return s->target;

  FieldType type{};
  std::u16string_view name;
  // Either order of name and type is taken, but the second text is tried as the type first.
  // (u"ID", u"int") and (u"int", u"ID") both give an int field ID; (u"float", u"int") gives an int
  // field named float.
  if (ParseTypeName(second, type)) {
    name = first;
  } else if (ParseTypeName(first, type)) {
    name = second;
  } else {
    type = NaturalType(storage);
    name = first;
    LOG(ERROR) << "RegisterField: neither \"" << Utf16ToUtf8(first) << "\" nor \"" << Utf16ToUtf8(second)
               << "\" is a type name; taken as a field of its member's kind";
  }
  // For example, an int member declared u"string" becomes an int field, so that type and storage
  // agree from here on.
  if (!TypeFits(type, storage)) {
    LOG(ERROR) << "RegisterField: the type name does not fit the member of \"" << Utf16ToUtf8(name)
               << "\"; its member's kind is used";
    type = NaturalType(storage);
  }

  // Stays the node itself when the name is empty or already registered. The step then leads back
  // to where it started, and later objects skip the same registration by a lookup.
  const FieldNode* target = node;
  std::string key = LowerKey(name);
  bool known = key.empty();
  if (known) LOG(ERROR) << "RegisterField: a field without a name is ignored";
  // The first registration of a name wins: after ID, a field id is ignored even if it points at
  // another member. The walk ends at the root, whose desc is null.
  for (const FieldNode* n = node; !known && n->desc; n = n->parent) known = n->desc->lowerKey == key;
  if (!known) {
    FieldDesc& desc =
        reg.descs.emplace_back(FieldDesc{CString(name), Utf16ToUtf8(name), std::move(key), type, storage, offset});
    FieldNode& added = reg.nodes.emplace_back();
    added.parent = node;
    added.desc = &desc;
    target = &added;
  }

  // A relaxed load is enough for the old head, since writers hold the mutex. The release store
  // below makes the step, and any node and description it leads to, visible to threads that search
  // without the lock.
  Step& step = reg.steps.emplace_back(Step{offset, storage, std::u16string(first), std::u16string(second), target,
                                           node->steps.load(std::memory_order_relaxed)});
  const_cast<FieldNode*>(node)->steps.store(&step, std::memory_order_release);
  return target;
}

const FieldTable& BuildTable(const FieldNode* node) {
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  // Two threads can both find the table absent; the one that gets the lock second returns the
  // first one's table.
  if (const FieldTable* t = node->table.load(std::memory_order_acquire)) return *t;
  FieldTable& table = reg.tables.emplace_back();
  for (const FieldNode* n = node; n->desc; n = n->parent) table.fields.push_back(n->desc);
  // The walk collected the fields from last to first, so this restores registration order, which
  // the field indexes follow.
  std::reverse(table.fields.begin(), table.fields.end());
  // byName holds indexes into fields, sorted by folded name. Fields ID, Name, Age give 2, 0, 1:
  // age, id, name.
  table.byName.resize(table.fields.size());
  for (std::uint32_t i = 0; i < table.byName.size(); ++i) table.byName[i] = i;
  std::sort(table.byName.begin(), table.byName.end(), [&table](std::uint32_t a, std::uint32_t b) {
    return table.fields[a]->lowerKey < table.fields[b]->lowerKey;
  });
  const_cast<FieldNode*>(node)->table.store(&table, std::memory_order_release);
  return table;
}

// <0, 0, >0 as `key` (lower case) sorts before, equal to or after `name` folded to lower case.
int CompareFolded(const std::string& key, std::string_view name) {
  const std::size_t n = std::min(key.size(), name.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned bytes, the order std::string uses when BuildTable sorts. A signed
    // comparison would put non-ASCII bytes first and make the binary search miss names.
    const unsigned char a = static_cast<unsigned char>(key[i]);
    const unsigned char b = static_cast<unsigned char>(AsciiLower(name[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  // With equal beginnings the shorter text comes first: id before idx.
  if (key.size() == name.size()) return 0;
  return key.size() < name.size() ? -1 : 1;
}

std::string_view TrimAscii(std::string_view s) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The whole trimmed text must be the number: " +12 " gives 12, while "12a", "" and a number beyond
// 64 bits give false. from_chars does not take a leading plus, so it is removed first. `value` may
// have changed even on false.
bool ParseWholeInt(std::string_view s, long long& value) {
  s = TrimAscii(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseWholeReal(std::string_view s, double& value) {
  s = TrimAscii(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars also reads "inf" and "nan"; the finite test turns them away.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(value);
}

bool IsFlagText(std::string_view s, bool& flag) {
  s = TrimAscii(s);
  if (JsonNameEquals(s, "true")) {
    flag = true;
  } else if (JsonNameEquals(s, "false")) {
    flag = false;
  } else {
    return false;
  }
  return true;
}

CString AsciiText(const char* text, int length) {
  CString r;
  // A negative length, which snprintf returns on an error, gives an empty text.
  char16_t* out = r.GetBufferSetLength(length > 0 ? length : 0);
  for (int i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return r;
}

// Whether every byte is below 0x80, tested a word at a time.
bool IsAscii(std::string_view text) {
  using reflect_detail::LoadBytes;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n >= 8) {
    // The last eight bytes are read first, so the loop can stop before a partial word. With 13
    // bytes this reads 5 to 12 and the loop reads 0 to 7.
    std::uint64_t any = LoadBytes<std::uint64_t>(p + n - 8);
    for (std::size_t i = 0; i + 8 < n; i += 8) any |= LoadBytes<std::uint64_t>(p + i);
    return (any & kHigh) == 0;
  }
  // Two words that may overlap cover four to seven bytes: with six, bytes 0 to 3 and 2 to 5.
  if (n >= 4) return ((LoadBytes<std::uint32_t>(p) | LoadBytes<std::uint32_t>(p + n - 4)) & 0x80808080u) == 0;
  unsigned any = 0;
  for (std::size_t i = 0; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
  return any < 0x80;
}

// ASCII bytes as UTF-16 units, eight at a time (the last eight may overlap).
void WidenAscii(const unsigned char* in, std::size_t n, char16_t* out) {
  const auto widen8 = [](const unsigned char* from, char16_t* to) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    // Interleaving with zeros puts each byte in the low half of a 16-bit unit.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
    for (int k = 0; k < 8; ++k) to[k] = from[k];
#endif
  };
  // Shorter texts go byte by byte, because the final block of eight below would start before the
  // text.
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) out[i] = in[i];
    return;
  }
  for (std::size_t i = 0; i + 8 < n; i += 8) widen8(in + i, out + i);
  widen8(in + n - 8, out + n - 8);
}

// Decodes ASCII and valid two- and three-byte sequences of `utf8` into `out`
// (room for utf8.size() units), stopping before any other byte; the units
// written, and in `used` the bytes read.
std::size_t DecodeCommonUtf8(std::string_view utf8, char16_t* out, std::size_t& used) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t i = 0, n = 0;
  while (i < size) {
    const unsigned b0 = s[i];
    if (b0 < 0x80) {
      out[n++] = static_cast<char16_t>(b0);
      ++i;
      continue;
    }
    if (b0 >= 0xE0) {
      // 1110xxxx 10xxxxxx 10xxxxxx, neither overlong nor a surrogate.
      if (b0 > 0xEF || size - i < 3) break;
      const unsigned b1 = s[i + 1], b2 = s[i + 2];
      // Tests in one comparison that both following bytes have the form 10xxxxxx.
      if (((b1 & 0xC0) | ((b2 & 0xC0) << 8)) != 0x8080) break;
      const unsigned c = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
      // Below 0x800 the sequence is overlong. The unsigned subtraction wraps for smaller values,
      // so the second test is true only for 0xD800 to 0xDFFF. E2 82 AC passes and gives 0x20AC.
      if (c < 0x800 || c - 0xD800 < 0x800) break;
      out[n++] = static_cast<char16_t>(c);
      i += 3;
      continue;
    }
    // Lead bytes below 0xC2 are either continuation bytes out of place or the start of an overlong
    // form. C3 A9 passes and gives 0xE9.
    if (b0 < 0xC2 || size - i < 2 || (s[i + 1] & 0xC0) != 0x80) break;
    out[n++] = static_cast<char16_t>(((b0 & 0x1F) << 6) | (s[i + 1] & 0x3F));
    i += 2;
  }
  used = i;
  return n;
}

// The UTF-16 units of UTF-8 made of one- to three-byte sequences: one for
// each byte that does not continue a sequence (10xxxxxx), counted a word at a
// time.
std::size_t CommonUtf8Units(std::string_view utf8) {
  using reflect_detail::LoadBytes;
  const char* p = utf8.data();
  const std::size_t n = utf8.size();
  std::size_t continuing = 0, i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // The continuation bytes' high bits, one per byte, summed by the multiply.
    const auto count = [](std::uint64_t w) {
      // Shifting left by one brings each byte's bit 6 under its bit 7, so the mask keeps bytes
      // with bit 7 set and bit 6 clear. Multiplying adds up the eight ones in the top byte, where
      // the sum, at most 8, cannot overflow.
      return static_cast<std::size_t>((((w & ~(w << 1) & 0x8080808080808080ull) >> 7) * 0x0101010101010101ull) >> 56);
    };
    for (; i + 8 <= n; i += 8) continuing += count(LoadBytes<std::uint64_t>(p + i));
    // The last bytes of a longer text in the last word, the bytes counted already shifted out.
    if (i < n && n >= 8) {
      // With n = 13 and i = 8 the word holds bytes 5 to 12. Shifting by 8 * 3 bits drops bytes 5
      // to 7, which the loop has counted; in little-endian order the earlier bytes are the low
      // ones.
      continuing += count(LoadBytes<std::uint64_t>(p + n - 8) >> (8 * (i + 8 - n)));
      i = n;
    }
  }
  for (; i < n; ++i) continuing += (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80;
  // For example, an ASCII letter, a three-byte character and another letter are five bytes, two of
  // them continuing: three units.
  return n - continuing;
}

// The text's length set to n units: its own buffer when it holds them, else
// one of exactly n.
void SetLength(std::u16string& text, std::size_t n) {
  if (n <= text.capacity())
    text.resize(n);
  else
    text = std::u16string(n, u'\0');
}

// UTF-8 into a member's text, straight into its buffer: an ASCII text
// widened, any other decoded for the common characters, and from the first
// other byte on (four-byte sequences, invalid bytes) the full conversion goes
// on. The member gets the exact length, in the buffer it has when that holds
// it, else in one allocation of that length.
void AssignUtf8(std::u16string& text, std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  if (IsAscii(utf8)) {
    SetLength(text, size);
    WidenAscii(bytes, size, text.data());
    return;
  }
  SetLength(text, CommonUtf8Units(utf8));
  std::size_t used = 0;
  // The counted length is room enough even for invalid text: each unit written comes from a byte
  // that starts a sequence, and each such byte was counted.
  const std::size_t n = DecodeCommonUtf8(utf8, text.data(), used);
  if (used == size) return;
  // The decoder stopped early. For 'a', a four-byte character and 'b', three units were counted
  // and one was written; the text is cut to that one, and the converted rest adds three more.
  text.resize(n);
  text += Utf8ToUtf16(utf8.substr(used));
}

std::string TextToUtf8(const CString& text) { return Utf16ToUtf8(text.str()); }

// The cast is right only when T matches the field's storage, so callers switch on or test the
// storage first.
template <class T>
T& Member(void* address) {
  return *static_cast<T*>(address);
}

}  // namespace

ObjectReflect::ObjectReflect() : m_pFields(&TheRegistry().root) {}

ObjectReflect::~ObjectReflect() = default;

void ObjectReflect::Register(void* member, FieldStorage storage, std::u16string_view first,
                             std::u16string_view second) {
  // Measured from the ObjectReflect part, not from the start of the whole object. It is the same
  // in all objects of one class, which is what lets them share nodes.
  const std::ptrdiff_t offset = static_cast<const char*>(member) - reinterpret_cast<const char*>(this);
  if (const Step* s = FindStep(m_pFields, offset, storage, first, second)) {
    m_pFields = s->target;
    return;
  }
  m_pFields = AddStep(m_pFields, offset, storage, first, second);
}

void ObjectReflect::RegisterField(int* member, std::u16string_view first, std::u16string_view second) {
  Register(member, FieldStorage::Int32, first, second);
}
void ObjectReflect::RegisterField(long* member, std::u16string_view first, std::u16string_view second) {
  // Int64 members are read and written as long long, so a long has to be of the same width.
  static_assert(sizeof(long) == 8, "a long member is taken as 64 bits");
  Register(member, FieldStorage::Int64, first, second);
}
void ObjectReflect::RegisterField(long long* member, std::u16string_view first, std::u16string_view second) {
  Register(member, FieldStorage::Int64, first, second);
}
void ObjectReflect::RegisterField(double* member, std::u16string_view first, std::u16string_view second) {
  Register(member, FieldStorage::Real64, first, second);
}
void ObjectReflect::RegisterField(float* member, std::u16string_view first, std::u16string_view second) {
  Register(member, FieldStorage::Real32, first, second);
}
void ObjectReflect::RegisterField(CString* member, std::u16string_view first, std::u16string_view second) {
  Register(member, FieldStorage::Text, first, second);
}

// Jumps over a whole body of registrations when the memo knows this starting node. On false the
// object has not moved, and its fields still have to be registered one by one.
bool ObjectReflect::ReplayRegistration(const RegistrationMemo& memo) {
  for (const Replay* r = memo.m_head.load(std::memory_order_acquire); r; r = r->next) {
    if (r->from == m_pFields) {
      m_pFields = r->to;
      return true;
    }
  }
  return false;
}

// Takes the object's present node as the end of the body, so it belongs after the registrations,
// with `from` being the node before them.
void ObjectReflect::RememberRegistration(RegistrationMemo& memo, const void* from) const {
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  const Replay* head = memo.m_head.load(std::memory_order_relaxed);
  // Another thread may have remembered the same start already; one entry per start is enough.
  for (const Replay* r = head; r; r = r->next)
    if (r->from == from) return;
  const Replay& added = reg.replays.emplace_back(Replay{static_cast<const FieldNode*>(from), m_pFields, head});
  memo.m_head.store(&added, std::memory_order_release);
}

// The table belongs to the node, not to the object. Registering another field moves the object to
// another node and so to another table, while the old one stays as it was.
const FieldTable& ObjectReflect::Table() const {
  if (const FieldTable* t = m_pFields->table.load(std::memory_order_acquire)) return *t;
  return BuildTable(m_pFields);
}

// Binary search over byName; the result is the field's index in registration order, not its place
// in byName. With fields ID, Name, Age, the name NAME is compared with id, then with name, and
// gives 1. The argument may be in any ASCII case.
int ObjectReflect::FindFieldIndex(std::string_view utf8Name) const {
  const FieldTable& t = Table();
  std::size_t lo = 0, hi = t.byName.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    const int c = CompareFolded(t.fields[t.byName[mid]]->lowerKey, utf8Name);
    if (c == 0) return static_cast<int>(t.byName[mid]);
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return -1;
}

bool ObjectReflect::FieldNameIs(int index, std::string_view utf8Name) const {
  const FieldTable& t = Table();
  if (index < 0 || static_cast<std::size_t>(index) >= t.fields.size()) return false;
  return FieldNameIs(*t.fields[static_cast<std::size_t>(index)], utf8Name);
}

bool ObjectReflect::FieldNameIs(const FieldDesc& field, std::string_view utf8Name) {
  // Most names come as registered; names are short, so they are compared here.
  const std::string& own = field.utf8Name;
  if (own.size() == utf8Name.size() && reflect_detail::SameBytes(own.data(), utf8Name.data(), own.size())) return true;
  return CompareFolded(field.lowerKey, utf8Name) == 0;
}

int ObjectReflect::GetFieldCount() const { return static_cast<int>(Table().fields.size()); }

BOOL ObjectReflect::GetFieldAt(int index, CString& name, FieldType& type) const {
  const FieldTable& t = Table();
  if (index < 0 || static_cast<std::size_t>(index) >= t.fields.size()) return FALSE;
  const FieldDesc& field = *t.fields[static_cast<std::size_t>(index)];
  name = field.jsonName;
  type = field.type;
  return TRUE;
}

// ParseTypeName compares against these same texts, so changing one also changes which
// registrations are understood.
const char16_t* ObjectReflect::FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::Int:
      return u"int";
    case FieldType::Double:
      return u"double";
    case FieldType::Float:
      return u"float";
    case FieldType::Bool:
      return u"bool";
    case FieldType::String:
      break;
  }
  return u"string";
}

const FieldDesc* ObjectReflect::FindField(const CString& name) const {
  // Field names are short ASCII: those are looked up without a converted copy.
  const std::u16string& wide = name.str();
  char ascii[64];
  bool plain = wide.size() <= sizeof ascii;
  for (std::size_t k = 0; plain && k < wide.size(); ++k) {
    plain = wide[k] < 0x80;
    ascii[k] = static_cast<char>(wide[k]);
  }
  // Names over 64 units or with a non-ASCII unit take the converting path; the result is the same,
  // at the cost of a temporary string.
  const int i = plain ? FindFieldIndex(std::string_view(ascii, wide.size())) : FindFieldIndex(TextToUtf8(name));
  return i < 0 ? nullptr : Table().fields[static_cast<std::size_t>(i)];
}

ObjectReflect::FieldValue ObjectReflect::ReadField(const FieldDesc& field) const {
  const void* p = FieldAddress(field);
  FieldValue v;
  switch (field.storage) {
    case FieldStorage::Int32:
      v.kind = FieldValue::Int;
      v.i = *static_cast<const int*>(p);
      break;
    case FieldStorage::Int64:
      v.kind = FieldValue::Int;
      v.i = *static_cast<const long long*>(p);
      break;
    case FieldStorage::Real64:
      v.kind = FieldValue::Real;
      v.d = *static_cast<const double*>(p);
      break;
    case FieldStorage::Real32:
      v.kind = FieldValue::Real;
      v.d = *static_cast<const float*>(p);
      break;
    case FieldStorage::Text:
      v.kind = FieldValue::Text;
      // Points at the member itself, not at a copy: the value is good only while the object lives,
      // and it shows later changes.
      v.text = static_cast<const CString*>(p);
      break;
  }
  return v;
}

BOOL ObjectReflect::HasField(const CString& name) const { return FindField(name) ? TRUE : FALSE; }

BOOL ObjectReflect::GetFieldType(const CString& name, FieldType& type) const {
  const FieldDesc* f = FindField(name);
  if (!f) return FALSE;
  type = f->type;
  return TRUE;
}

bool ObjectReflect::AssignInt(const FieldDesc& field, long long value) {
  void* p = FieldAddress(field);
  switch (field.storage) {
    case FieldStorage::Int32:
      // A value outside int's range is refused and the member keeps what it had: 2147483648 gives
      // false.
      if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
      Member<int>(p) = static_cast<int>(value);
      return true;
    case FieldStorage::Int64:
      Member<long long>(p) = value;
      return true;
    case FieldStorage::Real64:
      Member<double>(p) = static_cast<double>(value);
      return true;
    case FieldStorage::Real32:
      Member<float>(p) = static_cast<float>(value);
      return true;
    case FieldStorage::Text: {
      // Room for the longest result, "-9223372036854775808": 20 characters and the terminator.
      char digits[24];
      Member<CString>(p) = AsciiText(digits, std::snprintf(digits, sizeof digits, "%lld", value));
      return true;
    }
  }
  return false;
}

bool ObjectReflect::AssignUint(const FieldDesc& field, unsigned long long value) {
  // Up to the largest long long the signed path does the work. Above it only real and text members
  // can take the value.
  if (value <= static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
    return AssignInt(field, static_cast<long long>(value));
  void* p = FieldAddress(field);
  switch (field.storage) {
    case FieldStorage::Real64:
    case FieldStorage::Real32:
      return AssignReal(field, static_cast<double>(value));
    case FieldStorage::Text: {
      char digits[24];
      Member<CString>(p) = AsciiText(digits, std::snprintf(digits, sizeof digits, "%llu", value));
      return true;
    }
    default:
      return false;  // no integer member holds it
  }
}

bool ObjectReflect::AssignReal(const FieldDesc& field, double value) {
  void* p = FieldAddress(field);
  switch (field.storage) {
    case FieldStorage::Int32:
    case FieldStorage::Int64:
      // Only a whole number within the member's range; a fraction is not cut.
      if (!std::isfinite(value) || value != std::trunc(value) || value < -9.2233720368547758e18 ||
          value >= 9.2233720368547758e18)
        return false;
      // The limits are -2^63 included and 2^63 excluded: the latter is one past the largest long
      // long, and the cast could not hold it. AssignInt then applies the member's own range, so
      // 3.0 is stored as 3, 3.5 was refused above, and 3e9 is refused by an int member.
      return AssignInt(field, static_cast<long long>(value));
    case FieldStorage::Real64:
      Member<double>(p) = value;
      return true;
    case FieldStorage::Real32:
      // A finite value too large for a float is refused instead of turning into infinity. Infinity
      // and NaN themselves are stored, here as in a double member; integer and text members refuse
      // them.
      if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return false;
      Member<float>(p) = static_cast<float>(value);
      return true;
    case FieldStorage::Text:
      if (!std::isfinite(value)) return false;
      Member<CString>(p) = JsonShortestNumberText(value);
      return true;
  }
  return false;
}

bool ObjectReflect::AssignBool(const FieldDesc& field, bool value) {
  if (field.storage == FieldStorage::Text) {
    Member<CString>(FieldAddress(field)) = value ? CString(u"true") : CString(u"false");
    return true;
  }
  // Numeric members get 1 or 0, real ones included.
  return AssignInt(field, value ? 1 : 0);
}

// The storage is not tested here: the field must be a text field.
void ObjectReflect::AssignUtf8ToText(const FieldDesc& field, std::string_view utf8) {
  AssignUtf8(Member<CString>(FieldAddress(field)).str(), utf8);
}

bool ObjectReflect::AssignTextUtf8(const FieldDesc& field, std::string_view utf8) {
  if (field.storage == FieldStorage::Text) {
    AssignUtf8ToText(field, utf8);
    return true;
  }
  bool flag = false;
  // The words true and false count only for fields declared bool; a plain int field refuses them.
  if (field.type == FieldType::Bool && IsFlagText(utf8, flag)) return AssignBool(field, flag);
  long long whole = 0;
  // Whole numbers are tried before reals, so a 64-bit value keeps digits that a double would round
  // away. "3.0" fails here and reaches an int field as the real 3, "3.5" is refused there, and 20
  // nines exceed 64 bits but still fit a double field.
  if (ParseWholeInt(utf8, whole)) return AssignInt(field, whole);
  double real = 0.0;
  if (ParseWholeReal(utf8, real)) return AssignReal(field, real);
  return false;
}

bool ObjectReflect::AssignText(const FieldDesc& field, const CString& text) {
  if (field.storage == FieldStorage::Text) {
    Member<CString>(FieldAddress(field)) = text;
    return true;
  }
  return AssignTextUtf8(field, TextToUtf8(text));
}

void ObjectReflect::ClearField(const FieldDesc& field) {
  void* p = FieldAddress(field);
  switch (field.storage) {
    case FieldStorage::Int32:
      Member<int>(p) = 0;
      break;
    case FieldStorage::Int64:
      Member<long long>(p) = 0;
      break;
    case FieldStorage::Real64:
      Member<double>(p) = 0.0;
      break;
    case FieldStorage::Real32:
      Member<float>(p) = 0.0f;
      break;
    case FieldStorage::Text:
      Member<CString>(p).Empty();
      break;
  }
}

void ObjectReflect::ClearValues() {
  // Only registered members are reset; others keep their values.
  for (const FieldDesc* f : Table().fields) ClearField(*f);
}

CString ObjectReflect::GetValue(const CString& name) const {
  const FieldDesc* f = FindField(name);
  // An unknown name gives the same empty text as an empty text field; HasField tells the two
  // apart.
  if (!f) return CString();
  const FieldValue v = ReadField(*f);
  // Large enough for the longest double that %lf writes: a sign, 309 digits, the point and six
  // decimals, 317 characters.
  char text[400];
  int n = 0;
  switch (v.kind) {
    case FieldValue::Int:
      n = std::snprintf(text, sizeof text, "%lld", v.i);
      break;
    case FieldValue::Real:
      // Writes six decimals: 1.5 becomes "1.500000". A real assigned to a text field gets the
      // shortest form instead.
      n = std::snprintf(text, sizeof text, "%lf", v.d);
      break;
    case FieldValue::Text:
      return *v.text;
  }
  return AsciiText(text, n);
}

BOOL ObjectReflect::SetValue(const CString& name, const CString& text) {
  const FieldDesc* f = FindField(name);
  return (f && AssignText(*f, text)) ? TRUE : FALSE;
}

long long ObjectReflect::GetIntValue(const CString& name, long long fallback) const {
  const FieldDesc* f = FindField(name);
  if (!f) return fallback;
  const FieldValue v = ReadField(*f);
  long long whole = 0;
  switch (v.kind) {
    case FieldValue::Int:
      return v.i;
    case FieldValue::Real:
      // Reading cuts the fraction toward zero, 3.9 to 3 and -3.9 to -3, whereas AssignReal refuses
      // one for an integer member. The range test comes first because casting a value outside long
      // long is undefined.
      return (std::isfinite(v.d) && v.d >= -9.2233720368547758e18 && v.d < 9.2233720368547758e18)
                 ? static_cast<long long>(v.d)
                 : fallback;
    case FieldValue::Text:
      // The text must be a whole number: "3.5" gives the fallback, not 3.
      return ParseWholeInt(TextToUtf8(*v.text), whole) ? whole : fallback;
  }
  return fallback;
}

double ObjectReflect::GetDoubleValue(const CString& name, double fallback) const {
  const FieldDesc* f = FindField(name);
  if (!f) return fallback;
  const FieldValue v = ReadField(*f);
  double real = 0.0;
  switch (v.kind) {
    case FieldValue::Int:
      return static_cast<double>(v.i);
    case FieldValue::Real:
      return v.d;
    case FieldValue::Text:
      return ParseWholeReal(TextToUtf8(*v.text), real) ? real : fallback;
  }
  return fallback;
}

BOOL ObjectReflect::SetIntValue(const CString& name, long long value) {
  const FieldDesc* f = FindField(name);
  return (f && AssignInt(*f, value)) ? TRUE : FALSE;
}

BOOL ObjectReflect::SetDoubleValue(const CString& name, double value) {
  const FieldDesc* f = FindField(name);
  return (f && AssignReal(*f, value)) ? TRUE : FALSE;
}

void ObjectReflect::CopyValuesFrom(const ObjectReflect& other) {
  const FieldTable& mine = Table();
  // Walks the other object's fields, so fields only this object has keep their values.
  for (const FieldDesc* theirs : other.Table().fields) {
    const int i = FindFieldIndex(theirs->lowerKey);
    if (i < 0) continue;
    const FieldDesc& f = *mine.fields[static_cast<std::size_t>(i)];
    const FieldValue v = other.ReadField(*theirs);
    // Kinds may differ between the two objects: the number 12 reaches a text field as "12", and
    // that text reaches an int field as 12. A bool field is read as an integer, so a text field
    // gets "1", not "true".
    const bool copied = v.kind == FieldValue::Int    ? AssignInt(f, v.i)
                        : v.kind == FieldValue::Real ? AssignReal(f, v.d)
                                                     : AssignText(f, *v.text);
    // A value that does not fit affects its own field only; the copy goes on with the next one.
    if (!copied)
      LOG(WARNING) << "CopyFrom: the value of \"" << theirs->jsonName << "\" does not fit; the field is kept";
  }
}
