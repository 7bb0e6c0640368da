/*
 * Opens and closes files that need no file manager, and answers record requests for dummy files.
 * Files on the same standard stream share one text buffer through the stream's VWA entry, whose
 * use count rises at open and falls at close, so the two calls must pair up. Dummy files and
 * streams without an entry get a buffer of their own.
 */
#include "files/drivers/names/direct_files.h"

#include "files/drivers/names/prepared_name.h"
#include "files/drivers/names/text_buffer.h"

namespace recdrivers {
namespace {

constexpr int kNoStream = -1;

bool shared_stream(const ACB* acb) {
  uint8_t marker = acb->control_area.name_marker;
  return marker == kMarkerSharedStream || marker == kMarkerSharedStreamSecond;
}

// The VWA entry of a shared stream: SSIN, SSOT, SSER.
int stream_index(const ACB* acb) {
  if (!shared_stream(acb)) return kNoStream;
  switch (acb->served_type) {
    case ACB_TYPE_SSIN: return 0;
    case ACB_TYPE_SSOT: return 1;
    case ACB_TYPE_SSER: return 2;
    default: return kNoStream;
  }
}

// The first opener's control areas, kept in the VWA for the stream's other
// users: the copies point into themselves and hold no buffer.
void keep_copies(VWA* vwa, int index, const ACB* acb) {
  VwaStandardStream& entry = vwa->streams[index];
  AcbControlArea& acb_copy = vwa->stream_acbs[index];
  RplControlArea& rpl_copy = vwa->stream_rpls[index];
  acb_copy = acb->control_area;
  // The plain copy still carries the opener's pointers, which would lead into a block that may be
  // gone later; they are turned to the copy's own fields.
  acb_copy.prepared_name = acb_copy.name;
  acb_copy.record_size_word = &acb_copy.record_size;
  acb_copy.file_id = acb_copy.file_id_copy;
  rpl_copy = acb->rpl->control_area;
  rpl_copy.result_word_address = &rpl_copy.result_word;
  rpl_copy.buffer = nullptr;
  rpl_copy.line_rest = nullptr;
  entry.acb_copy = &acb_copy;
  entry.rpl_copy = &rpl_copy;
}

bool asks_for_text(const RPL* rpl) { return (rpl->options_1 & RPL_OPT1_TEXT_RECORDS) != 0; }

}  // namespace

void open_direct_file(PCB* pcb, VWA* vwa, ACB* acb) {
  intptr_t handle = acb->served_type == ACB_TYPE_SSIN ? 0 : acb->served_type == ACB_TYPE_SSOT ? 1 : 2;
  acb->handles[0] = acb->handles[1] = handle;
  RPL* rpl = acb->rpl;
  int index = stream_index(acb);
  // Only the first opener fills the copies; later ones leave them as they are.
  if (index != kNoStream && vwa->streams[index].acb_copy == nullptr) keep_copies(vwa, index, acb);
  if (rpl->control_area.buffer != nullptr || !asks_for_text(rpl)) return;
  if (index == kNoStream) {
    allocate_text_buffer(pcb, acb, shared_stream(acb));
    return;
  }
  VwaStandardStream& entry = vwa->streams[index];
  // The entry's buffer is null for the first user and the shared one for those after it.
  allocate_text_buffer(pcb, acb, true, entry.buffer);
  if (rpl->control_area.buffer == nullptr) return;
  entry.buffer = rpl->control_area.buffer;
  // Counted only once a buffer is there, so a failed allocation leaves the entry unchanged.
  ++entry.use_count;
}

void close_direct_file(PCB* pcb, VWA* vwa, ACB* acb) {
  RPL* rpl = acb->rpl;
  // Without a run unit (the end of the process) every buffer goes.
  int index = vwa != nullptr ? stream_index(acb) : kNoStream;
  // A file without a buffer was not counted at open, so it must not lower the stream's count.
  if (index == kNoStream || rpl->control_area.buffer == nullptr) {
    release_text_buffer(pcb, rpl, false);
    return;
  }
  VwaStandardStream& entry = vwa->streams[index];
  if (entry.use_count > 0) --entry.use_count;
  // With two users the first close takes the count from 2 to 1 and keeps the buffer; the second
  // reaches 0, releases it and clears the entry, so that the next open does not pick up a freed
  // buffer.
  bool keep = entry.use_count > 0;
  release_text_buffer(pcb, rpl, keep);
  if (!keep) entry.buffer = nullptr;
}

void open_dummy_file(PCB* pcb, ACB* acb) {
  acb->control_area.open_state = ACB_OPEN;
  if (acb->served_type >= 16 && asks_for_text(acb->rpl) && acb->rpl->control_area.buffer == nullptr) {
    allocate_text_buffer(pcb, acb, false);
  }
}

void close_dummy_file(PCB* pcb, ACB* acb) {
  acb->control_area.open_state = ACB_CLOSED;
  release_text_buffer(pcb, acb->rpl, false);
}

int32_t dummy_record_result(const RPL* rpl, RecordRequest request) {
  switch (request) {
    case RecordRequest::kRead: return (rpl->options_1 & RPL_OPT1_SEQUENTIAL) ? AMC_END_OF_FILE : AMC_NOT_FOUND;
    case RecordRequest::kWrite:
    case RecordRequest::kStart: return 0;
    case RecordRequest::kRewrite:
    case RecordRequest::kDelete: return AMC_NOT_FOUND;
  }
  // Reached only by a value outside the enumeration.
  return AMC_NOT_FOUND;
}

}  // namespace recdrivers
