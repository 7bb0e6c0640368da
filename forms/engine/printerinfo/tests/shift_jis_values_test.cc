// Shift JIS values in a printer information file, made and checked with
// glibc's iconv: the bytes of double-byte characters (second bytes such as
// 0x5C included) pass through the parser unchanged.
#include <iconv.h>

#include <string>

#include "forms/engine/printerinfo/tests/entry_fixture.h"

namespace {

using printerinfo_testing::Entries;

std::string convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = text, out(text.size() * 4 + 4, '\0');
  char* source = in.data();
  char* target = out.data();
  size_t left = in.size(), room = out.size();
  EXPECT_NE(iconv(cd, &source, &left, &target, &room), static_cast<size_t>(-1)) << text;
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}
std::string sjis(const std::string& utf8) { return convert(utf8, "SHIFT_JIS", "UTF-8"); }
std::string utf8(const std::string& sjis) { return convert(sjis, "UTF-8", "SHIFT_JIS"); }

TEST_F(Entries, ShiftJisTitleAndReplacementCharacter) {
  const std::string title = "表示ソフト 帳票";  // 表 and ソ end in 0x5C
  ASSERT_NE(open_text("TITLE \"" + sjis(title) + "\"\nREPKANJI " + sjis("〓") + "\nPADKANJI " + sjis("＊") + "\n"),
            nullptr);
  EXPECT_EQ(out_, 0);
  EXPECT_EQ(utf8(read("TITLE")), title);
  EXPECT_EQ(utf8(read("REPKANJI")), "〓");
  EXPECT_EQ(utf8(read("PADKANJI")), "＊");
  // A single-byte first character is no replacement kanji.
  EXPECT_EQ(write("REPKANJI", sjis("A〓").c_str()), 51);
  EXPECT_EQ(utf8(read("REPKANJI")), "〓");
}

}  // namespace
