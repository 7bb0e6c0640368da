// The records of a call of an automation object's member: its arguments
// (variants in reverse order, the named ones' numbers) and what the member
// reports when it fails with kException. Native layouts of a 64-bit
// system, in the field order programs know.
#pragma once

#include <cstdint>

#include "platform/com/variant.h"

namespace platform::com {

// The kinds of call (Dispatch::invoke).
enum CallKind : uint16_t {
  kCallMethod = 1,
  kCallPropertyGet = 2,
  kCallPropertyPut = 4,
  kCallPropertyPutReference = 8,
};

// The number of the argument a property put names: its new value.
inline constexpr int32_t kPropertyPutArgument = -3;
// The locale of calls that name none: the user's default.
inline constexpr uint32_t kUserDefaultLocale = 0x400;

struct DispatchParameters {
  Variant* arguments;      // the last argument first
  int32_t* named_ids;      // the numbers of the first `named_count` of them
  uint32_t count;
  uint32_t named_count;
};

// Whether a call's parameter block counts arguments or names it does not
// give: such a call reaches no member (E_INVALIDARG).
inline bool parameters_missing(const DispatchParameters* parameters) {
  return parameters != nullptr && ((parameters->count != 0 && parameters->arguments == nullptr) ||
                                   (parameters->named_count != 0 && parameters->named_ids == nullptr));
}

struct ExceptionInfo {
  uint16_t code;           // the member's own error code, or 0
  uint16_t reserved;
  Bstr source;             // the three strings belong to whoever takes the report
  Bstr description;
  Bstr help_file;
  uint32_t help_context;
  void* reserved_pointer;
  // Called by the taker before it reads the fields, when set.
  Result (*deferred_fill_in)(ExceptionInfo* info);
  Result result;           // a result code, when `code` is 0
};

}  // namespace platform::com
