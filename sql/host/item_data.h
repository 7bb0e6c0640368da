// Moving data between a host item and its slot in the work buffer: length
// prefixes of varying items, big-endian binaries, UTF-16 byte order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sql/host/host_binding.h"

namespace embsql {

uint32_t read_prefix(const uint8_t* item, const HostBinding& binding);
void write_prefix(uint8_t* item, const HostBinding& binding, uint32_t value);

// Copies `size` bytes, reversing them when `reversed`.
void copy_bytes(uint8_t* to, const uint8_t* from, size_t size, bool reversed);
// Copies UTF-16 units, swapping the two bytes of each when `swap`.
void copy_units(uint8_t* to, const uint8_t* from, size_t units, bool swap);

}  // namespace embsql
