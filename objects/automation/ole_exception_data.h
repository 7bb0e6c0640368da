// The instance data of *OLE-EXCEPTION, which the COM server reads when a
// COBOL method called by a COM client raises one: a failed COM call's
// result and the exception information of the member that reported it.
// Native layout: the strings are addresses, owned by the object.
#pragma once

#include <cstdint>

#include "platform/com/variant.h"

namespace automation {

struct OLE_EXCEPTION_DATA {
  char error_type;              // '0' from an exception report (and after NEW), '1' a plain result
  uint8_t filler[3];
  uint16_t code;
  uint16_t reserved;
  platform::com::Bstr source;
  platform::com::Bstr description;
  platform::com::Bstr help_file;
  uint32_t help_context;
  uint32_t reserved_2;
  uint32_t reserved_3;
  uint32_t result;
};

// The class's name as an exception object's class block names it.
inline constexpr char kOleExceptionClassName[] = "*OLE-EXCEPTION";

}  // namespace automation
