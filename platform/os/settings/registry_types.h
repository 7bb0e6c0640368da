// The numbers of the settings store's contract: value types and results.
// Both keep the original system's numbers, so that entries which hand them
// on to compiled programs need no table.
#pragma once

#include <cstdint>

namespace platform::os {

// The type of a value. Other numbers are kept and returned as written.
enum ValueType : uint32_t {
  kValueNone = 0,
  kValueString = 1,        // text ending in NUL
  kValueExpandString = 2,  // text ending in NUL, holding %NAME% references that readers expand
  kValueBinary = 3,
  kValueNumber = 4,        // 32-bit number, little-endian
  kValueMultiString = 7,   // texts each ending in NUL, then one more NUL
};

enum class RegistryResult : uint32_t {
  kSuccess = 0,
  kNotFound = 2,           // no such key or value
  kAccessDenied = 5,       // the key was opened for reading, the store cannot be written, or a key to delete has subkeys
  kInvalidHandle = 6,      // a key that was never opened
  kInvalidParameter = 87,  // a data buffer without a size
  kBadName = 123,          // a key name that is empty inside a path, too long, ".", "..", or holds "/" or NUL
  kMoreData = 234,         // the buffer is too small; the size needed is returned
  kNoMoreItems = 259,      // enumeration past the last item
  kIoFailed = 1016,        // the store could not be read or written for another reason
  kKeyDeleted = 1018,      // the key was deleted after it was opened
};

}  // namespace platform::os
