/*
 * Turns a record into its other form by walking a list of items and converting one field at a
 * time. convert hands field the unread source and the room left; field decides how many source
 * bytes the item takes, picks a converter and reports the bytes made, and convert advances by both
 * counts. An outcome other than kDone ends the record at once. The two work areas are overwritten
 * from field to field, so one object must not convert two records at the same time.
 */
#include "files/tools/commands/record_conversion.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "outside/charsetlib/ymk_code.h"

namespace filetools {
namespace {

constexpr size_t kKanjiAreaSize = 32762;  // a field of 32,760 bytes and its two shift codes
constexpr size_t kDigitAreaSize = 32760;
constexpr size_t kKanjiConvertedSize = 32760;  // a double-byte field converted towards the binary side
constexpr int32_t kErrorInsufficientBuffer = 122;

using Outcome = RecordConversion::Outcome;

// The wanted length comes in 64 bits so that a doubled or quadrupled item length cannot wrap
// before it is capped. Twenty UTF-16 units with 30 bytes left give 30, not 40.
uint32_t take_up_to(uint32_t remaining, uint64_t wanted) {
  return static_cast<uint32_t>(std::min<uint64_t>(remaining, wanted));
}

// A Unicode conversion of `length` bytes into `room` bytes.
Outcome unicode(int32_t direction, const void* source, uint32_t length, void* target, uint32_t room, uint32_t& made,
                int32_t& code) {
  uint32_t source_length = length;
  uint32_t target_length = room;
  int32_t result = FU0UNICV(direction, source, &source_length, target, &target_length);
  if (result == kErrorInsufficientBuffer) return Outcome::kNoRoom;
  if (result != 0) {
    code = result;
    return Outcome::kFailed;
  }
  made = target_length;
  return Outcome::kDone;
}

// Copies n bytes; UTF-16 units of a big-endian binary side are swapped.
Outcome copy(const uint8_t* source, uint32_t n, uint8_t* target, uint32_t room, bool swap_units, uint32_t& made) {
  if (n > room) return Outcome::kNoRoom;
  std::memcpy(target, source, n);
  if (swap_units) {
    // An odd last byte has no partner and stays as it is: with n = 5, bytes 0-1 and 2-3 are
    // swapped and byte 4 is kept.
    for (uint32_t i = 0; i + 1 < n; i += 2) std::swap(target[i], target[i + 1]);
  }
  made = n;
  return Outcome::kDone;
}

}  // namespace

RecordConversion::RecordConversion(const ConversionSettings& settings, std::vector<ConversionItem> items)
    : settings_(settings), items_(std::move(items)), kanji_area_(kKanjiAreaSize), digit_area_(kDigitAreaSize) {}

Outcome RecordConversion::convert(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                                  uint32_t& written, int32_t& code) {
  uint32_t done = 0;
  uint32_t remaining = length;
  for (const ConversionItem& item : items_) {
    // A record shorter than the item list ends early: the later items add nothing, not even
    // padding. In the same way, bytes left after the last item are not converted.
    if (remaining == 0) break;
    uint32_t taken = 0;
    uint32_t made = 0;
    Outcome outcome = field(item, source, remaining, target + done, capacity - done, taken, made, code);
    if (outcome != Outcome::kDone) return outcome;
    source += taken;
    remaining -= taken;
    done += made;
  }
  written = done;
  return Outcome::kDone;
}

Outcome RecordConversion::field(const ConversionItem& item, const uint8_t* source, uint32_t remaining,
                                uint8_t* target, uint32_t room, uint32_t& taken, uint32_t& made, int32_t& code) {
  uint64_t n = item.length;
  switch (item.kind) {
    case kItemCharacters:
    case kItemUtf16: {
      bool units = item.kind == kItemUtf16;
      taken = take_up_to(remaining, units ? 2 * n : n);
      if (settings_.ebcdic && !units) return ymk(source, taken, target, room, made, code);
      return copy(source, taken, target, room, units && settings_.big_endian, made);
    }
    case kItemHexadecimal:
      // The item length counts binary bytes, so the text side takes width() bytes for each: a
      // length of 3 takes 6, or 12 in UTF-16.
      taken = take_up_to(remaining, settings_.to_binary ? n * width() : n);
      return hexadecimal(source, taken, target, room, made);
    case kItemDoubleByte: {
      taken = take_up_to(remaining, 2 * n);
      if (!settings_.ebcdic) return copy(source, taken, target, room, false, made);
      // The converted field carries shift codes until ymk strips them, so it is built in the work
      // area and only the bare bytes are measured against room. Converted straight into target, a
      // field that fits exactly could be refused.
      if (settings_.to_binary) {
        uint32_t converted = 0;
        Outcome outcome = ymk(source, taken, reinterpret_cast<uint8_t*>(kanji_area_.data()),
                              static_cast<uint32_t>(kKanjiConvertedSize), converted, code);
        if (outcome != Outcome::kDone) return outcome;
        return copy(reinterpret_cast<const uint8_t*>(kanji_area_.data()), converted, target, room, false, made);
      }
      // The converter sees the field framed by its shift codes.
      if (taken + 2 > kanji_area_.size()) return Outcome::kNoRoom;
      // A field of 4 bytes fills positions 1 to 4 between the codes at 0 and 5, and 6 bytes go to
      // the converter.
      kanji_area_[0] = static_cast<char>(ymk::kShiftOut);
      std::memcpy(kanji_area_.data() + 1, source, taken);
      kanji_area_[taken + 1] = static_cast<char>(ymk::kShiftIn);
      return ymk(reinterpret_cast<const uint8_t*>(kanji_area_.data()), taken + 2, target, room, made, code);
    }
    case kItemUtf8:
      taken = take_up_to(remaining, settings_.to_binary ? 2 * n : n);
      if (taken == 0) return Outcome::kDone;
      return unicode(settings_.to_binary ? 3 : 4, source, taken, target, room, made, code);
    // Any other kind uses up the rest of the record and writes nothing, so no later item runs.
    default: taken = remaining; return Outcome::kDone;
  }
}

// Through charsetlib; towards the binary side the shift codes it writes
// are removed.
Outcome RecordConversion::ymk(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t room, uint32_t& made,
                              int32_t& code) {
  int32_t produced = 0;
  int32_t result = settings_.ymk_convert(reinterpret_cast<const char*>(source), static_cast<int32_t>(length),
                                         reinterpret_cast<char*>(target), static_cast<int32_t>(room), &produced);
  if (result == ymk::kNoRoom) return Outcome::kNoRoom;
  if (result != ymk::kConverted && result != ymk::kSubstituted) {
    code = result;
    return Outcome::kFailed;
  }
  if (produced < 0 || static_cast<uint32_t>(produced) > room) return Outcome::kNoRoom;
  made = static_cast<uint32_t>(produced);
  // The codes are removed in place after the conversion, so room must hold the text with them,
  // although made counts it without them.
  if (settings_.to_binary) made = static_cast<uint32_t>(DelShiftCode(reinterpret_cast<char*>(target), produced));
  return Outcome::kDone;
}

Outcome RecordConversion::hexadecimal(const uint8_t* source, uint32_t n, uint8_t* target, uint32_t room,
                                      uint32_t& made) {
  if (n == 0) return Outcome::kDone;
  if (settings_.to_binary) {
    // A field cut off inside a byte's digits is refused whole: 6 bytes of UTF-16 digits at width 4
    // leave 2 over.
    if (n % width() != 0) return Outcome::kBadHexadecimal;
    uint32_t bytes = n / width();
    const char* digits = reinterpret_cast<const char*>(source);
    if (settings_.unicode) {
      uint32_t source_length = n;
      uint32_t digit_count = static_cast<uint32_t>(digit_area_.size());
      FU0UNICV(1, source, &source_length, digit_area_.data(), &digit_count);
      // A digit that is no ANSI character, or any other character, is no
      // digit: the field cannot be converted.
      if (digit_count != 2 * bytes) return Outcome::kBadHexadecimal;
      digits = digit_area_.data();
    }
    // FU0XCONV is not told the room, so it has to be checked before the call.
    if (bytes > room) return Outcome::kNoRoom;
    if (FU0XCONV(nullptr, 0, digits, static_cast<int32_t>(2 * bytes), target) != 0) return Outcome::kBadHexadecimal;
    made = bytes;
    return Outcome::kDone;
  }
  uint64_t digit_count = 2ull * n;
  if (!settings_.unicode) {
    if (digit_count > room) return Outcome::kNoRoom;
    FU0XCONV(nullptr, 1, reinterpret_cast<const char*>(source), static_cast<int32_t>(n), target);
    made = static_cast<uint32_t>(digit_count);
    return Outcome::kDone;
  }
  // The digits are made as single bytes first and widened afterwards, so a field of more than
  // 16,380 bytes does not fit the area.
  if (digit_count > digit_area_.size()) return Outcome::kNoRoom;
  FU0XCONV(nullptr, 1, reinterpret_cast<const char*>(source), static_cast<int32_t>(n), digit_area_.data());
  int32_t ignored = 0;
  return unicode(2, digit_area_.data(), static_cast<uint32_t>(digit_count), target, room, made, ignored) ==
                 Outcome::kNoRoom
             ? Outcome::kNoRoom
             : Outcome::kDone;
}

}  // namespace filetools
