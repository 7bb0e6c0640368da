// The conversion calls of a session: a text through one of the session's
// descriptors, and single characters for output. A failed conversion is
// traced under "zqfcd000_cdcnv" with the calling routine's name and passed
// to the caller; a single character never fails: it prints the
// substitution mark.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/engine/session/session_block.h"

namespace formengine {

// Targets of record data.
inline constexpr uint8_t kToOutput = 10;
inline constexpr uint8_t kToSystem = 255;
inline constexpr uint8_t kToShiftJis = 0;

// Record data to the target the selector names (kToOutput, kToSystem,
// kToShiftJis, any other value the application's code). 0 or the
// conversion's negative result; *produced the bytes written.
int32_t zqfcd_callreccnv(Zelct* session, uint8_t selector, uint8_t mode, const uint8_t* source, size_t length,
                         uint8_t* target, size_t room, size_t* produced);
// Form texts to the output code (on the SIA device the form is taken as
// EBCDIC kana).
int32_t zqfcd_callmedcnv(Zelct* session, const uint8_t* source, size_t length, uint8_t* target, size_t room,
                         size_t* produced);

// System texts to the output code (on the SIA device to EBCDIC kana), and
// to the application's code.
// System texts to the output code (EBCDIC kana on the SIA device).
int32_t zqfcd_syscnvbuff(Zelct* session, const uint8_t* source, size_t length, uint8_t* target, size_t room,
                         size_t* produced);
// System texts to the application's (record) code.
int32_t zqfcd_systoaplcnvbuff(Zelct* session, const uint8_t* source, size_t length, uint8_t* target, size_t room,
                              size_t* produced);
// Form texts to the record code.
int32_t zqfcd_medtoreccnvbuff(Zelct* session, const uint8_t* source, size_t length, uint8_t* target, size_t room,
                              size_t* produced);
// Printer file texts to the code kind `to` (2 EUC, 3 EBCDIC kana, else the
// record code).
int32_t zqfcd_pflcnvbuff(Zelct* session, uint8_t to, const uint8_t* source, size_t length, uint8_t* target,
                         size_t room, size_t* produced);

// One single-byte or double-byte character for output: the bytes written
// to `out`, which has room for 16. Other outputs than Unicode convert it
// with the device's converters (the PDF device's, or those the Windows
// printer's code hooks choose); the XLSX book and the other stream devices
// take it as it is.
// The single-byte form: the bytes written to `out` ("_" when unconvertible).
size_t zqfcd_ank(Zelct* session, uint8_t character, uint8_t* out);
// The double-byte form: the bytes written to `out` (the two as given, or a mark, if unconvertible).
size_t zqfcd_jpn(Zelct* session, const uint8_t character[2], uint8_t* out);

// DITBL option: EBCDIC text goes through the converters unchanged.
inline constexpr uint32_t kDitblEbcdicThroughConverters = 0x2000;

}  // namespace formengine
