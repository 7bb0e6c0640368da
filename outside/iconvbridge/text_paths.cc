#include "outside/iconvbridge/text_paths.h"

#include <strings.h>

#include <cstring>
#include <optional>
#include <string>

#include "outside/iconvbridge/descriptor.h"
#include "outside/iconvbridge/ymk_tables.h"
#include "platform/os/codepages/charset_converter.h"

namespace iconvbridge {
namespace {

constexpr int32_t kNoRoom = 7;
constexpr int32_t kCutOff = 22;
constexpr int32_t kInvalid = 42;
constexpr int32_t kNoEquivalent = 50;

// Names compared in any case.
bool same_name(std::string_view a, const char* b) {
  return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// The glibc name of a partner set of "S90" or of the YMK sets.
std::optional<std::string> glibc_name(std::string_view name) {
  struct Row {
    const char* name;
    const char* glibc;
  } static constexpr kRows[] = {
      {"sjis", "CP932"},     {"shift_jis", "CP932"}, {"ucs2", "UCS-2BE"}, {"ucs2le", "UCS-2LE"},
      {"utf8", "UTF-8"},     {"u90", "EUC-JP"},      {"s90", "EUC-JP-MS"},
  };
  for (const Row& row : kRows) {
    if (same_name(name, row.name)) return row.glibc;
  }
  return std::nullopt;
}

bool is_unicode_name(const std::string& glibc) { return glibc.rfind("UCS-2", 0) == 0 || glibc == "UTF-8"; }

// "S90" and its partners, converted by glibc.
class GlibcPath : public TextPath {
 public:
  GlibcPath(const std::string& to, const std::string& from)
      : converter_(to.c_str(), from.c_str()), from_unicode_(is_unicode_name(from)) {}
  bool valid() const { return converter_.valid(); }

  int64_t convert(const uint8_t** in, size_t* in_left, uint8_t** out, size_t* out_left, int32_t& error) override {
    const char* from = reinterpret_cast<const char*>(*in);
    char* to = reinterpret_cast<char*>(*out);
    const auto status = converter_.convert(from, *in_left, to, *out_left);
    *in = reinterpret_cast<const uint8_t*>(from);
    *out = reinterpret_cast<uint8_t*>(to);
    using Status = platform::os::CharsetConverter::Status;
    switch (status) {
      case Status::kDone:
        return 0;
      case Status::kNoRoom:
        error = kNoRoom;
        return -1;
      case Status::kIncomplete:
        error = kCutOff;
        return -1;
      case Status::kInvalid:
        // Every EUC-JP-MS character has a Unicode form: a refused Unicode
        // source character is one without an equivalent.
        error = from_unicode_ ? kNoEquivalent : kInvalid;
        return -1;
    }
    return 0;
  }
  void reset() override { converter_.reset(); }

 private:
  platform::os::CharsetConverter converter_;
  bool from_unicode_;
};

// YMK mixed text: single bytes, 0x28 into double-byte characters, 0x29
// back; the control sequences 0x30 0xC0 and 0x30 0xC1 are refused with 50
// unless the settings' control mode (offset 56) is 2, which passes them.
// Characters go to Shift JIS by the YMK tables, then to the target.
class YmkPath : public TextPath {
 public:
  YmkPath(bool kana, const std::string& to) : kana_(kana), to_sjis_(to == "CP932"), converter_(to.c_str(), "CP932") {}
  bool valid() const { return to_sjis_ || converter_.valid(); }

  int64_t convert(const uint8_t** in, size_t* in_left, uint8_t** out, size_t* out_left, int32_t& error) override {
    while (*in_left > 0) {
      const uint8_t* at = *in;
      const uint8_t b = at[0];
      size_t step = 1;
      uint8_t sjis[2];
      size_t sjis_length = 0;
      if (b == kYmkShiftOut || b == kYmkShiftIn) {
        double_ = b == kYmkShiftOut;
      } else if (b == 0x30 && *in_left >= 2 && (at[1] == 0xC0 || at[1] == 0xC1)) {
        if (control_mode_ != 2) {
          error = kNoEquivalent;
          return -1;
        }
        step = 2;
      } else if (double_ && b != 0) {
        if (*in_left < 2) {
          error = kCutOff;
          return -1;
        }
        uint16_t pair = 0;
        const DoubleResult r = ymk_double_to_sjis(static_cast<uint16_t>(b << 8 | at[1]), pair);
        if (r != DoubleResult::kConverted) {
          error = r == DoubleResult::kInvalid ? kInvalid : kNoEquivalent;
          return -1;
        }
        sjis[0] = static_cast<uint8_t>(pair >> 8);
        sjis[1] = static_cast<uint8_t>(pair);
        sjis_length = 2;
        step = 2;
      } else {
        const auto single = ymk_single_to_sjis(b, kana_);
        if (!single) {
          error = kNoEquivalent;
          return -1;
        }
        sjis[0] = *single;
        sjis_length = 1;
      }
      if (sjis_length > 0 && !put(sjis, sjis_length, out, out_left, error)) return -1;
      *in += step;
      *in_left -= step;
    }
    return 0;
  }
  void reset() override { double_ = false; }
  void apply_settings(const IconvExtBlock& block) override {
    std::memcpy(&control_mode_, block.bytes + kExtControlMode, sizeof control_mode_);
  }

 private:
  // Writes one character, all of it or nothing.
  bool put(const uint8_t* sjis, size_t length, uint8_t** out, size_t* out_left, int32_t& error) {
    uint8_t converted[8];
    const uint8_t* bytes = sjis;
    size_t size = length;
    if (!to_sjis_) {
      converter_.reset();
      const char* from = reinterpret_cast<const char*>(sjis);
      char* to = reinterpret_cast<char*>(converted);
      size_t from_left = length, to_left = sizeof converted;
      if (converter_.convert(from, from_left, to, to_left) != platform::os::CharsetConverter::Status::kDone) {
        error = kNoEquivalent;
        return false;
      }
      bytes = converted;
      size = sizeof converted - to_left;
    }
    if (size > *out_left) {
      error = kNoRoom;
      return false;
    }
    std::memcpy(*out, bytes, size);
    *out += size;
    *out_left -= size;
    return true;
  }

  bool kana_;
  bool to_sjis_;
  platform::os::CharsetConverter converter_;
  bool double_ = false;
  int32_t control_mode_ = 0;
};

}  // namespace

std::unique_ptr<TextPath> open_text_path(std::string_view to, std::string_view from) {
  const bool ymk_kana = same_name(from, "ymkkana"), ymk_ascii = same_name(from, "ymkascii");
  if (ymk_kana || ymk_ascii) {
    auto target = glibc_name(to);
    if (!target || *target == "EUC-JP-MS" || *target == "EUC-JP") return nullptr;
    auto path = std::make_unique<YmkPath>(ymk_kana, *target);
    return path->valid() ? std::move(path) : nullptr;
  }
  // "S90", and "U90" with a Unicode set (the converters have no EUC and
  // Unicode pair), go through glibc.
  auto target = glibc_name(to), source = glibc_name(from);
  if (!target || !source) return nullptr;
  const bool s90 = *target == "EUC-JP-MS" || *source == "EUC-JP-MS";
  const bool u90_unicode = (*target == "EUC-JP" && is_unicode_name(*source)) ||
                           (*source == "EUC-JP" && is_unicode_name(*target));
  if (!s90 && !u90_unicode) return nullptr;
  auto path = std::make_unique<GlibcPath>(*target, *source);
  return path->valid() ? std::move(path) : nullptr;
}

}  // namespace iconvbridge
