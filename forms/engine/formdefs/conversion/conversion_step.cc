// The library step of every converter: the text goes through the iconv
// library's handle of its conversion type, by way of the context's work
// buffers where the input or output needs changing (compact EUC, the shift
// bytes of double-byte YMK, UCS-2 byte order). The result always fits the
// caller's capacity: it is measured before anything is copied into the
// target.
#include <cstring>
#include <utility>

#include "forms/engine/formdefs/conversion/conversion_types.h"
#include "forms/engine/formdefs/conversion/euc_forms.h"
#include "forms/engine/formdefs/conversion/library_entries.h"
#include "forms/engine/formdefs/conversion/text_writer.h"
#include "forms/engine/formdefs/formdefs.h"

using namespace formdefs;

namespace {

constexpr uint64_t kMaxBufferSize = UINT32_MAX;

// Where the library writes: the target itself, or the output buffer with
// this much room.
uint64_t output_room(int32_t type, bool plain_euc, uint32_t capacity) {
  const uint64_t cap = capacity;
  // YMK targets always: their text may begin with a shift byte to drop.
  if (is_ymk_target(type)) return cap + 1;
  if (plain_euc && (type == 8 || type == 11)) return 2 * cap;
  switch (type) {
    case 3: case 4: case 9: case 10: case 12: case 13: case 14: case 15:
    case 18: case 19: case 20: case 21: return 2 * cap;
    case 16: return 3 * cap;
    case 17: case 22: case 23: return cap + 1;
    default: return 0;  // straight into the target
  }
}

struct Input {
  const uint8_t* bytes;
  size_t length;
};

// The source as the library reads it, or nothing when it is not valid
// compact EUC.
bool prepare_input(const uint8_t* source, uint32_t length, uint8_t mode, int32_t type, uint8_t* buffer,
                   uint32_t buffer_size, Input& input) {
  const bool plain_euc = (mode >> 4) == 0;
  if (plain_euc && is_euc_source(type)) {
    TextWriter writer(buffer, buffer_size, nullptr);
    if (!compact_to_single_shift(source, length, mode, writer)) return false;
    input = {buffer, writer.used()};
  } else if (is_ymk_source(type) && (mode & 0x0F) == kDoubleText && length > 0 && source[0] != 0) {
    buffer[0] = 0x28;
    std::memcpy(buffer + 1, source, length);
    buffer[length + 1] = 0x29;
    input = {buffer, static_cast<size_t>(length) + 2};
  } else {
    input = {source, length};
  }
  return true;
}

// Runs the library over the input; 0 or flags, or -1 and -2.
// `ends_shifted`: the text ends with the library's closing shift.
int32_t run_library(MiconvContext* context, void* handle, uint8_t* settings, int32_t type, bool ends_shifted,
                    Input input, uint8_t* output, size_t room, size_t& produced) {
  const char* in = reinterpret_cast<const char*>(input.bytes);
  size_t in_left = input.length;
  char* out = reinterpret_cast<char*>(output);
  size_t out_left = room;
  int32_t flags = 0;
  const char* passed_at = nullptr;  // where the library was last told to pass a control sequence
  while (true) {
    const size_t result = iconv_entry(context)(handle, &in, &in_left, &out, &out_left);
    if (result != static_cast<size_t>(-1)) {
      if (result > 0) flags |= kFlagSubstituted;
      break;
    }
    const int error = error_entry(context)(handle);
    if (error != kErrorNoEquivalent) return kInvalidSource;
    const bool at_control = in_left >= 2 && static_cast<uint8_t>(in[0]) == 0x30 && static_cast<uint8_t>(in[1]) == 0xC0;
    // A library that stops again where it was told to pass would be asked
    // for ever: the character there is one it cannot convert.
    if (!is_ymk_source(type) || !at_control || in == passed_at) return kBadSubstitution;
    passed_at = in;
    // Past a control sequence: the library passes it once told to.
    flags |= kFlagControlDropped;
    const int32_t passed = kControlPassed;
    std::memcpy(settings + kControlMode, &passed, sizeof passed);
    if (ext_entry(context)(handle, settings) == -1) return kBadSubstitution;
    if (in_left == 0) break;
  }
  if (ends_shifted) {
    // Mixed YMK ends in single-byte characters, as the own tables end it.
    if (iconv_entry(context)(handle, nullptr, nullptr, &out, &out_left) == static_cast<size_t>(-1)) {
      return kInvalidSource;
    }
  }
  produced = room - out_left;
  return flags;
}

// Moves the library's output into the target as the type wants it.
bool finish_output(const uint8_t* output, size_t count, int32_t type, uint8_t mode, uint8_t* target,
                   uint32_t capacity, uint32_t& produced) {
  const bool plain_euc = (mode >> 4) == 0;
  if (plain_euc && is_euc_target(type)) {
    TextWriter writer(target, capacity, &produced);
    return single_shift_to_compact(output, static_cast<uint32_t>(count), mode, writer);
  }
  // Double-byte and single-byte YMK text has no shift bytes, in either EUC
  // form of the source.
  if (is_ymk_target(type) && count > 0 && (output[0] == 0x28 || output[0] == 0x29) &&
      (mode & 0x0F) != kMixedText) {
    ++output;
    --count;
  }
  if (count > capacity) return false;
  std::memcpy(target, output, count);
  produced = static_cast<uint32_t>(count);
  return true;
}

}  // namespace

FORMDEFS_API int32_t miconv_conv(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                                 uint32_t* produced, uint16_t selector, uint8_t mode, const char* single_substitute,
                                 const char* double_substitute, uint8_t method, int32_t type,
                                 MiconvContext* context) {
  if (method == 2) return kNothingDone;
  if (produced != nullptr) *produced = 0;
  if (context == nullptr || type < kFirstType || type > kLastType) return kLibraryUnusable;
  const uint64_t factor = type == 16 ? 3 : 2;
  const uint64_t input_size = factor * length + 1, output_size = factor * capacity + 1;
  if (input_size > kMaxBufferSize || output_size > kMaxBufferSize) return kOutOfMemory;
  void* handle = nullptr;
  uint8_t* settings = nullptr;
  uint8_t* input_buffer = nullptr;
  uint8_t* output_buffer = nullptr;
  const int32_t opened = miconv_open(&handle, &settings, type, selector, single_substitute, double_substitute,
                                     &input_buffer, static_cast<uint32_t>(input_size), &output_buffer,
                                     static_cast<uint32_t>(output_size), method, context);
  if (opened != 0) return opened;
  if (source == nullptr || target == nullptr || produced == nullptr) return kInvalidSource;
  Input input{};
  if (!prepare_input(source, length, mode, type, input_buffer, static_cast<uint32_t>(input_size), input)) {
    return kInvalidSource;
  }
  const bool plain_euc = (mode >> 4) == 0;
  const uint64_t buffered_room = output_room(type, plain_euc, capacity);
  uint8_t* output = buffered_room > 0 ? output_buffer : target;
  const size_t room = buffered_room > 0 ? static_cast<size_t>(buffered_room) : capacity;
  if (buffered_room > 0) std::memset(output_buffer, 0, static_cast<size_t>(output_size));
  size_t count = 0;
  const bool ends_shifted = is_ymk_target(type) && (mode & 0x0F) == kMixedText;
  const int32_t flags = run_library(context, handle, settings, type, ends_shifted, input, output, room, count);
  if (flags < 0) return flags;
  uint32_t delivered = static_cast<uint32_t>(count);
  if (output != target && !finish_output(output, count, type, mode, target, capacity, delivered)) {
    return kInvalidSource;
  }
  if (delivered > capacity) return kInvalidSource;
  *produced = delivered;
  if (is_swapped(type)) {
    for (uint32_t i = 0; i + 1 < delivered; i += 2) std::swap(target[i], target[i + 1]);
  }
  return flags;
}
