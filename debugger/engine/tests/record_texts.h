// The engine's texts as the tests compare them: counted texts and name
// records as strings, and strings as the bytes the engine reads.
#pragma once

#include <cstdint>
#include <string>

#include "debugger/engine/debugengine.h"

namespace debugengine::testing {

inline std::string text_of(const counted_text* text) {
  return text == nullptr ? "" : std::string(text_bytes(text), text->length);
}
inline std::string name_of(const name_record* name) { return std::string(name_bytes(name), name->length); }
inline const uint8_t* data_of(const std::string& bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }
inline std::string as_bytes(const uint8_t* data, uint32_t length) {
  return std::string(reinterpret_cast<const char*>(data), length);
}

}  // namespace debugengine::testing
