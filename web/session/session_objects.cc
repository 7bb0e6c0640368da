#include "web/session/session_objects.h"

#include <cstring>

#include "platform/os/threads/interlocked.h"
#include "runtime/core/runcore.h"

namespace websub {

namespace {

constexpr char kSweepMethod[] = "SWEEP-SESSION";
constexpr intptr_t kBindForRuntime = 8;

using NoArgumentMethod = intptr_t (*)(METHOD_INVOCATION_BLOCK*, void*);

// The calling thread's run unit; a timer thread that has none gets one for
// the call and gives it back afterwards.
class ThreadRunUnit {
 public:
  ThreadRunUnit() : pcb_(QTR1PCBD()) {
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_QUERY);
    if (rcb_ == nullptr) {
      rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
      made_ = rcb_ != nullptr;
    }
  }
  ~ThreadRunUnit() {
    if (made_) pcb_->vector.QTR1GRCB(GRCB_FREE);
  }
  ThreadRunUnit(const ThreadRunUnit&) = delete;
  ThreadRunUnit& operator=(const ThreadRunUnit&) = delete;
  RCB* rcb() const { return rcb_; }

 private:
  PCB* pcb_;
  RCB* rcb_ = nullptr;
  bool made_ = false;
};

void clear(OBJECT_REFERENCE* reference) {
  reference->header = nullptr;
  reference->class_index = 0;
}

}  // namespace

bool is_object_instance(const OBJECT_REFERENCE& reference) {
  return reference.header != nullptr && std::memcmp(reference.header->eye_catcher, "OCAE", 4) == 0;
}

void count_reference(const OBJECT_REFERENCE& reference) {
  platform::os::interlocked_increment(&reference.header->count);
}

void release_reference(OBJECT_REFERENCE* reference) {
  if (reference->header != nullptr) {
    ThreadRunUnit unit;
    if (unit.rcb() != nullptr) QTRYCORFC(reference->header, -1, nullptr);
  }
  clear(reference);
}

void sweep_and_release_reference(OBJECT_REFERENCE* reference) {
  if (reference->header == nullptr) return clear(reference);
  ThreadRunUnit unit;
  if (unit.rcb() == nullptr) return clear(reference);
  BIND_REQUEST request{};
  request.by_name = BIND_BY_NAME;
  request.name = kSweepMethod;
  request.name_length = sizeof kSweepMethod - 1;
  request.header = reference->header;
  PCB* pcb = unit.rcb()->pcb;
  if (pcb->vector.QTR2BIND(reinterpret_cast<intptr_t>(unit.rcb()), kBindForRuntime,
                           reinterpret_cast<intptr_t>(&request), 0, 0, 0, 0, 0) == 0 &&
      request.code != nullptr) {
    METHOD_INVOCATION_BLOCK block{};
    block.header = reference->header;
    block.class_index = request.class_index;
    reinterpret_cast<NoArgumentMethod>(request.code)(&block, nullptr);
  }
  QTRYCORFC(reference->header, -1, nullptr);
  clear(reference);
}

}  // namespace websub
