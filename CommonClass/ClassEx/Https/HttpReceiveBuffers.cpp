/*
 * Lends the calling thread's buffer set to one reply at a time. The constructor moves the set out
 * of thread storage, TakeText and Pool hand out its parts, GiveBack stores the text and the
 * document's size, and the destructor adjusts the block and puts the set back. A nested lease
 * holds nothing, so its getters return empty or null.
 */
#include "HttpReceiveBuffers.h"

#include <utility>

#include "ListReplyReader.h"

struct CHttpReceiveLease::Kept {
  std::string text;
  std::unique_ptr<char[]> block;
  std::size_t blockSize = 0;
  CListReadMemos lists;
};

namespace {

// The thread's buffers while no reply holds them, and whether one does.
thread_local std::unique_ptr<CHttpReceiveLease::Kept> t_kept;
thread_local bool t_leased = false;

constexpr std::size_t kBlockStep = std::size_t{64} << 10;

// Room for the bytes and a quarter more, in whole steps.
std::size_t BlockSizeFor(std::size_t bytes) {
  // For 100000 bytes this wants 125000, which rounds up to two steps, 131072.
  const std::size_t wanted = bytes + bytes / 4;
  return (wanted + kBlockStep - 1) / kBlockStep * kBlockStep;
}

}  // namespace

CHttpReceiveLease::CHttpReceiveLease(bool withPool) {
  if (t_leased) return;
  t_leased = true;
  kept_ = t_kept ? std::move(t_kept) : std::make_unique<Kept>();
  if (withPool && kept_->block) pool_.emplace(kept_->block.get(), kept_->blockSize);
}

CHttpReceiveLease::~CHttpReceiveLease() {
  if (!kept_) return;
  pool_.reset();  // before its block may go
  if (kept_->text.capacity() > kMaxKeptBytes) std::string().swap(kept_->text);
  // The block only grows: a smaller document leaves it alone, and one above the limit does not
  // enlarge it.
  if (documentBytes_ > kept_->blockSize && documentBytes_ <= kMaxKeptBytes) {
    kept_->blockSize = BlockSizeFor(documentBytes_);
    kept_->block = std::make_unique_for_overwrite<char[]>(kept_->blockSize);
  }
  t_kept = std::move(kept_);
  t_leased = false;
}

std::string CHttpReceiveLease::TakeText() {
  if (!kept_) return {};
  std::string text = std::move(kept_->text);
  text.clear();
  return text;
}

CListReadMemos* CHttpReceiveLease::ListMemos() { return kept_ ? &kept_->lists : nullptr; }

rapidjson::MemoryPoolAllocator<>* CHttpReceiveLease::Pool() { return pool_ ? &*pool_ : nullptr; }

void CHttpReceiveLease::GiveBack(std::string&& text, std::size_t documentBytes) {
  if (!kept_) return;
  kept_->text = std::move(text);
  documentBytes_ = documentBytes;
}
