// Apartments: each thread that calls objects first enters COM, either a
// single-threaded apartment of its own or the process's one multithreaded
// apartment, and leaves it again. Objects are called directly on any
// thread (nothing is marshalled); the kinds decide only what entering
// answers, and the multithreaded apartment lives while any thread is in it.
#pragma once

#include <cstdint>

#include "platform/com/com_objects.h"

namespace platform::com {

enum class Apartment { kSingleThreaded, kMultithreaded };

inline constexpr Result kAlreadyEntered = 1;             // entered again, counted
inline constexpr Result kChangedMode = 0x80010106u;      // the thread is in the other kind

// Enters COM on the calling thread: kOk the first time, kAlreadyEntered
// for each further entry of the same kind (each needs its leave), and
// kChangedMode for the other kind (no leave needed).
Result enter_apartment(Apartment kind);
// Leaves once; the last leave takes the thread out of its apartment.
void leave_apartment();

// Threads now in the multithreaded apartment.
uint32_t multithreaded_apartment_threads();

// The entry that enters an apartment, as callers look it up in the system's
// COM library; null when the system has none (fault point
// "com_apartment_entry", tests only).
using EnterApartmentEntry = Result (*)(Apartment kind);
EnterApartmentEntry find_enter_apartment();

}  // namespace platform::com
