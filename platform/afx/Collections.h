// The class library's collections: CList (doubly linked, walked by POSITION,
// nodes allocated in blocks), CObList, CPtrList and CStringList over it; CArray
// and CStringArray; CMap. Lists of pointers never delete what they point to:
// the owner of the elements (usually a class derived from the list) does.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "CString.h"
#include "Object.h"

// An opaque place in a list or map; null before the first and after the last.
struct LoomPosition__;
typedef LoomPosition__* POSITION;

#ifndef BEFORE_START_POSITION
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1L))
#endif

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 protected:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  explicit CList(INT_PTR blockSize = 10) : blockSize_(blockSize > 0 ? blockSize : 10) {}
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return count_; }
  INT_PTR GetSize() const { return count_; }
  BOOL IsEmpty() const { return count_ == 0 ? TRUE : FALSE; }

  // The list must not be empty.
  TYPE& GetHead() { return Checked(head_)->data; }
  const TYPE& GetHead() const { return Checked(head_)->data; }
  TYPE& GetTail() { return Checked(tail_)->data; }
  const TYPE& GetTail() const { return Checked(tail_)->data; }
  TYPE RemoveHead() {
    CNode* node = Checked(head_);
    TYPE value = std::move(node->data);
    RemoveAt(Pos(node));
    return value;
  }
  TYPE RemoveTail() {
    CNode* node = Checked(tail_);
    TYPE value = std::move(node->data);
    RemoveAt(Pos(node));
    return value;
  }

  POSITION AddHead(ARG_TYPE value) { return InsertBefore(Pos(head_), value); }
  POSITION AddTail(ARG_TYPE value) { return InsertAfter(Pos(tail_), value); }
  // Copies the other list's elements (a list of pointers copies the pointers).
  void AddHead(const CList* other) {
    if (!other) return;
    for (CNode* n = other->tail_; n; n = n->pPrev) AddHead(n->data);
  }
  void AddTail(const CList* other) {
    if (!other) return;
    for (CNode* n = other->head_; n; n = n->pNext) AddTail(n->data);
  }
  // Removes every node; pointers held are not deleted.
  void RemoveAll() {
    for (CNode* n = head_; n;) {
      CNode* next = n->pNext;
      n->~CNode();
      n = next;
    }
    head_ = tail_ = free_ = nullptr;
    count_ = 0;
    blocks_.clear();
    seen_.Forget();
  }

  POSITION GetHeadPosition() const { return Pos(head_); }
  POSITION GetTailPosition() const { return Pos(tail_); }
  // The element at pos; pos moves to the next (previous) one, null at the end.
  TYPE& GetNext(POSITION& pos) {
    CNode* n = Node(pos);
    pos = Pos(n->pNext);
    return n->data;
  }
  const TYPE& GetNext(POSITION& pos) const {
    CNode* n = Node(pos);
    pos = Pos(n->pNext);
    return n->data;
  }
  TYPE& GetPrev(POSITION& pos) {
    CNode* n = Node(pos);
    pos = Pos(n->pPrev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& pos) const {
    CNode* n = Node(pos);
    pos = Pos(n->pPrev);
    return n->data;
  }
  TYPE& GetAt(POSITION pos) { return Node(pos)->data; }
  const TYPE& GetAt(POSITION pos) const { return Node(pos)->data; }
  void SetAt(POSITION pos, ARG_TYPE value) { Node(pos)->data = value; }
  void RemoveAt(POSITION pos) {
    CNode* n = Node(pos);
    (n->pPrev ? n->pPrev->pNext : head_) = n->pNext;
    (n->pNext ? n->pNext->pPrev : tail_) = n->pPrev;
    FreeNode(n);
  }
  // Null pos inserts at the head (InsertBefore) or the tail (InsertAfter).
  POSITION InsertBefore(POSITION pos, ARG_TYPE value) {
    if (!pos) pos = Pos(head_);
    CNode* at = pos ? Node(pos) : nullptr;
    CNode* n = NewNode(at ? at->pPrev : nullptr, at, value);
    (n->pPrev ? n->pPrev->pNext : head_) = n;
    (at ? at->pPrev : tail_) = n;
    return Pos(n);
  }
  POSITION InsertAfter(POSITION pos, ARG_TYPE value) {
    if (!pos) pos = Pos(tail_);
    CNode* at = pos ? Node(pos) : nullptr;
    CNode* n = NewNode(at, at ? at->pNext : nullptr, value);
    (n->pNext ? n->pNext->pPrev : tail_) = n;
    (at ? at->pNext : head_) = n;
    return Pos(n);
  }

  // The first element equal to value after startAfter (from the head when null).
  POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const {
    CNode* n = startAfter ? Node(startAfter)->pNext : head_;
    for (; n; n = n->pNext)
      if (n->data == value) return Pos(n);
    return nullptr;
  }
  // The place of the index-th element (from 0), null when out of range. The walk starts from
  // the head, the tail or the place found last, whichever is nearest, so reading a list by
  // rising or falling index is one step per element.
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0 || index >= count_) return nullptr;
    CNode* n = head_;
    INT_PTR at = 0;
    if (count_ - 1 - index < index) {
      n = tail_;
      at = count_ - 1;
    }
    if (const auto seen = seen_.Read(); seen.node && std::abs(seen.index - index) < std::abs(at - index)) {
      n = seen.node;
      at = seen.index;
    }
    for (; at < index; ++at) n = n->pNext;
    for (; at > index; --at) n = n->pPrev;
    seen_.Write(n, index);
    return Pos(n);
  }

 private:
  struct alignas(CNode) Storage {
    unsigned char bytes[sizeof(CNode)];
  };

  // The place FindIndex found last. Readers on several threads may share a list, so it is kept
  // under a sequence count: a write that meets another one gives up, and a read that meets a
  // write finds nothing. Any change of the list's nodes forgets it.
  class SeenPlace {
   public:
    struct Place {
      CNode* node = nullptr;
      INT_PTR index = 0;
    };
    Place Read() const noexcept {
      const unsigned before = sequence_.load(std::memory_order_acquire);
      if (before & 1u) return {};
      const Place place{node_.load(std::memory_order_relaxed), index_.load(std::memory_order_relaxed)};
      std::atomic_thread_fence(std::memory_order_acquire);
      return sequence_.load(std::memory_order_relaxed) == before ? place : Place{};
    }
    void Write(CNode* node, INT_PTR index) const noexcept {
      unsigned before = sequence_.load(std::memory_order_relaxed);
      if ((before & 1u) || !sequence_.compare_exchange_strong(before, before + 1, std::memory_order_acquire)) return;
      std::atomic_thread_fence(std::memory_order_release);
      node_.store(node, std::memory_order_relaxed);
      index_.store(index, std::memory_order_relaxed);
      sequence_.store(before + 2, std::memory_order_release);
    }
    // Only while no other thread reads the list.
    void Forget() noexcept { node_.store(nullptr, std::memory_order_relaxed); }

   private:
    mutable std::atomic<unsigned> sequence_{0};
    mutable std::atomic<CNode*> node_{nullptr};
    mutable std::atomic<INT_PTR> index_{0};
  };

  static POSITION Pos(CNode* n) { return reinterpret_cast<POSITION>(n); }
  static CNode* Node(POSITION pos) {
    if (!pos || pos == BEFORE_START_POSITION) throw std::out_of_range("CList: no element at this position");
    return reinterpret_cast<CNode*>(pos);
  }
  static CNode* Checked(CNode* n) {
    if (!n) throw std::out_of_range("CList: the list is empty");
    return n;
  }

  CNode* NewNode(CNode* prev, CNode* next, ARG_TYPE value) {
    if (!free_) {
      // A new block of nodes, chained into the free list.
      auto block = std::make_unique<Storage[]>(static_cast<std::size_t>(blockSize_));
      for (INT_PTR i = blockSize_ - 1; i >= 0; --i) {
        auto* slot = reinterpret_cast<CNode*>(&block[static_cast<std::size_t>(i)]);
        *reinterpret_cast<CNode**>(slot) = free_;
        free_ = slot;
      }
      blocks_.push_back(std::move(block));
    }
    seen_.Forget();
    CNode* slot = free_;
    CNode* nextFree = *reinterpret_cast<CNode**>(slot);
    CNode* n = ::new (static_cast<void*>(slot)) CNode{next, prev, TYPE(value)};
    free_ = nextFree;
    ++count_;
    return n;
  }
  void FreeNode(CNode* n) {
    seen_.Forget();
    n->~CNode();
    *reinterpret_cast<CNode**>(n) = free_;
    free_ = n;
    if (--count_ == 0) RemoveAll();  // gives the blocks back
  }

  CNode* head_ = nullptr;
  CNode* tail_ = nullptr;
  CNode* free_ = nullptr;
  INT_PTR count_ = 0;
  INT_PTR blockSize_;
  std::vector<std::unique_ptr<Storage[]>> blocks_;
  SeenPlace seen_;
};

// A list of CObject pointers. The list does not own them.
class CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  explicit CObList(INT_PTR blockSize = 10) : CList(blockSize) {}
  // The count, then each object with its class (WriteObject); loading appends
  // the objects it creates, which the caller then owns.
  void Serialize(CArchive& ar) override;
};

class CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(INT_PTR blockSize = 10) : CList(blockSize) {}
};

class CStringList : public CList<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
 public:
  explicit CStringList(INT_PTR blockSize = 10) : CList(blockSize) {}
  // The count, then each string.
  void Serialize(CArchive& ar) override;
};

// A growable array (std::vector inside). Index checks throw std::out_of_range.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  ~CArray() override = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(data_.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return data_.empty() ? TRUE : FALSE; }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    (void)growBy;
    data_.resize(newSize > 0 ? static_cast<std::size_t>(newSize) : 0);
  }
  void FreeExtra() { data_.shrink_to_fit(); }
  void RemoveAll() { data_.clear(); }

  const TYPE& GetAt(INT_PTR i) const { return data_.at(Index(i)); }
  TYPE& GetAt(INT_PTR i) { return data_.at(Index(i)); }
  void SetAt(INT_PTR i, ARG_TYPE value) { data_.at(Index(i)) = value; }
  TYPE& ElementAt(INT_PTR i) { return data_.at(Index(i)); }
  const TYPE& ElementAt(INT_PTR i) const { return data_.at(Index(i)); }
  const TYPE& operator[](INT_PTR i) const { return data_.at(Index(i)); }
  TYPE& operator[](INT_PTR i) { return data_.at(Index(i)); }
  TYPE* GetData() { return data_.data(); }
  const TYPE* GetData() const { return data_.data(); }

  // Grows the array when i is past its end.
  void SetAtGrow(INT_PTR i, ARG_TYPE value) {
    if (i < 0) throw std::out_of_range("CArray: negative index");
    if (static_cast<std::size_t>(i) >= data_.size()) data_.resize(static_cast<std::size_t>(i) + 1);
    data_[static_cast<std::size_t>(i)] = value;
  }
  INT_PTR Add(ARG_TYPE value) {
    data_.push_back(value);
    return GetUpperBound();
  }
  // Appends the other array; returns the index of its first element here.
  INT_PTR Append(const CArray& other) {
    const INT_PTR at = GetSize();
    data_.insert(data_.end(), other.data_.begin(), other.data_.end());
    return at;
  }
  void Copy(const CArray& other) {
    if (this != &other) data_ = other.data_;
  }
  // Inserts count copies at i; past the end the array grows first.
  void InsertAt(INT_PTR i, ARG_TYPE value, INT_PTR count = 1) {
    if (i < 0 || count <= 0) return;
    if (static_cast<std::size_t>(i) > data_.size()) data_.resize(static_cast<std::size_t>(i));
    data_.insert(data_.begin() + i, static_cast<std::size_t>(count), value);
  }
  void InsertAt(INT_PTR start, const CArray* other) {
    if (!other || start < 0) return;
    if (static_cast<std::size_t>(start) > data_.size()) data_.resize(static_cast<std::size_t>(start));
    const std::vector<TYPE> copy = other->data_;
    data_.insert(data_.begin() + start, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR i, INT_PTR count = 1) {
    if (i < 0 || count <= 0 || static_cast<std::size_t>(i) >= data_.size()) return;
    const auto last = std::min(data_.size(), static_cast<std::size_t>(i) + static_cast<std::size_t>(count));
    data_.erase(data_.begin() + i, data_.begin() + static_cast<std::ptrdiff_t>(last));
  }

  // The elements, for range-for and algorithms.
  typename std::vector<TYPE>::iterator begin() { return data_.begin(); }
  typename std::vector<TYPE>::iterator end() { return data_.end(); }
  typename std::vector<TYPE>::const_iterator begin() const { return data_.begin(); }
  typename std::vector<TYPE>::const_iterator end() const { return data_.end(); }

 private:
  static std::size_t Index(INT_PTR i) {
    if (i < 0) throw std::out_of_range("CArray: negative index");
    return static_cast<std::size_t>(i);
  }
  std::vector<TYPE> data_;
};

class CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
 public:
  // The count, then each string.
  void Serialize(CArchive& ar) override;
};

// A map from KEY to VALUE, walked in key order.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  CMap() = default;
  explicit CMap(INT_PTR blockSize) { (void)blockSize; }
  ~CMap() override = default;

  INT_PTR GetCount() const { return static_cast<INT_PTR>(map_.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return map_.empty() ? TRUE : FALSE; }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    auto it = map_.find(KEY(key));
    if (it == map_.end()) return FALSE;
    value = it->second;
    return TRUE;
  }
  // The value of key, made (default) when missing.
  VALUE& operator[](ARG_KEY key) { return map_[KEY(key)]; }
  void SetAt(ARG_KEY key, ARG_VALUE value) { map_[KEY(key)] = value; }
  BOOL RemoveKey(ARG_KEY key) { return map_.erase(KEY(key)) ? TRUE : FALSE; }
  void RemoveAll() { map_.clear(); }
  void InitHashTable(UINT, BOOL = TRUE) {}

  POSITION GetStartPosition() const { return map_.empty() ? nullptr : Pos(&*map_.begin()); }
  // The entry at pos; pos moves to the next one, null after the last.
  void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
    if (!pos) throw std::out_of_range("CMap: no entry at this position");
    const auto* entry = reinterpret_cast<const typename std::map<KEY, VALUE>::value_type*>(pos);
    key = entry->first;
    value = entry->second;
    auto next = map_.upper_bound(entry->first);
    pos = next == map_.end() ? nullptr : Pos(&*next);
  }

  // The entries, for range-for.
  auto begin() { return map_.begin(); }
  auto end() { return map_.end(); }
  auto begin() const { return map_.begin(); }
  auto end() const { return map_.end(); }

 private:
  static POSITION Pos(const typename std::map<KEY, VALUE>::value_type* entry) {
    return reinterpret_cast<POSITION>(const_cast<typename std::map<KEY, VALUE>::value_type*>(entry));
  }
  std::map<KEY, VALUE> map_;
};

using CMapStringToString = CMap<CString, LPCTSTR, CString, LPCTSTR>;
using CMapStringToPtr = CMap<CString, LPCTSTR, void*, void*>;
using CMapStringToOb = CMap<CString, LPCTSTR, CObject*, CObject*>;
