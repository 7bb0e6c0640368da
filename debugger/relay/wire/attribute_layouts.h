// The records a listed item travels in: DAT (the item's attributes, a
// self-sized image whose second word is the length of the item's data),
// DNM (the operand's name parts, then the members' names) and ONM (the
// declared class names, in the form of the name lists), and the data area
// that follows them.
#pragma once

#include <cstdint>

#include "debugger/relay/wire/record_layouts.h"

namespace dbgrelay {

// A 32-bit slot with the image's size, then the image, whose first word
// says the same.
const record_layout& dat_layout();
// A 16-bit count, the image (count, qualifier count k, one word per entry);
// entry 0's tail a 16-bit slot with the byte length of its run of 5k + 6
// NUL-terminated texts, then the run; every later entry's a string.
const record_layout& dnm_layout();
const record_layout& onm_layout();

// A self-sized image read in place: its size slot, then the image; a size
// below `least` or a first word that differs fails with the cannot-advance
// code.
const uint8_t* read_sized_image(wire_reader& in, uint32_t least);

// The item's data: a presence word, then, when the DAT of the same reply is
// present too, a block of the DAT's data length.
void write_data_area(wire_writer& out, const void* data, const uint32_t* dat);
const void* read_data_area(wire_reader& in, const uint32_t* dat);

// The same data without its presence word (a record's tail): the block
// when both are there, nothing else. Read back without its DAT, the data is
// a mark alone at the read position (nothing follows to read).
void write_item_data(wire_writer& out, const void* data, const uint32_t* dat);
const void* read_item_data(wire_reader& in, const uint32_t* dat);

}  // namespace dbgrelay
