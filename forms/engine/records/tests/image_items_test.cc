// Image items of a form written by their record name into a PDF: the
// picture file the record names drawn into the item's box by the item's
// draw flags, a blank name drawing nothing, items whose source is none or
// both refused as the job's warning, nothing drawn where drawings are not,
// items under record control, and names found in the media folder.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/records/records.h"
#include "forms/engine/records/tests/records_fixture.h"

namespace records_testing {
namespace {

using form_model_testing::FileDrawing;

class ImageItems : public RecordsSession {
 protected:
  void SetUp() override {
    RecordsSession::SetUp();
    env(library());
    FormFileBuilder f = plain_form();
    // PIC at line 3, column 5 (from 0), 2 lines high and 10 columns wide,
    // its picture's name in the record's first 60 bytes.
    f.drawing({.name = "PIC", .type = 4, .line = 3, .column = 5, .height = 2, .width = 10, .flags = 1,
               .record_offset = 0, .length = 60});
    // TINT: the same, of a colour of its own.
    f.drawing({.name = "TINT", .type = 4, .line = 3, .column = 5, .height = 2, .width = 10, .flags = 1,
               .record_offset = 0, .length = 60, .colour_flags = 0x02, .colour = {255, 0, 51}});
    form("F", f);
    uint32_t length = 0;
    const uint8_t* image = formengine::button_image(1, 0, &length);
    picture_ = dir_.file("picture.bmp");
    std::ofstream(picture_, std::ios::binary).write(reinterpret_cast<const char*>(image), length);
    open_job(settings());
  }
  virtual std::string settings() const { return ""; }
  // The start file's lines of the PDF library stand-in.
  virtual std::string library() const { return ""; }
  static std::string name_field(const std::string& name) {
    std::string data = name;
    data.resize(60, ' ');
    return data;
  }
  // The item's bytes from 112 on, as the form left them.
  uint8_t* tail() const { return session()->records.drawing->large; }
  std::string picture_;
};

class ImageItemsUnderRecordControl : public ImageItems {
 protected:
  std::string settings() const override { return "MEDIADIR " + dir_.path().string() + "\nRECCNTLPRIOR Y\n"; }
};

// A library that sets image resolutions (version 8010 on) draws bitmaps
// with a colour left transparent.
class ImageItemsOfAColour : public ImageItems {
 protected:
  std::string library() const override { return "version=8010\n"; }
};

TEST_F(ImageItems, TheNamedPictureInTheItemsBox) {
  ASSERT_EQ(write("  ", "PIC", "F", "    ", name_field(picture_)), 0) << status();
  const auto drawn = recorded("fimg");
  ASSERT_EQ(drawn.size(), 1u);
  // The box from the top of line 3 (1/6 inch lines) and column 5 (1/10
  // inch columns), 2 lines by 10 columns, in the page's own space.
  EXPECT_NE(drawn[0].find("from=36,805.88 to=108,781.88"), std::string::npos) << drawn[0];
  EXPECT_NE(drawn[0].find(picture_), std::string::npos) << drawn[0];
  EXPECT_NE(session()->records.write_flags & 0x3000, 0);
  finish();
  EXPECT_NE(run("pdfimages -list '" + output() + "'").find("image"), std::string::npos);
}

TEST_F(ImageItems, BlankNameDrawsNothing) {
  ASSERT_EQ(write("  ", "PIC", "F", "    ", name_field("")), 0) << status();
  // All zero bytes and no initial value: none either.
  ASSERT_EQ(write("  ", "PIC", "F", "    ", std::string(60, '\0')), 0) << status();
  EXPECT_TRUE(recorded("fimg").empty());
  finish();
  EXPECT_EQ(status(), "00");
}

TEST_F(ImageItems, ItemsWithoutOrWithBothSourcesAreTheJobsWarning) {
  ASSERT_EQ(write("  ", "PIC", "F", "    ", name_field("")), 0) << status();
  formengine::form_model::PMedItem* item = session()->records.drawing;
  ASSERT_NE(item, nullptr);
  struct Case {
    uint8_t attribute;
    uint32_t code;
  } cases[] = {{0x82, formengine::result_code("24", 0x30A3)}, {0x83, formengine::result_code("24", 0x30A2)}};
  for (const Case& c : cases) {
    item->large[1] = c.attribute;
    ZqErrCtx ctx{};
    EXPECT_EQ(zqcvd012_onevd(&ctx, session(), item), -1);
    EXPECT_EQ(ctx.primary.code, c.code);
  }
  item->large[1] = 0x82;
  write("  ", "PIC", "F", "    ", name_field(picture_));
  EXPECT_EQ(status(), "24");
  EXPECT_TRUE(recorded("fimg").empty());
  item->large[1] = 0x80;
  // Another item than the one being drawn.
  formengine::form_model::PMedItem other{};
  std::memcpy(&other, item, formengine::form_model::kDrawingRecordSize);
  ZqErrCtx ctx{};
  EXPECT_EQ(zqcvd012_onevd(&ctx, session(), &other), -1);
  EXPECT_EQ(ctx.primary.code, formengine::result_code("42", 0x30A0));
  finish();
}

TEST_F(ImageItems, NothingInPrintStatesOneAndTwo) {
  ASSERT_EQ(write("  ", "PIC", "F", "    ", name_field("")), 0) << status();
  session()->print_mode = 2;
  ZqErrCtx ctx{};
  EXPECT_EQ(zqcvd000_vdwrt(&ctx, session(), session()->records.drawing), 0);
  session()->print_mode = 0;
  EXPECT_TRUE(recorded("fimg").empty());
  finish();
}

TEST_F(ImageItems, DrawFlagsFromTheItem) {
  ASSERT_EQ(write("  ", "PIC", "F", "    ", name_field("")), 0) << status();
  // Bit 6 of byte 113 fills the box without keeping the aspect, bit 4
  // centres the picture; every picture is scaled to the box.
  struct Case {
    uint8_t attribute;
    const char* placed;
  } cases[] = {{0x80, "fit=0 keep=0 centre=0,0"}, {0xC0, "fit=1 keep=0 centre=0,0"},
               {0x90, "fit=0 keep=0 centre=1,1"}, {0xD0, "fit=1 keep=0 centre=1,1"}};
  size_t seen = 0;
  for (const Case& c : cases) {
    tail()[1] = c.attribute;
    ASSERT_EQ(write("  ", "PIC", "F", "    ", name_field(picture_)), 0) << status();
    const auto drawn = recorded("fimg");
    ASSERT_EQ(drawn.size(), ++seen);
    EXPECT_NE(drawn.back().find(c.placed), std::string::npos) << int(c.attribute) << " " << drawn.back();
  }
  finish();
}

TEST_F(ImageItems, AnItemUnderRecordControlWaitsForRecordControlFirst) {
  ASSERT_EQ(write("  ", "PIC", "F", "    ", name_field("")), 0) << status();
  tail()[4] |= 0x01;
  ASSERT_EQ(write("  ", "PIC", "F", "    ", name_field(picture_)), 0) << status();
  EXPECT_TRUE(recorded("fimg").empty());
  finish();
}

TEST_F(ImageItemsUnderRecordControl, DrawnFromTheMediaFolder) {
  ASSERT_EQ(write("  ", "PIC", "F", "    ", name_field("")), 0) << status();
  tail()[4] |= 0x01;
  // A bare name is looked for in the media folder.
  ASSERT_EQ(write("  ", "PIC", "F", "    ", name_field("picture.bmp")), 0) << status();
  const auto drawn = recorded("fimg");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NE(drawn[0].find("file=" + picture_), std::string::npos) << drawn[0];
  // A picture that cannot be loaded fails the item; its error reports name
  // the picture, a picture drawn leaves them naming the form.
  ZqErrCtx ctx{};
  std::snprintf(ctx.form_file, sizeof ctx.form_file, "F");
  EXPECT_EQ(zqcvd012_onevd(&ctx, session(), session()->records.drawing), 0);
  EXPECT_STREQ(ctx.form_file, "F");
  write("  ", "PIC", "F", "    ", name_field("missing.bmp"));
  EXPECT_NE(status(), "00");
  EXPECT_EQ(recorded("fimg").size(), 2u);
  ZqErrCtx failed{};
  EXPECT_EQ(zqcvd012_onevd(&failed, session(), session()->records.drawing), -1);
  EXPECT_STREQ(failed.form_file, "missing.bmp");
  finish();
}

// An item's own colour (item bytes 118 to 120, asked for by bit 1 of byte
// 117, from the form file's drawing record) is the colour its bitmap
// leaves transparent; an item without one, or whose bit 2 says none, draws
// its bitmap whole. The colour is the item's alone: it is gone once the
// picture is drawn.
TEST_F(ImageItemsOfAColour, TheItemsOwnColourIsLeftTransparent) {
  ASSERT_EQ(write("  ", "TINT", "F", "    ", name_field(picture_)), 0) << status();
  EXPECT_EQ(tail()[5], 0x02);
  auto masked = recorded("fimm");
  ASSERT_EQ(masked.size(), 1u);
  EXPECT_NE(masked[0].find(" mask=1,0,0.2-1,0,0.2"), std::string::npos) << masked[0];
  EXPECT_EQ(session()->ditbl->pdf.image_colour_mode, 0);
  ASSERT_EQ(write("  ", "PIC", "F", "    ", name_field(picture_)), 0) << status();
  EXPECT_EQ(recorded("fimg").size(), 1u);
  ASSERT_EQ(write("  ", "TINT", "F", "    ", name_field("")), 0) << status();
  tail()[5] = 0x04;
  ASSERT_EQ(write("  ", "TINT", "F", "    ", name_field(picture_)), 0) << status();
  EXPECT_EQ(recorded("fimg").size(), 2u);
  EXPECT_EQ(recorded("fimm").size(), 1u);
  finish();
  EXPECT_EQ(status(), "00");
}

}  // namespace
}  // namespace records_testing
