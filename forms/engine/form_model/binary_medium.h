// The engine's own binary medium format: a file of tagged records with
// big-endian lengths (the header's parameter items, then records of a kind
// byte, a fixed part and parameter items). The reader checks the whole
// image against its own lengths, counts what it holds, sizes the tables and
// fills them; the image stays with the medium, whose texts point into it.
#pragma once

#include <cstdint>

#include "forms/engine/form_model/access_table.h"
#include "forms/engine/form_model/definition_conversion.h"
#include "forms/engine/form_model/parse_state.h"

namespace formengine::form_model {

// Error kind of a binary medium of format level 5 or more.
inline constexpr int32_t kKindBinaryLevel = -10;

// Item walk failures (the detail of error kind -1).
inline constexpr int32_t kBadItemByte = -1;
inline constexpr int32_t kHeaderOnlyItem = -2;
inline constexpr int32_t kBadParameterId = -3;
inline constexpr int32_t kPastTheEnd = -4;
inline constexpr int32_t kBadValueType = -5;
inline constexpr int32_t kBadLength = -6;
inline constexpr int32_t kBadRecord = -7;
inline constexpr int32_t kUnknownField = -8;
inline constexpr int32_t kBadControlLevel = -9;
// A bodies form's repeated field or body group whose name has no room for
// its body number (no space or zero byte in its first 6 characters).
inline constexpr int32_t kNoBodyNumber = -10;

inline constexpr int kParameterIds = 128;

// One parameter's value as the descriptor's type stores it.
struct ParameterValue {
  uint16_t words[4];        // 16-bit values (types 3 to 6, 10 to 14)
  uint8_t raw[12];          // bytes as stored (types 7 to 9, 11, 12, 14 to 16)
  uint32_t value32;         // type 2
  uint32_t length;          // type 1: the value's length; 10 to 12: the rest's
  const uint8_t* bytes;     // type 1: the value; 10 to 12: the rest, or null
  uint32_t stored_words;    // how many of `words` the value reached
};

// The values of one list: presence bitmap (id n sets bit 0x80 >> n % 8 of
// byte n / 8), then one value per id. Lives in the parse state's value
// buffer; the types per id live in its descriptor table.
struct ParameterSet {
  uint8_t present[16];
  ParameterValue values[kParameterIds];

  bool has(int id) const { return (present[id / 8] & (0x80u >> (id % 8))) != 0; }
  uint16_t word(int id, int n = 0, uint16_t absent = 0) const {
    return has(id) && values[id].stored_words > static_cast<uint32_t>(n) ? values[id].words[n] : absent;
  }
};

// A cursor over the image.
struct ImageCursor {
  const uint8_t* image;
  uint32_t size;
  uint32_t at;
};

// Clears the descriptor table (every id type 0) and the values.
ParameterSet* clear_parameters(ParseState* state);
// Sets the value type of an id for the next walk.
void describe(ParseState* state, int id, uint8_t type);
// Walks one list from the cursor up to the next record (byte 1) or the end
// of the image, storing each value by its id's type: 0, or one of the walk
// failures above. `header` admits items of type 10.
int32_t walk_items(ParseState* state, ImageCursor* cursor, bool header);
// Every value of the id in a list already walked (`list.at` its start,
// `list.size` its end), in order.
template <typename Visit>
void each_value(const ImageCursor& list, uint8_t id, Visit visit) {
  for (uint32_t at = list.at; at < list.size;) {
    const uint8_t* p = list.image + at;
    if (p[0] == 0xFF) {
      ++at;
      continue;
    }
    const uint32_t length = uint32_t{p[2]} << 8 | p[3];
    if ((p[0] == 2 || p[0] == 10) && p[1] == id) visit(p + 4, length);
    at += 4 + length;
  }
}

// Reads the image the access table holds: 0, or -1 with the error pair
// set ((kKindBinaryLevel, 0) for a format level of 5 or more, else (-1,
// the failure)). The tables built so far stay for the caller's release.
int32_t read_binary_medium(PMACSTBL* table, ParseState* state, MediumError* error);

// The medium of a binary medium file: read whole into the medium's image,
// built, its positions converted. Null with the error pair set.
PMACSTBL* build_binary_medium(ExZqTbl* context, const char* path, const ConversionSession& session,
                              MediumError* error);

}  // namespace formengine::form_model
