#include "forms/platform/widths/text_scratch.h"

#include <cstring>

#include "forms/platform/error_numbers.h"

namespace printplatform {

bool fits_scratch(uint64_t bytes, uint32_t* error) {
  if (bytes <= kScratchBytes) return true;
  if (error != nullptr) *error = kErrorInsufficientBuffer;
  return false;
}

const char* callable_text(ExZqTbl* context, const char* text, uint32_t length, uint32_t* error) {
  if (context->api_code != 0 || (reinterpret_cast<uintptr_t>(text) & 1) == 0) return text;
  if (!fits_scratch(length, error)) return nullptr;
  char* copy = scratch(context, Scratch::kAlignedCopy);
  std::memcpy(copy, text, length);
  return copy;
}

}  // namespace printplatform
