// Drawing members on an image of the drawing layer: what they draw, the
// state they keep and give back, and error 6 for a missing device context.
#include <gtest/gtest.h>

#include <functional>

#include "forms/platform/api_members.h"
#include "platform/gdi/device_context.h"

namespace {

using platform::gdi::DeviceContext;
using platform::gdi::rgb;

class DrawingMembers : public testing::Test {
 protected:
  void TearDown() override { DeviceContext::destroy(image_); }
  DeviceContext* image_ = DeviceContext::create_image(20, 20);
  uint32_t error_ = 99;
};

TEST_F(DrawingMembers, RectangleWithPenBrushAndClipping) {
  void* pen = ExApi_CreatePen(0, 1, rgb(0, 0, 0), &error_);
  void* brush = ExApi_CreateSolidBrush(rgb(255, 0, 0), &error_);
  ASSERT_NE(pen, nullptr);
  ASSERT_NE(brush, nullptr);
  void* old_pen = ExApi_SelectObject(image_, pen, &error_);
  void* old_brush = ExApi_SelectObject(image_, brush, &error_);
  EXPECT_EQ(ExApi_Rectangle(image_, 2, 2, 10, 10, &error_), 1);
  EXPECT_EQ(error_, 0u);
  EXPECT_EQ(image_->pixel({5, 5}), rgb(255, 0, 0));
  EXPECT_EQ(image_->pixel({2, 5}), rgb(0, 0, 0));
  EXPECT_EQ(image_->pixel({12, 12}), rgb(255, 255, 255));

  void* region = ExApi_CreateRectRgn(0, 0, 14, 14, &error_);
  EXPECT_EQ(ExApi_SelectClipRgn(image_, region, &error_), 2);  // one rectangle
  EXPECT_EQ(ExApi_MoveToEx(image_, 0, 16, nullptr, &error_), 1);
  EXPECT_EQ(ExApi_LineTo(image_, 19, 16, &error_), 1);
  EXPECT_EQ(image_->pixel({3, 16}), rgb(255, 255, 255));  // outside the clipping region

  ExApi_SelectObject(image_, old_pen, &error_);
  ExApi_SelectObject(image_, old_brush, &error_);
  EXPECT_EQ(ExApi_DeleteObject(pen, &error_), 1);
  EXPECT_EQ(ExApi_DeleteObject(brush, &error_), 1);
  EXPECT_EQ(ExApi_DeleteObject(region, &error_), 1);
}

TEST_F(DrawingMembers, StateIsKeptAndGivenBack) {
  EXPECT_EQ(ExApi_SetMapMode(image_, 2, &error_), 1);  // the text mode before
  EXPECT_EQ(ExApi_SetMapMode(image_, 1, &error_), 2);
  EXPECT_EQ(ExApi_SetBkMode(image_, 1, &error_), 2);   // opaque before
  const int32_t saved = ExApi_SaveDC(image_, &error_);
  EXPECT_GT(saved, 0);
  EXPECT_EQ(ExApi_SetTextAlign(image_, 8, &error_), 0u);
  EXPECT_EQ(ExApi_GetTextAlign(image_, &error_), 8u);
  EXPECT_EQ(ExApi_RestoreDC(image_, saved, &error_), 1);
  EXPECT_EQ(ExApi_GetTextAlign(image_, &error_), 0u);  // the alignment saved
  EXPECT_EQ(ExApi_RestoreDC(image_, saved, &error_), 0);  // no longer saved

  platform::gdi::Point previous{-1, -1};
  EXPECT_EQ(ExApi_SetViewportOrgEx(image_, 10, 10, &previous, &error_), 1);
  EXPECT_EQ(previous, (platform::gdi::Point{0, 0}));
  platform::gdi::Point points[] = {{1, 1}, {-10, 5}};
  EXPECT_EQ(ExApi_LPtoDP(image_, points, 2, &error_), 1);
  EXPECT_EQ(points[0], (platform::gdi::Point{11, 11}));
  EXPECT_EQ(points[1], (platform::gdi::Point{0, 15}));
  EXPECT_EQ(ExApi_GetDeviceCaps(image_, 8, &error_), 20);
}

TEST_F(DrawingMembers, MissingDeviceContextGivesErrorSix) {
  const std::function<void(uint32_t*)> calls[] = {
      [](uint32_t* e) { ExApi_SetBkMode(nullptr, 1, e); },
      [](uint32_t* e) { ExApi_SetMapMode(nullptr, 1, e); },
      [](uint32_t* e) { ExApi_SaveDC(nullptr, e); },
      [](uint32_t* e) { ExApi_LineTo(nullptr, 1, 1, e); },
      [](uint32_t* e) { ExApi_Rectangle(nullptr, 0, 0, 1, 1, e); },
      [](uint32_t* e) { ExApi_SelectObject(nullptr, nullptr, e); },
      [](uint32_t* e) { ExApi_BitBlt(nullptr, 0, 0, 1, 1, nullptr, 0, 0, 0x00CC0020, e); },
      [](uint32_t* e) { ExApi_ExtTextOut(nullptr, 0, 0, 0, nullptr, "A", 1, nullptr, e); },
      [](uint32_t* e) { ExApi_GetTextMetrics(nullptr, nullptr, e); },
      [](uint32_t* e) { ExApi_GetTextFace(nullptr, 0, nullptr, e); },
  };
  for (const auto& call : calls) {
    uint32_t error = 0;
    call(&error);
    EXPECT_EQ(error, 6u);
  }
}

}  // namespace
