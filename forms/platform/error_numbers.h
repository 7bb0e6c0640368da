// The Windows error numbers the wrapped calls leave in the error word.
#pragma once

#include <cstdint>

namespace printplatform {

inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorInsufficientBuffer = 122;
inline constexpr uint32_t kErrorInvalidLevel = 124;
inline constexpr uint32_t kErrorNotLocked = 158;
inline constexpr uint32_t kErrorWaitTimeout = 258;
inline constexpr uint32_t kErrorTooManyPosts = 298;
inline constexpr uint32_t kErrorInvalidWindowHandle = 1400;
inline constexpr uint32_t kErrorClassAlreadyExists = 1410;
inline constexpr uint32_t kErrorClassDoesNotExist = 1411;
inline constexpr uint32_t kErrorResourceNotFound = 1814;
inline constexpr uint32_t kErrorInvalidPrinterName = 1801;

}  // namespace printplatform
