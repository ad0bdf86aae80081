// A record's fields declared once. The record's header holds a field list, a
// macro of one entry per field,
//
//   F(C++ type, name, default)          or   F(C++ type, name, default, type name)
//
// and three helpers make from that list the members with their defaults, the
// Reset of every field to its default and the registration of every field, in
// the list's order (the order ToJson writes with MemberOrder::Registration).
// The list's lines are continued with backslashes (left out here):
//
//   #define LOOM_STYLE_FIELDS(F)
//     F(int, ID, -1)
//     F(CString, cStyleNo, u"")
//     F(double, fPrice, 0.0)
//     F(BOOL, bDone, 0, bool)
//
//   class CStyleData : public CDataMid {
//     DECLARE_DYNCREATE(CStyleData)
//    public:
//     CStyleData() { Reset(); RegisterFields(); }
//     void Reset() override { LOOM_RESET_FIELDS(LOOM_STYLE_FIELDS); }
//     void RegisterFields() override { LOOM_REGISTER_FIELDS(LOOM_STYLE_FIELDS); }
//     LOOM_DECLARE_FIELDS(LOOM_STYLE_FIELDS)
//   };
//
// CommonClass/ClassDB/README.md has the whole example.
//
// The member's name is the field's JSON name. The type name registered is the
// member's own: "int" for int, long and long long, "double", "float", and
// "string" for CString; the optional fourth column names another that fits
// the member ("bool" on an integer member; checked when the class compiles).
// An array type (`CString[10]`, name `cUserDefine`) gives the fields
// cUserDefine1 .. cUserDefine10, each with the default: the declaration gives
// it to the first element only (the others are value-initialized), Reset to
// every element, so the record's constructor runs Reset as every record does.
// Comments inside a list are /* */ comments: a // comment would swallow the
// line's continuation.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "CString.h"
#include "ObjectReflect.h"

namespace record_fields {

template <class T>
constexpr std::u16string_view OwnTypeName() {
  using E = std::remove_all_extents_t<T>;
  if constexpr (std::is_same_v<E, CString>) {
    return u"string";
  } else if constexpr (std::is_same_v<E, double>) {
    return u"double";
  } else if constexpr (std::is_same_v<E, float>) {
    return u"float";
  } else {
    static_assert(std::is_same_v<E, int> || std::is_same_v<E, long> || std::is_same_v<E, long long>,
                  "a field's member is an int, long, long long, double, float or CString");
    return u"int";
  }
}

// The registered type name: `given` when a list entry names one, else the member's own.
template <class T>
constexpr std::u16string_view TypeName(std::u16string_view given) {
  return given.empty() ? OwnTypeName<T>() : given;
}

// Whether a type name a list entry gives fits the member (none given fits).
template <class T>
constexpr bool TypeNameFits(std::u16string_view given) {
  if (given.empty()) return true;
  const std::u16string_view own = OwnTypeName<T>();
  if (own == u"int") return given == u"int" || given == u"bool";
  if (own == u"string") return given == u"string";
  return given == u"double" || given == u"float";
}

template <class T, class V>
void ResetField(T& member, const V& value) {
  member = value;
}

// A text back to its default keeps its buffer.
inline void ResetField(CString& member, const char16_t* value) {
  if (value && *value)
    member = value;
  else
    member.Empty();
}

template <class T, std::size_t N, class V>
void ResetField(T (&members)[N], const V& value) {
  for (T& member : members) ResetField(member, value);
}

// Two values of a field alike as stored: a real by its bits, so that what is shown of them is too.
template <class T>
bool SameField(const T& a, const T& b) {
  return a == b;
}
inline bool SameField(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
inline bool SameField(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
template <class T, std::size_t N>
bool SameField(const T (&a)[N], const T (&b)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (!SameField(a[i], b[i])) return false;
  return true;
}

template <class T>
void RegisterField(ObjectReflect& record, T& member, std::u16string_view name, std::u16string_view type) {
  record.RegisterField(&member, name, type);
}

// Element i under the name followed by i + 1.
template <class T, std::size_t N>
void RegisterField(ObjectReflect& record, T (&members)[N], std::u16string_view name, std::u16string_view type) {
  for (std::size_t i = 0; i < N; ++i) {
    std::u16string numbered(name);
    for (char c : std::to_string(i + 1)) numbered.push_back(static_cast<char16_t>(c));
    record.RegisterField(&members[i], numbered, type);
  }
}

}  // namespace record_fields

// The optional fourth column of an entry as a UTF-16 literal, u"" when absent.
#define LOOM_FIELD_TYPE_NAME_(...) u"" __VA_OPT__(#__VA_ARGS__)

#define LOOM_FIELD_MEMBER_(type, name, init, ...)                                        \
  static_assert(::record_fields::TypeNameFits<type>(LOOM_FIELD_TYPE_NAME_(__VA_ARGS__)), \
                "the type name of field " #name " does not fit its member");             \
  std::type_identity_t<type> name{init};
#define LOOM_FIELD_RESET_(type, name, init, ...) ::record_fields::ResetField(name, init);
#define LOOM_FIELD_SAME_(type, name, init, ...) &&::record_fields::SameField(name, loomOther_.name)
#define LOOM_FIELD_REGISTER_(type, name, init, ...)      \
  ::record_fields::RegisterField(*this, name, u"" #name, \
                                 ::record_fields::TypeName<type>(LOOM_FIELD_TYPE_NAME_(__VA_ARGS__)));

// In the class body: one member per entry, initialized with its default.
#define LOOM_DECLARE_FIELDS(LIST) LIST(LOOM_FIELD_MEMBER_)
// In Reset: every field of the list back to its default.
#define LOOM_RESET_FIELDS(LIST) LIST(LOOM_FIELD_RESET_) static_cast<void>(0)
// In a member function: whether every field of the list is alike in `other`, a record of the class.
#define LOOM_SAME_FIELDS(LIST, other) [&](const auto& loomOther_) { return true LIST(LOOM_FIELD_SAME_); }(other)
// In RegisterFields: every field of the list, in its order. The registrations
// run for the first record of the class (from each table it starts from); the
// others take the table they led to.
#define LOOM_REGISTER_FIELDS(LIST)                                      \
  do {                                                                  \
    static ::ObjectReflect::RegistrationMemo loomRegistrationMemo_;     \
    if (ReplayRegistration(loomRegistrationMemo_)) break;               \
    const void* const loomRegistrationFrom_ = FieldTableIdentity();     \
    LIST(LOOM_FIELD_REGISTER_)                                          \
    RememberRegistration(loomRegistrationMemo_, loomRegistrationFrom_); \
  } while (false)
