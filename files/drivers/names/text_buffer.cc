/*
 * Sizes, attaches and releases the line buffer of a text file, and hands long lines to the program
 * in pieces. text_buffer_size decides the size alone; allocate_text_buffer applies it to the RPL
 * and ACB, taking a new block or a stream's existing one. The hand-out functions share the waiting
 * flag and rest pointer in the RPL's control area, and release_text_buffer clears that flag
 * together with the buffer.
 */
#include "files/drivers/names/text_buffer.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/runcore.h"

namespace recdrivers {
namespace {

constexpr uint32_t kLongestLine = 32767;
constexpr uint32_t kSharedStreamLine = 444;
constexpr uint8_t kRecordFormBits = 0xE0;
// While set in line_flags, line_rest and line_rest_length describe the unread part of a line.
constexpr uint32_t kLineWaits = 0x10;

// Buffers come in four sizes for short records; longer ones get their own.
uint32_t tiered_buffer_size(uint32_t n) {
  // Each limit is the tier less the 68 extra bytes, plus one: 1024 still fits 1092, while 1025
  // moves up to 2628.
  if (n < 445) return 512;
  if (n < 1025) return 1092;
  if (n < 2561) return 2628;
  if (n < 5121) return 5188;
  return n + kTextBufferExtra;
}

bool direct_output(const ACB* acb) { return (acb->access_flags & ACB_ACCESS_DIRECT) != 0; }

// A line-oriented file read by the program (input or input-output), whose
// lines may be as long as a text line can be.
bool reads_lines(const ACB* acb) {
  return (acb->options_2 & ACB_OPT2_LINE_TEXT) && (acb->options_1 & ACB_DIRECTION_INPUT) && !direct_output(acb);
}

}  // namespace

TextBufferSize text_buffer_size(const ACB* acb, bool shared_stream) {
  uint32_t longest = acb->maximum_record;
  bool record_form = (acb->record_form & kRecordFormBits) != 0;
  uint32_t n;
  bool record_class_8 = (acb->record_class >> 4) == 8;
  if (record_class_8) {
    if (reads_lines(acb)) {
      n = kLongestLine;
    } else if (record_form) {
      // Exactly the record length, with neither head nor extra bytes.
      return {longest, longest, false, true};
    } else {
      // 61 bytes per record byte: 10 gives 610, raised to 1024; 100 gives 6100; from 538 on the
      // upper limit holds.
      n = std::clamp<uint32_t>(61 * (longest & 0xFFFF), 1024, kLongestLine);
    }
  } else if (reads_lines(acb)) {
    n = kLongestLine;
  } else {
    n = longest != 0 ? longest : shared_stream ? kSharedStreamLine : kLongestLine;
  }
  uint32_t size = tiered_buffer_size(n);
  // The record size fills the tier, so a record of 80 bytes gets 444.
  return {size, size - kTextBufferExtra, !record_form, record_class_8};
}

void allocate_text_buffer(PCB* pcb, ACB* acb, bool shared_stream, uint8_t* shared) {
  RPL* rpl = acb->rpl;
  TextBufferSize size = text_buffer_size(acb, shared_stream);
  // Cleared first so that the test for 0 further down fills in the new record size.
  if (size.clears_length_read) rpl->length_read = 0;
  void* block = shared;
  if (block == nullptr) {
    pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION, &block, size.buffer_size);
  }
  RplControlArea& control = rpl->control_area;
  acb->text_record_size = static_cast<uint16_t>(size.record_size);
  if (block == nullptr) {
    // No buffer is not an error: the file works without one.
    rpl->record_read = nullptr;
    std::memcpy(rpl->buffer_state, "NO", 2);
    return;
  }
  auto* bytes = static_cast<uint8_t*>(block);
  // A shared block keeps the head written when it was allocated.
  if (size.has_head && shared == nullptr) *static_cast<RPL**>(block) = rpl;
  control.buffer = bytes;
  control.buffer_size = size.buffer_size;
  rpl->record_read = text_buffer_data(rpl);
  std::memcpy(rpl->buffer_state, "GE", 2);
  if (direct_output(acb)) {
    rpl->length_read = size.record_size;
    acb->control_area.record_size = size.record_size;
    return;
  }
  control.pending = size.record_size;
  acb->control_area.buffer_size = size.buffer_size;
  if (rpl->length_read == 0) {
    rpl->length_read = size.record_size;
    acb->control_area.record_size = size.record_size;
  }
}

uint8_t* text_buffer_data(const RPL* rpl) {
  uint8_t* buffer = rpl->control_area.buffer;
  if (buffer == nullptr) return nullptr;
  return (rpl->acb->record_form & kRecordFormBits) ? buffer : buffer + kTextBufferHead;
}

void release_text_buffer(PCB* pcb, RPL* rpl, bool keep) {
  RplControlArea& control = rpl->control_area;
  if (control.buffer != nullptr && !keep) {
    void* block = control.buffer;
    pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
  }
  control.buffer = nullptr;
  control.buffer_size = 0;
  // The rest of a waiting line may lie in the buffer given up here, so it must not be handed out
  // afterwards.
  control.line_flags &= ~kLineWaits;
  rpl->record_read = nullptr;
  std::memcpy(rpl->buffer_state, "FR", 2);
}

uint32_t hand_out_line(RPL* rpl, const uint8_t* line, uint32_t length, void* record_area, uint32_t capacity) {
  RplControlArea& control = rpl->control_area;
  uint32_t piece = std::min(length, capacity);
  std::memmove(record_area, line, piece);
  if (piece < length) {
    control.line_flags |= kLineWaits;
    // Only a pointer is kept, so the line must stay intact until its last piece is taken.
    control.line_rest = const_cast<uint8_t*>(line) + piece;
    control.line_rest_length = length - piece;
  } else {
    control.line_flags &= ~kLineWaits;
  }
  return piece;
}

bool hand_out_waiting_line(RPL* rpl, void* record_area, uint32_t capacity, uint32_t* length) {
  RplControlArea& control = rpl->control_area;
  if (!(control.line_flags & kLineWaits)) return false;
  *length = hand_out_line(rpl, control.line_rest, control.line_rest_length, record_area, capacity);
  return true;
}

}  // namespace recdrivers
