// One open conversion: the converter library and entry chosen for the pair,
// the handle and tables it owns, and the chaining of two steps where the
// pair needs a pivot (Shift-JIS <-> UTF-8 through UCS-2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/aux/codeconv/conversion_handle.h"
#include "outside/iconvbridge/code_sets.h"
#include "outside/iconvbridge/text_paths.h"

namespace iconvbridge {

// The settings block of `iconv_ext`: 160 bytes, laid out as the callers
// write it.
struct IconvExtBlock {
  uint8_t bytes[160];
};
inline constexpr size_t kExtSubstituteChar = 44;
inline constexpr size_t kExtSubstituteKind = 45;
inline constexpr size_t kExtPolicy = 52;
inline constexpr size_t kExtControlMode = 56;
inline constexpr size_t kExtDoubleSubstitute = 61;
inline constexpr size_t kExtUse = 64;
inline constexpr size_t kExtUseAlt = 80;

class Descriptor {
 public:
  // Null when the pair is not supported or its converter library is missing.
  static std::unique_ptr<Descriptor> open(std::string_view to, std::string_view from);
  ~Descriptor();

  // iconv: returns the substitutions, or -1 with error() set. Null input
  // resets the shift state, after writing the sequence that ends a text of
  // a stateful target when an output is given.
  int64_t convert(const uint8_t** in, size_t* in_left, uint8_t** out, size_t* out_left);
  // Takes the caller's substitution settings and switches to the extended
  // entries where the pair has them.
  bool apply_settings(const IconvExtBlock& block);
  int32_t error() const { return error_; }

 private:
  struct Step;
  Descriptor() = default;
  int64_t convert_one(Step& step, const uint8_t** in, size_t* in_left, uint8_t** out,
                      size_t* out_left);
  int64_t convert_chained(const uint8_t** in, size_t* in_left, uint8_t** out, size_t* out_left);

  std::unique_ptr<TextPath> text_path_;  // a conversion without the converters
  std::vector<std::unique_ptr<Step>> steps_;
  std::vector<void*> libraries_;
  codeconv::ConversionOptions options_{};
  codeconv::ExtensionLink link_{};
  std::vector<uint8_t> pivot_;
  int32_t error_ = 0;
};

}  // namespace iconvbridge
