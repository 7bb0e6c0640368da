// PDF417: data compaction into codewords, the symbol's size, padding, error
// correction and row indicators. Drawing lives in pdf417_entries.cc.
#pragma once

#include <cstddef>
#include <cstdint>

namespace barsymbols {

constexpr int32_t kPdf417MaxCodewords = 928;
constexpr int32_t kPdf417MaxData = 864;  // codewords before the error correction
constexpr int32_t kPdf417MaxRows = 90;
constexpr int32_t kPdf417MaxColumns = 30;

enum Pdf417Mode : uint32_t { kPdf417Text = 1, kPdf417Byte = 2, kPdf417Numeric = 3 };

struct Pdf417Symbol {
  uint32_t mode;
  int32_t rows;
  int32_t columns;
  int32_t level;
  int32_t count;  // codewords written, the length descriptor included
  int32_t error_correction_count;
  int32_t codewords[kPdf417MaxCodewords];
  int32_t left_indicators[kPdf417MaxRows];
  int32_t right_indicators[kPdf417MaxRows];
  int32_t quiet_zone;
  int32_t area[4];
};

enum TextSubmode : int32_t { kAlpha = 0, kLower = 1, kPunctuation = 2, kMixed = 3 };

struct TextState {
  int32_t submode;
  int32_t target;      // the submode a shift points to
  int32_t run;
  int32_t first_half;  // pending half of the codeword being formed
  bool half_pending;
  bool shift;  // a text shift, or a byte shift that keeps the submode
};

// Compacts the data into symbol.codewords from codeword 1 on; 0 or 16.
uint16_t CompactPdf417(const uint8_t* data, size_t length, Pdf417Symbol& symbol);

// One segment of `n` characters from `pos` (advanced); 0 or 16.
uint16_t CompactText(const uint8_t* data, size_t length, size_t& pos, size_t n,
                     Pdf417Symbol& symbol, TextState& state);
uint16_t CompactBytes(const uint8_t* data, size_t length, size_t& pos, size_t n,
                      Pdf417Symbol& symbol, TextState& state);
uint16_t CompactNumeric(const uint8_t* data, size_t length, size_t& pos, size_t n,
                        Pdf417Symbol& symbol, TextState& state);

// Error correction level and codewords by the number of data codewords
// (without the length descriptor).
void Pdf417Level(int32_t data_codewords, int32_t& level, int32_t& count);

// Rows and columns (given ones from `columns`/`rows` when > 0), padding,
// length descriptor, error correction and row indicators. 0 or 17.
uint16_t FinishPdf417(Pdf417Symbol& symbol, int32_t columns, int32_t rows);

// The e error correction codewords of data[0..n) in GF(929), highest first.
void Pdf417ErrorCorrection(const int32_t* data, int32_t n, int32_t e, int32_t* out);

// 17-module patterns of the codewords by cluster index (0, 1, 2 for the
// clusters 0, 3 and 6); the first module in bit 16.
extern const uint32_t kPdf417Patterns[3][929];

}  // namespace barsymbols
