/*
 * Treats a key that may be scattered over a record as one continuous run of bytes. Laying down a
 * start key, comparing with an end key and measuring a key all use the same walk over the file's
 * part table, so they agree on components and order. The position in the key text runs on across
 * component boundaries. Nothing is kept between calls.
 */
#include "files/tools/window/printing/range_keys.h"

#include "files/tools/window/printing/print_job.h"

namespace filetoolwin {
namespace {

struct Component {
  uint32_t offset;
  uint32_t length;
  bool national;
};

// Calls `visit` for each component of the key of reference in table order
// until it answers false.
template <typename Visit>
void for_each_component(const UtilityFileBlock* file, uint8_t key_of_reference, Visit visit) {
  // A part count above kMaxKeyParts is cut to it, which bounds the table index below.
  uint32_t parts = file->keyPartCount < static_cast<uint32_t>(kMaxKeyParts) ? file->keyPartCount
                                                                            : static_cast<uint32_t>(kMaxKeyParts);
  for (uint32_t i = 0; i < parts; ++i) {
    if (file->partKeyNumber[i] != key_of_reference) continue;
    const UtilityKeyPart& part = file->keyParts[i];
    // The offset is stored in two pieces: low 2 and high 1 give 258.
    Component c{static_cast<uint32_t>(part.offsetLow | part.offsetHigh << 8), part.length,
                (part.flags & kPartNational) != 0};
    if (!visit(c)) return;
  }
}

// The text has ended at `at` when it holds two zero bytes there (or no
// room for another byte).
bool text_ended(const char* text, uint32_t at) {
  return at + 1 >= kRangeTextSize || (text[at] == '\0' && text[at + 1] == '\0');
}

}  // namespace

uint32_t key_length(const UtilityFileBlock* file, uint8_t key_of_reference) {
  uint32_t length = 0;
  // The comma expression adds the length and then answers true, so the walk does not stop at a
  // component of length 0.
  for_each_component(file, key_of_reference, [&](const Component& c) { return length += c.length, true; });
  return length;
}

// The test advances by single bytes, so 41 00 00 00 has length 1: its second byte already begins a
// pair of zeros. place_start_key stops at the same point and writes a zero there itself.
uint32_t key_text_length(const char* text) {
  uint32_t length = 0;
  while (!text_ended(text, length)) ++length;
  return length;
}

void place_start_key(const UtilityFileBlock* file, uint8_t key_of_reference, const char* text, uint8_t* record,
                     uint32_t size) {
  uint32_t next = 0;
  for_each_component(file, key_of_reference, [&](const Component& c) {
    for (uint32_t i = 0; i < c.length && c.offset + i < size; ++i) {
      bool more = !text_ended(text, next);
      record[c.offset + i] = more ? static_cast<uint8_t>(text[next]) : 0;
      // Once the text has ended, the position stays put and later components receive zeros as
      // well: AB in a four-byte key gives 41 42 00 00.
      if (more) ++next;
    }
    return true;
  });
}

bool beyond_end_key(const UtilityFileBlock* file, uint8_t key_of_reference, const char* text, const uint8_t* record,
                    uint32_t size) {
  auto byte = [](const char* t, uint32_t at) { return static_cast<uint8_t>(t[at]); };
  uint32_t next = 0;
  int verdict = 0;  // -1 within, 1 beyond, 0 equal so far
  for_each_component(file, key_of_reference, [&](const Component& c) {
    uint32_t i = 0;
    while (i < c.length && verdict == 0) {
      // An odd last byte of a national component has no partner and is compared alone.
      bool unit = c.national && i + 1 < c.length;
      uint32_t width = unit ? 2 : 1;
      if (next + width > kRangeTextSize || c.offset + i + width > size) return verdict = -1, false;
      uint32_t end_value = byte(text, next);
      uint32_t own_value = record[c.offset + i];
      if (unit) {
        uint32_t end_second = byte(text, next + 1);
        uint32_t own_second = record[c.offset + i + 1];
        // The bytes 22 6F become 0x6F22.
        end_value = end_second << 8 | end_value;
        own_value = own_second << 8 | own_value;
      }
      // A zero value ends the end key: A00 against the record key A005 is equal for three bytes,
      // then meets zero and counts as within.
      if (end_value == 0) return verdict = -1, false;
      if (own_value != end_value) verdict = own_value < end_value ? -1 : 1;
      next += width;
      i += width;
    }
    return verdict == 0;
  });
  // A key equal in all components leaves the verdict at 0, so the end key itself belongs to the
  // range.
  return verdict > 0;
}

}  // namespace filetoolwin
