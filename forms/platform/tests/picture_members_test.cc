// Bitmap, palette and metafile members on images of the drawing layer:
// device-independent bitmaps of each depth painted where they belong,
// pattern fills, palettes that only name colours, and recordings kept in
// files, read back, played scaled and refused when damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "forms/platform/api_members.h"
#include "platform/gdi/device_context.h"
#include "testing/temp_dir.h"

namespace {

using platform::gdi::DeviceContext;
using platform::gdi::rgb;
using printplatform::BitmapInfoHeader;

constexpr uint32_t kPlainCopy = 0x00CC0020;

// A 2 x 2 bitmap of `depth` bits, bottom-up: top row red, blue; bottom row
// green, white.
struct Dib {
  BitmapInfoHeader header{};
  uint8_t table[4 * 16] = {};
  std::vector<uint8_t> rows;
};

Dib two_by_two(uint16_t depth) {
  Dib dib;
  dib.header = BitmapInfoHeader{40, 2, 2, 1, depth, 0, 0, 0, 0, 0, 0};
  const uint8_t colours[4][3] = {{0, 255, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};  // green white red blue
  if (depth <= 8) {
    for (int i = 0; i < 4; ++i) {
      dib.table[i * 4] = colours[i][2];
      dib.table[i * 4 + 1] = colours[i][1];
      dib.table[i * 4 + 2] = colours[i][0];
    }
    // Bottom row first: indexes 0 1, then 2 3; each row padded to 4 bytes.
    if (depth == 8) dib.rows = {0, 1, 0, 0, 2, 3, 0, 0};
    if (depth == 4) dib.rows = {0x01, 0, 0, 0, 0x23, 0, 0, 0};
    if (depth == 1) {  // two colours only: green and white, top row white green
      dib.rows = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
    }
  } else {
    const int bytes = depth / 8;
    const size_t stride = (2 * bytes + 3) / 4 * 4;
    dib.rows.assign(2 * stride, 0);
    for (int i = 0; i < 4; ++i) {
      uint8_t* at = dib.rows.data() + (i / 2) * stride + (i % 2) * bytes;
      at[0] = colours[i][2];
      at[1] = colours[i][1];
      at[2] = colours[i][0];
    }
  }
  return dib;
}

class PictureMembers : public testing::Test {
 protected:
  void TearDown() override { DeviceContext::destroy(image_); }
  DeviceContext* image_ = DeviceContext::create_image(20, 20);
  uint32_t error_ = 99;
};

TEST_F(PictureMembers, DeviceIndependentBitmapsOfEachDepth) {
  for (uint16_t depth : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(depth);
    Dib dib = two_by_two(depth);
    // Stretched to 4 x 4 pixels: each bitmap pixel a 2 x 2 block.
    EXPECT_EQ(ExApi_StretchDIBits(image_, 4, 4, 4, 4, 0, 0, 2, 2, dib.rows.data(), &dib.header, 0, kPlainCopy,
                                  &error_),
              2);
    EXPECT_EQ(error_, 0u);
    if (depth == 1) {
      EXPECT_EQ(image_->pixel({4, 4}), rgb(255, 255, 255));
      EXPECT_EQ(image_->pixel({7, 4}), rgb(0, 255, 0));
      EXPECT_EQ(image_->pixel({4, 7}), rgb(0, 255, 0));
      continue;
    }
    EXPECT_EQ(image_->pixel({4, 4}), rgb(255, 0, 0));
    EXPECT_EQ(image_->pixel({7, 5}), rgb(0, 0, 255));
    EXPECT_EQ(image_->pixel({5, 7}), rgb(0, 255, 0));
    EXPECT_EQ(image_->pixel({7, 7}), rgb(255, 255, 255));
  }
  Dib dib = two_by_two(24);
  void* bitmap = ExApi_CreateDIBitmap(image_, &dib.header, 4, dib.rows.data(), &dib.header, 0, &error_);
  ASSERT_NE(bitmap, nullptr);
  printplatform::BitmapRecord record{};
  EXPECT_EQ(ExApi_GetObject(bitmap, sizeof record, &record, &error_), static_cast<int32_t>(sizeof record));
  EXPECT_EQ(record.width, 2);
  EXPECT_EQ(record.bits_per_pixel, 32);
  EXPECT_EQ(ExApi_DeleteObject(bitmap, &error_), 1);

  // Depths, compressions and sizes the layer does not take.
  struct Refused {
    uint16_t depth;
    uint32_t compression;
    int32_t width;
  } refused[] = {{16, 0, 2}, {8, 1, 2}, {24, 0, 0}, {24, 0, 1 << 20}};
  for (const Refused& r : refused) {
    dib.header.bit_count = r.depth;
    dib.header.compression = r.compression;
    dib.header.width = r.width;
    dib.header.height = 1 << 10;
    EXPECT_EQ(ExApi_StretchDIBits(image_, 0, 0, 2, 2, 0, 0, 2, 2, dib.rows.data(), &dib.header, 0, kPlainCopy,
                                  &error_),
              -1);
    EXPECT_EQ(error_, 87u) << r.depth << " " << r.compression << " " << r.width;
  }
}

TEST_F(PictureMembers, PatternsAndPalettes) {
  // A checkerboard of black and white tiles from the device origin: its
  // black pixels in the text colour, its white ones in the background's.
  const uint16_t rows[2] = {0x0040, 0x0080};  // rows of 16 bits, 2 pixels used
  void* board = ExApi_CreateBitmap(2, 2, 1, 1, rows, &error_);
  ASSERT_NE(board, nullptr);
  void* brush = ExApi_CreatePatternBrush(board, &error_);
  void* before = ExApi_SelectObject(image_, brush, &error_);
  EXPECT_EQ(ExApi_PatBlt(image_, 2, 2, 4, 4, 0x00F00021, &error_), 1);
  EXPECT_EQ(image_->pixel({3, 3}), rgb(0, 0, 0));
  EXPECT_EQ(image_->pixel({2, 3}), rgb(255, 255, 255));
  // ANDed with the page: the ink lands, the paper leaves what was there.
  ExApi_SetTextColor(image_, rgb(255, 0, 0), &error_);
  ExApi_SetBkColor(image_, rgb(0, 255, 0), &error_);
  EXPECT_EQ(ExApi_PatBlt(image_, 2, 2, 4, 4, 0x00A000C9, &error_), 1);
  EXPECT_EQ(image_->pixel({3, 3}), rgb(255, 0, 0));
  EXPECT_EQ(image_->pixel({2, 3}), rgb(255, 255, 255));
  EXPECT_EQ(ExApi_PatBlt(image_, 6, 6, -4, -4, 0x00000042, &error_), 1);  // BLACKNESS, the rectangle turned round
  EXPECT_EQ(image_->pixel({3, 3}), rgb(0, 0, 0));
  EXPECT_EQ(ExApi_PatBlt(image_, 0, 0, 1, 1, 0x00550009, &error_), 0);
  EXPECT_EQ(error_, 87u);
  ExApi_SelectObject(image_, before, &error_);
  EXPECT_EQ(ExApi_DeleteObject(brush, &error_), 1);
  EXPECT_EQ(ExApi_DeleteObject(board, &error_), 1);
  EXPECT_EQ(ExApi_CreateBitmap(2, 2, 1, 8, nullptr, &error_), nullptr);
  EXPECT_EQ(error_, 87u);

  struct {
    printplatform::LogPaletteHeader header{0x300, 2};
    uint8_t entries[8] = {255, 0, 0, 0, 0, 0, 255, 0};
  } logical;
  void* palette = ExApi_CreatePalette(&logical.header, &error_);
  ASSERT_NE(palette, nullptr);
  void* stock = ExApi_GetStockObject(15, &error_);
  EXPECT_EQ(ExApi_SelectPalette(image_, palette, 0, &error_), stock);
  EXPECT_EQ(ExApi_RealizePalette(image_, &error_), 0u);
  EXPECT_EQ(ExApi_SelectPalette(image_, stock, 0, &error_), palette);
  uint16_t count = 0;
  EXPECT_EQ(ExApi_GetObject(palette, sizeof count, &count, &error_), 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ExApi_SelectObject(image_, palette, &error_), nullptr);  // not a drawing object
  EXPECT_EQ(ExApi_DeleteObject(palette, &error_), 1);
  EXPECT_EQ(ExApi_DeleteObject(stock, &error_), 0);
  EXPECT_EQ(ExApi_SetStretchBltMode(image_, 3, &error_), 1);
  // The mode is part of a saved state.
  const int32_t depth = ExApi_SaveDC(image_, &error_);
  EXPECT_EQ(ExApi_SetStretchBltMode(image_, 4, &error_), 3);
  EXPECT_EQ(ExApi_RestoreDC(image_, depth, &error_), 1);
  EXPECT_EQ(ExApi_SetStretchBltMode(image_, 4, &error_), 3);
  EXPECT_EQ(ExApi_SetStretchBltMode(image_, 9, &error_), 0);
}

TEST_F(PictureMembers, RecordingsKeptReadAndPlayed) {
  testing_support::TempDir folder;
  const std::string file = folder.file("page.emf");
  // A frame of 2.54 mm: 10 pixels at 96 per inch... at the reference's
  // resolution.
  const platform::gdi::Rect frame{0, 0, 254, 254};
  void* recording = ExApi_CreateEnhMetaFile(image_, file.c_str(), &frame, nullptr, &error_);
  ASSERT_NE(recording, nullptr);
  void* red = ExApi_CreateSolidBrush(rgb(255, 0, 0), &error_);
  void* null_pen = ExApi_GetStockObject(8, &error_);
  ExApi_SelectObject(recording, red, &error_);
  ExApi_SelectObject(recording, null_pen, &error_);
  ExApi_Rectangle(recording, 0, 0, 5, 5, &error_);
  void* closed = ExApi_CloseEnhMetaFile(recording, &error_);
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(ExApi_CloseEnhMetaFile(recording, &error_), nullptr);  // closed already
  EXPECT_EQ(error_, 6u);

  void* loaded = ExApi_GetEnhMetaFile(file.c_str(), &error_);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(ExApi_GetEnhMetaFileHeader(loaded, 0, nullptr, &error_), 108u);
  uint8_t header[108] = {};
  EXPECT_EQ(ExApi_GetEnhMetaFileHeader(loaded, sizeof header, header, &error_), 108u);
  uint32_t signature = 0;
  int32_t device[2] = {};
  memcpy(&signature, header + 40, 4);
  memcpy(device, header + 72, 8);
  EXPECT_EQ(signature, 0x464D4520u);
  EXPECT_EQ(device[0], 10);
  // Played into twice its frame: the quarter it painted red is 10 pixels wide.
  const platform::gdi::Rect place{0, 0, 20, 20};
  EXPECT_EQ(ExApi_PlayEnhMetaFile(image_, loaded, &place, &error_), 1);
  EXPECT_EQ(image_->pixel({9, 9}), rgb(255, 0, 0));
  EXPECT_EQ(image_->pixel({11, 11}), rgb(255, 255, 255));

  EXPECT_EQ(ExApi_DeleteEnhMetaFile(loaded, &error_), 1);
  EXPECT_EQ(ExApi_DeleteEnhMetaFile(loaded, &error_), 0);  // a handle that names nothing any more
  EXPECT_EQ(error_, 6u);
  EXPECT_EQ(ExApi_DeleteEnhMetaFile(closed, &error_), 1);
  ExApi_DeleteObject(red, &error_);

  EXPECT_EQ(ExApi_GetEnhMetaFile(folder.file("missing.emf").c_str(), &error_), nullptr);
  EXPECT_EQ(error_, 2u);
  std::ofstream(folder.file("damaged.emf")) << "CMTF and nothing of a header";
  EXPECT_EQ(ExApi_GetEnhMetaFile(folder.file("damaged.emf").c_str(), &error_), nullptr);
  EXPECT_EQ(error_, 13u);
  const uint8_t bytes[] = "XXXX";
  EXPECT_EQ(ExApi_SetMetaFileBitsEx(4, bytes, &error_), nullptr);
  EXPECT_EQ(error_, 13u);

  // The old kind: recorded, played at its own size, deleted.
  void* old_kind = ExApi_CreateMetaFile(nullptr, &error_);
  ASSERT_NE(old_kind, nullptr);
  void* metafile = ExApi_CloseMetaFile(old_kind, &error_);
  EXPECT_EQ(ExApi_PlayMetaFile(image_, metafile, &error_), 1);
  EXPECT_EQ(ExApi_DeleteMetaFile(metafile, &error_), 1);
}

}  // namespace
