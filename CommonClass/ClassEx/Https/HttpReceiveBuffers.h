// The buffers a reply is received and parsed into, kept by each thread between its replies: a
// large reply then finds its text buffer and its document's first pool block already in memory
// instead of touching fresh pages, and a list reply finds what the last one learnt of its
// records. A lease holds the thread's buffers while its reply lives and gives them back when it
// ends; a reply received while another of the thread is alive gets buffers of its own.
#pragma once

#include <rapidjson/allocators.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class CListReadMemos;

class CHttpReceiveLease {
 public:
  // withPool: a pool for the reply's document over the kept block (false for a document that
  // leaves with its caller and must own its memory).
  explicit CHttpReceiveLease(bool withPool);
  ~CHttpReceiveLease();
  CHttpReceiveLease(const CHttpReceiveLease&) = delete;
  CHttpReceiveLease& operator=(const CHttpReceiveLease&) = delete;

  // The kept text buffer, empty with its capacity.
  std::string TakeText();
  // The pool over the kept block; null when there is none yet (or the lease holds nothing).
  rapidjson::MemoryPoolAllocator<>* Pool();
  // The text buffer back and the bytes the document took, which size the block of the next
  // reply. The document's strings may still point into the text; nothing reads them again.
  void GiveBack(std::string&& text, std::size_t documentBytes);
  // What the thread's list replies learnt of their record classes; null when the lease holds nothing.
  CListReadMemos* ListMemos();

  // What is kept beyond the limit is handed back to the system.
  static constexpr std::size_t kMaxKeptBytes = std::size_t{32} << 20;

  struct Kept;

 private:
  std::unique_ptr<Kept> kept_;  // null for a reply received inside another
  std::optional<rapidjson::MemoryPoolAllocator<>> pool_;
  std::size_t documentBytes_ = 0;
};
