/*
 * Counts beeps in an atomic, so beeps from several threads all count.
 */
#include "platform/ui/windows/beep.h"

#include <atomic>

namespace platform::ui {
namespace {

std::atomic<uint32_t> beeps{0};

}  // namespace

void message_beep() { beeps.fetch_add(1); }
uint32_t beep_count() { return beeps.load(); }

}  // namespace platform::ui
