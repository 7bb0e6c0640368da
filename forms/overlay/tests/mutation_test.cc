// Overlay files with one byte changed, at every position, read and walked as
// the plug-ins walk them: every read ends with a result code, and nothing is
// read or written outside the buffer (the sanitizer build checks).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "forms/overlay/overlay.h"
#include "forms/overlay/tests/element_walk.h"
#include "forms/overlay/tests/overlay_fixture.h"
#include "testing/temp_dir.h"

namespace {

using namespace overlay_fixture;

// The attribute elements the readers take, then a primitive: each reader is
// called on the element it reads, as the walkers call them.
Picture attributed_picture(int16_t record_form) {
  Picture p;
  p.record_form = record_form;
  p.descriptor = concat({metafile_version(1), escape68(2), words({0x11A4, 2, 0x4142}), descriptor_end()});
  p.picture = concat({words({0x5042, 3}), words({0x5142, 2}),
                      words({0x6038, 63, 0, static_cast<uint16_t>(-16400), 0, 0, 4, 600, 60, 120, 60, 0, 0}),
                      words({0x54C4, 8, 0, 77}), words({0x54FF, 8, 9, 0, 0, 0, 0, 1}), words({0x6026, 53, 0, 1}),
                      words({0x415F, 0x8000 | 24, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), words({0x0004, 1, 2}),
                      rectangle(), end_picture()});
  return p;
}

TEST(MutationTest, EveryChangedByteGivesAResultCode) {
  testing_support::TempDir dir;
  const std::string path = dir.file("FORM0001.OVL");
  auto state = std::make_unique<OverlayDrawState>();
  const Bytes originals[] = {picture_file(attributed_picture(1)), picture_file(attributed_picture(3)),
                             group_file({"FORM0001", "FORM0002"}, false)};
  int reads = 0;
  for (const Bytes& original : originals) {
    for (size_t at = 0; at < original.size(); ++at) {
      // The first two body blocks are read at one byte each (2 and 40).
      const bool picture = original[191] != kEbcdicG[5];
      if (picture && ((at >= 384 + 3 && at < 384 + 512) || (at >= 384 + 512 + 41 && at < 384 + 776))) continue;
      for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, static_cast<uint8_t>(original[at] ^ 0x80)}) {
        Bytes file = original;
        file[at] = value;
        write_file(path, file);
        int32_t size = static_cast<int32_t>(file.size() + 2);
        std::vector<uint8_t> buffer(static_cast<size_t>(size));  // exactly sized
        int32_t bytes_read = -1;
        uint8_t kind = 0;
        int16_t form = 0, code = 0;
        int32_t result =
            pcom_foreadd33(3, path.c_str(), buffer.data(), &size, &bytes_read, &kind, &form, &code, nullptr);
        ++reads;
        ASSERT_LE(result, 0);
        if (result != 0) {
          ASSERT_EQ(bytes_read, 0) << at;
          continue;
        }
        ASSERT_LE(bytes_read, size);
        if (kind == 1) {
          fosetlinedef(state.get());
          overlay_walk::walk(buffer.data() + kOverlayBodyOffset, bytes_read - static_cast<int32_t>(kOverlayBodyOffset), *state);
        } else {
          char name[8];
          for (int member = 0; member < 4; ++member) (void)pcom_fogetid(buffer.data(), static_cast<uint8_t>(member), name);
        }
      }
    }
  }
  EXPECT_GT(reads, 4000);
}

}  // namespace
