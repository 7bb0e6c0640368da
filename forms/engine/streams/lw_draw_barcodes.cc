// Bar codes on the LW printer stream: the linear bar code command (code
// 66, `mlocmwb`), the area bar code command (code 67, `mlocbb`) and its
// two-dimensional symbols (`mloc2bb`).
#include <cstring>

#include "forms/engine/streams/lw_draw.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

// Turns bar code commands into calls of the printer library. `zqlwk_wrwbcd` handles the linear
// command; `zqlwk_wrrbcd` looks its symbol up in `kAreaKinds`, which gives the library's number,
// the data limit and the device capabilities needed, and hands two-dimensional symbols to
// `two_dimensional`. Each path checks the command, builds a data block with its length in front
// and a list of 16-bit options, and divides positions and sizes by 5 to reach 1/1440 inch. When a
// library call fails, its error number chooses the result code.
constexpr uint32_t kBarHead = 12;
constexpr uint32_t kAreaHead = 44;
constexpr uint32_t kShortLimit = 34;
constexpr uint32_t kLongLimit = 999;
constexpr int32_t kLibraryKind22 = 22;

uint32_t leading_nonzero(const uint8_t* data, uint32_t length) {
  uint32_t n = 0;
  while (n < length && data[n] != 0) ++n;
  return n;
}

// The check digit of a digit string: weight 3 for the rightmost digit, then
// 1 and 3 alternately to the left.
uint8_t check_digit10(const uint8_t* digits, uint32_t count) {
  // For "123" the sum is 3*3 + 2*1 + 1*3 = 14, and the digit is '6'. A character that is no digit
  // counts as 0 but keeps its place, so the weights of the others do not shift.
  uint32_t sum = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t digit = digits[count - 1 - i] >= '0' && digits[count - 1 - i] <= '9' ? digits[count - 1 - i] - '0' : 0;
    sum += digit * (i % 2 == 0 ? 3 : 1);
  }
  // The outer remainder turns 10 into 0 when the sum is a multiple of 10.
  return static_cast<uint8_t>('0' + (10 - sum % 10) % 10);
}

int32_t position_x(const Devtbl* device) { return device->position[0] / 5; }
int32_t position_y(const Ditbl* ditbl) { return ditbl->session->work.vertical_position / 5; }

uint32_t bar_code_failure(int32_t number) {
  return number == kLwNumberShortBarCode ? result_code("47", 0x0DF1) : result_code("09", 0x4DB4);
}

struct AreaKind {
  uint8_t first, last;   // symbol kinds
  int32_t library;       // the first symbol kind's library kind; -1 two-dimensional
  uint32_t limit;
  // Bits that must all be set in the printer's `caps3`; 0 asks for nothing.
  uint16_t needs;
  bool leading;          // the data end at the first zero byte
};
// Within a row the library's kinds run on with the symbols: symbol 5 gives 3 + (5 - 4) = 4 and
// symbol 212 gives 16 + 2 = 18. A symbol in no row, such as 12 or 196, is refused by the caller.
constexpr AreaKind kAreaKinds[] = {
    {1, 1, 0, kShortLimit, 0, true},        {4, 6, 3, kShortLimit, 0, true},
    {2, 3, 1, kShortLimit, 0, false},       {7, 8, 6, kShortLimit, 0, false},
    {9, 9, 15, kLongLimit, 0x2000, false},  {10, 10, 22, kLongLimit, 0x4000, true},
    {11, 11, 23, kLongLimit, 0x8000, true}, {194, 195, 9, kShortLimit, 0x4000, false},
    {197, 197, 12, kShortLimit, 0x4000, false}, {198, 198, 13, kLongLimit, 0x2000, false},
    {209, 209, 14, kShortLimit, 0, false},  {210, 215, 16, kShortLimit, 0x4000, false},
    {216, 217, -1, kLongLimit, 0x1000, false},
};

const AreaKind* area_kind(uint8_t symbol) {
  for (const AreaKind& k : kAreaKinds)
    if (symbol >= k.first && symbol <= k.last) return &k;
  return nullptr;
}

// The options of a linear area bar code: 24 16-bit words, unused ones 0.
void area_options(const uint8_t* c, uint8_t symbol, int32_t library, bool addon,
                  uint32_t addon_length, LwBlock& o) {
  const uint8_t flags = c[1];
  const bool kind78 = symbol == 7 || symbol == 8;
  o.u16(flags & 1);
  // Symbol 209 takes this word from bit 3, inverted; the other symbols take bit 1 as it is.
  o.u16(symbol == 209 ? ((flags >> 3) & 1) ^ 1 : (flags >> 1) & 1);
  o.u16((flags >> 2) & 1).u16((flags >> 6) & 1).u16(270);
  o.u16(kind78 && addon ? 1 : 0);
  o.u16(!kind78 && addon ? (addon_length == 2 ? 1 : 2) : 0);
  o.u16(0).u16(0).u16(0);
  // Both branches write six words after the ten above, so the words that follow keep their places
  // in the list. A change to one branch must keep that count.
  if (symbol == 11) {
    uint32_t ratio[2] = {10, c[24]};
    ExZqNumReduce(ratio);
    o.u16(1).u16(1).u16(0).u16(1).u16(static_cast<int32_t>(ratio[0] * 256 + ratio[1])).u16((c[27] & 0x80) == 0 ? 1 : 0);
  } else {
    const int32_t gap = read_le_int32(c + 36);
    o.u16(library == kLibraryKind22 ? 1 : 0).u16(gap != 0 ? 1 : 0).u16(gap / 5);
    // The ratio is packed as two bytes. c[33] = 25 gives 0x0A19, which is 10 to 25; otherwise
    // c[31] = 1 and c[32] = 3 give 0x0103. If either of those two is 0 the ratio counts as not
    // given.
    const int32_t ratio = c[33] != 0 ? 0x0A00 + c[33] : c[31] != 0 && c[32] != 0 ? c[31] * 256 + c[32] : 0;
    o.u16(ratio != 0 ? 1 : 0).u16(ratio);
    o.u16(library != kLibraryKind22 && c[40] != 0 && c[40] != 1 ? 1 : 0);
  }
  // Read back from the list and not from the flags, so that the inverted rule of symbol 209 is
  // followed here too.
  const uint16_t second = read_le16(o.data() + 2);
  o.u16(1).u16(1).u16(second == 0 ? 1 : 0).u16(1);
  if (symbol == 11) o.u16(c[25]).u16(c[26]);
}

int32_t two_dimensional(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device, const uint8_t* c, const uint8_t* data,
                        uint32_t length) {
  static const char* const kRoutine = "zqlwk_dimbcd";
  // The entry can be absent from the loaded library, and calling through a null pointer would
  // crash.
  if (lw_entry<void*>(device, kMloc2bb) == nullptr) {
    set_error(ctx, result_code("47", 0x0DF0), kRoutine);
    return -1;
  }
  void* block = nullptr;
  // Allocated to measure because the 16-bit data length can exceed the fixed capacity of
  // `LwBlock`, which silently cuts or drops what does not fit. The 8 bytes hold a zero and the
  // length ahead of the data.
  printplatform::ZqSpgetList list[] = {{&block, length + 8}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  MemHandle handle = ExZqMemSpget(list, &error);
  if (handle == nullptr) {
    set_error(ctx, result_code("21", 0x0DB0), "ExZqMemSpget", error);
    return -1;
  }
  auto* bytes = static_cast<uint8_t*>(block);
  const uint32_t zero = 0;
  std::memcpy(bytes, &zero, 4);
  std::memcpy(bytes + 4, &length, 4);
  std::memcpy(bytes + 8, data, length);
  const int32_t position[4] = {position_x(device), position_y(ditbl), read_le_int32(c + 16) / 5, read_le_int32(c + 12) / 5};
  int32_t kind = c[0] == 216 ? 1 : 2;
  int32_t one = 1;
  // Rounded down to the steps 7, 15, 25 and 30: 20 becomes 15, and anything below 15 becomes 7.
  const uint8_t level = c[20] >= 30 ? 30 : c[20] >= 25 ? 25 : c[20] >= 15 ? 15 : 7;
  // The quarter turns run the other way in degrees: 1 becomes 270 and 3 becomes 90. Unknown values
  // mean no turn.
  const int32_t degrees = c[2] == 1 ? 270 : c[2] == 2 ? 180 : c[2] == 3 ? 90 : 0;
  LwBlock p;
  p.u16(32).u16(0).u16(1).u16(c[21] >= 2 ? 1 : 0).u16(0).u16(1);
  p.u16(ditbl->stream.bar_quiet_zone == 'O' ? 0 : 1).u16(0).u16(0).u16(0).u16(level).u16(0).u16(0);
  p.u16(degrees).u16((c[22] & 1) != 0 ? -1 : -3).u16(c[21]);
  using Entry = int32_t (*)(uint32_t, const int32_t*, int32_t*, int32_t*, const void*, const void*);
  int32_t result = lw_entry<Entry>(device, kMloc2bb)(device->library_session, position, &kind, &one, block, p.data());
  // Released before the result is looked at, so success and failure both free it.
  ExZqMemSpdel(handle);
  if (result == 0) return 0;
  const int32_t number = lw_error_number(device);
  return lw_failed(ctx, number == kLwNumberShort2D ? result_code("47", 0x0DF1) : result_code("09", 0x4DBF), kMloc2bb,
                   kRoutine, number);
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqlwk_wrwbcd(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device, const uint8_t* c, uint32_t length) {
  static const char* const kRoutine = "zqlwk_wrwbcd";
  // The length is tested first, so `c[0]` is not read from a command too short to hold it; the
  // error value follows the same rule.
  if (length < kBarHead || c[0] < 1 || c[0] > 6) {
    set_error(ctx, result_code("09", 0x4DB4), kRoutine, length < kBarHead ? 0 : c[0]);
    return -1;
  }
  const uint8_t kind = c[0];
  const uint8_t* data = c + kBarHead;
  // The stated length is held to the bytes that really follow the head: a 20-byte command stating
  // 50 gives 8.
  const uint32_t given = read_le16(c + 2) < length - kBarHead ? read_le16(c + 2) : length - kBarHead;
  uint32_t count = given;
  // Kinds 2 and 3 may carry zero bytes as data and keep them. For the others the data end at the
  // first zero byte, unless the very first byte is zero, when the given length stands.
  if (kind != 2 && kind != 3 && given != 0 && data[0] != 0) count = leading_nonzero(data, given);
  // One or two characters are refused for kind 1, while an empty code passes on to the library.
  if (kind == 1 && count >= 1 && count <= 2) {
    set_error(ctx, result_code("47", 0x0DF1), kRoutine);
    return -1;
  }
  if (count > kShortLimit) count = kShortLimit;
  const int32_t position[4] = {position_x(device), position_y(ditbl), read_le_int32(c + 4) / 5, read_le_int32(c + 8) / 5};
  int32_t library_kind = kind - 1;
  LwBlock block;
  block.i32(static_cast<int32_t>(count)).bytes(data, count);
  const StreamSettings& s = ditbl->stream;
  LwBlock options;
  options.u16(c[1] & 1).u16((c[1] >> 1) & 1).u16((c[1] >> 2) & 1).u16(0);
  options.u16(s.bar_gap != 0 ? 1 : 0).u16(s.bar_gap / 5);
  options.u16(s.bar_ratio != 0 ? 1 : 0).u16(s.bar_ratio);
  options.u16(s.bar_quiet_zone == 'I' ? 1 : 0);
  using Entry = int32_t (*)(uint32_t, const int32_t*, int32_t*, const void*, const void*);
  if (lw_entry<Entry>(device, kMlocmwb)(device->library_session, position, &library_kind, block.data(),
                                        options.data()) == 0)
    return 0;
  const int32_t number = lw_error_number(device);
  return lw_failed(ctx, bar_code_failure(number), kMlocmwb, kRoutine, number);
}

extern "C" int32_t zqlwk_wrrbcd(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device, const uint8_t* c, uint32_t length) {
  static const char* const kRoutine = "zqlwk_wrrbcd";
  if (length < kAreaHead) {
    set_error(ctx, result_code("47", 0x0DF0), kRoutine);
    return -1;
  }
  if (read_le16(c + 34) != 0) {
    set_error(ctx, result_code("47", 0x0DF5), kRoutine);
    return -1;
  }
  const uint8_t symbol = c[0];
  const AreaKind* k = area_kind(symbol);
  if (k == nullptr || (ditbl->prinf->stream_output.caps3 & k->needs) != k->needs) {
    set_error(ctx, result_code("47", 0x0DF0), kRoutine, symbol);
    return -1;
  }
  const uint8_t* data = c + kAreaHead;
  const uint32_t given = read_le16(c + 10) < length - kAreaHead ? read_le16(c + 10) : length - kAreaHead;
  // Has to leave before the next line, where -1 would be used as a library kind.
  if (k->library < 0) return two_dimensional(ctx, ditbl, device, c, data, given);
  const int32_t library_kind = k->library + (symbol - k->first);
  // Symbols 213 to 215 send no data of their own; only an add-on can fill their block.
  uint32_t count = symbol >= 213 && symbol <= 215 ? 0 : k->leading ? leading_nonzero(data, given) : given;
  if (symbol == 1 && count >= 1 && count <= 2) {
    set_error(ctx, result_code("47", 0x0DF1), kRoutine);
    return -1;
  }
  if (count > k->limit) count = k->limit;
  // Room for the longest data, one check digit and an add-on of five.
  uint8_t bytes[kLongLimit + 1 + 5];
  std::memcpy(bytes, data, count);
  // The check digit is added to 43 characters or replaces a blank in the 44th place; any other
  // 44th character is kept as sent.
  if (library_kind == kLibraryKind22 && (count == 43 || (count == 44 && bytes[43] == ' '))) {
    bytes[43] = check_digit10(bytes, 43);
    count = 44;
  }
  const bool addon = (c[1] & 0x80) != 0;
  uint32_t addon_length = 0;
  if (addon) {
    // The add-on lies at bytes 3 to 7 of the head, so more than five would run into its length
    // field at 8. Symbols 7 and 8 take all five whatever that field says.
    addon_length = symbol == 7 || symbol == 8 ? 5 : (read_le16(c + 8) < 5 ? read_le16(c + 8) : 5);
    std::memcpy(bytes + count, c + 3, addon_length);
  }
  const bool vertical = c[2] == 1 || c[2] == 3;
  int32_t width = read_le_int32(c + 16) / 5;
  int32_t height = read_le_int32(c + 12) / 5;
  if (library_kind == kLibraryKind22) {
    // 60 mm in 1/1440 inch: 864000 / 254 is 3401.6, and adding 127 first rounds it to 3402. It
    // replaces the command's height for an upright symbol and its width otherwise.
    const int32_t fixed = (1440 * 600 + 127) / 254;
    if (vertical) height = fixed;
    else width = fixed;
  }
  // The direction as a unit step in x and y; the mask keeps an unexpected byte inside the table.
  static constexpr int32_t kDirections[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  const int32_t* d = kDirections[c[2] & 3];
  const int32_t position[6] = {position_x(device), position_y(ditbl), width, height, d[0], d[1]};
  int32_t kind = library_kind;
  LwBlock block;
  block.i32(static_cast<int32_t>(count + addon_length)).bytes(bytes, count + addon_length);
  LwBlock options;
  area_options(c, symbol, library_kind, addon, addon_length, options);
  using Entry = int32_t (*)(uint32_t, const int32_t*, int32_t*, const void*, const void*);
  if (lw_entry<Entry>(device, kMlocbb)(device->library_session, position, &kind, block.data(), options.data()) == 0)
    return 0;
  const int32_t number = lw_error_number(device);
  return lw_failed(ctx, bar_code_failure(number), kMlocbb, kRoutine, number);
}
