// Bar code data preparation. Zero characters of the data (and the FNC
// characters of Code 128) are marked character by character before the
// conversion and put back into the converted text by the same count of
// characters, since a conversion may change every character's length.
#include "forms/engine/records/barcode_data.h"

#include <vector>

#include "forms/engine/conversion/record_conversion.h"
#include "forms/engine/conversion/session_conversion.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_accessors.h"
#include "forms/platform/strings/character_class.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

constexpr uint8_t kMarkNone = 0;
constexpr uint8_t kMarkZero = 1;   // then 2 to 5: FNC1 to FNC4
constexpr size_t kClassPadding = 8;  // a character's class reads up to 8 bytes

struct Character {
  size_t at;
  uint8_t size;
  bool single;
};

// The characters of a text in a code set; shift codes are none.
std::vector<Character> characters(Zelct* s, const uint8_t* text, size_t length, uint8_t code_set) {
  std::vector<uint8_t> padded(text, text + length);
  padded.resize(length + kClassPadding, 0);
  std::vector<Character> found;
  uint8_t shift = 0;
  for (size_t at = 0; at < length;) {
    const uint8_t type = ExZqStrCharType(s->module, reinterpret_cast<const char*>(padded.data() + at), 0, &shift,
                                         code_set);
    uint8_t size = static_cast<uint8_t>(type & 0x0F);
    if (size == 0) size = 1;
    if (at + size > length) size = static_cast<uint8_t>(length - at);
    if (type != printplatform::kTypeYmkShift && type != printplatform::kTypeYmkControl)
      found.push_back({at, size, size == 1 && (type >> 4) == 1});
    at += size;
  }
  return found;
}

// The record data's code set: a Unicode session's UCS-2 in its byte order.
uint8_t data_code_set(const Zelct* s) {
  return s->code_type == kKindUnicode ? session_ucs2_code_set(s->codes.ucs2_byte_order) : Zqccm_ConvCodeToId(s->code_type);
}
uint8_t target_code_set(uint8_t selector) {
  return selector == kToShiftJis ? printplatform::kCodeShiftJis : printplatform::kCodeSystem;
}

int32_t no_work_area(ZqErrCtx* ctx, uint32_t error, const char* routine) {
  ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, routine, ctx, "ExZqMemSpget", error);
  return kBarNoWorkArea;
}

// Converts `data` with its single-byte characters marked (`marks` by
// character); the marked characters of the result become zero bytes
// (mark 1) or 0xF0 to 0xF3 (marks 2 to 5). `zero` receives which bytes of
// the result are zero characters.
int32_t convert_marked(ZqErrCtx* ctx, Zelct* s, const std::vector<uint8_t>& source, const std::vector<uint8_t>& marks,
                       uint8_t selector, BarData* out, std::vector<uint8_t>* zero, const char* routine) {
  const size_t room = conversion_room(source.size());
  uint32_t error = 0;
  if (!out->allocate(room, &error)) return no_work_area(ctx, error, routine);
  size_t produced = 0;
  if (!source.empty() &&
      zqfcd_callreccnv(s, selector, kModePlain, source.data(), source.size(), out->bytes(), room, &produced) != 0)
    return kBarNotConverted;
  out->set_length(produced);
  zero->assign(produced, 0);
  const std::vector<Character> result = characters(s, out->bytes(), produced, target_code_set(selector));
  for (size_t i = 0; i < result.size() && i < marks.size(); ++i) {
    if (marks[i] == kMarkNone || !result[i].single) continue;
    out->bytes()[result[i].at] = marks[i] == kMarkZero ? 0 : static_cast<uint8_t>(0xF0 + marks[i] - 2);
    if (marks[i] == kMarkZero) (*zero)[result[i].at] = 1;
  }
  return 0;
}

// The data with its single-byte zero characters marked, and each FNC
// character (when `fnc` is given) marked and replaced by a zero byte.
int32_t prepare(ZqErrCtx* ctx, Zelct* s, std::string_view data, const uint8_t* fnc, uint8_t selector, BarLength mode,
                BarData* out, const char* routine) {
  std::vector<uint8_t> source(data.begin(), data.end());
  std::vector<uint8_t> marks;
  for (const Character& c : characters(s, source.data(), source.size(), data_code_set(s))) {
    uint8_t mark = kMarkNone;
    if (c.single) {
      uint8_t& byte = source[c.at];
      if (byte == 0) mark = kMarkZero;
      for (int k = 0; fnc != nullptr && mark == kMarkNone && k < 4; ++k) {
        if (byte != fnc[k]) continue;
        mark = static_cast<uint8_t>(2 + k);
        byte = 0;
      }
    }
    marks.push_back(mark);
  }
  std::vector<uint8_t> zero;
  const int32_t result = convert_marked(ctx, s, source, marks, selector, out, &zero, routine);
  if (result != 0) return result;
  out->set_length(apply_length_mode(zero.data(), out->length(), mode));
  return 0;
}

}  // namespace

BarData::~BarData() {
  if (handle_ != nullptr) ExZqMemSpdel(handle_);
}

bool BarData::allocate(size_t size, uint32_t* error) {
  if (handle_ != nullptr) ExZqMemSpdel(handle_);
  handle_ = nullptr;
  bytes_ = nullptr;
  length_ = 0;
  if (size == 0 || size > UINT32_MAX) size = size == 0 ? 1 : UINT32_MAX;
  printplatform::ZqSpgetList list[] = {{&bytes_, static_cast<uint32_t>(size)}, {nullptr, printplatform::kSpgetListEnd}};
  handle_ = ExZqMemSpget(list, error);
  if (handle_ == nullptr) bytes_ = nullptr;
  return handle_ != nullptr;
}

int32_t convert_to_system(ZqErrCtx* ctx, Zelct* s, std::string_view data, BarData* out) {
  const size_t room = conversion_room(data.size());
  uint32_t error = 0;
  if (!out->allocate(room, &error)) return no_work_area(ctx, error, "zqfcd_callreccnv");
  size_t produced = 0;
  if (!data.empty() && zqfcd_callreccnv(s, kToSystem, kModePlain, reinterpret_cast<const uint8_t*>(data.data()),
                                        data.size(), out->bytes(), room, &produced) != 0)
    return kBarNotConverted;
  out->set_length(produced);
  return 0;
}

size_t apply_length_mode(const uint8_t* zero, size_t length, BarLength mode) {
  if (mode == BarLength::kToFirstZero) {
    for (size_t i = 0; i < length; ++i)
      if (zero[i] != 0) return i;
  } else if (mode == BarLength::kNoTrailingZeros) {
    while (length > 0 && zero[length - 1] != 0) --length;
  }
  return length;
}

int32_t zqcwr256_convoutnull(ZqErrCtx* ctx, Zelct* s, std::string_view data, BarLength mode, BarData* out) {
  return prepare(ctx, s, data, nullptr, kToSystem, mode, out, "zqcwr256_convoutnull");
}

int32_t zqcwr257_convBarFNCn(ZqErrCtx* ctx, Zelct* s, std::string_view data, const uint8_t fnc[4], BarLength mode,
                             BarData* out) {
  for (int k = 0; k < 4; ++k)
    if (fnc[k] == 0) return kBarFncMissing;
  return prepare(ctx, s, data, fnc, kToSystem, mode, out, "zqcwr257_convBarFNCn");
}

int32_t zqcwr281_convBarToSjis(ZqErrCtx* ctx, Zelct* s, std::string_view data, BarData* out) {
  return prepare(ctx, s, data, nullptr, kToShiftJis, BarLength::kAll, out, "zqcwr281_convBarToSjis");
}

int32_t zqcwr258_qrcodecnv(ZqErrCtx* ctx, Zelct* s, std::string_view data, BarLength mode, BarData* out) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  // Runs of characters between the zero characters, as byte ranges; a
  // zero character is a run of its own of length 0 at its place.
  struct Run {
    size_t at, length;
    bool zero;
  };
  std::vector<Run> runs;
  for (const Character& c : characters(s, bytes, data.size(), data_code_set(s))) {
    if (c.single && bytes[c.at] == 0) runs.push_back({c.at, 0, true});
    else if (!runs.empty() && !runs.back().zero && runs.back().at + runs.back().length == c.at)
      runs.back().length += c.size;
    else runs.push_back({c.at, c.size, false});
  }
  // Every run may grow by the converter's worst case; the zero bytes stay.
  size_t room = 0;
  for (const Run& run : runs) room += run.zero ? 1 : conversion_room(run.length);
  uint32_t error = 0;
  if (!out->allocate(room, &error)) return no_work_area(ctx, error, "zqcwr258_qrcodecnv");
  size_t length = 0;
  size_t first_zero = SIZE_MAX;
  size_t after_last_run = 0;
  for (const Run& run : runs) {
    if (run.zero) {
      if (first_zero == SIZE_MAX) first_zero = length;
      out->bytes()[length++] = 0;
      continue;
    }
    size_t produced = 0;
    if (zqfcd_callreccnv(s, kToSystem, kModePlain, bytes + run.at, run.length, out->bytes() + length, room - length,
                         &produced) != 0)
      return kBarNotConverted;
    length += produced;
    after_last_run = length;
  }
  const bool lw = s->prinf != nullptr && s->prinf->device_type == kTypeLw;
  if (mode == BarLength::kToFirstZero || (mode == BarLength::kNotGiven && !lw)) {
    if (first_zero != SIZE_MAX) length = first_zero;
  } else if (mode == BarLength::kNoTrailingZeros) {
    length = after_last_run;
  }
  out->set_length(length);
  return 0;
}

}  // namespace formengine

extern "C" char Zqcwr_CheckDigit10(const char* digits, int32_t count) {
  int32_t sum = 0;
  int32_t weight = 3;
  for (int32_t i = count - 1; i >= 0; --i) {
    const int32_t digit = digits[i] >= '0' && digits[i] <= '9' ? digits[i] - '0' : 0;
    sum += digit * weight;
    weight = weight == 3 ? 1 : 3;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}
