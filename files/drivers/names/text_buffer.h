// The line buffer of a text file: sized at OPEN from the file's record
// length and kind, shared by the files of a run unit that use one standard
// stream, freed at CLOSE. A line longer than the program's record area is
// handed out piece by piece from the buffer, without asking the file
// manager again.
#pragma once

#include <cstdint>

#include "files/drivers/recdrivers.h"

struct PCB;

namespace recdrivers {

// The buffer's head (a pointer back to the RPL, then room to 36 bytes) lies
// in front of its record space, except for files with record-form bits.
inline constexpr uint32_t kTextBufferHead = 36;
inline constexpr uint32_t kTextBufferExtra = 68;

struct TextBufferSize {
  uint32_t buffer_size;                 // of the whole block
  uint32_t record_size;                 // what a record may hold
  bool has_head;
  bool clears_length_read;              // record class 8
};

// `shared_stream`: a standard stream shared by a run unit's files.
TextBufferSize text_buffer_size(const ACB* acb, bool shared_stream);

// Sizes the RPL's buffer and records it in the RPL and ACB: `shared`, when
// given, is a stream's buffer another file already uses; else a new one is
// allocated. A buffer that cannot be allocated is not an error: the RPL then
// has none (its data pointer is 0).
void allocate_text_buffer(PCB* pcb, ACB* acb, bool shared_stream, uint8_t* shared = nullptr);

// Where the records of the RPL's buffer go (behind its head), or null.
uint8_t* text_buffer_data(const RPL* rpl);

// Frees the RPL's buffer (unless `keep`) and marks it free ("FR").
void release_text_buffer(PCB* pcb, RPL* rpl, bool keep);

// A line the file manager read into the text buffer, `length` bytes, goes
// to the record area at most `capacity` bytes at a time; the rest waits in
// the buffer. The length handed out.
uint32_t hand_out_line(RPL* rpl, const uint8_t* line, uint32_t length, void* record_area, uint32_t capacity);
// The next piece of a line that waits, into the record area; false when no
// line waits (the READ then asks the file manager).
bool hand_out_waiting_line(RPL* rpl, void* record_area, uint32_t capacity, uint32_t* length);

}  // namespace recdrivers
