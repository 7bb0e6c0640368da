// Libraries that lack an entry, each beside a test program of its own: one
// without "minqlwk" binds and its streams get device option 0; one without
// "mputtf" is unloaded at once, the OPEN fails with "LOAD", and the next
// OPEN loads it again.
#include "print/files/lw/tests/lw_test_fixture.h"

namespace {

using namespace lw_testing;

class LibraryVariantTest : public LwTest {};

#if defined(LW_VARIANT_WITHOUT_QUERY)
TEST_F(LibraryVariantTest, WithoutQueryTheDeviceOptionIsZero) {
  auto file = opened();
  ASSERT_NE(pcb_->print_stream_binding, nullptr);
  EXPECT_EQ(pcb_->print_stream_binding->entries[printfiles::lw::kQueryEntry], nullptr);
  ASSERT_EQ(close(*file), 0) << last_report();
  auto calls = log();
  EXPECT_EQ(entries(calls), "load mintlwk mgeterr mtrmlwk");
  EXPECT_EQ(calls_of(calls, "mintlwk").at(0).bytes("device"), std::string(8, '\0'));
}
#elif defined(LW_VARIANT_WITHOUT_TEXT)
TEST_F(LibraryVariantTest, WithoutTextTheLibraryIsUnloadedAndTriedAgain) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto file = stream_file();
    EXPECT_EQ(open(*file, 3), -1);
    EXPECT_EQ(last_report(), "103 LOAD      ");
    EXPECT_EQ(pcb_->print_stream_binding, nullptr);
    EXPECT_EQ(dlopen("liblwprintlib.so", RTLD_NOW | RTLD_NOLOAD), nullptr) << "unloaded";
  }
  EXPECT_EQ(entries(log()), "load unload load unload") << "each OPEN loaded it, nothing was called";
}
#endif

}  // namespace
