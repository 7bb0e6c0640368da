// Character data of a program that is not a Unicode one crosses the narrow
// ODBC entries in UTF-8, the form the driver manager and the drivers of
// this system take: its items hold ANSI code-page text, sent converted and
// fetched back converted. One ANSI byte needs at most three UTF-8 bytes
// (a half-width katakana of code page 932 is one byte and three), so such
// an item's slot holds three times its capacity.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sql/runtime/services.h"

namespace embsql {

inline constexpr size_t kUtf8BytesPerAnsiByte = 3;

// Bytes that are not text (not valid in the ANSI code page when sent, not
// UTF-8 when fetched) cross unchanged, as binary data in a text item did
// before: a driver that keeps them gives them back as they were, one that
// takes only UTF-8 refuses them with its own error.
//
// `bytes` of ANSI text into `slot` as UTF-8, at most `room` bytes and only
// whole characters; returns the bytes written.
size_t ansi_data_to_driver(const Request& request, const uint8_t* data, size_t bytes, uint8_t* slot, size_t room);
// UTF-8 text from the driver into `data` in the ANSI code page, at most
// `capacity` bytes and only whole characters; characters the code page
// lacks become "_" (message 86 "E"), a character the driver cut short is
// left out. Returns the bytes written.
size_t driver_data_to_ansi(const Request& request, const uint8_t* slot, size_t bytes, uint8_t* data, size_t capacity);

}  // namespace embsql
