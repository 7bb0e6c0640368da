// The page cycle of an identification printer on the IMD library's
// stand-in, read from its call record: the page output control record by
// paper code, the insert and eject modes, the feeds of print requests and
// reads, the mail code's place and kind, and the codes of every routine's
// library statuses.
#include <functional>
#include <string>
#include <vector>

#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/tests/imd_fixture.h"

namespace {

using namespace formengine;

class ImdPage : public engine_testing::ImdTest {
 protected:
  void SetUp() override {
    ImdTest::SetUp();
    // A failed ASSERT in the base SetUp leaves that function alone, not this one; without the
    // check the open would run on a session and a ditbl_ that are still null.
    if (HasFatalFailure()) return;
    open_printer();
    dev_.paper_bin_map = bins_;
    // Marked after the open, so that calls() does not begin with Impp_Open.
    mark();
  }
  void mark() { mark_ = imd_.record().size(); }
  // The calls since the last mark.
  std::string calls() {
    const std::string all = imd_.record();
    // substr throws when the mark lies past the record's end, which is why reset() sets the mark
    // to 0 together with the record.
    const std::string since = all.substr(mark_);
    mark_ = all.size();
    return since;
  }
  // A fresh error context, device status and stand-in record.
  void reset() {
    // Just the primary error is cleared; the log and module that SetUp put into the context stay.
    // The device flags and the control record are not touched either, so a case has to set up
    // those itself.
    ctx_.primary = {};
    ditbl_->printer.imd_status = 0;
    imd_.reset();
    mark_ = 0;
  }
  ImdPageSettings& imd() { return ditbl_->printer.imd; }
  // Builds an item as the routine reads it: flags, kind, x and y as two-byte numbers in the
  // machine's byte order, then the text from byte 6.
  int32_t mail(uint8_t flags, uint8_t kind, int16_t x, int16_t y, const std::string& text) {
    std::vector<uint8_t> item = {flags, kind, 0, 0, 0, 0};
    std::memcpy(item.data() + 2, &x, 2);
    std::memcpy(item.data() + 4, &y, 2);
    item.insert(item.end(), text.begin(), text.end());
    return zqfwr046_post(&ctx_, ditbl_, &dev_, item.data(), static_cast<uint32_t>(item.size()));
  }

  uint16_t bins_[18] = {};
  size_t mark_ = 0;
};

TEST_F(ImdPage, PrintRequestsFeedToTheLineThenPrint) {
  struct Case {
    int32_t y;
    uint8_t offset;
    int32_t last;
    const char* calls;
    int32_t printed;
  };
  // With offset 0 the line is current_y less 960, but not below 0, so 500 prints at 0; with offset
  // 1 nothing is taken off. The feed is cut to a whole number: 6239 / 5 gives 1247. The closing
  // Impp_Print(dc,0) is the print itself, and last_printed becomes the new line even where no feed
  // was sent.
  const Case cases[] = {
      // 7200 less the 960 of the offset: (6240 - 0 - 1) / 5.
      {7200, 0, 0, "Impp_Print(dc,1247);Impp_Print(dc,0);", 6240},
      {960, 0, 0, "Impp_Print(dc,0);", 0},
      {500, 0, 0, "Impp_Print(dc,0);", 0},
      {7200, 1, 0, "Impp_Print(dc,1439);Impp_Print(dc,0);", 7200},
      {7200, 0, 6240, "Impp_Print(dc,0);", 6240},
      {7205, 0, 6240, "Impp_Print(dc,0);", 6245},   // a feed of 0
      {1060, 0, 200, "Impp_Print(dc,0);", 100},     // above the last line: no feed back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    dev_.current_y = c.y;
    imd().vertical_offset = c.offset;
    dev_.imd->last_printed = c.last;
    ASSERT_EQ(zqfwr035_print(&ctx_, ditbl_, &dev_), 0);
    EXPECT_EQ(calls(), c.calls);
    EXPECT_EQ(dev_.imd->last_printed, c.printed);
  }
  // A bar-code read feeds to its line first, backwards too.
  BarReadRequest read{};
  // The read's line is taken as it is, without the 960 a print request loses: (1000 - 6240) / 5 is
  // -1048. The offset setting is still 0 here from the last case above.
  read.line = 1000;
  dev_.imd->last_printed = 6240;
  ASSERT_EQ(zqfrd041_bcdrd(&ctx_, ditbl_, &dev_, &read), 0);
  EXPECT_EQ(calls().substr(0, 21), "Impp_Print(dc,-1048);");
  EXPECT_EQ(dev_.imd->last_printed, 1000);
}

TEST_F(ImdPage, MailCodesGoAtTheirPlaceWithTheirKind) {
  ASSERT_EQ(mail(0x84, 3, 7205, 3600, "ZIP123"), 0);
  EXPECT_EQ(calls(), "Impp_Mail_loc(dc,1441,720);Impp_Mail_code(dc,0x8084,ZIP123);");
  struct Kind {
    uint8_t flags, kind;
    const char* code;
  };
  // Kinds 0, 1 and 3 add 0x8000 to the code, kind 5 does not. Flag 0x01 brings 0x40 with it and
  // wins over 0x02, so 0x03 gives 0x8041 just as 0x01 does; in 0xC4 the 0x40 wins over the 0x80,
  // which leaves 0x8044.
  const Kind kinds[] = {{0x01, 0, "0x8041"}, {0x03, 0, "0x8041"}, {0x02, 0, "0x8042"}, {0x44, 0, "0x8044"},
                        {0x04, 0, "0x8004"}, {0x40, 0, "0x8040"}, {0x80, 0, "0x8080"}, {0x00, 0, "0x8000"},
                        {0x00, 5, "0x0"},    {0x84, 5, "0x84"},   {0xC4, 1, "0x8044"}};
  for (const Kind& k : kinds) {
    ASSERT_EQ(mail(k.flags, k.kind, 0, 0, "A"), 0);
    EXPECT_EQ(calls(), std::string("Impp_Mail_loc(dc,0,0);Impp_Mail_code(dc,") + k.code + ",A);")
        << int(k.flags) << "/" << int(k.kind);
  }
  // An item shorter than its head writes nothing; a long text is cut.
  const uint8_t head[5] = {};
  EXPECT_EQ(zqfwr046_post(&ctx_, ditbl_, &dev_, head, sizeof head), 0);
  EXPECT_EQ(calls(), "");
  ASSERT_EQ(mail(0, 5, 0, 0, std::string(400, 'x')), 0);
  // The comma before and the bracket after pin the length: 400 characters must come out as 255,
  // neither more nor fewer.
  EXPECT_NE(calls().find("," + std::string(255, 'x') + ");"), std::string::npos);
}

TEST_F(ImdPage, LibraryStatusesGiveTheCodesOfTheirRoutine) {
  auto page_control = [this] { return zqfwr041_impgctl(&ctx_, ditbl_, &dev_); };
  auto start_pending = [this] { dev_.dev_flags |= kDevImdStartPending; };
  // The control record is sent when it differs from the last one, so one word is spoilt to force
  // the call. The pending start is cleared because earlier cases set it and reset() leaves it
  // standing.
  auto poc_changed = [this] {
    dev_.dev_flags &= ~kDevImdStartPending;
    dev_.imd->poc[9] = 7;
  };
  // A line far below the last one makes two Impp_Print calls, the feed and then the print; #1 in a
  // script fails the feed alone, which has codes different from those of the print.
  auto feed = [this] {
    dev_.current_y = 7200;
    dev_.imd->last_printed = 0;
  };
  auto line = [this] { dev_.current_y = 0; };
  auto sheet = [this] { dev_.dev_flags |= kDevImdSheet; };
  auto nothing = [] {};
  const uint8_t id[] = {2, 0, 0, 'A', 'B'};
  auto print = [this] { return zqfwr045_imprint(&ctx_, ditbl_, &dev_); };
  auto read_feed = [this] {
    BarReadRequest read{};
    read.line = 100;
    return zqfwr056_devprt(&ctx_, ditbl_, &dev_, &read);
  };
  auto insert = [this] { return zqfwr053_imins(&ctx_, ditbl_, &dev_); };
  auto eject = [this] { return zqfwr054_imejc(&ctx_, ditbl_, &dev_); };
  auto write_id = [this, &id] { return zqfwr048_wrid(&ctx_, ditbl_, &dev_, id, sizeof id); };
  auto post = [this] { return mail(0, 0, 0, 0, "A"); };
  struct Case {
    const char* script;
    std::function<void()> before;
    std::function<int32_t()> routine;
    const char* status;
    uint16_t detail;
  };
  // Results 1, 2 and 8 choose a code directly, while 256 takes it from the number of
  // Impp_GetError, such as 784 for "87". Impp_Poc departs from this: its 2 asks for the number as
  // well, and 900 gives "09" there but the general 0x02BC after a 256.
  const Case cases[] = {
      {"Impp_Start_print=1", start_pending, page_control, "86", 0x02BE},
      {"Impp_Start_print=2", start_pending, page_control, "09", 0x02B3},
      {"Impp_Start_print=8", start_pending, page_control, "86", 0x0BBC},
      {"Impp_Start_print=256,Impp_GetError.number=1537", start_pending, page_control, "94", 0x0270},
      {"Impp_Poc=1", poc_changed, page_control, "86", 0x0AB1},
      {"Impp_Poc=8", poc_changed, page_control, "86", 0x02BD},
      {"Impp_Poc=2,Impp_GetError.number=900", poc_changed, page_control, "09", 0x02B5},
      {"Impp_Poc=2", poc_changed, page_control, "86", 0x02BC},
      {"Impp_Poc=256,Impp_GetError.number=900", poc_changed, page_control, "86", 0x02BC},
      {"Impp_Print#1=1", feed, print, "86", 0x0BB7},
      {"Impp_Print#1=2", feed, print, "09", 0x02B2},
      {"Impp_Print#1=8", feed, print, "86", 0x0BB9},
      {"Impp_Print#1=256,Impp_GetError.number=784", feed, print, "87", 0x02B0},
      {"Impp_Print=1", line, print, "86", 0x0BB8},
      {"Impp_Print=2", line, print, "09", 0x02B2},
      {"Impp_Print=8", line, print, "86", 0x0BBA},
      {"Impp_Print=256,Impp_GetError.number=768", line, print, "88", 0x02B1},
      {"Impp_Print=1", nothing, read_feed, "86", 0x02BB},
      {"Impp_Print=2", nothing, read_feed, "09", 0x02B2},
      {"Impp_Print=8", nothing, read_feed, "86", 0x0BBB},
      {"Impp_Print=256,Impp_GetError.number=1536", nothing, read_feed, "93", 0x02B0},
      {"Impp_Csf_in=1", nothing, insert, "86", 0x0CB4},
      {"Impp_Csf_in=2", nothing, insert, "09", 0x02B3},
      {"Impp_Csf_in=8", nothing, insert, "86", 0x0BBD},
      {"Impp_Csf_in=256,Impp_GetError.number=1538", nothing, insert, "94", 0x0271},
      {"Impp_Csf_out=1", sheet, eject, "86", 0x0CB6},
      {"Impp_Csf_out=2", sheet, eject, "09", 0x02B4},
      {"Impp_Csf_out=8", sheet, eject, "86", 0x0CB0},
      {"Impp_Csf_out=256,Impp_GetError.number=4353", sheet, eject, "21", 0x02B5},
      {"Impp_Write_id=2", nothing, write_id, "09", 0x02B7},
      {"Impp_Write_id=8", nothing, write_id, "86", 0x0CB3},
      {"Impp_Write_id=256,Impp_GetError.number=777", nothing, write_id, "87", 0x02B0},
      {"Impp_Mail_loc=2", nothing, post, "09", 0x02B6},
      {"Impp_Mail_loc=8", nothing, post, "86", 0x0CB1},
      {"Impp_Mail_loc=256", nothing, post, "86", 0x0AB3},
      {"Impp_Mail_code=2", nothing, post, "09", 0x02B6},
      {"Impp_Mail_code=8", nothing, post, "86", 0x0CB2},
      {"Impp_Mail_code=5", nothing, post, "86", 0x0AB2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    reset();
    c.before();
    imd_.script(c.script);
    EXPECT_EQ(c.routine(), -1);
    EXPECT_EQ(error_status(), c.status);
    EXPECT_EQ(error_detail(), c.detail);
    EXPECT_EQ(ditbl_->printer.imd_status & kImdStatusDevice, kImdStatusDevice);
  }
  // The status is the error value; a Poc status 2 gives the detail instead.
  reset();
  imd_.script("Impp_Csf_in=8");
  EXPECT_EQ(insert(), -1);
  EXPECT_EQ(ctx_.primary.value, 8u);
  reset();
  poc_changed();
  imd_.script("Impp_Poc=2,Impp_GetError.number=900");
  EXPECT_EQ(page_control(), -1);
  EXPECT_EQ(ctx_.primary.value, 900u);
  // A status without a code of its own keeps the earlier code; without
  // one the failure is the library's unknown error.
  reset();
  ctx_.primary.code = result_code("13", 0x0999);
  imd_.script("Impp_Csf_in=3");
  EXPECT_EQ(insert(), -1);
  EXPECT_EQ(error_status(), "13");
  EXPECT_EQ(error_detail(), 0x0999);
  EXPECT_EQ(ctx_.primary.value, 3u);
  reset();
  imd_.script("Impp_Write_id=1");
  EXPECT_EQ(write_id(), -1);
  EXPECT_EQ(error_status(), "86");
  EXPECT_EQ(error_detail(), 0x02BC);
}

TEST_F(ImdPage, PageOutputControlWordsByPaper) {
  struct Case {
    uint16_t paper_size;
    int bin;            // the table entry that is not 0, -1 none
    uint8_t direction;
    uint16_t code;
  };
  // Each of these papers looks at its own table entry: 20 at entry 4, so a filled entry 5 leaves
  // it at 1. Directions 2 and 3 add 128, as in 3 + 128 = 131. Papers 3 and 21 with an empty entry
  // give a plain 1 even in direction 2, while paper 7 still gets 1 + 128 = 129.
  const Case cases[] = {
      {0, -1, 1, 0},    {3, 0, 1, 10},    {3, -1, 2, 1},    {5, -1, 1, 1},    {5, 2, 1, 2},
      {5, 2, 2, 130},   {20, 4, 3, 131},  {20, 4, 1, 3},    {20, 5, 1, 1},    {21, 5, 2, 132},
      {21, -1, 2, 1},   {32, 8, 1, 5},    {32, 8, 2, 133},  {7, -1, 1, 1},    {7, -1, 2, 129},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paper_size << "/" << c.bin << "/" << int(c.direction));
    std::fill(std::begin(bins_), std::end(bins_), 0);
    if (c.bin >= 0) bins_[c.bin] = 9;
    ditbl_->device.page.paper_size = c.paper_size;
    ditbl_->device.page.print_format = c.direction;
    dev_.imd->poc[0] = 0xEEEE;   // so that the record changes
    dev_.dev_flags &= ~kDevImdStartPending;
    ASSERT_EQ(zqfwr041_impgctl(&ctx_, ditbl_, &dev_), 0);
    // The blank after the code keeps an expected 1 from matching 10 or 130.
    EXPECT_EQ(calls().rfind("Impp_Poc(dc," + std::to_string(c.code) + " ", 0), 0u);
  }
  // Sheet-feeder mode: the page's size in 0.1 mm, rounded up.
  imd() = ImdPageSettings{1, 1, 0, 0, 0, 0, 9, 1};
  ditbl_->prinf->paper_feed = 1;
  ditbl_->device.page.paper_feed = 1;
  dev_.origin_x = 720;
  // Lengths are 7200 to the inch. The origin counts towards the width: (57600 + 720) * 254 / 7200
  // is 2057.4, rounded up to 2058; the length comes out at exactly 2794.
  ditbl_->device.page.page_width = 57600;    // 8 inches
  ditbl_->device.page.page_length = 79200;   // 11 inches
  dev_.duplex_side = 3;
  EXPECT_EQ(zqfwr_ImdPocSet(&ctx_, ditbl_, &dev_), 1);
  EXPECT_EQ(zqfwr_ImdPocSet(&ctx_, ditbl_, &dev_), 0) << "nothing changed";
  dev_.imd->poc[11] = 4321;   // not the record's to set
  // The second set changed nothing, and an unchanged record is not sent; the side goes from 3 to 2
  // so that the page control has something to send.
  dev_.duplex_side = 2;
  dev_.dev_flags &= ~kDevImdStartPending;
  ASSERT_EQ(zqfwr041_impgctl(&ctx_, ditbl_, &dev_), 0);
  const std::string page = calls();
  EXPECT_EQ(page.substr(0, page.find(';') + 1),
            "Impp_Poc(dc,32768 1 2058 2794 48 2 2 0 0 1 65535 4321 0 0 65535 65535 65535);");
  imd().paper_name_mode = 1;
  for (uint8_t code : {8, 16, 0}) {
    imd().code = code;
    dev_.duplex_side = 1;
    imd().poc_option = 0;
    zqfwr_ImdPocSet(&ctx_, ditbl_, &dev_);
    EXPECT_EQ(dev_.imd->poc[0], 0);
    EXPECT_EQ(dev_.imd->poc[4], code == 8 ? 24 : code == 16 ? 0 : 36);
    EXPECT_EQ(dev_.imd->poc[5], 1);
    EXPECT_EQ(dev_.imd->poc[6], 1);
  }
}

TEST_F(ImdPage, APageCycleInsertsSetsAndEjectsTheSheet) {
  // The output description's sheet feeder, the page's feed 1 and UNLOAD
  // "S3" as the page control takes them.
  imd() = ImdPageSettings{0, 0, 0, 1, 0, 0, 0, 0};
  ditbl_->prinf->paper_feed = 1;
  ditbl_->device.page.paper_feed = 1;
  ditbl_->device.page.unload = 3;
  // All bits set beforehand show which ones the end of the page clears: 0xFF becomes 0x8E, so 0x71
  // goes and the rest stays.
  ditbl_->device.overlay_flags = 0xFF;
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, &dev_), 0);
  std::string page = calls();
  EXPECT_EQ(page.rfind("Impp_Poc(dc,32768 1 ", 0), 0u) << page;
  EXPECT_EQ(page.substr(page.find(';') + 1), "Impp_Csf_in(dc,32768);");
  EXPECT_EQ(dev_.dev_flags & (kDevImdSheet | kDevImdStartPending), kDevImdSheet | kDevImdStartPending);
  EXPECT_EQ(dev_.page_mark, 1);
  ASSERT_EQ(zqfwr032_pgset(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(calls(), "Impp_Csf_out(dc,1);");
  EXPECT_EQ(ditbl_->device.overlay_flags, 0x8E);
  // The next page starts the printing the first set, its control unchanged.
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(calls(), "Impp_Start_print(dc);Impp_Csf_in(dc,32768);");
  // After a library error the sheet is not ejected.
  ditbl_->printer.imd_status = kImdStatusDevice;
  ASSERT_EQ(zqfwr032_pgset(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(calls(), "");
  // Without the feeder the page control sets its control but inserts nothing.
  ditbl_->printer.imd_status = 0;
  ditbl_->device.page.paper_feed = 2;
  dev_.dev_flags &= ~kDevImdStartPending;
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(calls().find("Impp_Csf"), std::string::npos);
  ASSERT_EQ(zqfwr032_pgset(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(calls(), "");
  // A sheet inserted by its own request from paper source 3.
  ditbl_->device.page.paper_feed = 3;
  ASSERT_EQ(zqfwr053_imins(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(calls(), "Impp_Csf_in(dc,32772);");
}

TEST_F(ImdPage, SheetRequestsPutOutAPendingBlankPage) {
  dev_.dev_flags |= kDevBlankPagePending;
  // The pending blank page gets a sheet of its own, put in and out, before the requested sheet
  // goes in. The flag is then cleared, so that a later request does not put out another.
  ASSERT_EQ(zqfwr033_csins(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(calls(), "Impp_Csf_in(dc,0);Impp_Csf_out(dc,0);Impp_Csf_in(dc,0);");
  EXPECT_EQ(dev_.dev_flags & kDevBlankPagePending, 0u);
  ASSERT_EQ(zqfwr034_csejc(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(calls(), "Impp_Csf_out(dc,0);");
  ASSERT_EQ(zqfwr034_csejc(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(calls(), "") << "no sheet to eject";
  // A failed insert is the control's failure.
  imd_.script("Impp_Csf_in=2");
  EXPECT_EQ(zqfwr033_csins(&ctx_, ditbl_, &dev_), -1);
  EXPECT_EQ(error_status(), "09");
  EXPECT_EQ(error_detail(), 0x02B3);
}

}  // namespace
