#include "diagnostics/faultreport/attach/watch_registers.h"

#include "platform/os/debuggee/debuggee_debug_registers.h"

namespace faultreport {

namespace {

constexpr int kControlRegister = 7;
constexpr int kStatusRegister = 6;
constexpr uint64_t kHitBits = 0xF;

// Per length: local enable of each slot, exact match (bit 8), and for each
// slot a write watch (01) of 4 bytes (11).
struct WatchLayout {
  uint32_t length;
  uint64_t control;
};
constexpr WatchLayout kLayouts[] = {{4, 0xD0101}, {8, 0xDD0105}, {12, 0xDDD0115}, {16, 0xDDDD0155}};

}  // namespace

bool start_watch(WatchState& watch, const WatchArea& area) {
  for (const WatchLayout& layout : kLayouts) {
    if (layout.length != area.length) continue;
    watch = WatchState{};
    watch.on = true;
    watch.control = layout.control;
    for (uint32_t slot = 0; slot < area.length / 4; ++slot) watch.addresses[slot] = area.address + slot * 4;
    return true;
  }
  return false;
}

bool set_thread_watch(AttachHandle& handle, ThreadEntry& thread) {
  for (int slot = 0; slot < 4; ++slot) {
    uint64_t address = handle.watch.addresses[slot];
    if (address != 0 && !platform::os::set_debuggee_debug_register(thread.id, slot, address)) return false;
  }
  if (!platform::os::set_debuggee_debug_register(thread.id, kControlRegister, handle.watch.control)) return false;
  thread.watched = true;
  return true;
}

void clear_thread_watch(ThreadEntry& thread) {
  platform::os::set_debuggee_debug_register(thread.id, kControlRegister, 0);
  for (int slot = 0; slot < 4; ++slot) platform::os::set_debuggee_debug_register(thread.id, slot, 0);
  thread.watched = false;
}

void clear_all_watches(AttachHandle& handle) {
  for (ThreadEntry& thread : handle.threads)
    if (thread.watched) clear_thread_watch(thread);
  handle.watch = WatchState{};
}

bool take_watch_hit(uint32_t thread_id) {
  uint64_t status = 0;
  if (!platform::os::get_debuggee_debug_register(thread_id, kStatusRegister, status) || (status & kHitBits) == 0)
    return false;
  platform::os::set_debuggee_debug_register(thread_id, kStatusRegister, status & ~kHitBits);
  return true;
}

}  // namespace faultreport
