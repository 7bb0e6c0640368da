// Whether AddressSanitizer instruments this build (COBRT_ADDRESS_SANITIZER):
// GCC says so by a macro, clang by a feature test.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define COBRT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COBRT_ADDRESS_SANITIZER 1
#endif
#endif
