// The front end's procedures of the benches that drive the debugger
// engine: memory from malloc, messages and prompts ignored, names passed
// through byte for byte.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace bench {

inline void* engine_allocate(uint32_t size) { return std::malloc(size); }
inline void engine_message(uint16_t, uintptr_t) {}
inline int32_t engine_prompt(char*, uint32_t, const char*) { return -1; }
inline uint8_t engine_single_byte(uint8_t byte, uint16_t, uint8_t) { return byte; }
inline uint16_t engine_double_byte(uint16_t) { return 0; }
inline uint16_t engine_escape(const uint8_t*, uint32_t, uint16_t none) { return none; }

}  // namespace bench
