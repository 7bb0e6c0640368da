// YMK mixed text into Shift JIS, EUC ("U90", single shifts), 8-bit JIS
// ("jiskana8") and, through Shift JIS, the glibc sets: single bytes by the
// selector's table, 0x28 into double-byte characters, 0x29 back. Double-byte
// codes go to Shift JIS and JIS by the YMK tables and to EUC by tables A
// and B and the row rules, as the form definition reader's own tables take
// them. The control sequences 0x30 0xC0 and 0x30 0xC1 are refused with 50,
// the input left at them, until the settings' control mode is 2.
#include <cstring>
#include <memory>
#include <optional>

#include "outside/iconvbridge/descriptor.h"
#include "outside/iconvbridge/text_paths.h"
#include "outside/iconvbridge/ymk_path_support.h"
#include "outside/iconvbridge/ymk_paths.h"
#include "platform/codesets/ymk_euc.h"
#include "platform/codesets/ymk_tables.h"
#include "platform/os/codepages/charset_converter.h"

namespace iconvbridge {

using namespace platform::codesets;  // the YMK tables and the shift coding
namespace {

using codeconv::kErrorInvalid;
using codeconv::kErrorRefused;
using codeconv::kErrorTruncated;

constexpr uint8_t kKanjiIn[] = {0x1B, 0x24, 0x42};  // ESC $ B: JIS X 0208
constexpr uint8_t kRomanIn[] = {0x1B, 0x28, 0x42};  // ESC ( B: back to single bytes

// A character's bytes in the target, before they are written.
struct Bytes {
  uint8_t data[8];
  size_t size = 0;
  void add(uint8_t b) { data[size++] = b; }
  void add(const uint8_t* bytes, size_t count) {
    std::memcpy(data + size, bytes, count);
    size += count;
  }
};

class YmkSourcePath : public TextPath {
 public:
  YmkSourcePath(bool kana, const Partner& target) : kana_(kana), target_(target) {
    if (target.kind == YmkPartner::kGlibc) converter_.emplace(target.glibc, "CP932");
  }
  bool valid() const { return !converter_ || converter_->valid(); }

  int64_t convert(const uint8_t** in, size_t* in_left, uint8_t** out, size_t* out_left, int32_t& error) override {
    int64_t substituted = 0;
    while (*in_left > 0) {
      const uint8_t* at = *in;
      const uint8_t b = at[0];
      size_t step = 1;
      Bytes bytes;
      bool kanji = kanji_;  // the JIS state after this character
      if (b == kYmkShiftOut || b == kYmkShiftIn) {
        double_ = b == kYmkShiftOut;
      } else if (b == 0x30 && *in_left >= 2 && (at[1] == 0xC0 || at[1] == 0xC1)) {
        // In either state: the library is not told the text form.
        if (control_mode_ != kControlPassed) {
          error = kErrorRefused;
          return -1;
        }
        step = 2;
      } else if (double_ && b != 0) {
        if (*in_left < 2) {
          error = kErrorTruncated;
          return -1;
        }
        step = 2;
        if (!double_bytes(static_cast<uint16_t>(b << 8 | at[1]), bytes, kanji, substituted, error)) return -1;
      } else if (!single_bytes(b, bytes, kanji, substituted, error)) {
        return -1;
      }
      if (bytes.size > 0 && !put_whole(bytes.data, bytes.size, out, out_left, error)) return -1;
      kanji_ = kanji;
      *in += step;
      *in_left -= step;
    }
    return substituted;
  }

  // The end of a text: 8-bit JIS returns to single bytes.
  int64_t flush(uint8_t** out, size_t* out_left, int32_t& error) override {
    if (kanji_ && !put_whole(kRomanIn, sizeof kRomanIn, out, out_left, error)) return -1;
    reset();
    return 0;
  }
  void reset() override { double_ = kanji_ = false; }
  void apply_settings(const IconvExtBlock& block) override {
    control_mode_ = control_mode_of(block);
    substitutes_ = substitutes_of(block);
  }

 private:
  // One Shift JIS single byte (a mapped YMK byte, or the substitute) in the
  // target.
  bool sjis_single(uint8_t sjis, Bytes& bytes, bool& kanji, int32_t& error) {
    switch (target_.kind) {
      case YmkPartner::kShiftJis:
        bytes.add(sjis);
        return true;
      case YmkPartner::kEuc:
        if (sjis >= 0xA1 && sjis <= 0xDF) bytes.add(0x8E);
        bytes.add(sjis);
        return true;
      case YmkPartner::kJis8:
        if (kanji) bytes.add(kRomanIn, sizeof kRomanIn);
        kanji = false;
        bytes.add(sjis);
        return true;
      case YmkPartner::kGlibc:
        return through_glibc(&sjis, 1, bytes, error);
    }
    return false;
  }

  bool single_bytes(uint8_t b, Bytes& bytes, bool& kanji, int64_t& substituted, int32_t& error) {
    if (const auto sjis = ymk_single_to_sjis(b, kana_)) return sjis_single(*sjis, bytes, kanji, error);
    // The substitute is a Shift JIS single byte.
    if (!substitutes_.has_single() || is_sjis_lead(substitutes_.single)) {
      error = kErrorRefused;
      return false;
    }
    ++substituted;
    return sjis_single(substitutes_.single, bytes, kanji, error);
  }

  bool double_bytes(uint16_t code, Bytes& bytes, bool& kanji, int64_t& substituted, int32_t& error) {
    const uint8_t row = static_cast<uint8_t>(code >> 8), cell = static_cast<uint8_t>(code);
    bool found = false;
    if (target_.kind == YmkPartner::kEuc) {
      if (code != 0x4040 && (row < 0x41 || row == 0xFF || !is_euc_byte(cell))) {
        error = kErrorInvalid;
        return false;
      }
      EucCharacter c{};
      found = ymk_to_euc(code, c);
      if (found) {
        if (c.supplementary) bytes.add(0x8F);
        bytes.add(static_cast<uint8_t>(c.code >> 8));
        bytes.add(static_cast<uint8_t>(c.code));
      }
    } else {
      uint16_t jis = 0;
      const DoubleResult r = ymk_double_to_jis(code, jis);
      if (r == DoubleResult::kInvalid) {
        error = kErrorInvalid;
        return false;
      }
      found = r == DoubleResult::kConverted;
      if (found && !jis_bytes(jis, bytes, kanji, error)) return false;
    }
    if (found) return true;
    return double_substitute(bytes, kanji, substituted, error);
  }

  // A JIS code in the target (all but EUC).
  bool jis_bytes(uint16_t jis, Bytes& bytes, bool& kanji, int32_t& error) {
    if (target_.kind == YmkPartner::kJis8) {
      if (!kanji) bytes.add(kKanjiIn, sizeof kKanjiIn);
      kanji = true;
      bytes.add(static_cast<uint8_t>(jis >> 8));
      bytes.add(static_cast<uint8_t>(jis));
      return true;
    }
    const uint16_t sjis = jis_to_sjis(jis);
    const uint8_t pair[2] = {static_cast<uint8_t>(sjis >> 8), static_cast<uint8_t>(sjis)};
    if (target_.kind == YmkPartner::kGlibc) return through_glibc(pair, 2, bytes, error);
    bytes.add(pair, 2);
    return true;
  }

  // The double-byte substitute, in the target's own code: used only when it
  // is a double-byte character there; otherwise the character is refused.
  bool double_substitute(Bytes& bytes, bool& kanji, int64_t& substituted, int32_t& error) {
    const uint8_t* p = substitutes_.pair;
    auto jis_byte = [](uint8_t b) { return b >= 0x21 && b <= 0x7E; };
    bool usable = false;
    switch (target_.kind) {
      case YmkPartner::kShiftJis: usable = is_sjis_lead(p[0]) && is_sjis_trail(p[1]); break;
      case YmkPartner::kEuc: usable = is_euc_byte(p[0]) && is_euc_byte(p[1]); break;
      case YmkPartner::kJis8: usable = jis_byte(p[0]) && jis_byte(p[1]); break;
      case YmkPartner::kGlibc:
        usable = target_.ucs2       ? (p[0] | p[1]) != 0
                 : target_.euc_form ? is_euc_byte(p[0]) && is_euc_byte(p[1])
                                    : is_sjis_lead(p[0]) && is_sjis_trail(p[1]);
        break;
    }
    usable = usable && substitutes_.given;
    if (!usable) {
      error = kErrorRefused;
      return false;
    }
    ++substituted;
    if (target_.kind == YmkPartner::kJis8) return jis_bytes(static_cast<uint16_t>(p[0] << 8 | p[1]), bytes, kanji, error);
    if (target_.kind == YmkPartner::kGlibc && !target_.ucs2 && !target_.euc_form) {
      return through_glibc(p, 2, bytes, error);
    }
    bytes.add(p, 2);
    return true;
  }

  // Shift JIS bytes of one character in a glibc target.
  bool through_glibc(const uint8_t* sjis, size_t length, Bytes& bytes, int32_t& error) {
    converter_->reset();
    const char* from = reinterpret_cast<const char*>(sjis);
    char* to = reinterpret_cast<char*>(bytes.data + bytes.size);
    size_t from_left = length, to_left = sizeof bytes.data - bytes.size;
    const size_t before = to_left;
    if (converter_->convert(from, from_left, to, to_left) != platform::os::CharsetConverter::Status::kDone) {
      error = kErrorRefused;
      return false;
    }
    bytes.size += before - to_left;
    return true;
  }

  bool kana_;
  Partner target_;
  std::optional<platform::os::CharsetConverter> converter_;  // glibc targets only
  Substitutes substitutes_;
  int32_t control_mode_ = 0;
  bool double_ = false;
  bool kanji_ = false;  // 8-bit JIS: the last character was double-byte
};

}  // namespace

std::unique_ptr<TextPath> open_ymk_source_path(bool kana, std::string_view to) {
  const auto target = ymk_partner(to);
  if (!target) return nullptr;
  auto path = std::make_unique<YmkSourcePath>(kana, *target);
  if (!path->valid()) return nullptr;
  return path;
}

}  // namespace iconvbridge
