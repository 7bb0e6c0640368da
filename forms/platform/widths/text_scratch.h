// The context's four scratch buffers of the text entries and the limits
// they set: a call whose string or arrays would not fit fails with error
// 122 and writes nothing past them.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"

namespace printplatform {

inline constexpr uint32_t kScratchBytes = 65536;
enum class Scratch { kOutputString = 0, kAdvances = 1, kGlyphs = 2, kAlignedCopy = 3 };

inline char* scratch(ExZqTbl* context, Scratch which) { return context->text_buffers[static_cast<int>(which)]; }

inline int32_t* scratch_advances(ExZqTbl* context) {
  return reinterpret_cast<int32_t*>(scratch(context, Scratch::kAdvances));
}

// False (error 122) when `bytes` do not fit a scratch buffer.
bool fits_scratch(uint64_t bytes, uint32_t* error);

// The text to hand to a call: UTF-16 text at an odd address is copied to
// an even one first. Null (error 122) when the copy would not fit.
const char* callable_text(ExZqTbl* context, const char* text, uint32_t length, uint32_t* error);

}  // namespace printplatform
