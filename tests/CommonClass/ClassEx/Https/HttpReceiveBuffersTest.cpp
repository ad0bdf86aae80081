// The receive buffers a thread keeps between its replies: the next reply takes them again, a reply
// received inside another gets its own, and buffers beyond the limit go back to the system.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <thread>

#include "HttpReceiveBuffers.h"

namespace {

constexpr std::size_t kText = std::size_t{1} << 20;

// One reply on the lease: a text of `capacity` parsed through the lease's pool (when it has one);
// the text's buffer and the document's bytes.
struct Received {
  const char* buffer = nullptr;
  bool pooled = false;
};
Received Receive(CHttpReceiveLease& lease, std::size_t capacity) {
  std::string text = lease.TakeText();
  EXPECT_TRUE(text.empty());
  text.reserve(capacity);
  text = R"({"code":"000000","data":[1,2,3]})";
  Received got{text.data(), lease.Pool() != nullptr};
  rapidjson::Document doc(lease.Pool());
  doc.ParseInsitu(text.data());
  EXPECT_TRUE(doc.IsObject() && doc["data"].Size() == 3u);
  lease.GiveBack(std::move(text), doc.GetAllocator().Size() + (std::size_t{256} << 10));
  return got;
}

TEST(HttpReceiveBuffersTest, TheNextReplyOfTheThreadTakesTheBuffersAgain) {
  const char* kept = nullptr;
  {
    CHttpReceiveLease first(true);
    kept = Receive(first, kText).buffer;
  }
  {
    CHttpReceiveLease again(true);
    ASSERT_NE(again.Pool(), nullptr);  // sized by the last reply's document
    EXPECT_GE(again.Pool()->Capacity(), std::size_t{256} << 10);
    const Received got = Receive(again, 16);
    EXPECT_EQ(got.buffer, kept);
    {
      // Received inside it: buffers of its own, nothing kept from it.
      CHttpReceiveLease inner(true);
      EXPECT_EQ(inner.Pool(), nullptr);
      EXPECT_NE(Receive(inner, kText).buffer, kept);
    }
  }
  {
    // A document that leaves with its caller takes no pool; the text is still the kept one.
    CHttpReceiveLease handed(false);
    EXPECT_EQ(handed.Pool(), nullptr);
    EXPECT_EQ(Receive(handed, 16).buffer, kept);
  }
  // Another thread starts with nothing of this one's.
  std::thread([kept] {
    CHttpReceiveLease other(true);
    EXPECT_EQ(other.Pool(), nullptr);
    EXPECT_NE(Receive(other, kText).buffer, kept);
  }).join();
}

TEST(HttpReceiveBuffersTest, ATextBeyondTheLimitIsNotKept) {
  {
    CHttpReceiveLease large(true);
    std::string text = large.TakeText();
    text.reserve(CHttpReceiveLease::kMaxKeptBytes + 1);
    large.GiveBack(std::move(text), 0);
  }
  CHttpReceiveLease next(true);
  EXPECT_LE(next.TakeText().capacity(), CHttpReceiveLease::kMaxKeptBytes);
}

}  // namespace
