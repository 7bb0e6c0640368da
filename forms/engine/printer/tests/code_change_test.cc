// A change of the record's code type to the ASCII-based host codes without
// the host-code library closes the host and kana converters and opens the
// host and ASCII converters; the EUC converter stays; other changes leave
// them; a conversion that cannot be opened fails, as does a change with no
// iconv library loaded.
#include <string>
#include <vector>

#include "forms/engine/printer/device/printer_steps.h"
#include "forms/engine/printer/tests/drawing_fixture.h"

namespace engine_testing {
namespace {

// A stand-in of the iconv library's entries: what was opened and closed.
std::vector<std::string> calls;
bool refuse_open = false;
int handles[3];

void* fake_open(const char* target, const char* source) {
  calls.push_back(std::string("open ") + target + "<" + source);
  if (refuse_open) return formengine::kNoConversion;
  return &handles[calls.size() % 3];
}
int fake_close(void*) {
  calls.push_back("close");
  return 0;
}

class CodeChange : public DrawingDeviceTest {
 protected:
  void SetUp() override {
    DrawingDeviceTest::SetUp();
    calls.clear();
    refuse_open = false;
    dev_.iconv_open = &fake_open;
    dev_.iconv_close = &fake_close;
    for (int i = 0; i < 3; ++i) dev_.iconv_handles[i] = &handles[i];
    dev_.iconv_handles[3] = nullptr;
  }
};

TEST_F(CodeChange, TheAsciiHostCodesReopenTheirHandlesWithoutTheHostCodeLibrary) {
  const std::vector<std::string> reopened = {"close", "close", "open sjis<ymkascii", "open ymkascii<sjis"};
  struct Case {
    uint32_t flags;
    uint8_t code;
    bool reopens;
  } cases[] = {{formengine::kOptionNoEbcdicLibrary, 4, true},
               {formengine::kOptionNoEbcdicLibrary, 5, true},
               {formengine::kOptionNoEbcdicLibrary, 3, false},
               {formengine::kOptionNoEbcdicLibrary, 6, false},
               {0, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int{c.code} << " flags " << c.flags);
    calls.clear();
    ditbl_->flags = c.flags;
    EXPECT_EQ(zqfwr33C_chgiconv(ditbl_, &dev_, c.code), 0);
    EXPECT_EQ(calls, c.reopens ? reopened : std::vector<std::string>{});
    EXPECT_EQ(dev_.iconv_handles[0], &handles[0]);
    EXPECT_NE(dev_.iconv_handles[1], nullptr);
    EXPECT_EQ(dev_.iconv_handles[2] == nullptr, c.reopens);
    EXPECT_EQ(dev_.iconv_handles[3] != nullptr, c.reopens);
    for (int i = 0; i < 3; ++i) dev_.iconv_handles[i] = &handles[i];
    dev_.iconv_handles[3] = nullptr;
  }
  // A handle that cannot be opened again: -1, no handle left to convert
  // with or to close twice.
  refuse_open = true;
  ditbl_->flags = formengine::kOptionNoEbcdicLibrary;
  EXPECT_EQ(zqfwr33C_chgiconv(ditbl_, &dev_, 5), -1);
  EXPECT_EQ(dev_.iconv_handles[1], nullptr);
  EXPECT_EQ(dev_.iconv_handles[3], nullptr);
  EXPECT_EQ(dev_.iconv_handles[0], &handles[0]);

  // A Shift JIS record loads no iconv library: the change fails as an open
  // failure, no entry called.
  calls.clear();
  dev_.iconv_open = nullptr;
  EXPECT_EQ(zqfwr33C_chgiconv(ditbl_, &dev_, 4), -1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(zqfwr33C_chgiconv(ditbl_, &dev_, 3), 0);
}

}  // namespace
}  // namespace engine_testing
