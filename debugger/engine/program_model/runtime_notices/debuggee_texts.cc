/*
 * Copies memory of the debuggee through the target's read request, either a block of known size or
 * a text whose end is found by reading on until a NUL appears.
 */
#include "debugger/engine/program_model/runtime_notices/debuggee_texts.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {
constexpr uint64_t kPage = 4096;
}

bool rtq_read_debuggee(uint64_t address, void* buffer, uint32_t size) {
  if (address == 0) return false;
  tgt_mem_request request{nullptr, nullptr, 0, address, size, buffer};
  return eng_read_target(&request) == 0;
}

char* rtq_read_text(uint64_t address, uint16_t pool) {
  std::string text;
  char page[kPage];
  while (text.size() < kDebuggeeTextBound) {
    // Up to the end of the page, so that no read crosses into a page the
    // text does not reach.
    const uint64_t at = address + text.size();
    // A text at 0x1FF0 is read first with 16 bytes, up to 0x2000, and from there in whole pages.
    // The second limit shortens the last read, so that the total never exceeds kDebuggeeTextBound.
    const auto size = static_cast<uint32_t>(
        std::min<uint64_t>(kPage - at % kPage, kDebuggeeTextBound - text.size()));
    if (!rtq_read_debuggee(at, page, size)) return nullptr;
    const void* end = std::memchr(page, 0, size);
    if (end != nullptr) {
      text.append(page, static_cast<const char*>(end) - page);
      auto* copy = static_cast<char*>(alloc_or_leave(static_cast<uint32_t>(text.size() + 1), pool, 1, 0));
      std::memcpy(copy, text.data(), text.size());
      return copy;
    }
    text.append(page, size);
  }
  return nullptr;
}

}  // namespace debugengine
