#include "ListReplyReader.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "DataListMid.h"
#include "DataMid.h"
#include "JsonHelpers.h"
#include "ListRecordScanner.h"

namespace {

using Missing = CObjectReflectJson::MissingMember;

// The reader's events: those of the records' array go into records, every
// other one to the document.
class ListReplyHandler {
 public:
  ListReplyHandler(rapidjson::Document& doc, std::span<const std::string_view> arrayPath, bool ignoreCase,
                   CTObList& list, const CRuntimeClass* elementClass, Missing missing,
                   CObjectReflectJson::MemberFields* known)
      : m_doc(doc),
        m_path(arrayPath),
        m_ignoreCase(ignoreCase),
        m_list(list),
        m_maker(elementClass),
        m_missing(missing),
        m_known(known ? *known : m_ownKnown) {
    if (arrayPath.size() > m_foundInPlace.size()) {
      m_foundMore = std::make_unique<bool[]>(arrayPath.size());
      m_found = m_foundMore.get();
    }
    // A class of no records leaves the array to the document.
    std::fill(m_found, m_found + arrayPath.size(), !m_maker.Makes());
  }
  ListReplyHandler(const ListReplyHandler&) = delete;
  ListReplyHandler& operator=(const ListReplyHandler&) = delete;

  int Added() const { return m_added; }
  // The text the reader reads: plain records are read from it directly.
  void ReadFrom(rapidjson::InsituStringStream& stream) { m_stream = &stream; }

  using Fill = CObjectReflectJson::StreamedFill;
  bool Null() {
    return Scalar([&] { return m_doc.Null(); }, [](Fill& f) { f.Null(); });
  }
  bool Bool(bool b) {
    return Scalar([&] { return m_doc.Bool(b); }, [b](Fill& f) { f.Bool(b); });
  }
  bool Int(int i) {
    return Scalar([&] { return m_doc.Int(i); }, [i](Fill& f) { f.Int64(i); });
  }
  bool Uint(unsigned u) {
    return Scalar([&] { return m_doc.Uint(u); }, [u](Fill& f) { f.Int64(u); });
  }
  bool Int64(std::int64_t i) {
    return Scalar([&] { return m_doc.Int64(i); }, [i](Fill& f) { f.Int64(i); });
  }
  bool Uint64(std::uint64_t u) {
    return Scalar([&] { return m_doc.Uint64(u); }, [u](Fill& f) { f.Uint64(u); });
  }
  bool Double(double d) {
    return Scalar([&] { return m_doc.Double(d); }, [d](Fill& f) { f.Double(d); });
  }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return m_inArray || m_doc.RawNumber(s, n, copy); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) {
    return Scalar([&] { return m_doc.String(s, n, copy); }, [&](Fill& f) { f.Text(std::string_view(s, n)); });
  }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) {
    if (m_filling) {
      m_fill->Member(std::string_view(s, n));
      return true;
    }
    if (!m_inArray) {
      // A member of the object the path has reached: the first of the path's next name is the
      // next object on the path, or the array when the path ends there.
      const std::size_t level = static_cast<std::size_t>(m_chain);
      const bool onPath = m_chain > 0 && m_depth == m_chain && level <= m_path.size() && !m_found[level - 1] &&
                          SameName(std::string_view(s, n), m_path[level - 1]);
      if (onPath) m_found[level - 1] = true;
      m_arrayNext = onPath && level == m_path.size();
      m_objectNext = onPath && level < m_path.size();
      return m_doc.Key(s, n, copy);
    }
    if (!Skipping()) m_fill->Member(std::string_view(s, n));
    return true;
  }
  bool StartObject() {
    if (!m_inArray) {
      ++m_depth;
      if (m_depth == 1 || m_objectNext) m_chain = m_depth;
      m_objectNext = m_arrayNext = false;
      return m_doc.StartObject();
    }
    if (Skipping() || m_fill) return Nest(true);
    m_record = m_maker.Make();
    if (!m_record) {
      Stop();
      return Nest(true);
    }
    m_fill.emplace(*m_record, m_known);
    m_filling = true;
    return true;
  }
  bool EndObject(rapidjson::SizeType members) {
    if (!m_inArray) {
      if (m_depth == m_chain) --m_chain;
      --m_depth;
      m_objectNext = m_arrayNext = false;
      return m_doc.EndObject(members);
    }
    if (m_skip > 0) return Unnest();
    m_fill->End(m_missing);
    m_fill.reset();
    m_filling = false;
    Append();
    return TakeRecords(false);
  }
  bool StartArray() {
    if (!m_inArray) {
      // The records' array stays in the document as an empty one.
      if (m_arrayNext && m_depth == m_chain) {
        m_arrayNext = false;
        m_inArray = true;
        return m_doc.StartArray() && TakeRecords(true);
      }
      m_objectNext = m_arrayNext = false;
      ++m_depth;
      return m_doc.StartArray();
    }
    if (Skipping() || m_fill) return Nest(false);
    // An element that is not an object: a record with its defaults, and its values skipped.
    Element();
    m_skip = 1;
    return true;
  }
  bool EndArray(rapidjson::SizeType elements) {
    if (!m_inArray) {
      --m_depth;
      return m_doc.EndArray(elements);
    }
    if (m_skip > 0) return Unnest();
    m_inArray = false;
    return m_doc.EndArray(0);
  }

 private:
  // A value that is not an object or array: the document's, a record
  // member's, or an element of its own.
  template <class ToDoc, class ToFill>
  bool Scalar(const ToDoc& toDoc, const ToFill& toFill) {
    if (m_filling) {
      toFill(*m_fill);
      return true;
    }
    if (!m_inArray) {
      m_objectNext = m_arrayNext = false;
      return toDoc();
    }
    if (Skipping()) return true;
    if (m_fill)
      toFill(*m_fill);
    else
      Element();
    return true;
  }

  bool Skipping() const { return m_skip > 0 || m_stopped; }

  bool SameName(std::string_view name, std::string_view wanted) const {
    return m_ignoreCase ? JsonNameEquals(name, wanted) : name == wanted;
  }

  // A value of a record's member that is an object or an array: the field is
  // left alone and the values inside it skipped.
  bool Nest(bool isObject) {
    if (!Skipping()) m_fill->Nested(isObject);
    ++m_skip;
    m_filling = false;
    return true;
  }
  bool Unnest() {
    m_filling = --m_skip == 0 && !m_stopped && m_fill;
    return true;
  }

  // An element that is not an object: a record with its defaults.
  void Element() {
    m_record = m_maker.Make();
    if (!m_record) {
      Stop();
      return;
    }
    m_record->FromJson(rapidjson::Value(), m_missing);
    Append();
  }
  void Append() {
    m_list.AddTail(m_record.release());  // the list owns it from here
    ++m_added;
  }
  // The class made no record: the rest of the array is skipped.
  void Stop() { m_stopped = true; }

  // The elements that follow in the records' array, read here while they are
  // plain records; the reader goes on from the first that is not, or from the
  // array's end. `atValue`: the reader stands where an element comes next
  // (just inside the array), else after one. False for a fault the reader
  // would meet too. Called only from the events of arrays and objects: the
  // reader's own position is stale inside those of texts and numbers.
  bool TakeRecords(bool atValue) {
    if (!m_stream) return true;
    char* after = m_stream->src_;  // after the last element, or inside the array
    bool first = true;
    for (;;) {
      char* at = const_cast<char*>(list_scan::SkipSpace(after));
      if (*at == ']') {
        m_stream->src_ = at;
        return true;
      }
      if (!first || !atValue) {
        if (*at != ',') return false;  // the reader would refuse it as well
        at = const_cast<char*>(list_scan::SkipSpace(at + 1));
        if (*at == ']') return false;  // a comma before the end
      }
      // The reader goes on from where it expects what comes next.
      char* const resume = atValue && !first ? at : after;
      if (*at != '{') {
        m_stream->src_ = resume;
        return true;
      }
      std::unique_ptr<CDataMid> record = m_maker.Make();
      if (!record) {
        m_stream->src_ = resume;
        return true;
      }
      CObjectReflectJson::StreamedFill fill(*record, m_known);
      const char* const end = list_scan::ScanRecord(at, fill);
      if (!end) {
        m_stream->src_ = resume;
        return true;
      }
      fill.End(m_missing);
      m_record = std::move(record);
      Append();
      after = const_cast<char*>(end);
      first = false;
    }
  }

  rapidjson::Document& m_doc;
  std::span<const std::string_view> m_path;  // the members that lead from the root to the array
  bool m_ignoreCase;
  CTObList& m_list;
  rapidjson::InsituStringStream* m_stream = nullptr;  // not owned
  CRecordMaker m_maker;
  Missing m_missing;
  int m_depth = 0;  // of the document's open values
  int m_chain = 0;  // the open objects on the path, the root first
  // The path's member of each level was met: a few levels in place, a longer path's on the heap.
  std::array<bool, 4> m_foundInPlace{};
  std::unique_ptr<bool[]> m_foundMore;
  bool* m_found = m_foundInPlace.data();
  bool m_objectNext = false;  // the next value is the path's member of the next level
  bool m_arrayNext = false;   // the next value is the path's last member
  bool m_inArray = false;
  int m_skip = 0;  // open values skipped inside the array
  bool m_stopped = false;
  std::unique_ptr<CDataMid> m_record;
  CObjectReflectJson::MemberFields m_ownKnown;  // when the caller keeps none
  CObjectReflectJson::MemberFields& m_known;
  std::optional<CObjectReflectJson::StreamedFill> m_fill;
  bool m_filling = false;  // the values go to m_fill: a record's own, none skipped
  int m_added = 0;
};

}  // namespace

namespace {

bool ReadList(char* text, rapidjson::Document& doc, std::span<const std::string_view> arrayPath, bool ignoreCase,
              CTObList& list, const CRuntimeClass* elementClass, int& added, Missing missing,
              CListReadMemos* memos = nullptr) {
  const int before = static_cast<int>(list.GetCount());
  added = 0;
  bool parsed = false;
  ListReplyHandler handler(doc, arrayPath, ignoreCase, list, elementClass, missing,
                           memos ? &memos->For(elementClass) : nullptr);
  auto generate = [&](rapidjson::Document& target) {
    rapidjson::InsituStringStream stream(text);
    handler.ReadFrom(stream);
    rapidjson::Reader reader;
    parsed = !reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseFullPrecisionFlag>(stream, handler).IsError();
    static_cast<void>(target);
    return parsed;
  };
  doc.SetNull();
  doc.Populate(generate);
  if (!parsed) {
    list.DeleteAfter(before);
    return false;
  }
  added = handler.Added();
  return true;
}

}  // namespace

CObjectReflectJson::MemberFields& CListReadMemos::For(const CRuntimeClass* elementClass) {
  std::size_t pick = 0;
  for (std::size_t i = 0; i < kClasses; ++i) {
    if (m_classes[i] == elementClass) {
      pick = i;
      break;
    }
    if (m_used[i] < m_used[pick]) pick = i;
  }
  m_classes[pick] = elementClass;
  m_used[pick] = ++m_clock;
  return m_known[pick];
}

bool ReadListReply(char* text, rapidjson::Document& doc, std::string_view arrayName, CTObList& list,
                   const CRuntimeClass* elementClass, int& added, Missing missing, CListReadMemos* memos) {
  return ReadList(text, doc, std::span<const std::string_view>(&arrayName, 1), false, list, elementClass, added,
                  missing, memos);
}

bool ReadListReplyAt(char* text, rapidjson::Document& doc, std::span<const std::string_view> arrayPath, CTObList& list,
                     const CRuntimeClass* elementClass, int& added, Missing missing) {
  return ReadList(text, doc, arrayPath, true, list, elementClass, added, missing);
}
