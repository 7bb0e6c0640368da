// Conversions this library does without the code-set converters: "S90"
// through glibc's EUC-JP-MS ("U90" with a Unicode set through glibc's
// EUC-JP), and the YMK mixed-text sets "ymkkana" and "ymkascii", from and
// into, through the YMK tables (ymk_paths.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace iconvbridge {

struct IconvExtBlock;

class TextPath {
 public:
  virtual ~TextPath() = default;
  // iconv's contract: the count of irreversible conversions, or -1 with
  // `error` set (7 no room, 22 cut-off input, 42 invalid input, 50 no
  // equivalent in the target). Input and output advance over what was done.
  virtual int64_t convert(const uint8_t** in, size_t* in_left, uint8_t** out, size_t* out_left,
                          int32_t& error) = 0;
  // The end of a text (iconv with no input): writes what returns the
  // target to its initial state, then resets; the count or -1 as above.
  virtual int64_t flush(uint8_t** out, size_t* out_left, int32_t& error) {
    (void)out, (void)out_left, (void)error;
    reset();
    return 0;
  }
  virtual void reset() {}
  virtual void apply_settings(const IconvExtBlock&) {}
};

// Null when neither name is one of these sets, or the pair is not served.
std::unique_ptr<TextPath> open_text_path(std::string_view to, std::string_view from);

}  // namespace iconvbridge
