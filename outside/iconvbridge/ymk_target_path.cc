// Shift JIS and EUC ("U90", single shifts) into YMK mixed text: single
// bytes by the selector's reverse table, double-byte characters between the
// shift bytes 0x28 and 0x29 (Shift JIS by way of JIS and the exception
// table, EUC by the reverse table of A and B and the reverse row rules, as
// the form definition reader's own tables take them). A zero byte stands
// for itself in either state. The closing 0x29 is written when the caller
// ends the text (iconv with no input), so that a text given in pieces is
// not cut into shifted parts.
#include <memory>

#include "outside/iconvbridge/descriptor.h"
#include "outside/iconvbridge/text_paths.h"
#include "outside/iconvbridge/ymk_path_support.h"
#include "outside/iconvbridge/ymk_paths.h"
#include "platform/codesets/ymk_euc.h"
#include "platform/codesets/ymk_tables.h"

namespace iconvbridge {

using namespace platform::codesets;  // the YMK tables and the shift coding
namespace {

using codeconv::kErrorInvalid;
using codeconv::kErrorRefused;
using codeconv::kErrorTruncated;

class YmkTargetPath : public TextPath {
 public:
  YmkTargetPath(bool kana, bool from_euc) : kana_(kana), from_euc_(from_euc) {}

  int64_t convert(const uint8_t** in, size_t* in_left, uint8_t** out, size_t* out_left, int32_t& error) override {
    int64_t substituted = 0;
    while (*in_left > 0) {
      Character c{};
      if (!(from_euc_ ? read_euc(*in, *in_left, c, error) : read_sjis(*in, *in_left, c, error))) return -1;
      uint8_t bytes[3];
      size_t size = 0;
      bool double_after = double_;
      if (c.kind == Kind::kZero) {
        bytes[size++] = 0;
      } else if (c.kind == Kind::kSingle) {
        auto ymk = sjis_single_to_ymk(c.single, kana_);
        if (!ymk) {
          if (!substitutes_.has_single()) {
            error = kErrorRefused;
            return -1;
          }
          ymk = substitutes_.single;
          ++substituted;
        }
        if (double_) bytes[size++] = kYmkShiftIn;
        double_after = false;
        bytes[size++] = *ymk;
      } else {
        if (!double_) bytes[size++] = kYmkShiftOut;
        double_after = true;
        bytes[size++] = static_cast<uint8_t>(c.ymk >> 8);
        bytes[size++] = static_cast<uint8_t>(c.ymk);
      }
      if (!put_whole(bytes, size, out, out_left, error)) return -1;
      double_ = double_after;
      *in += c.size;
      *in_left -= c.size;
    }
    return substituted;
  }

  int64_t flush(uint8_t** out, size_t* out_left, int32_t& error) override {
    if (double_ && !put_whole(&kYmkShiftIn, 1, out, out_left, error)) return -1;
    reset();
    return 0;
  }
  void reset() override { double_ = false; }
  void apply_settings(const IconvExtBlock& block) override { substitutes_ = substitutes_of(block); }

 private:
  enum class Kind { kZero, kSingle, kDouble };
  struct Character {
    Kind kind;
    uint8_t single;  // a Shift JIS single byte
    uint16_t ymk;    // a YMK double-byte code
    size_t size;     // source bytes
  };

  static bool read_sjis(const uint8_t* at, size_t left, Character& c, int32_t& error) {
    if (at[0] == 0) {
      c = {Kind::kZero, 0, 0, 1};
    } else if (!is_sjis_lead(at[0])) {
      c = {Kind::kSingle, at[0], 0, 1};
    } else if (left < 2) {
      error = kErrorTruncated;
      return false;
    } else {
      c = {Kind::kDouble, 0, 0, 2};
      if (!sjis_to_ymk_double(at[0], at[1], c.ymk)) {
        error = kErrorInvalid;
        return false;
      }
    }
    return true;
  }

  static bool read_euc(const uint8_t* at, size_t left, Character& c, int32_t& error) {
    const uint8_t b = at[0];
    if (b == 0) {
      c = {Kind::kZero, 0, 0, 1};
      return true;
    }
    if (b < 0x80) {
      c = {Kind::kSingle, b, 0, 1};
      return true;
    }
    const size_t needed = b == 0x8F ? 3 : 2;
    if (b != 0x8E && b != 0x8F && !is_euc_byte(b)) {
      error = kErrorInvalid;
      return false;
    }
    if (left < needed) {
      error = kErrorTruncated;
      return false;
    }
    if (b == 0x8E) {
      // Half-width katakana after its single shift.
      if (at[1] < 0xA1 || at[1] > 0xDF) {
        error = kErrorInvalid;
        return false;
      }
      c = {Kind::kSingle, at[1], 0, 2};
      return true;
    }
    EucCharacter euc{};
    if (!read_euc_character(at, left, true, euc)) {
      error = kErrorInvalid;
      return false;
    }
    c = {Kind::kDouble, 0, euc_to_ymk(euc), euc.size};
    return true;
  }

  bool kana_;
  bool from_euc_;
  Substitutes substitutes_;
  bool double_ = false;
};

}  // namespace

std::unique_ptr<TextPath> open_ymk_target_path(bool kana, std::string_view from) {
  const auto source = ymk_partner(from);
  if (!source) return nullptr;
  if (source->kind == YmkPartner::kShiftJis) return std::make_unique<YmkTargetPath>(kana, false);
  if (source->kind == YmkPartner::kEuc) return std::make_unique<YmkTargetPath>(kana, true);
  return nullptr;
}

}  // namespace iconvbridge
