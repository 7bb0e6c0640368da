// The line write of `ZelpLWrite`: a print line the caller made in the
// device command stream format, positioned by the carriage control of the
// control record (offset 18: "A", "B" or "P" with three digits, "APAG",
// "BPAG", and on the SIA device "CA" and "CB" with a channel).
#pragma once

#include <cstdint>

#include "forms/engine/print_api_records.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

// The error codes of the line write.
inline constexpr uint32_t kLineWriteNotOpen = 0x30633930;    // "90"
inline constexpr uint32_t kLineWriteLayout = 0x30603641;     // "6A": blocks or partitions
inline constexpr uint32_t kLineWriteControl = 0x30633236;    // "26": no such control, a zero channel
inline constexpr uint32_t kLineWriteToLine = 0x30613236;     // "26": "P" to no line of the page
inline constexpr uint32_t kLineWriteLetter = 0x30623236;     // "26": "A", "B", "P" unknown
inline constexpr uint32_t kLineWriteCount = 0x30643236;      // "26": a count that is no number
inline constexpr uint32_t kLineWriteLength = 0x30803039;     // "09": the line runs past its record

// The line's stream bytes within the write's record: the 16-bit length
// (machine order) and what follows it. False when the length names more
// bytes than the record holds after it; a line of length 0 needs no
// record length.
bool line_bytes(const uint8_t* data, uint32_t record_length, const uint8_t** bytes, uint16_t* length);

}  // namespace formengine

// Writes one print line given as device stream bytes, with the record's carriage control: 0 or -1.
extern "C" int32_t zqcdt103_lndotwrt(ZqErrCtx* ctx, formengine::Zelct* s, forms::ZelpCtlRec* ctlrec, void* data);
