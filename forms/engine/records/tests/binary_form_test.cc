// One form as the engine's binary medium and as a formdefs form file,
// printed by the same records (the fields' data at 0 and 4): pdftotext finds the same words at the same
// places (the binary medium names its fields on 8 bytes, formdefs on 6).
#include <filesystem>

#include "forms/engine/records/tests/records_fixture.h"

namespace records_testing {
namespace {

using BinaryForm = RecordsSession;

TEST_F(BinaryForm, PrintsAsItsFormdefsTwin) {
  std::filesystem::copy_file(std::string(BINARY_MEDIA) + "/sample.bmd", forms_folder() + "/SAMPLEB.pmd");
  FormFileBuilder twin = plain_form();
  twin.field({.name = "D", .type = 0x22, .line = 0, .column = 2, .width = 4, .length = 4})
      .field({.name = "H", .type = 0x22, .line = 0, .column = 30, .width = 4, .length = 4, .record_offset = 4});
  form("SAMPLEF", twin);
  open_job();
  ASSERT_EQ(write("  ", "D", "SAMPLEB", "    ", "ABCDWXYZ"), 0) << status();
  ASSERT_EQ(write("  ", "H", "SAMPLEB", "    ", "ABCDWXYZ"), 0) << status();
  ASSERT_EQ(write("  ", "D", "SAMPLEF", "    ", "abcdwxyz"), 0) << status();
  ASSERT_EQ(write("  ", "H", "SAMPLEF", "    ", "abcdwxyz"), 0) << status();
  finish();
  const std::vector<Word> all = words();
  for (const auto& [binary, formdefs] : {std::pair{"ABCD", "abcd"}, std::pair{"WXYZ", "wxyz"}}) {
    const Word* b = word(all, binary);
    const Word* f = word(all, formdefs);
    ASSERT_TRUE(b != nullptr && f != nullptr) << binary;
    EXPECT_LT(b->page, f->page) << "the form change starts a page";
    EXPECT_NEAR(b->x_min, f->x_min, 0.01) << binary;
    // A formdefs form of definition level 128 and up sets its lines 5 dots
    // lower (6 rather than 1); a binary medium has no definition level.
    EXPECT_NEAR(f->y_min - b->y_min, 5 / 100.0, 0.02) << binary;
  }
}

}  // namespace
}  // namespace records_testing
