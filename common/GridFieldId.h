#pragma once
// The field id of a grid row: a name kept once for the whole program, so that a row holds a
// pointer to it and copying an id copies the pointer. Ids order and compare by their text,
// case-sensitively, exactly as CString does; two ids of the same text are the same id.

#include <compare>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "CString.h"

class GridFieldId {
 public:
  // The empty name.
  GridFieldId() noexcept;
  // The id of the name: found in the table of names, or put there on first use (any thread).
  GridFieldId(const CString& name);
  GridFieldId(const char16_t* name);
  GridFieldId(std::u16string_view name);
  // A UTF-8 name.
  GridFieldId(const char* name);

  // The name; it lives as long as the program.
  const CString& Name() const noexcept { return *name_; }
  operator const CString&() const noexcept { return *name_; }
  std::u16string_view View() const noexcept { return *name_; }

  // The reading members of CString, on the name.
  int GetLength() const noexcept { return name_->GetLength(); }
  BOOL IsEmpty() const noexcept { return name_->IsEmpty(); }
  const char16_t* GetString() const noexcept { return name_->GetString(); }
  const std::u16string& str() const noexcept { return name_->str(); }
  std::string ToUtf8() const { return name_->ToUtf8(); }
  char16_t GetAt(int i) const { return name_->GetAt(i); }
  char16_t operator[](int i) const { return name_->GetAt(i); }
  int Find(char16_t c, int start = 0) const { return name_->Find(c, start); }
  int Find(const char16_t* sub, int start = 0) const { return name_->Find(sub, start); }
  int ReverseFind(char16_t c) const { return name_->ReverseFind(c); }
  CString Left(int count) const { return name_->Left(count); }
  CString Right(int count) const { return name_->Right(count); }
  CString Mid(int first) const { return name_->Mid(first); }
  CString Mid(int first, int count) const { return name_->Mid(first, count); }
  int Compare(const char16_t* s) const { return name_->Compare(s); }
  int CompareNoCase(const char16_t* s) const { return name_->CompareNoCase(s); }

  // The same text is the same pointer.
  friend bool operator==(const GridFieldId& a, const GridFieldId& b) noexcept { return a.name_ == b.name_; }
  friend bool operator==(const GridFieldId& a, const CString& b) noexcept { return a.View() == std::u16string_view(b); }
  friend bool operator==(const GridFieldId& a, const char16_t* b) noexcept { return *a.name_ == b; }
  friend std::strong_ordering operator<=>(const GridFieldId& a, const GridFieldId& b) noexcept {
    return a.name_ == b.name_ ? std::strong_ordering::equal : a.View() <=> b.View();
  }
  friend std::strong_ordering operator<=>(const GridFieldId& a, const CString& b) noexcept {
    return a.View() <=> std::u16string_view(b);
  }
  friend std::strong_ordering operator<=>(const GridFieldId& a, const char16_t* b) noexcept { return *a.name_ <=> b; }
  friend CString operator+(const GridFieldId& a, const CString& b) { return a.Name() + b; }
  friend CString operator+(const GridFieldId& a, const char16_t* b) { return a.Name() + b; }
  friend CString operator+(const CString& a, const GridFieldId& b) { return a + b.Name(); }
  friend CString operator+(const char16_t* a, const GridFieldId& b) { return a + b.Name(); }

 private:
  const CString* name_;
};

// The order of the row map: by text, with CString and text lookups that make no id.
struct GridFieldLess {
  using is_transparent = void;
  static std::u16string_view Text(const GridFieldId& id) noexcept { return id.View(); }
  static std::u16string_view Text(const CString& s) noexcept { return s; }
  static std::u16string_view Text(const char16_t* s) noexcept {
    return s ? std::u16string_view(s) : std::u16string_view();
  }
  static std::u16string_view Text(std::u16string_view s) noexcept { return s; }
  bool operator()(const GridFieldId& a, const GridFieldId& b) const noexcept { return a < b; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return Text(a) < Text(b);
  }
};

template <>
struct std::hash<GridFieldId> {
  std::size_t operator()(const GridFieldId& id) const noexcept { return std::hash<std::u16string_view>()(id.View()); }
};

std::ostream& operator<<(std::ostream& os, const GridFieldId& id);
