// The calling thread's packets, found by number, and their growth.
#pragma once

#include <cstdint>

#include "debugger/net/layer/layer_state.h"

namespace dbgnet {

// The packet of the calling thread, or null.
packet_entry* find_packet(uint32_t number);

// Makes room for `needed` body bytes: the capacity becomes the smallest
// capacity + k x 4000 (k >= 1) that holds them, in 64 bits so that no size
// wraps; the head and body are kept. 0; -2 when no such buffer can be had.
int16_t grow_packet(packet_entry& packet, uint64_t needed);

}  // namespace dbgnet
