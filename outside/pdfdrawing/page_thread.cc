#include "outside/pdfdrawing/page_thread.h"

#include <pthread.h>
#include <signal.h>

namespace meta2pdf {

namespace {

// The process's signals held back on the thread that starts the page
// thread, for as long as it starts it: the new thread keeps that mask and
// so takes none of them, and a program's handlers run on its own threads.
// Signals of the thread's own faults stay open.
class SignalsHeldBack {
 public:
  SignalsHeldBack() {
    sigset_t all;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) sigdelset(&all, fault);
    pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  sigset_t before_;
};

}  // namespace

PageThread::PageThread(std::function<int32_t(const PageStep&)> draw)
    : draw_(std::move(draw)), gathering_(std::make_unique<Batch>()) {
  SignalsHeldBack held;
  thread_ = std::thread([this] { work(); });
}

PageThread::~PageThread() {
  settle();
  {
    std::lock_guard hold(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

PageStep& PageThread::add(PageStep::Kind kind) {
  Batch& batch = *gathering_;
  if (batch.used == batch.steps.size()) batch.steps.emplace_back();
  PageStep& step = batch.steps[batch.used++];
  step.kind = kind;
  return step;
}

std::unique_ptr<PageThread::Batch> PageThread::spare_batch() {
  if (spare_.empty()) return std::make_unique<Batch>();
  std::unique_ptr<Batch> batch = std::move(spare_.back());
  spare_.pop_back();
  return batch;
}

void PageThread::hand_over() {
  if (gathering_->used == 0) return;
  std::unique_lock hold(mutex_);
  drawn_.wait(hold, [this] { return waiting_.size() < kBatchesAhead; });
  waiting_.push_back(std::move(gathering_));
  gathering_ = spare_batch();
  hold.unlock();
  wake_.notify_one();
}

void PageThread::page_ended() {
  if (gathering_->used >= kStepsToHandOver) hand_over();
}

void PageThread::settle() {
  hand_over();
  std::unique_lock hold(mutex_);
  drawn_.wait(hold, [this] { return waiting_.empty() && !drawing_; });
}

int32_t PageThread::take_failure() { return failure_.exchange(0, std::memory_order_acq_rel); }

void PageThread::work() {
  std::unique_lock hold(mutex_);
  for (;;) {
    wake_.wait(hold, [this] { return stop_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    std::unique_ptr<Batch> batch = std::move(waiting_.front());
    waiting_.pop_front();
    drawing_ = true;
    hold.unlock();
    // Every step is drawn, as every call was made: a failure is kept (the
    // first one until it is taken) and the steps after it go on.
    for (size_t i = 0; i < batch->used; ++i) {
      const int32_t result = draw_(batch->steps[i]);
      int32_t none = 0;
      if (result != 0) failure_.compare_exchange_strong(none, result, std::memory_order_acq_rel);
    }
    batch->used = 0;
    hold.lock();
    spare_.push_back(std::move(batch));
    drawing_ = false;
    drawn_.notify_all();
  }
}

}  // namespace meta2pdf
