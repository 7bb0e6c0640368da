// rnoxput, rnoxget and rnoxmrge: records into and out of an open session.
#include <cstring>

#include "sort/collator/sort_session.h"
#include "sort/recordcollator.h"

namespace recordcollator {
namespace {

int32_t fail(SortResultBlock* result, uint32_t code) {
  result->result = code;
  return -1;
}

// Checks the caller's record and points the I/O block at it; for variable
// records through the session's buffer behind a 4-byte length prefix, with
// the bytes up to the highest key end zero beyond a short record.
uint32_t give_record(SortSession& session, const SortResultBlock& result) {
  if (result.record == nullptr) return kSortNullRecord;
  uint32_t length = result.record_length;
  if (!session.variable()) {
    if (length != session.record_length) return kSortBadLength;
    // Fixed records are not copied here: the engine reads the caller's memory, which must stay
    // valid until the request returns.
    session.io.record_in = static_cast<const uint8_t*>(result.record);
    return 0;
  }
  if (length > session.record_length) return kSortBadLength;
  uint8_t* buffer = session.variable_record.data();
  // The length goes in host byte order, and take_record reads it back the same way.
  std::memcpy(buffer, &length, 4);
  std::memcpy(buffer + 4, result.record, length);
  // The buffer is reused, so without this a key could compare bytes left by an earlier record.
  // With length 6 and highest key end 15, the 9 bytes from buffer + 10 are cleared.
  if (length < session.highest_key_end) std::memset(buffer + 4 + length, 0, session.highest_key_end - length);
  session.io.record_in = buffer;
  return 0;
}

// The engine's output record as the caller sees it.
void take_record(const SortSession& session, const void** record, uint32_t* length) {
  // The caller gets a pointer into the engine's storage, not a copy. In a sort that merges runs it
  // is one output slot, which the next get overwrites.
  const uint8_t* out = session.io.record_out;
  if (!session.variable()) {
    *record = out;
    *length = session.record_length;
    return;
  }
  std::memcpy(length, out, 4);
  *record = out + 4;
}

}  // namespace
}  // namespace recordcollator

using namespace recordcollator;

extern "C" int32_t rnoxput(SortResultBlock* result) {
  if (result == nullptr) return -1;
  SortSession* session = find_session(result->handle);
  if (session == nullptr) return fail(result, kSortUnknownHandle);
  if (!session->opened || session->merge || session->input_ended) return fail(result, kSortPutOutOfOrder);
  uint8_t request;
  if (result->record_type == kSortRecord) {
    if (uint32_t code = give_record(*session, *result)) return fail(result, code);
    request = kRequestNext;
  } else if (result->record_type == kSortEnd) {
    request = kRequestEndOfInput;
  } else {
    return fail(result, kSortPutOutOfOrder);
  }
  int engine = session->send(request);
  // Copied before the status is looked at, so the caller's count is current after a failure too.
  result->input_count = session->io.input_count;
  if (engine != 0) {
    // Work-file errors surface here because a put can write a full batch, and the end of input can
    // write the last run and do the merge passes.
    switch (session->io.status) {
      case kStatusWrongState: return fail(result, kSortPutOutOfOrder);
      case kStatusCreateFailed: return fail(result, kSortWorkFileCreate);
      case kStatusDiskFull: return fail(result, kSortWorkFileFull);
      case kStatusOpenFailed:
      case kStatusOpenFailedOther: return fail(result, kSortWorkFileOpen);
      case kStatusIoError: return fail(result, kSortWorkFileIo);
      default: return fail(result, kSortEngineFailure);
    }
  }
  result->result = kSortOk;
  if (request == kRequestEndOfInput) {
    // Set only after the engine has accepted the end; rnoxget refuses the session before that.
    session->input_ended = true;
    return 1;
  }
  return 0;
}

extern "C" int32_t rnoxget(SortResultBlock* result) {
  if (result == nullptr) return -1;
  SortSession* session = find_session(result->handle);
  if (session == nullptr) return fail(result, kSortUnknownHandle);
  if (!session->opened || session->merge || session->output_ended || !session->input_ended) {
    return fail(result, kSortGetOutOfOrder);
  }
  // The same request as for a put: the engine's phase, moved on by the end of input, makes it hand
  // out a record instead of taking one.
  int engine = session->send(kRequestNext);
  result->output_count = session->io.output_count;
  if (engine != 0) {
    // The first get may still allocate the readers of the final merge, hence the memory status.
    // The order status comes from comparing each merged record with the one handed out before it.
    switch (session->io.status) {
      case kStatusNoMemory: return fail(result, kSortNoMemory);
      case kStatusWrongState: return fail(result, kSortGetOutOfOrder);
      case kStatusOutOfOrder: return fail(result, kSortNotInOrder);
      case kStatusIoError: return fail(result, kSortWorkFileIo);
      default: return fail(result, kSortEngineFailure);
    }
  }
  result->result = kSortOk;
  // The end arrives as a successful request. The record pointer and length stay as they were, and
  // later gets are refused.
  if (session->io.status == kStatusEnd) {
    result->record_type = kSortEnd;
    session->output_ended = true;
    return 1;
  }
  result->record_type = kSortRecord;
  take_record(*session, &result->record, &result->record_length);
  return 0;
}

extern "C" int32_t rnoxmrge(SortResultBlock* result) {
  if (result == nullptr) return -1;
  SortSession* session = find_session(result->handle);
  if (session == nullptr) return fail(result, kSortUnknownHandle);
  if (!session->opened || !session->merge || session->output_ended) return fail(result, kSortMergeOutOfOrder);
  int16_t input = result->merge_input;
  // The first call must bring input 0, and each later one the input that the previous call asked
  // for in merge_input.
  if (input != (session->merge_follow_up ? session->asked_input : 0)) return fail(result, kSortWrongInput);
  bool end = result->record_type == kSortEnd;
  if (end) {
    // The engine counts inputs from 1, the caller from 0, and 0x100 marks an input's end: input 2
    // is sent as 0x003 with a record and as 0x103 at its end.
    session->io.merge_input = static_cast<uint16_t>((input + 1) + 0x100);
  } else if (result->record_type == kSortRecord) {
    if (uint32_t code = give_record(*session, *result)) return fail(result, code);
    session->io.merge_input = static_cast<uint16_t>(input + 1);
  } else {
    return fail(result, kSortMergeOutOfOrder);
  }
  if (end) --session->open_inputs;
  session->io.merge_request = 0x100;
  int engine = session->send(kRequestNext);
  result->input_count = session->io.input_count;
  result->output_count = session->io.output_count;
  if (engine != 0) {
    switch (session->io.status) {
      case kStatusBadBlock:
      case kStatusWrongState: return fail(result, kSortMergeOutOfOrder);
      case kStatusOutOfOrder: return fail(result, kSortNotInOrder);
      default: return fail(result, kSortEngineFailure);
    }
  }
  result->result = kSortOk;
  // The end of the last open input finishes the merge: this call returns 1 and leaves the merge
  // record fields alone.
  if (end && session->open_inputs == 0) {
    session->merge_follow_up = false;
    session->output_ended = true;
    return 1;
  }
  // The engine's answer is in the low byte, again counted from 1: 3 there asks the caller for
  // input 2.
  session->asked_input = static_cast<int16_t>((session->io.merge_request & 0xFF) - 1);
  result->merge_input = session->asked_input;
  session->merge_follow_up = true;
  // Until the engine has counted a first output there is no merged record, so the caller gets null
  // and just supplies the input asked for.
  if (session->io.output_count == 0) {
    result->merge_record = nullptr;
    result->merge_record_length = 0;
  } else {
    take_record(*session, &result->merge_record, &result->merge_record_length);
  }
  return 0;
}
