/*
 * Worker threads draw request indexes from one atomic counter, and each fills the slot of its
 * index with the result, reply status, held tips and exception. The calling thread runs
 * `meanwhile`, joins the workers, then walks the slots in request order, so what it shows, records
 * and throws does not depend on which request ended first.
 */
#include "HttpSideBySide.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "HttpHelpers.h"
#include "HttpRequest_p.h"
#include "HttpSession.h"
#include "UiHooks.h"

namespace {

struct Outcome {
  bool done = false;
  CHttpReplyStatus status;
  std::vector<UiHooks::HeldTip> tips;
  std::exception_ptr failure;
};

void RunOne(const std::function<bool()>& request, Outcome& outcome) {
  UiHooks::TipCapture capture;
  try {
    // An empty function counts as a request that did not go through, instead of throwing.
    outcome.done = request && request();
  } catch (...) {
    outcome.failure = std::current_exception();
  }
  outcome.status = HttpLastReplyStatus();
  outcome.tips = capture.Take();
}

}  // namespace

bool HttpRunSideBySide(std::span<const std::function<bool()>> requests, const std::function<void()>& meanwhile) {
  std::vector<Outcome> outcomes(requests.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // Each index goes to one thread, so the slots need no lock.
    for (std::size_t i = next++; i < requests.size(); i = next++) RunOne(requests[i], outcomes[i]);
  };
  std::vector<std::jthread> threads;
  for (std::size_t t = 0; t < std::min(requests.size(), kHttpSideBySideLimit); ++t) threads.emplace_back(work);
  std::exception_ptr meanwhileFailure;
  try {
    if (meanwhile) meanwhile();
  } catch (...) {
    meanwhileFailure = std::current_exception();
  }
  if (!threads.empty())
    RunHttpTransfer([&] {
      for (std::jthread& thread : threads) thread.join();
    });
  bool all = true;
  const Outcome* told = outcomes.empty() ? nullptr : &outcomes.back();
  for (const Outcome& outcome : outcomes) {
    UiHooks::TipCapture::Replay(outcome.tips);
    // `all` still speaks of the earlier requests here, so only the first failure is taken.
    if (all && !outcome.done) told = &outcome;
    all = all && outcome.done;
  }
  if (told) https_detail::RecordStatus(told->status);
  for (const Outcome& outcome : outcomes)
    if (outcome.failure) std::rethrow_exception(outcome.failure);
  if (meanwhileFailure) std::rethrow_exception(meanwhileFailure);
  return all;
}
