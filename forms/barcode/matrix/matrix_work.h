// The matrix code engine's records: data segments and the per-symbol work
// state that the description parser fills and the codeword, error correction
// and placement steps complete.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace barsymbols {

// Engine mode numbers.
enum MatrixMode : uint8_t { kModeNumeric = 0, kModeAlnum = 1, kModeByte = 2, kModeKanji = 3,
                            kModeEnd = 4 };

// Model index of each kind.
enum MatrixModel : int32_t { kModel1 = 0, kModel2 = 1, kMicro = 2 };

constexpr int32_t kMaxMatrixData = 7366;
constexpr int32_t kMaxSegments = 200;
constexpr int32_t kMaxSide = 177;
constexpr int32_t kMaxCodewords = 3808;

struct TwoDCodeSegment {
  uint8_t mode = 0;
  int32_t length = 0;  // bytes; a kanji character counts two
  const uint8_t* data = nullptr;
};

// One module a byte; row y, column x at [y * kMaxSide + x].
using ModulePlane = std::array<uint8_t, kMaxSide * kMaxSide>;

// The planes are left uninitialised when the work state is made with
// std::make_unique_for_overwrite: DrawFunctionPatterns clears the rows a
// symbol uses before anything reads them.
struct TwoDCodeWork {
  ModulePlane modules;      // 1 dark
  ModulePlane data_region;  // 1 belongs to the data region
  ModulePlane masked;       // the finished symbol
  ModulePlane transposed;   // the masked symbol's columns as rows
  std::string description;
  std::vector<uint8_t> data_copy;  // what the segments point into
  std::vector<TwoDCodeSegment> segments;
  std::array<uint8_t, kMaxCodewords> codewords{};
  std::array<uint8_t, kMaxCodewords> interleaved{};
  uint8_t series_flag = 0;  // 3 for a member of a structured append series
  uint8_t series_byte = 0;  // position - 1 high, total - 1 low
  uint8_t parity = 0;
  int32_t model = kModel2;
  int32_t automatic = 0;
  int32_t level = 2;  // 0 detection only, 1 L, 2 M, 3 Q, 4 H
  int32_t written = 0;
  int64_t stream_bits = 0;  // data stream length before the terminator
  int32_t to_place = 0;
  int32_t side = 0;
  int32_t version_index = -1;
  int32_t mask = -1;
  int32_t total = 0, data = 0, blocks = 0, short_data = 0, ec_per_block = 0;
  int32_t short_blocks = 0, long_blocks = 0;

  uint8_t& module(int32_t x, int32_t y) { return modules[size_t(y) * kMaxSide + x]; }
  uint8_t& region(int32_t x, int32_t y) { return data_region[size_t(y) * kMaxSide + x]; }
  uint8_t finished(int32_t x, int32_t y) const { return masked[size_t(y) * kMaxSide + x]; }
};

// Description text, parser and segmentation.
int32_t ModelOfKind(uint32_t kind);
MatrixMode ClassifyCharacter(const uint8_t* at, const uint8_t* end);
MatrixMode MergeModes(MatrixMode a, MatrixMode b);
// 0 when the symbol was built; -1 too much data or no version; -2 more than
// 200 segments; -3 a bad series field.
int ParseTwoDCodeDescription(const std::string& text, TwoDCodeWork& work);
int32_t SegmentAutomatically(const uint8_t* data, int32_t length, TwoDCodeWork& work);

// Versions and data codewords.
int32_t EstimateVersion(const std::vector<TwoDCodeSegment>& segments, const TwoDCodeWork& work);
bool BuildTwoDCodeMatrix(int32_t fixed_version, TwoDCodeWork& work);
int32_t WriteDataBits(TwoDCodeWork& work);
int32_t SegmentBits(const TwoDCodeSegment& s, int32_t count_width);
int32_t CountWidth(int32_t model, int32_t version, uint8_t mode);
int32_t MicroModeBits(int32_t version);
int32_t MaxVersion(int32_t model);
// Data codewords of a version at a level (0: the level does not exist there).
int32_t DataCodewords(int32_t model, int32_t version, int32_t level);
// Digits that one numeric segment of a version holds at a level.
int32_t NumericCapacity(int32_t model, int32_t version, int32_t level);

// Error correction, function patterns, placement, format and masks.
void AddErrorCorrection(TwoDCodeWork& work);
void DrawFunctionPatterns(TwoDCodeWork& work);
void PlaceCodewords(TwoDCodeWork& work);
void WriteFormatInformation(int32_t mask, TwoDCodeWork& work);
void ChooseMask(TwoDCodeWork& work);
// Reed-Solomon remainder of `data` by the generator of degree `ec`.
std::vector<uint8_t> ReedSolomonRemainder(const uint8_t* data, int32_t length, int32_t ec);
uint32_t VersionInformation(int32_t version);

}  // namespace barsymbols
