// codeconv5: a one-byte code set and EUC, both directions, plain and extended.
#include "forms/aux/codeconv/euc_form.h"
#include "forms/aux/codeconv/one_byte_form.h"
#include "forms/aux/codeconv/pair_rules.h"

namespace {
using namespace codeconv;

template <bool Extended>
int32_t one_byte_to_euc(ConversionHandle* h, const uint8_t** in, uint32_t* in_left,
                        uint8_t** out, uint32_t* out_left) {
  return convert_pair<OneByteReader<>, EucWriter, Extended>(h, in, in_left, out, out_left,
                                                            rules::kOneByteToEuc);
}

// The plain form takes any bytes after a first byte or SS3: the character is
// replaced anyway. The extended form checks them before its lookups.
template <bool Extended>
int32_t euc_to_one_byte(ConversionHandle* h, const uint8_t** in, uint32_t* in_left,
                        uint8_t** out, uint32_t* out_left) {
  return convert_pair<EucReader<Extended>, OneByteWriter, Extended>(h, in, in_left, out,
                                                                    out_left, rules::kEucToOneByte);
}

}  // namespace

#define ARGS h, in, in_left, out, out_left
CODECONV_ENTRY(joqb1buj, (one_byte_to_euc<false>(ARGS)))
CODECONV_ENTRY(joqbuj1b, (euc_to_one_byte<false>(ARGS)))
CODECONV_ENTRY(joqe1buj, (one_byte_to_euc<true>(ARGS)))
CODECONV_ENTRY(joqeuj1b, (euc_to_one_byte<true>(ARGS)))
