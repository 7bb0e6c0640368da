/*
 * Checks typed range texts and stores them in the form the record reader compares with. Numbers
 * share one check, while keys branch on the file's code set into UTF-16, UTF-8, EBCDIC or plain
 * ANSI bytes. A key area is zeroed before anything is stored, so the bytes left over end the key.
 * accept_key_lengths measures the stored areas and must therefore run after both keys are
 * converted. Failures show their message where they are found, and callers only pass the -1 on.
 */
#include "files/tools/window/printing/range_texts.h"

#include <cstdio>
#include <cstring>

#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/printing/range_keys.h"
#include "files/tools/window/program/program_state.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/codepages/lead_bytes.h"

namespace filetoolwin {
namespace {

// Kept as text so that a default passes through the same conversion as a typed number.
constexpr const char* kWholeRange = "2147483647";
constexpr int32_t kStartNumberCaption = 262;
constexpr int32_t kEndNumberCaption = 263;
constexpr int32_t kCountCaption = 264;
constexpr int32_t kStartKeyCaption = 133;
constexpr int32_t kEndKeyCaption = 134;
constexpr int32_t kBadTextMessage = 1003;
constexpr int32_t kConversionMessage = 1196;
constexpr int32_t kUnsignedDecimal = 4;
constexpr int32_t kCodeSetEbcdicKana = 2;
constexpr int32_t kCodeSetEbcdicAscii = 3;
// The conversion library opened for the utility: shift codes kept (they are
// removed afterwards).
constexpr int32_t kKeepShiftCodes = 128;
constexpr int32_t kConversionArea = 1025;
constexpr int32_t kUnicodeToUtf8 = 3;

void show_caption_message(UtilityContext* context, int32_t message, int32_t caption) {
  FU0MESS(context, message, 0, 1, caption_ansi(caption).c_str());
}

void show_conversion_failure(UtilityContext* context, int32_t result) {
  // The prefix, up to eight hexadecimal digits and the final zero need 11 bytes. A result of -1 is
  // shown as 0xFFFFFFFF.
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<uint32_t>(result));
  FU0MESS(context, kConversionMessage, 0, 1, code);
}

// The number of a text, or nothing for a bad text and 0.
bool positive_number(UtilityContext* context, std::string_view text, const char* when_empty, uint32_t* value) {
  // The target is cleared before the conversion, so a bad text does not leave an earlier bound in
  // the job. A typed 0 is refused just like a text that is no number.
  std::string digits = text.empty() ? std::string(when_empty) : std::string(text);
  *value = 0;
  return FU0XCONV(context, kUnsignedDecimal, digits.c_str(), static_cast<int32_t>(digits.size()), value) == 0 &&
         *value != 0;
}

int32_t ebcdic_key(PrintJob* job, const std::string& ansi, const KeyConversion& conversion, char* area) {
  // An unbound library arrives as null entries and is reported as a failure before any of them is
  // called.
  if (conversion.open == nullptr || conversion.convert == nullptr || conversion.close == nullptr) {
    show_conversion_failure(job->context, -1);
    return -1;
  }
  int32_t kind = job->context->codeSet == kCodeSetEbcdicKana ? 1 : 0;
  int32_t result = conversion.open(kind, kKeepShiftCodes);
  if (result != 0) {
    show_conversion_failure(job->context, result);
    return -1;
  }
  char converted[kConversionArea] = {};
  int32_t produced = 0;
  result = conversion.convert(ansi.data(), static_cast<int32_t>(ansi.size()), converted, kConversionArea, &produced);
  // Closing comes before the result is examined, so a failed conversion also closes what was
  // opened.
  conversion.close();
  if (result != 0) {
    show_conversion_failure(job->context, result);
    return -1;
  }
  // A count outside the buffer is taken as nothing produced, which keeps the calls below within
  // the array.
  if (produced < 0 || produced > kConversionArea) produced = 0;
  // Shift codes are removed before the cut to kRangeKeyLimit; cutting first would spend room on
  // bytes that are about to disappear.
  int32_t length = DelShiftCode(converted, produced);
  if (length > static_cast<int32_t>(kRangeKeyLimit)) length = kRangeKeyLimit;
  std::memcpy(area, converted, static_cast<size_t>(length));
  return 0;
}

int32_t unicode_key(PrintJob* job, std::u16string_view typed, bool national, char* area) {
  if (national) {
    // Only whole units are stored, and units past the limit are dropped without a message.
    size_t units = std::min(typed.size(), static_cast<size_t>(kRangeKeyLimit / 2));
    for (size_t i = 0; i < units; ++i) {
      auto low = static_cast<char>(typed[i] & 0xFF);
      auto high = static_cast<char>(typed[i] >> 8);
      // 漢 is 0x6F22 and is stored as 22 6F, or as 6F 22 for a big-endian file.
      area[2 * i] = job->context->unicodeBigEndian ? high : low;
      area[2 * i + 1] = job->context->unicodeBigEndian ? low : high;
    }
    return 0;
  }
  // The source length is counted in bytes, two for each UTF-16 unit, and the capacity leaves the
  // end of the area free for the closing zeros.
  uint32_t source_length = static_cast<uint32_t>(typed.size() * 2);
  uint32_t capacity = kRangeKeyLimit;
  int32_t result = FU0UNICV(kUnicodeToUtf8, typed.data(), &source_length, area, &capacity);
  if (result != 0) {
    // A failed conversion may have written part of the key, so the area is emptied again.
    std::memset(area, 0, kRangeTextSize);
    show_conversion_failure(job->context, result);
    return -1;
  }
  return 0;
}

}  // namespace

int32_t accept_record_count(PrintJob* job, std::string_view count) {
  if (!positive_number(job->context, count, kWholeRange, &job->count)) {
    show_caption_message(job->context, kBadTextMessage, kCountCaption);
    return -1;
  }
  return 0;
}

int32_t accept_record_numbers(PrintJob* job, std::string_view start, std::string_view end, std::string_view count) {
  if (!positive_number(job->context, start, "1", &job->startNumber)) {
    show_caption_message(job->context, kBadTextMessage, kStartNumberCaption);
    return -1;
  }
  // The start has been accepted by now, so it can serve as the lower limit. An equal end is
  // allowed and selects one record; 3 to 2 is refused.
  if (!positive_number(job->context, end, kWholeRange, &job->endNumber) || job->endNumber < job->startNumber) {
    show_caption_message(job->context, kBadTextMessage, kEndNumberCaption);
    return -1;
  }
  return accept_record_count(job, count);
}

int32_t accept_key_lengths(PrintJob* job) {
  // The limit belongs to the key chosen at this moment, and a text of exactly that length passes:
  // a four-byte key takes A002 but not A0021.
  uint32_t limit = key_length(job->file, static_cast<uint8_t>(job->keyOfReference));
  if (key_text_length(job->startText) > limit) {
    show_caption_message(job->context, kBadTextMessage, kStartKeyCaption);
    return -1;
  }
  if (key_text_length(job->endText) > limit) {
    show_caption_message(job->context, kBadTextMessage, kEndKeyCaption);
    return -1;
  }
  return 0;
}

std::string typed_ansi(std::u16string_view typed, size_t limit) {
  // A character without an ANSI form becomes an underscore instead of making the text fail.
  std::string ansi = platform::os::utf16_to_ansi_with_default(typed, '_');
  size_t whole = 0;
  for (size_t i = 0; i < ansi.size();) {
    // A lead byte and its successor move together. With a limit of 3, two two-byte characters give
    // 2 bytes, because the second would end at 4. A lead byte with nothing after it counts as one
    // byte.
    size_t width = platform::os::ansi_lead_byte(static_cast<unsigned char>(ansi[i])) && i + 1 < ansi.size() ? 2 : 1;
    if (i + width > limit) break;
    i += width;
    whole = i;
  }
  ansi.resize(whole);
  return ansi;
}

KeyConversion key_conversion(const ConversionBinding& binding) {
  KeyConversion conversion;
  if (binding.bound != 1) return conversion;
  // The casts rely on the bound addresses having exactly these signatures; nothing here checks
  // them.
  conversion.open = reinterpret_cast<decltype(conversion.open)>(binding.je_open);
  conversion.convert = reinterpret_cast<decltype(conversion.convert)>(binding.je_convert);
  conversion.close = reinterpret_cast<decltype(conversion.close)>(binding.je_close);
  return conversion;
}

int32_t accept_key_text(PrintJob* job, std::u16string_view typed, bool national, const KeyConversion& conversion,
                        char* area) {
  std::memset(area, 0, kRangeTextSize);
  // An empty text is accepted and leaves that side of the range open: for an end key,
  // beyond_end_key meets a zero at once and answers that the record is within.
  if (typed.empty()) return 0;
  int32_t code_set = job->context->codeSet;
  if (code_set == kCodeSetUnicode) return unicode_key(job, typed, national, area);
  if (code_set == kCodeSetEbcdicKana || code_set == kCodeSetEbcdicAscii) {
    // This cut only fits the text to the conversion; the cut to the key limit follows inside, once
    // the shift codes are gone.
    return ebcdic_key(job, typed_ansi(typed, kConversionArea - 1), conversion, area);
  }
  std::string ansi = typed_ansi(typed, kRangeKeyLimit);
  std::memcpy(area, ansi.data(), ansi.size());
  return 0;
}

}  // namespace filetoolwin
