// The pieces of the sequential organization that its slots share: the
// byte-order marks of text files, the writing of line records with their
// advancing (print files included), and the installation of the slots.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "files/manager/sequential/sequential_state.h"

namespace filekeeper::sequential {

void install_sequential_organization(bool on);
void install_record_slots(bool on);

// The byte-order-mark step of a line file's OPEN (written for output,
// checked or skipped otherwise), by `@ZEV_FILE_BOM_READ`.
FmResultCode apply_byte_order_mark(uint32_t open_flags);
// The byte-order mark of the file's code set (empty when it has none).
std::span<const uint8_t> mark_of_code_set();

// A character of the file's code set as it is stored (one byte, or a
// UCS-2 unit in the file's byte order), appended to `out`.
void append_unit(std::vector<uint8_t>& out, uint16_t unit);

// The advancing of the current WRITE request (parameter 27, lines after
// the record when it is absent).
uint32_t requested_advancing();
// The bytes of one line record as a WRITE puts them at the end of the
// file: advancing, record, carriage return, as `advancing` (parameter 27)
// asks. Changes the open's line counter and the file's one-line-advanced
// flag as it goes.
FmResultCode build_line(const uint8_t* record, uint32_t length, uint32_t advancing, std::vector<uint8_t>& out);
// The length a WRITE of `length` bytes with `advancing` reserves at the end.
uint32_t line_lock_length(uint32_t length, uint32_t advancing);
// Whether a line record holds a CR, LF, FF or SUB (by the file's units).
bool has_line_controls(const uint8_t* record, uint32_t length);
// The page fill at CLOSE of a print file.
FmResultCode fill_page();

}  // namespace filekeeper::sequential
