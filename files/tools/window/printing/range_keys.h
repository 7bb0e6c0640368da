// Key values of a print range laid over the record and compared with it.
// A key text holds the bytes of the key of reference's components, one after
// the other, and ends with two zero bytes (a national component's units may
// hold one zero byte, never two).
#pragma once

#include <cstdint>

#include "files/tools/filetools.h"

namespace filetoolwin {

// Puts the start key `text` (kRangeTextSize bytes) into the components of
// the key of reference in `record` (`size` bytes), in table order: each byte
// takes the next byte of the text while the text has not ended; the bytes
// after its end become zero. The text is never read past its end.
void place_start_key(const UtilityFileBlock* file, uint8_t key_of_reference, const char* text, uint8_t* record,
                     uint32_t size);

// Whether the record's key of reference lies beyond the end key `text`:
// the components are compared byte by byte as unsigned values, a national
// component by 16-bit units with the second byte as the high half (the
// order in which the file manager keeps national keys, whatever the byte
// order of the program's code set), until the end text ends, which counts
// as within.
bool beyond_end_key(const UtilityFileBlock* file, uint8_t key_of_reference, const char* text, const uint8_t* record,
                    uint32_t size);

// The length of the key of reference: its components' lengths added.
uint32_t key_length(const UtilityFileBlock* file, uint8_t key_of_reference);

// The bytes of a key text (kRangeTextSize bytes) before its end, as the
// start key is laid over the record.
uint32_t key_text_length(const char* text);

}  // namespace filetoolwin
