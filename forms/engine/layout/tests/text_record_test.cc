// Text records of the device command stream flushed to the PDF device:
// the field attributes the stream sets, the width it limits, the next
// text following the last.
#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/layout/tests/layout_fixture.h"

namespace {

using namespace engine_testing;

using TextRecords = LayoutSession;

TEST_F(TextRecords, FlushedTextCommandsAreLaidOut) {
  std::vector<uint8_t> stream;
  using formengine::put_counted_record;
  using formengine::put_value_record;
  put_value_record(stream, 8, 1);        // a national item
  put_value_record(stream, 24, 105);     // 10.5 points
  put_value_record(stream, 56, 105);
  put_value_record(stream, 22, 1050);    // the pitches as they are
  put_value_record(stream, 19, 525);
  put_value_record(stream, 97, 1200);    // the line height
  put_value_record(stream, 20, 7200);
  put_value_record(stream, 17, 7200);
  put_value_record(stream, 6, 2100);
  const std::string three = kKan + kJi + kA;
  put_counted_record(stream, 31, three.data(), static_cast<uint32_t>(three.size()));
  // A plain text after it, without a width limit, then another that
  // follows it.
  put_value_record(stream, 20, 9000);
  put_value_record(stream, 17, 7200);
  put_counted_record(stream, 99, three.data(), static_cast<uint32_t>(three.size()));
  put_counted_record(stream, 99, "AB", 2);
  formengine::Zelct* session = block(handle_);
  ASSERT_EQ(zqfwr000_write(ctx(), ditbl(), &session->work, stream.data(), static_cast<uint32_t>(stream.size())), 0)
      << status();
  const auto written = calls();
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0].text, "8ABF8E9A") << "the 2 that fit into 2100";
  EXPECT_EQ(written[1].text, "8ABF8E9A82A0");
  EXPECT_NEAR(written[0].x, written[1].x, 0.001);
  EXPECT_NEAR(written[2].x - written[1].x, 31.5, 0.001) << "after the three full-width characters";
  EXPECT_NEAR(written[0].y - written[1].y, 18, 0.001);
  finish();
  const auto words = boxes();
  EXPECT_EQ(box_of(words, "漢字").text, "漢字");
  EXPECT_EQ(box_of(words, "漢字あAB").text, "漢字あAB");
}

}  // namespace
