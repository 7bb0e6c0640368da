// Result codes of the profile document's file work, in the COM form its callers
// and messages expect: 0 for success, a Windows error number wrapped with
// the Win32 facility (0x8007xxxx), or one of the generic failure codes.
#pragma once

#include <cstdint>

namespace platform::profile {

using Result = uint32_t;

inline constexpr Result kOk = 0;
inline constexpr Result kOutOfMemory = 0x8007000E;   // E_OUTOFMEMORY
inline constexpr Result kInvalidArgument = 0x80070057;  // E_INVALIDARG
inline constexpr Result kFail = 0x80004005;          // E_FAIL
inline constexpr Result kUnexpected = 0x8000FFFF;    // E_UNEXPECTED

// A Windows error number as a result (0 stays 0).
constexpr Result result_from_win32(uint32_t error) {
  return error == 0 ? kOk : (0x80070000u | (error & 0xFFFFu));
}

// The Windows error number inside a result of the Win32 facility, else 0.
constexpr uint32_t win32_error_of(Result result) {
  return (result & 0xFFFF0000u) == 0x80070000u ? (result & 0xFFFFu) : 0;
}

}  // namespace platform::profile
