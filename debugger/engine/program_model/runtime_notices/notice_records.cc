/*
 * Builds, chains, copies and frees the records of the runtime's notifications, placing each record
 * and its text in the pool the caller names. A copied record gets its own text, so the held one
 * and the copy can be freed in either order. Records and texts count on alloc_or_leave giving
 * zeroed memory for a third argument of 1: neither a new message's link nor a text's terminator is
 * set explicitly.
 */
#include "debugger/engine/program_model/runtime_notices/notice_records.h"

#include <cstring>

#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

char* copy_text(const char* text, uint16_t pool) {
  if (text == nullptr) return nullptr;
  const size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(alloc_or_leave(static_cast<uint32_t>(length + 1), pool, 1, 0));
  // The terminator is not copied; it is the extra byte of the block, which has to arrive as zero.
  std::memcpy(copy, text, length);
  return copy;
}

void free_text(char* text) {
  if (text != nullptr) svc_free(text);
}

}  // namespace

rtq_message* rtq_make_message(uint16_t pool, uint16_t number, uint16_t severity, const char* text) {
  auto* message = static_cast<rtq_message*>(alloc_or_leave(sizeof(rtq_message), pool, 1, 0));
  message->number = number;
  message->severity = severity;
  message->text = copy_text(text != nullptr ? text : "", pool);
  return message;
}

void rtq_append_message(rtq_message** chain, rtq_message* message) {
  while (*chain != nullptr) chain = &(*chain)->next;
  *chain = message;
}

rtq_exception* rtq_make_exception(uint16_t pool, uint16_t kind, uint16_t code, const char* text) {
  auto* record = static_cast<rtq_exception*>(alloc_or_leave(sizeof(rtq_exception), pool, 1, 0));
  record->kind = kind;
  record->code = code;
  record->text = copy_text(text, pool);
  return record;
}

evt_messages* rtq_copy_messages(const rtq_message* chain, uint16_t pool) {
  uint32_t count = 0;
  for (const rtq_message* m = chain; m != nullptr; m = m->next) ++count;
  // Must come before evt_messages_size, where count - 1 would wrap for 0. The struct already holds
  // one message, so a count of 2 adds a single evt_message.
  if (count == 0) return nullptr;
  auto* copy = static_cast<evt_messages*>(alloc_or_leave(evt_messages_size(count), pool, 1, 0));
  copy->count = static_cast<uint16_t>(count);
  evt_message* out = copy->messages;
  for (const rtq_message* m = chain; m != nullptr; m = m->next, ++out) {
    out->number = m->number;
    out->severity = m->severity;
    out->text = copy_text(m->text, pool);
  }
  return copy;
}

void rtq_free_messages(rtq_message* chain) {
  while (chain != nullptr) {
    // Read first, because the link lies in the record about to be freed.
    rtq_message* next = chain->next;
    free_text(chain->text);
    svc_free(chain);
    chain = next;
  }
}

void* rtq_copy_block(const void* block, uint16_t pool) {
  void* copy = alloc_or_leave(kReportBlockSize, pool, 0, 0);
  std::memcpy(copy, block, kReportBlockSize);
  return copy;
}

void rtq_free_block(void* copy) { svc_free(copy); }

rtq_exception* rtq_copy_exception(const rtq_exception* record, uint16_t pool) {
  const bool with_code = record->kind == kExceptionWithCode;
  // Only kind 2 keeps its code and text: a record of kind 1 with code 51 is copied with code 0 and
  // a null text.
  return rtq_make_exception(pool, record->kind, with_code ? record->code : 0, with_code ? record->text : nullptr);
}

void rtq_free_exception(rtq_exception* record) {
  free_text(record->text);
  svc_free(record);
}

}  // namespace debugengine
