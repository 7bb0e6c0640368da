// The reads of `ZelpRead`: the identification a device reports, or the bar
// code it scans at the field's place, put into the field of the caller's
// record.
#pragma once

#include <cstdint>

#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

// The read result of the session: ' ' the value fitted, 'E' it did not.
inline constexpr char kReadFitted = ' ';
inline constexpr char kReadTooLong = 'E';

// Puts an identification into a field of `length` bytes: an alphanumeric
// field is blanked and takes the bytes from its left; a numeric one takes
// the rightmost digits of the value formatted into 13 digits. False when
// the value does not fit (the field holds what fitted).
bool place_identification(const IdReadRequest& read, bool alphanumeric, uint8_t* field, uint32_t length);
// Puts bar-code data into a field of `length` bytes, blanked first. False
// when the data are longer than the field (kind 2: by more than one byte).
bool place_bar_code(const BarReadRequest& read, uint8_t kind, uint8_t* field, uint32_t length);

}  // namespace formengine

extern "C" {
// Refuses a read on a form laid out in groups ("85") or a device that cannot read ("80"); 0 or -1.
int32_t zqcrd001_rdchk(ZqErrCtx* ctx, formengine::Zelct* session);
// Reads the identification the device reports into the current field of the caller's record; 0 or -1.
int32_t zqcrd010_idctl(ZqErrCtx* ctx, formengine::Zelct* session);
// Moves to the current field's line, has the device scan its bar code and puts it in the record; 0 or -1.
int32_t zqcrd020_bcctl(ZqErrCtx* ctx, formengine::Zelct* session);
}
