// libFuzzer target for the bar code entries: the input is decoded into an
// entry, a symbology, the caller's rectangle, option record and lengths, and
// the data, so mutations reach every symbology's size and drawing routines
// with every size a caller can give. Small values are the common case (one
// byte each), any 32-bit value is a byte away, so huge module widths, bar
// heights, gaps and rectangles are tried beside ordinary ones. Every call
// must end in 0 or 1 with a known error code; the sanitizers catch overflow,
// reads past the data and allocations of whatever a size asks.
//
// Layout: entry byte (high nibble the family, low the entry), symbology
// byte, resolution byte, then the fields the entry reads in order (words
// as four bytes, most significant first; lengths as `Input::value` reads
// them), then the data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/barcode/barcode.h"
#include "platform/gdi/device_context.h"

namespace {

using namespace barsymbols;
namespace gdi = platform::gdi;

struct Input {
  const uint8_t* at;
  size_t left;

  uint8_t byte() {
    if (left == 0) return 0;
    --left;
    return *at++;
  }
  uint32_t word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | byte();
    return w;
  }
  // 0-0xEF as themselves; 0xF0-0xFE a few large and negative lengths;
  // 0xFF a whole 32-bit word that follows.
  int32_t value() {
    static constexpr int32_t kLarge[] = {-1, -1000, 1 << 15, 1 << 16, 1 << 24, (1 << 24) + 1,
                                         1 << 28, 0x3FFFFFFF, 0x7FFFFFFF, INT32_MIN,
                                         0x7FFFFFFE, 100000, 46341, 65535, 32767};
    uint8_t b = byte();
    if (b < 0xF0) return b;
    if (b == 0xFF) return int32_t(word());
    return kLarge[b - 0xF0];
  }
  std::string rest() { return std::string(reinterpret_cast<const char*>(at), left); }
};

constexpr uint32_t kLinearTypes[] = {
    kTypeEan1,     kTypeEan8,           kTypeEan13,   kTypeNw7,   kTypeCode39,
    kTypeCode128,  kTypeItf,            kTypeIndustrial2of5,      kTypeItf14,
    kTypeItf16,    kTypeItf6,           kTypeUpcA,    kTypeUpcE,  kTypeCode39DataIdStrict,
    kTypeCode39DataIdLenient,           kTypeGs1_128, kTypeGs1_128Payment,
    kTypeAddOn,    0x40};

bool known_error(uint16_t e) {
  switch (e) {
    case 1: case 2: case 3: case 4: case 5: case 16: case 17: case 19:
    case 256: case 257: case 258: case 259: case 260: case 512: case 513:
      return true;
    default:
      return false;
  }
}

// Drawing entries answer 0 or 1, size entries a length of 0 or more. The
// error is taken by reference: it is read after the entry has run, which an
// argument list taken by value would not promise.
void check(int32_t result, const uint16_t& error, bool size_entry) {
  if (size_entry ? result < 0 : result != 0 && result != 1) std::abort();
  if (result == 0 && !known_error(error)) std::abort();
}

// Sums and products wrap as the caller's 32-bit arithmetic would.
int32_t wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Mostly a rectangle at a small origin; any corners now and then.
BarCodeRect rect_of(Input& in) {
  BarCodeRect r;
  r.left = in.value();
  r.top = in.value();
  bool wide = in.byte() & 1;
  r.right = wrap(int64_t(r.left) + (wide ? in.value() : int64_t(in.value()) * 8 % 4096));
  r.bottom = wrap(int64_t(r.top) + in.value());
  return r;
}

BarCodeOptions options_of(Input& in) {
  BarCodeOptions o{};
  o.flags = in.word();
  o.module_width = in.value();
  o.character_gap = in.value();
  o.rotation = wrap(int64_t(in.value()) * 45);
  o.extension = in.value();
  uint8_t narrow = in.byte();
  o.element_ratio = uint16_t(narrow << 8 | in.byte());
  o.bar_height = in.value();
  return o;
}

// The data and its NUL in a heap block of exactly that size, so a read past
// them is caught.
struct Data {
  std::string text;
  std::unique_ptr<char[]> exact;
  explicit Data(std::string t) : text(std::move(t)), exact(new char[text.size() + 1]) {
    std::memcpy(exact.get(), text.c_str(), text.size() + 1);
  }
  uint32_t length() const { return uint32_t(text.size()); }
};

void linear(gdi::DeviceContext* dc, Input& in, uint8_t entry, uint32_t type) {
  BarCodeRect rect = rect_of(in);
  BarCodeOptions2 second{};
  second.options = options_of(in);
  second.correction_mode = in.word();
  for (int k = 0; k < 4; ++k) second.bar_corrections[k] = int16_t(in.value());
  for (int k = 0; k < 4; ++k) second.space_corrections[k] = int16_t(in.value());
  bool with_options = in.byte() != 0;
  MultiBarCodeOptions multi{};
  multi.flags = in.word();
  multi.main = second.options;
  multi.add_on = options_of(in);
  multi.gap = in.value();
  Data data(in.rest());
  uint16_t error = 0;
  BarCodeOptions* first = with_options ? &second.options : nullptr;
  BarCodeOptions2* both = with_options ? &second : nullptr;
  switch (entry % 6) {
    case 0:
      check(FBarCodeDrawEx(dc, &rect, type, data.exact.get(), data.length(), first, &error),
            error, false);
      break;
    case 1:
      check(FBarCodeDraw2Ex(dc, &rect, type, data.exact.get(), data.length(), both, &error),
            error, false);
      break;
    case 2:
      check(FGetBarCodeSizeEx(dc, type, data.exact.get(), data.length(), first, &error), error,
            true);
      break;
    case 3:
      check(FGetBarCodeSize2Ex(dc, type, data.exact.get(), data.length(), both, &error), error,
            true);
      break;
    case 4:
      check(FBarCodeDraw(dc, &rect, type, data.exact.get(), first, &error), error, false);
      break;
    default:
      check(FMultiBarCodeDraw(dc, &rect, type, data.exact.get(), with_options ? &multi : nullptr,
                              &error),
            error, false);
      break;
  }
}

void postal(gdi::DeviceContext* dc, Input& in, uint8_t entry) {
  BarCodeRect rect = rect_of(in);
  PostalOptions o{};
  for (uint32_t& w : o.words) w = uint32_t(in.value()) | (in.byte() & 1 ? in.word() : 0);
  int32_t count = in.value();
  Data data(in.rest());
  int32_t size[2] = {};
  uint16_t error = 0;
  switch (entry % 6) {
    case 0: check(FUspBarCodeDrawEx(dc, &rect, data.exact.get(), &o, &error), error, false); break;
    case 1: check(FGetUspBarCodeSizeEx(dc, count, &o, size, &error), error, false); break;
    case 2: check(FFIMDrawEx(dc, &rect, count, &o, &error), error, false); break;
    case 3: check(FGetFIMSizeEx(dc, &o, size, &error), error, false); break;
    case 4: check(FUspBarCodeDraw(dc, &rect, data.exact.get(), &o, &error), error, false); break;
    default: check(FGetUspBarCodeSize(dc, count, size, &o, &error), error, false); break;
  }
}

void two_dimensional(gdi::DeviceContext* dc, Input& in, uint8_t entry) {
  BarCodeRect rect = rect_of(in);
  uint16_t error = 0;
  switch (entry % 4) {
    case 0:
    case 1: {
      TwoDCodeOptions o{};
      o.flags = in.word();
      o.version = in.value();
      o.error_correction = in.value();
      o.module_width = in.value();
      o.module_height = in.value();
      o.rotation = wrap(int64_t(in.value()) * 90);
      o.append_position = wrap(int64_t(in.value()) - 4);
      o.append_total = in.value();
      uint32_t kind = in.byte() % 5;
      int32_t count = 1 + in.byte() % 4;
      std::vector<Data> parts;
      std::vector<TwoDCodeItem> items;
      std::string rest = in.rest();
      for (int32_t i = 0; i < count; ++i) {
        size_t from = rest.size() * size_t(i) / size_t(count);
        size_t to = rest.size() * size_t(i + 1) / size_t(count);
        parts.emplace_back(rest.substr(from, to - from));
      }
      for (int32_t i = 0; i < count; ++i) {
        uint32_t mode = count == 1 && !(o.flags & 1) ? 0 : 1 + (uint32_t(i) + uint32_t(o.version)) % 4;
        items.push_back({mode, int32_t(parts[size_t(i)].length()),
                         reinterpret_cast<const uint8_t*>(parts[size_t(i)].exact.get())});
      }
      if (entry % 4 == 0) {
        check(F2DCodeDraw(dc, &rect, kind, count, items.data(), &o, &error), error, false);
      } else {
        int32_t size[2] = {};
        check(FGet2DCodeSize(dc, kind, count, items.data(), &o, size, &error), error, false);
      }
      break;
    }
    case 2: {
      Pdf417Options o{};
      o.flags = in.word();
      o.module_width = in.value();
      o.row_height = in.value();
      o.rotation = wrap(int64_t(in.value()) * 90);
      o.columns = in.value();
      o.rows = in.value();
      Data data(in.rest());
      check(F2DPDF417CodeDrawEx(dc, &rect, data.exact.get(), data.length(), &o, &error), error,
            false);
      break;
    }
    default: {
      MaxiCodeOptions o{};
      o.flags = in.word();
      o.mode = in.value();
      o.rotation = wrap(int64_t(in.value()) * 90);
      Data data(in.rest());
      check(F2DMaxiCodeDrawEx(dc, &rect, data.exact.get(), data.length(), &o, &error), error,
            false);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  Input in{bytes, size};
  uint8_t entry = in.byte();
  uint8_t symbology = in.byte();
  static constexpr int32_t kResolutions[] = {96, 72, 203, 300, 600, 1200, 2400, 1};
  int32_t dpi = kResolutions[in.byte() % 8];
  std::unique_ptr<gdi::DeviceContext, void (*)(gdi::DeviceContext*)> dc(
      gdi::DeviceContext::create_image(160, 120, dpi, dpi), gdi::DeviceContext::destroy);
  if (!dc) return 0;
  switch ((entry >> 4) % 3) {
    case 0:
      linear(dc.get(), in, entry, kLinearTypes[symbology % std::size(kLinearTypes)]);
      break;
    case 1: postal(dc.get(), in, entry); break;
    default: two_dimensional(dc.get(), in, entry); break;
  }
  return 0;
}
