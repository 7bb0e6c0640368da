// OPEN (request 44) and CLOSE (48, 92) of the pipes of a list of ACBs. An
// OPEN finds the pipe's name, connects as a client for reading or writing
// and makes the ACB's record buffer; a CLOSE frees the buffers and
// disconnects. Every ACB of a list is served, whichever failed.

#include <algorithm>
#include <cstring>

#include "files/drivers/pipe/pipe_access.h"
#include "platform/os/pipes_and_ports/named_pipe.h"
#include "platform/os/errors/windows_error.h"

namespace pipedriver {
namespace {

constexpr uint32_t kZeroedOrNull = MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION;
// A read asks for at least this much, so that a stream of short records
// costs few system calls; the buffer is made once per OPEN.
constexpr uint32_t kReadAhead = 64 * 1024;
// A line-sequential record may end in a 4-byte line end (national CR LF).
constexpr uint32_t kLineEndRoom = 4;
constexpr uint32_t kLengthFieldsRoom = 8;

bool failed(const ACB* acb) { return (acb->state & kStateFailed) != 0; }
bool for_output(const ACB* acb) { return (acb->state & (kStateOutput | kStateReopenOutput)) != 0; }

void* allocate(PCB* pcb, uint32_t size) {
  void* storage = nullptr;
  if (pcb->vector.QTR1MEMO(pcb, kZeroedOrNull, &storage, size) != 0) return nullptr;
  return storage;
}

void release(PCB* pcb, void* storage) {
  if (storage != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
}

void release_buffers(PCB* pcb, ACB* acb) {
  PipeRplExtension* rpl = acb->rpl != nullptr ? acb->rpl->pipe : nullptr;
  if (rpl == nullptr) return;
  release(pcb, rpl->buffer);
  release(pcb, rpl->line_area);
  rpl->buffer = rpl->line_area = nullptr;
  rpl->size = rpl->delivered = rpl->end = rpl->position = 0;
  rpl->ended = 0;
}

// The record buffer (and the line area of a line-sequential file).
bool make_buffers(PCB* pcb, ACB* acb) {
  uint32_t size = acb->maximum_record;
  if (acb->options_2 & ACB_OPT2_LINE_TEXT) {
    size += kLineEndRoom;
  } else if (acb->options_2 & ACB_OPT2_VARIABLE) {
    size += kLengthFieldsRoom;
  }
  uint32_t read_size = for_output(acb) ? size : std::max(size, kReadAhead);
  PipeRplExtension* rpl = acb->rpl->pipe;
  rpl->buffer = static_cast<uint8_t*>(allocate(pcb, read_size));
  if (rpl->buffer == nullptr) return false;
  rpl->size = read_size;
  acb->pipe->buffer_size = read_size;
  if (acb->options_2 & ACB_OPT2_LINE_TEXT) {
    rpl->line_area = static_cast<uint8_t*>(allocate(pcb, std::max<uint32_t>(acb->maximum_record, 1)));
    if (rpl->line_area == nullptr) {
      release_buffers(pcb, acb);
      return false;
    }
  }
  return true;
}

// Connects the ACB's pipe: 0, or -1 with the Windows error in its result.
int32_t open_pipe(PCB* pcb, ACB* acb) {
  if (failed(acb)) return -1;
  acb->result = 0;
  acb->override_code = 0;
  bool output_mode = acb_direction(acb) == ACB_DIRECTION_OUTPUT && (acb->options_1 & ACB_OUTPUT_OPEN) &&
                     (acb->options_2 & ACB_OPT2_OPTIONAL);
  if (output_mode || (acb->options_2 & ACB_OPT2_EXTEND)) acb->state |= kStateOutput;
  uint32_t error = 0;
  int32_t handle = platform::os::open_pipe_client(std::string_view(acb->pipe->name_buffer, acb->prepared_length),
                                                  for_output(acb), &error);
  if (handle < 0) {
    acb->result = static_cast<int32_t>(error);
    return -1;
  }
  acb->handles[0] = handle;
  acb->pipe->open_state = kOpen;
  if (!make_buffers(pcb, acb)) {
    platform::os::close_pipe(handle, &error);
    acb->handles[0] = -1;
    acb->pipe->open_state = kClosed;
    acb->result = 0x7F20;
    return -1;
  }
  return 0;
}

void open_one(PCB* pcb, RCB* rcb, ACB* acb) {
  acb->state = 0;
  if (acb->prime != nullptr || acb->shared_extension != nullptr) reportFatalBlockError(kBasedAcbInOpenList, pcb, acb);
  uint8_t kind = acb->name_source & 0x0F;
  if (kind == 2 || kind > 4) reportFatalBlockError(kUnknownNameKind, pcb, acb);
  if (int32_t found = find_pipe_name(pcb, rcb, acb); found != 0) {
    acb->result = found;
    acb->state |= kStateFailed;
    return;
  }
  if (acb->state & kStateStream) return;
  for (;;) {
    if (open_pipe(pcb, acb) == 0) break;
    if (acb->result == static_cast<int32_t>(platform::os::kErrorFileNotFound)) acb->result = kNotFound;
    if (acb->result == static_cast<int32_t>(platform::os::kErrorFileExists) && !(acb->state & kStateReopenOutput)) {
      // Once more, now for output.
      acb->state = static_cast<uint8_t>((acb->state | kStateReopenOutput) & ~kStateOutput);
      continue;
    }
    acb->state |= kStateFailed;
    return;
  }
  acb->state |= kStateOpened;
  acb->served_type = 0;
  std::memcpy(acb->reported_kind, "    ", 4);
  acb->result = 0;
}

}  // namespace

int32_t open_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list) {
  vwa->list_result = 0;
  if (list == nullptr) return 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    open_one(pcb, rcb, list->acbs[i]);
    if (failed(list->acbs[i])) vwa->list_result = -1;
  }
  return vwa->list_result;
}

int32_t close_list(PCB* pcb, VWA* vwa, ACB_LIST* list) {
  vwa->list_result = 0;
  if (list == nullptr) return 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    ACB* acb = list->acbs[i];
    if (acb->prime == nullptr && acb->shared_extension == nullptr && acb->pipe != nullptr) {
      release_buffers(pcb, acb);
      if (acb->handles[0] >= 0) {
        uint32_t error = 0;
        // A failing close is not reported: the pipe is gone either way.
        platform::os::close_pipe(static_cast<int32_t>(acb->handles[0]), &error);
        acb->handles[0] = -1;
      }
      acb->pipe->open_state = kClosed;
    }
    acb->result = 0;
  }
  return 0;
}

}  // namespace pipedriver
