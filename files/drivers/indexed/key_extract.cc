// A key's value as the record holds it, shared by the native indexed
// driver and the external handler's: one component in one piece, a split
// key as the concatenation of its components.

#include <algorithm>
#include <cstring>

#include "files/drivers/indexed/indexed_work_area.h"

namespace recdrivers {

uint32_t extract_key(const FileDescriptionBlock* description, uint32_t key, const void* record, uint8_t* out,
                     uint32_t limit) {
  const KeyDescriptor* descriptor = key_descriptor(description, key);
  const KeyComponent* component = key_components(description, descriptor);
  const auto* bytes = static_cast<const uint8_t*>(record);
  uint32_t length = 0;
  // Read once: `out` may alias the description as far as the compiler knows,
  // and the count read again after each copy stalled on it.
  uint16_t count = descriptor->component_count;
  for (uint16_t i = 0; i < count && length < limit; ++i) {
    uint32_t n = std::min<uint32_t>(component[i].length, limit - length);
    std::memcpy(out + length, bytes + component[i].position, n);
    length += n;
  }
  return length;
}

}  // namespace recdrivers
