// What the chosen stream device keeps of the command stream's attributes:
// an LW session on the printer library's stand-in passes a ruled line's
// kind on to `msetlnk`, so dashed lines stay dashed.
#include <cstdio>
#include <cstring>
#include <vector>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/streams/tests/lw_session_fixture.h"

namespace {

using namespace formengine;

class StreamFeatures : public engine_testing::LwSession {};

TEST_F(StreamFeatures, LwRuledLinesKeepTheirKinds) {
  handle_ = open_plain(lines());
  ASSERT_NE(handle_, -1) << status();
  Zelct* session = block(handle_);
  ZqErrCtx ctx{};
  ctx.log = session->log;
  // Kind 2 is the library's kind 3, kind 10 its kind 6; a reset style would
  // give kind 0.
  for (const auto& [kind, library_kind] : {std::pair{2, "3"}, std::pair{10, "6"}}) {
    SCOPED_TRACE(kind);
    std::remove(dir_.file("lw.log").c_str());
    uint8_t line[64] = {};
    line[0] = static_cast<uint8_t>(kind);
    const int32_t width = 144;
    std::memcpy(line + 4, &width, 4);
    std::vector<uint8_t> stream;
    put_block_record(stream, 34, line);
    ASSERT_EQ(zqfwr000_write(&ctx, session->ditbl, &session->work, stream.data(), static_cast<uint32_t>(stream.size())),
              0);
    EXPECT_EQ(call("msetlnk")["kind"], library_kind);
  }
}

}  // namespace
