// What the runtime's notifications leave with a stop: message records,
// exception records and the 112-byte block of a program report, made in
// the session's pool while the stop is held, and their copies for the
// caller's stop event.
#pragma once

#include <cstdint>

namespace debugengine {

// A message the runtime issued (held with the stop, in a chain).
struct rtq_message {
  rtq_message* next;
  uint16_t number;
  uint16_t severity;  // 0 I, 4 W, 8 E, 12 S, 16 U
  char* text;         // NUL-terminated, ANSI code page
};

// The stop event's messages: a count, then the messages in order.
struct evt_message {
  uint16_t number;
  uint16_t severity;
  char* text;
};
struct evt_messages {
  uint16_t count;
  uint16_t reserved;
  evt_message messages[1];  // `count` of them
};
inline constexpr uint32_t evt_messages_size(uint32_t count) {
  return static_cast<uint32_t>(sizeof(evt_messages) + (count - 1) * sizeof(evt_message));
}

// An object exception: kind 2 a predefined exception with its code and
// (codes 50-54 and 59) its text, kind 1 an exception object (code 0, no
// text).
struct rtq_exception {
  uint16_t kind;
  uint16_t code;
  char* text;
};
inline constexpr uint16_t kExceptionWithCode = 2;
inline constexpr uint16_t kExceptionObject = 1;

inline constexpr uint32_t kReportBlockSize = 112;

// Building blocks; allocation failures end the call with -3. `text` is
// copied (null: none).
rtq_message* rtq_make_message(uint16_t pool, uint16_t number, uint16_t severity, const char* text);
void rtq_append_message(rtq_message** chain, rtq_message* message);
rtq_exception* rtq_make_exception(uint16_t pool, uint16_t kind, uint16_t code, const char* text);

// Copies for the stop event and the releases of the held records.
evt_messages* rtq_copy_messages(const rtq_message* chain, uint16_t pool);  // null for an empty chain
void rtq_free_messages(rtq_message* chain);
void* rtq_copy_block(const void* block, uint16_t pool);
void rtq_free_block(void* copy);
rtq_exception* rtq_copy_exception(const rtq_exception* record, uint16_t pool);
void rtq_free_exception(rtq_exception* record);

}  // namespace debugengine
