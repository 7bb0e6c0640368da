// codeconv7: YMK to a one-byte code set, plain and extended.
#include "forms/aux/codeconv/ymk_form.h"

namespace {
using namespace codeconv;

template <bool Extended>
int32_t ymk_to_one_byte(ConversionHandle* h, const uint8_t** in, uint32_t* in_left,
                        uint8_t** out, uint32_t* out_left) {
  return run_entry(h, in, in_left, out, out_left, YmkReaderStep<Extended>(*h));
}

}  // namespace

#define ARGS h, in, in_left, out, out_left
CODECONV_ENTRY(joqbqy1b, (ymk_to_one_byte<false>(ARGS)))
CODECONV_ENTRY(joqeqy1b, (ymk_to_one_byte<true>(ARGS)))
