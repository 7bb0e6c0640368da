// MaxiCode messages: the caller's bytes as the 144 six-bit codewords of a
// symbol (modes 2 to 5), with their Reed-Solomon error correction over
// GF(64).
#pragma once

#include <cstddef>
#include <cstdint>

namespace barsymbols {

constexpr int32_t kMaxiCodewords = 144;

struct MaxiMessage {
  int32_t count;
  uint8_t codewords[kMaxiCodewords];
};

// Code sets A to E (0 to 4) and the function characters, numbered after the
// 256 byte values.
enum MaxiSet : int32_t { kMaxiSetA, kMaxiSetB, kMaxiSetC, kMaxiSetD, kMaxiSetE };
enum MaxiFunction : int32_t {
  kMaxiShiftA = 256, kMaxiShiftB, kMaxiShiftC, kMaxiShiftD, kMaxiShiftE,
  kMaxiLatchA, kMaxiLatchB, kMaxiTwoShiftA, kMaxiThreeShiftA,
  kMaxiLockC, kMaxiLockD, kMaxiLockE, kMaxiEci, kMaxiNumericShift, kMaxiPad,
  kMaxiCharacters
};

struct CarrierFields {
  int32_t mode;  // 2 or 3
  uint8_t postal[9];
  int32_t postal_length;
  uint8_t country[4];
  int32_t country_digits;
  uint8_t service[4];
  int32_t service_digits;
  uint8_t header[9];
  bool has_header;
};

// The codeword of `character` in `set` when that set has it, else in the
// first of A to E that has it (reported in `found`); -1 when none has it.
int32_t MaxiCodeword(int32_t set, int32_t character, int32_t& found);

// Code-set encodation of `length` bytes appended at out[count]; `set` is
// the current code set, carried from call to call. 0, or 17 when the
// codewords would pass `capacity`.
uint16_t EncodeMaxiText(const uint8_t* bytes, size_t length, uint8_t* out, int32_t capacity,
                        int32_t& count, int32_t& set);

// Error correction of a block (`data` codewords, then `check` appended):
// `step` 1 for the primary block, 2 for each interleaved secondary half
// starting at `data[0]` and `data[1]`.
void MaxiReedSolomon(const uint8_t* data, int32_t data_count, uint8_t* check, int32_t check_count,
                     int32_t step);

// The ten primary codewords of a structured carrier message.
void PackCarrierPrimary(const CarrierFields& fields, uint8_t* primary);

uint16_t BuildStandardMessage(const uint8_t* data, size_t length, int32_t program_mode,
                              MaxiMessage& message);
uint16_t BuildCarrierMessage(const uint8_t* data, size_t length, MaxiMessage& message);

// Chooses the builder (program mode 0, 1 or 2; data that opens with the
// message header is always a carrier message, and `mode` says 2 then).
uint16_t EncodeMaxiMessage(int32_t& mode, const uint8_t* data, size_t length, MaxiMessage& message);

}  // namespace barsymbols
