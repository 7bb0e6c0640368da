// The five entries of the iconv library as the context holds them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/engine/formdefs/formdefs.h"

namespace formdefs {

using IconvOpen = void* (*)(const char* to, const char* from);
using IconvExt = int (*)(void* handle, const void* settings);
using Iconv = size_t (*)(void* handle, const char** in, size_t* in_left, char** out, size_t* out_left);
using IconvError = int (*)(void* handle);
using IconvClose = int (*)(void* handle);

// The library's open entry (to and from code-set names) as a callable.
inline IconvOpen open_entry(const MiconvContext* c) { return reinterpret_cast<IconvOpen>(c->iconv_open_entry); }
// The library's entry that applies a 160-byte settings block to a handle.
inline IconvExt ext_entry(const MiconvContext* c) { return reinterpret_cast<IconvExt>(c->iconv_ext_entry); }
// The library's conversion entry, used as iconv is.
inline Iconv iconv_entry(const MiconvContext* c) { return reinterpret_cast<Iconv>(c->iconv_entry); }
// The library's entry giving a handle's last error number.
inline IconvError error_entry(const MiconvContext* c) { return reinterpret_cast<IconvError>(c->iconv_error_entry); }
// The library's entry that closes a handle.
inline IconvClose close_entry(const MiconvContext* c) { return reinterpret_cast<IconvClose>(c->iconv_close_entry); }

// The library's error numbers.
inline constexpr int kErrorNoMemory = 12;
inline constexpr int kErrorNoEquivalent = 50;

// Offsets in the 160-byte settings block.
inline constexpr size_t kSettingsSize = 160;
inline constexpr size_t kSingleSubstitute = 44;
inline constexpr size_t kSubstituteKind = 45;
inline constexpr size_t kSubstitutePolicy = 52;
inline constexpr size_t kControlMode = 56;
inline constexpr size_t kDoubleSubstitute = 61;
inline constexpr int32_t kControlRefused = 3;
inline constexpr int32_t kControlPassed = 2;

}  // namespace formdefs
