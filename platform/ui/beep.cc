/*
 * Counts the beeps in one atomic counter, so threads can raise and read it without a lock.
 */
#include "platform/ui/beep.h"

#include <atomic>

namespace platform::ui {
namespace {

std::atomic<uint64_t> beeps{0};

}  // namespace

void message_beep() { beeps.fetch_add(1, std::memory_order_relaxed); }

uint64_t beeps_sounded() { return beeps.load(std::memory_order_relaxed); }

}  // namespace platform::ui
