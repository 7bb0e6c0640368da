#include "debugger/engine/evaluation/conversions/mixed_texts.h"

#include <cstring>
#include <optional>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/caller_procedures.h"

namespace debugengine {
namespace {

constexpr uint32_t kEscapeLength = 7;
constexpr uint16_t kNoEscape = 0xFFFF;
constexpr uint8_t kNoByte = 255;
// The work block of a shifted form is twice the text and one byte: a longer
// text cannot have one (its size would pass the pools' largest request).
constexpr uint32_t kLongestMixedText = kLargestRequest / 2;

struct unit {
  bool double_byte;
  uint16_t character;  // double-byte: in memory order
  uint32_t length;     // bytes of the text it takes
};

const conversion_procedures& procedures() { return ses_caller().conversions; }

// The unit at `at`. The escape recognizer is given the whole remaining
// length; an escape or a double-byte character is never taken past the end.
unit unit_at(const uint8_t* at, uint32_t remaining) {
  uint16_t escaped = procedures().escape(at, remaining, kNoEscape);
  if (escaped != kNoEscape && remaining >= kEscapeLength) return {true, escaped, kEscapeLength};
  if (remaining >= 2) {
    uint16_t stored;
    std::memcpy(&stored, at, 2);
    if (uint16_t converted = procedures().double_byte(stored); converted != 0) return {true, converted, 2};
  }
  return {false, at[0], 1};
}

// The work block's first `length` bytes as an exact pool-1 result.
int deliver(uint8_t* work, uint32_t length, uint8_t** result, uint32_t* result_length) {
  uint8_t* exact = nullptr;
  if (length != 0) {
    exact = static_cast<uint8_t*>(svc_alloc(length, kKeptPool, 0, 0));
    if (exact == nullptr) {
      svc_free(work);
      return 100;
    }
    std::memcpy(exact, work, length);
  }
  svc_free(work);
  *result = exact;
  *result_length = length;
  return 0;
}

// Walks the text as shifted form; with `out` null only counts. Nothing when
// a single-byte character has no conversion.
std::optional<uint32_t> shift(const uint8_t* text, uint32_t length, uint16_t code_set, uint8_t* out) {
  uint32_t written = 0;
  bool in_run = false;
  auto put = [&](uint8_t byte) {
    if (out != nullptr) out[written] = byte;
    ++written;
  };
  for (uint32_t at = 0; at < length;) {
    unit u = unit_at(text + at, length - at);
    at += u.length;
    if (u.double_byte) {
      if (!in_run) put(kRunOpen);
      in_run = true;
      uint8_t bytes[2];
      std::memcpy(bytes, &u.character, 2);
      put(bytes[0]);
      put(bytes[1]);
    } else {
      uint8_t converted = procedures().single_byte(static_cast<uint8_t>(u.character), code_set, kNoByte);
      if (converted == kNoByte) return std::nullopt;
      if (in_run) put(kRunClose);
      in_run = false;
      put(converted);
    }
  }
  if (in_run) put(kRunClose);
  return written;
}

// Walks the text as double-byte characters; with `out` null only counts.
std::optional<uint32_t> widen(const uint8_t* text, uint32_t length, uint8_t* out) {
  uint32_t written = 0;
  for (uint32_t at = 0; at < length;) {
    unit u = unit_at(text + at, length - at);
    if (!u.double_byte) return std::nullopt;
    at += u.length;
    if (out != nullptr) std::memcpy(out + written, &u.character, 2);
    written += 2;
  }
  return written;
}

}  // namespace

int cnv_map_bytes(const uint8_t* bytes, uint32_t length, uint16_t code_set, uint8_t** result) {
  if (length == 0) {
    *result = nullptr;
    return 0;
  }
  auto* mapped = static_cast<uint8_t*>(svc_alloc(length, kKeptPool, 0, 0));
  if (mapped == nullptr) return 100;
  for (uint32_t i = 0; i < length; ++i) {
    mapped[i] = procedures().single_byte(bytes[i], code_set, kNoByte);
    if (mapped[i] == kNoByte) {
      svc_free(mapped);
      return 1;
    }
  }
  *result = mapped;
  return 0;
}

int cnv_to_double_byte(const uint8_t* text, uint32_t length, uint8_t** result, uint32_t* result_length) {
  if (length >= kLongestMixedText) return 100;
  auto* work = static_cast<uint8_t*>(svc_alloc(length + 1, kWorkPool, 1, 0));
  if (work == nullptr) return 100;
  std::optional<uint32_t> written = widen(text, length, work);
  if (!written) {
    svc_free(work);
    return 1;
  }
  return deliver(work, *written, result, result_length);
}

uint32_t cnv_double_byte_length(const uint8_t* text, uint32_t length) {
  return widen(text, length, nullptr).value_or(0);
}

int cnv_to_shifted(const uint8_t* text, uint32_t length, uint16_t code_set, uint8_t** result,
                   uint32_t* result_length) {
  if (length >= kLongestMixedText) return 100;
  auto* work = static_cast<uint8_t*>(svc_alloc(2 * length + 1, kWorkPool, 1, 0));
  if (work == nullptr) return 100;
  std::optional<uint32_t> written = shift(text, length, code_set, work);
  if (!written) {
    svc_free(work);
    return 1;
  }
  return deliver(work, *written, result, result_length);
}

uint32_t cnv_shifted_length(const uint8_t* text, uint32_t length, uint16_t code_set) {
  return shift(text, length, code_set, nullptr).value_or(0);
}

int cnv_has_substitute(const uint8_t* text, uint32_t length) {
  for (uint32_t at = 0; at + 1 < length;) {
    if (text[at] != 0x81 || text[at + 1] != 0xAC) {
      ++at;
      continue;
    }
    if (procedures().escape(text + at, length - at, kNoEscape) != kNoEscape) return 1;
    at += 2;
  }
  return 0;
}

}  // namespace debugengine
