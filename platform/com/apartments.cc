#include "platform/com/apartments.h"

#include <atomic>

#include "platform/os/settings/settings.h"

namespace platform::com {
namespace {

struct ThreadApartment {
  uint32_t entries = 0;
  Apartment kind = Apartment::kSingleThreaded;
};
thread_local ThreadApartment current;
std::atomic<uint32_t> multithreaded_threads{0};

}  // namespace

Result enter_apartment(Apartment kind) {
  if (current.entries > 0) {
    if (current.kind != kind) return kChangedMode;
    ++current.entries;
    return kAlreadyEntered;
  }
  current.entries = 1;
  current.kind = kind;
  if (kind == Apartment::kMultithreaded) multithreaded_threads.fetch_add(1);
  return kOk;
}

void leave_apartment() {
  if (current.entries == 0) return;
  if (--current.entries == 0 && current.kind == Apartment::kMultithreaded) multithreaded_threads.fetch_sub(1);
}

uint32_t multithreaded_apartment_threads() { return multithreaded_threads.load(); }

EnterApartmentEntry find_enter_apartment() {
  if (platform::os::fault_injected("com_apartment_entry")) return nullptr;
  return &enter_apartment;
}

}  // namespace platform::com
