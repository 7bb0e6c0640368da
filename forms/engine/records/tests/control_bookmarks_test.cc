// Bookmark control writes (BKMK): the record kept for the PDF device, its
// text cut to 512 bytes at a whole unit, the outline entries the PDF
// gets (qpdf --json), the refusals, and an LW session that ignores them.
#include "forms/engine/records/tests/control_fixture.h"
#include "forms/platform/text_services.h"
#include "testing/scoped_env.h"

namespace records_testing {
namespace {

class ControlBookmarks : public ControlSession {
 protected:
  // BKMK with values 1 and 0, bold style, a point destination of zoom
  // 150, red, and `text` as the record gives it.
  int32_t bookmark(const std::string& text, uint32_t length_word) {
    const std::string data = i32(0) + i32(1) + "BZ" + u16(150) + u16(255) + u16(0) + u16(0) +
                             u16(static_cast<uint16_t>(length_word));
    return ct("BKMK", "  ", data + text);
  }
  const formengine::BookmarkRecord& kept() const { return ditbl()->control.bookmark; }
  std::string outline_titles() const {
    return run("qpdf --json '" + output() + "' | python3 -c \"import json,sys; "
               "print('|'.join(o['title'] for o in json.load(sys.stdin)['outlines']))\"");
  }
};

TEST_F(ControlBookmarks, OutlineEntriesOfThePagesTheyPrecede) {
  open_job();
  ASSERT_EQ(bookmark("Contents", 8), 0) << status();
  EXPECT_EQ(kept().count, 1);
  EXPECT_EQ(kept().text_length, 16);
  ASSERT_EQ(write("  ", "A", "F", "    ", "ONE."), 0) << status();
  EXPECT_EQ(kept().count, 0) << "taken with the page's first output";
  ASSERT_EQ(write("CT", "", "F", "PAGE"), 0) << status();
  ASSERT_EQ(bookmark("\x96\xda\x8e\x9f", 4), 0) << status();   // Shift JIS "目次"
  ASSERT_EQ(write("  ", "A", "F", "    ", "TWO."), 0) << status();
  // Given on an open page: taken with its next output.
  ASSERT_EQ(bookmark("Later", 5), 0) << status();
  ASSERT_EQ(write("  ", "A", "F", "    ", "SIX."), 0) << status();
  finish();
  EXPECT_EQ(outline_titles(), "Contents|目次|Later\n");
  const std::vector<std::string> given = recorded("olol");
  ASSERT_EQ(given.size(), 3u);
  EXPECT_NE(given[0].find("level=0 flags=1 colour=1,0,0 style=2 destination=0"), std::string::npos) << given[0];
  EXPECT_NE(given[0].find(",1.5 title="), std::string::npos) << "zoom 150 %";
}

TEST_F(ControlBookmarks, RefusalsAndTheWaitingBookmark) {
  open_job();
  set_padded(22, "  ", 2);
  EXPECT_EQ(write("CT", "", "F", "BKMK"), -1);
  EXPECT_EQ(status(), "9S");
  EXPECT_EQ(detail(), 0x3090);
  session()->prinf->stream_output.options[1] &= static_cast<uint8_t>(~0x10);
  EXPECT_EQ(bookmark("X", 1), -1);
  EXPECT_EQ(status(), "9H");
  EXPECT_EQ(detail(), 0x0090);
  session()->prinf->stream_output.options[1] |= 0x10;
  // Two bookmarks before one output: the device refuses them once.
  ASSERT_EQ(bookmark("One", 3), 0) << status();
  ASSERT_EQ(bookmark("Two", 3), 0) << status();
  EXPECT_EQ(kept().count, 2);
  EXPECT_EQ(write("  ", "A", "F", "    ", "ONE."), -1);
  EXPECT_EQ(status(), "9S");
  EXPECT_EQ(detail(), 0x3EB0);
  ASSERT_EQ(write("  ", "A", "F", "    ", "TWO."), 0) << status();
  finish();
  EXPECT_EQ(recorded("olol").size(), 0u);
}

// A write that puts nothing out leaves the bookmark waiting and fails,
// unless its page is not printed; the next output takes it.
TEST_F(ControlBookmarks, AWriteWithoutOutputLeavesItWaiting) {
  open_job();
  ASSERT_EQ(write("  ", "A", "F", "    ", "ONE."), 0) << status();
  ASSERT_EQ(bookmark("Images", 6), 0) << status();
  ditbl()->device.page_suppressed = 1;
  ASSERT_EQ(write("  ", "A", "F", "    ", "HID."), 0) << "a page not printed: " << status();
  EXPECT_EQ(kept().count, 1);
  ditbl()->device.page_suppressed = 0;
  EXPECT_EQ(write("  ", "@ALLIM", "F", "    ", ""), -1);
  EXPECT_EQ(status(), "9S");
  EXPECT_EQ(detail(), 0x3BB0);
  ASSERT_EQ(write("  ", "A", "F", "    ", "TWO."), 0) << status();
  EXPECT_EQ(kept().count, 0);
  finish();
  EXPECT_EQ(outline_titles(), "Images\n");
}

// 600 bytes of UCS-2 are kept as 512 and marked cut; a surrogate pair
// across the 512th byte is left out whole.
TEST_F(ControlBookmarks, TextsCutAtAWholeUnit) {
  openblk_.head[0] = 16;   // a Unicode session: records in extended Unicode
  open_job();
  auto extended = [&](const std::u16string& text) {
    std::string out(text.size() * 4 + 4, '\0');
    uint32_t produced = 0;
    uint32_t consumed = 0;
    EXPECT_EQ(ExZqCodStrUCS2ToExtUni(session()->module, reinterpret_cast<uint8_t*>(out.data()),
                                     reinterpret_cast<const uint8_t*>(text.data()),
                                     static_cast<int32_t>(text.size() * 2), 7, nullptr, 0, &produced, &consumed),
              0);
    out.resize(produced);
    return out;
  };
  const std::string six_hundred = extended(std::u16string(300, u'\u00e9'));
  ASSERT_EQ(bookmark(six_hundred, static_cast<uint32_t>(six_hundred.size())), 0) << status();
  EXPECT_EQ(kept().text_length, 512);
  EXPECT_EQ(kept().truncated, 1);
  EXPECT_EQ(kept().text[510], 0xE9);
  ditbl()->control.bookmark = {};
  const std::string paired = extended(std::u16string(255, u'a') + u"\U0001F600");
  ASSERT_EQ(bookmark(paired, static_cast<uint32_t>(paired.size())), 0) << status();
  EXPECT_EQ(kept().text_length, 510);
  EXPECT_EQ(kept().truncated, 1);
  ditbl()->control.bookmark = {};
  const std::string whole = extended(std::u16string(254, u'a') + u"\U0001F600");
  ASSERT_EQ(bookmark(whole, static_cast<uint32_t>(whole.size())), 0) << status();
  EXPECT_EQ(kept().text_length, 512);
  EXPECT_EQ(kept().truncated, 0);
  // A length word past the record: the text the record holds.
  ditbl()->control.bookmark = {};
  ASSERT_EQ(bookmark("abc", 4000), 0) << status();
  EXPECT_EQ(kept().text_length, 6);
  ditbl()->control.bookmark = {};
  finish();
}

TEST_F(ControlBookmarks, AnLwSessionIgnoresThem) {
  testing_support::ScopedEnv log("LWPRINTLIB_LOG", dir_.file("lw.log").c_str());
  std::ofstream(dir_.file("lw.env")) << "";
  handle_ = open_plain("STREAM LW\nSTREAMENV " + dir_.file("lw.env") + "\nPRTID P1\nPRTDRV DRV1\nMEDCNT 4\nMEDDIR " +
                       forms_folder() + "\nMEDSUF pmd\n");
  ASSERT_NE(handle_, -1) << status();
  ASSERT_EQ(bookmark("Contents", 8), 0) << status();
  EXPECT_EQ(kept().count, 0);
  ASSERT_EQ(close_pdf(), 0) << status();
}

}  // namespace
}  // namespace records_testing
