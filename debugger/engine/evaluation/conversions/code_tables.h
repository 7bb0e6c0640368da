// Conversions among the system code page, UTF-8 and UTF-16 by code tables:
// a code table is a list of steps (to UTF-16 from a code page, from UTF-16
// to a code page, byte swap of 16-bit units), one table per pair of code
// sets 0-4 that has one. The steps work in the session's two work buffers
// (pool 1; 480 bytes, grown by 480 whenever a step's output does not fit).
// Code page 0 is the platform's ANSI code page, 65001 UTF-8; invalid input
// and characters without a form in the target are refused (no default
// character).
#pragma once

#include <cstdint>

namespace debugengine {

enum code_set : uint16_t {
  kSystemCodePage = 0,
  kCodeSetWithoutTables = 1,
  kUtf8 = 2,
  kUtf16BigEndian = 3,
  kUtf16LittleEndian = 4,
};

inline constexpr uint32_t kWorkBufferStep = 480;

// Converts `length` bytes of `data` from code set `source` to `target`.
// With *result null (or *result_length 0) the result is a new block of
// `pool`; else it is copied into the caller's block of *result_length bytes.
// *result_length receives the result's length. 0 converted; 1 the
// conversion failed or the caller's block is too small (left untouched);
// 100 no memory. Internal errors: 12800 data null or length 0, 12803 source
// or 12804 target above 4, 12805 no table for the pair, 12802 reserved not
// 0, 12801 pool above 5.
int cnv_code_table(uint8_t reserved, uint16_t pool, uint16_t source, uint16_t target, const void* data,
                   uint32_t length, void** result, uint32_t* result_length);

// Session start: the two work buffers when start switch 0x800 is set (no
// memory ends the call with -3), and cnv_free_work as clean-up procedure.
// Without them the buffers are made on the first conversion.
void cnv_init_work();
void cnv_free_work();

// The code-set selector a session starts with.
uint16_t svc_code_mode();

}  // namespace debugengine
