// Element bytes at the very end of a heap block of their size, with a
// decoder's cursor and remaining count over them: the sanitizers see any
// read past the element.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "forms/overlay/tests/overlay_fixture.h"

namespace held_bytes {

struct Held {
  explicit Held(const overlay_fixture::Bytes& b)
      : data(new uint8_t[b.size() ? b.size() : 1]), size(int32_t(b.size())) {
    std::memcpy(data.get(), b.data(), b.size());
    cursor = data.get();
    remaining = size;
  }
  std::unique_ptr<uint8_t[]> data;
  int32_t size;
  const uint8_t* cursor;
  int32_t remaining;
  int32_t consumed() const { return int32_t(cursor - data.get()); }
};

}  // namespace held_bytes
