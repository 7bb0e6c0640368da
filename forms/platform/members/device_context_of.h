// The device context a drawing member was handed: null gives error 6.
#pragma once

#include <cstdint>

#include "forms/platform/call_error.h"
#include "forms/platform/error_numbers.h"
#include "platform/gdi/device_context.h"

namespace printplatform {

inline platform::gdi::DeviceContext* dc_of(void* dc) {
  if (dc == nullptr) set_call_error(kErrorInvalidHandle);
  return static_cast<platform::gdi::DeviceContext*>(dc);
}

// Runs `call` on a known device context; `failure` otherwise.
template <typename Result, typename Call>
Result on_dc(void* dc, Result failure, Call&& call) {
  platform::gdi::DeviceContext* context = dc_of(dc);
  return context == nullptr ? failure : call(*context);
}

// A text of `count` characters the caller hands over: false with error 87
// for a negative count or a missing text that has characters.
inline bool text_given(const void* text, int64_t count) {
  if (count >= 0 && (text != nullptr || count == 0)) return true;
  set_call_error(kErrorInvalidParameter);
  return false;
}

}  // namespace printplatform
