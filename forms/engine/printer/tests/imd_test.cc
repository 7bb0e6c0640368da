// Identification printers through the IMD library's stand-in
// (outside/imdlib), which records every call with its arguments and answers
// scripted results and buffers: the open with its request, the device
// controls, the identification and bar-code reads with their buffers'
// length bytes, the close; and the reads' values put into record fields.
#include <cstring>
#include <string>
#include <utility>

#include "forms/engine/printer/tests/imd_fixture.h"
#include "forms/engine/session/read_fields.h"

namespace {

using namespace formengine;
using engine_testing::ImdTest;

TEST_F(ImdTest, OpenSendsItsRequestAndTheLibraryContextServesBothContexts) {
  // The request in the record is five 4-byte words: 14000000 is 20 with the low byte first,
  // 41424344 the "ABCD" that SetUp stored, and twelve zero bytes fill up the 20.
  open_printer();
  // Length 20, the device identifier, three zeros.
  EXPECT_EQ(imd_.record(), "Impp_Open(0,IMD1,1400000041424344000000000000000000000000,1);");
  ASSERT_NE(dev_.draw_dc, nullptr);
  EXPECT_EQ(dev_.printer_dc, dev_.draw_dc);
  EXPECT_NE(dev_.imd_work, nullptr);
  EXPECT_EQ(ditbl_->prinf->imd_opened & kImdOpenedBit, 1);
  EXPECT_GT(ditbl_->prinf->x_resolution, 0);
  ASSERT_EQ(zqfcl302_imdcls(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(imd_.record().substr(imd_.record().find(';') + 1), "Impp_Start_print(dc);Impp_Close(dc);");
  // TearDown closes the printer when this pointer is set, so a close that left it standing would
  // be followed by a second one.
  EXPECT_EQ(dev_.imd, nullptr);
  EXPECT_EQ(dev_.draw_dc, nullptr);
  EXPECT_EQ(ditbl_->prinf->imd_opened & kImdOpenedBit, 0);
}

TEST_F(ImdTest, OpenResultsAndSessionsThatCannotUseTheLibrary) {
  struct Case {
    std::string script;
    const char* status;
    uint16_t detail;
  };
  const Case cases[] = {
      {"Impp_Open=1", "86", 0x0AB0},  {"Impp_Open=256", "86", 0x0AB0}, {"Impp_Open=7", "19", 0x0210},
      {"Impp_Open=9", "19", 0x0211},  {"Impp_Open=10", "10", 0x021F},  {"Impp_Open=11", "10", 0x021E},
      {"Impp_Open=3", "10", 0x021C},  {"Impp_Open=65535", "10", 0x021C},
      // A success without a device context has opened nothing.
      {"Impp_Open.dc=0", "10", 0x021C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ctx_ = ZqErrCtx{};
    ditbl_->printer.imd_status = 0;
    imd_.script(c.script);
    // Called directly, because open_printer asserts that the open succeeds.
    EXPECT_EQ(zqfop041_imdop(&ctx_, ditbl_, &dev_), -1);
    EXPECT_EQ(error_status(), c.status);
    EXPECT_EQ(error_detail(), c.detail);
    EXPECT_EQ(ditbl_->printer.imd_status & kImdStatusDevice, kImdStatusDevice);
    EXPECT_EQ(dev_.imd, nullptr) << "unloaded";
    EXPECT_EQ(dev_.draw_dc, nullptr);
  }
  // A UCS-2 session fails before the library is bound.
  const std::string before = imd_.record();
  // Set after the record was copied: the equal record at the end shows that the refusal came
  // without a single library call.
  session_->code_type = 16;
  EXPECT_EQ(zqfop041_imdop(&ctx_, ditbl_, &dev_), -1);
  EXPECT_EQ(error_status(), "13");
  EXPECT_EQ(error_detail(), 0x0210);
  EXPECT_EQ(imd_.record(), before);
}

TEST_F(ImdTest, DeviceControlsGoToTheLibraryOnlyForIdentificationPrinters) {
  open_printer("Impp_Csf_out=256,Impp_GetError.number=1537");
  // The sheet has to go in first; an eject without one makes no library call and would not meet
  // the scripted 256.
  EXPECT_EQ(zqfwr033_csins(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(zqfwr035_print(&ctx_, ditbl_, &dev_), 0);
  // 256: the library's detailed error chooses the code.
  EXPECT_EQ(zqfwr034_csejc(&ctx_, ditbl_, &dev_), -1);
  EXPECT_EQ(error_status(), "94");
  EXPECT_EQ(error_detail(), 0x0270);
  EXPECT_EQ(ctx_.primary.value, 256u);
  EXPECT_NE(imd_.record().find("Impp_Csf_in(dc,0);Impp_Print(dc,0);Impp_Csf_out(dc,0);Impp_GetError(dc);"),
            std::string::npos) << imd_.record();
  // An ordinary printer only checks for a cancel.
  ditbl_->device.device_class = 2;
  const std::string before = imd_.record();
  EXPECT_EQ(zqfwr033_csins(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(zqfwr034_csejc(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(imd_.record(), before);
}

TEST_F(ImdTest, IdentificationOutputWritesTheCommandsBytes) {
  // #2, #3 and #4 script the second to fourth writes, so the first one succeeds and the loop below
  // must keep its cases in this order. The 849 serves the fourth, whose 256 asks for the detailed
  // error.
  open_printer("Impp_Write_id#2=2,Impp_Write_id#3=8,Impp_Write_id#4=256,Impp_GetError.number=849");
  const uint8_t command[] = {5, 0, 0, '1', '2', '3', '4', '5'};
  ASSERT_EQ(zqfwr048_wrid(&ctx_, ditbl_, &dev_, command, sizeof command), 0);
  EXPECT_NE(imd_.record().find("Impp_Write_id(dc,3132333435);"), std::string::npos);
  struct Case {
    const char* status;
    uint16_t detail;
  };
  for (const Case& c : {Case{"09", 0x02B7}, Case{"86", 0x0CB3}, Case{"88", 0x02B0}}) {
    ditbl_->printer.imd_status = 0;
    EXPECT_EQ(zqfwr048_wrid(&ctx_, ditbl_, &dev_, command, sizeof command), -1);
    EXPECT_EQ(error_status(), c.status);
    EXPECT_EQ(error_detail(), c.detail);
    EXPECT_EQ(ditbl_->printer.imd_status & kImdStatusDevice, kImdStatusDevice);
  }
  // A count past the command writes the bytes it holds.
  const uint8_t short_command[] = {200, 0, 0, 'A'};
  ASSERT_EQ(zqfwr048_wrid(&ctx_, ditbl_, &dev_, short_command, sizeof short_command), 0);
  EXPECT_NE(imd_.record().find("Impp_Write_id(dc,41);"), std::string::npos);
}

TEST_F(ImdTest, DetailedErrorNumbersMapToTheirCodes) {
  struct Case {
    uint32_t number;
    const char* status;
    uint16_t detail;
  };
  const Case cases[] = {{768, "88", 0x02B1},  {776, "88", 0x02B3}, {1033, "88", 0x02B3}, {784, "87", 0x02B0},
                        {849, "88", 0x02B0},  {1030, "88", 0x02B2}, {1536, "93", 0x02B0}, {1538, "94", 0x0271},
                        {5377, "21", 0x02B5}, {4354, "86", 0x02BC}, {775, "88", 0x02B3}, {777, "87", 0x02B0},
                        {1025, "88", 0x02B2}, {1028, "88", 0x02B2}, {1537, "94", 0x0270}, {4352, "21", 0x02B5},
                        {4353, "21", 0x02B5}, {5376, "21", 0x02B5}, {1032, "88", 0x02B3},
                        // No detail changes nothing.
                        {0, "13", 0x0999}};
  open_printer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    imd_.script("Impp_GetError.number=" + std::to_string(c.number));
    // Set again before each number, so that a code left by the case before cannot pass for this
    // one's, and so that 0 can be seen to leave it alone.
    ctx_.primary.code = result_code("13", 0x0999);
    zqfwr095_imderr(&ctx_, &dev_);
    EXPECT_EQ(error_status(), c.status);
    EXPECT_EQ(error_detail(), c.detail);
  }
}

TEST_F(ImdTest, IdentificationReadTakesTheBufferWithinItsBounds) {
  // Before a sheet is inserted nothing is read.
  open_printer();
  IdReadRequest read{};
  EXPECT_EQ(zqfrd040_idrd(&ctx_, ditbl_, &dev_, &read), 0);
  EXPECT_EQ(imd_.record().find("Impp_Read_id"), std::string::npos);
  ASSERT_EQ(zqfwr033_csins(&ctx_, ditbl_, &dev_), 0);
  struct Case {
    const char* buffer;
    uint16_t length;
  };
  // Byte 0 counts itself; 0 and lengths past the 16-byte buffer are cut.
  const Case cases[] = {{"063132333435", 5}, {"01", 0}, {"00", 0}, {"FF", 15}, {"11", 15}, {"10", 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buffer);
    // Fifteen bytes follow the length byte, which fills the 16-byte buffer when the case gives one
    // byte: 0x10 and 0x11 both end at 15 data bytes.
    imd_.script(std::string("Impp_Read_id.buffer=") + c.buffer + "4142434445464748494A4B4C4D4E4F");
    read = IdReadRequest{};
    read.option = 1;
    ASSERT_EQ(zqfrd040_idrd(&ctx_, ditbl_, &dev_, &read), 0);
    EXPECT_EQ(read.length, c.length);
  }
  EXPECT_NE(imd_.record().find("Impp_Read_id(dc,1);"), std::string::npos);
  imd_.script("Impp_Read_id.buffer=063132333435");
  read = IdReadRequest{};
  ASSERT_EQ(zqfrd040_idrd(&ctx_, ditbl_, &dev_, &read), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read.data), read.length), "12345");
}

TEST_F(ImdTest, ReadFailuresMapTheLibraryResult) {
  struct Case {
    const char* script;
    bool bar;
    const char* status;
    uint16_t detail;
  };
  const Case cases[] = {
      {"Impp_Read_id=2", false, "09", 0x0270},  {"Impp_Read_id=8", false, "09", 0x02B2},
      {"Impp_Read_id=9", false, "86", 0x0270},  {"Impp_Read_bar=2", true, "09", 0x0271},
      {"Impp_Read_bar=8", true, "09", 0x02B2},  {"Impp_Read_bar=1", true, "86", 0x0271},
      {"Impp_Read_bar=256,Impp_GetError.number=768", true, "88", 0x02B1},
  };
  printing("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The buffers hold data that would give two bytes on success, 3 less the length byte and 4
    // less the two head bytes; the zero lengths below thus show that a failed read does not take
    // them.
    imd_.script(std::string(c.script) + ",Impp_Read_id.buffer=03FFFF,Impp_Read_bar.buffer=04FFFFFF");
    ditbl_->printer.imd_status = 0;
    IdReadRequest id{};
    BarReadRequest bar{};
    const int32_t result = c.bar ? zqfrd041_bcdrd(&ctx_, ditbl_, &dev_, &bar) : zqfrd040_idrd(&ctx_, ditbl_, &dev_, &id);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error_status(), c.status);
    EXPECT_EQ(error_detail(), c.detail);
    // Failed reads set a bit named apart from the kImdStatusDevice that the device controls set.
    EXPECT_EQ(ditbl_->printer.imd_status & kImdStatusRead, kImdStatusRead);
    EXPECT_EQ(id.length + bar.length, 0) << "a failed read gives nothing back";
  }
}

TEST_F(ImdTest, BarCodeReadSendsTheKindCodeAndPlaceInTwips) {
  printing("Impp_Read_bar.buffer=07003132333435");
  BarReadRequest read{};
  // Places are divided by 5 and cut: 7205 gives 1441 and the height 2160 gives 432. Kind 4 with
  // flag 0x01 is sent as 4 + 128 = 132.
  read.column = 7205;
  read.height = 1440 + 720;
  read.kind = 4;
  read.flags = 1;
  ASSERT_EQ(zqfrd041_bcdrd(&ctx_, ditbl_, &dev_, &read), 0);
  EXPECT_NE(imd_.record().find("Impp_Read_bar(dc,2,132,432,1441,0);"), std::string::npos);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read.data), read.length), "12345");
  struct Kind {
    uint8_t kind, flags;
    int32_t code;
  };
  // Which flag adds 128 depends on the kind: 0x20 for kind 1, 0x01 for kinds 5 and 6, and neither
  // for kind 2. Kinds 0 and 7 give 0 whatever flag is set here.
  for (const Kind& k : {Kind{1, 0, 1}, Kind{1, 0x20, 129}, Kind{1, 0x01, 1}, Kind{2, 0x21, 2}, Kind{3, 0, 3},
                        Kind{5, 1, 133}, Kind{6, 1, 134}, Kind{6, 0x20, 6}, Kind{7, 1, 0}, Kind{0, 0, 0}})
    EXPECT_EQ(imd_bar_kind(k.kind, k.flags), k.code) << int(k.kind) << "/" << int(k.flags);
  // Byte 0 counts the two head bytes: below 2 nothing, past 40 cut at 38.
  for (const auto& [buffer, length] : {std::pair{"00", 0}, std::pair{"01", 0}, std::pair{"02", 0},
                                       std::pair{"FF", 38}, std::pair{"29", 38}, std::pair{"28", 38}}) {
    imd_.script(std::string("Impp_Read_bar.buffer=") + buffer);
    read = BarReadRequest{};
    ASSERT_EQ(zqfrd041_bcdrd(&ctx_, ditbl_, &dev_, &read), 0);
    EXPECT_EQ(read.length, length) << buffer;
  }
}

TEST_F(ImdTest, CloseRetriesAfterADeviceErrorAndReportsTheLibraryResults) {
  struct Case {
    std::string script;
    bool device_error;
    const char* status;
    uint16_t detail;
    const char* calls;
  };
  // After a device error the close begins with Impp_Retry in place of Impp_Start_print. Impp_Close
  // follows even when that first call failed, and the error reported is then the first call's, as
  // with 0x0223 for a start that returns 1.
  const Case cases[] = {
      {"Impp_Start_print=1", false, "86", 0x0223, "Impp_Start_print(dc);Impp_Close(dc);"},
      {"Impp_Retry=1", true, "86", 0x0221, "Impp_Retry(dc,1);Impp_Close(dc);"},
      {"Impp_Start_print=2", false, "09", 0x0220, "Impp_Start_print(dc);Impp_Close(dc);"},
      // A result the library does not document still fails with a status.
      {"Impp_Start_print=5", false, "86", 0x0223, "Impp_Start_print(dc);Impp_Close(dc);"},
      {"Impp_Close=8", false, "40", 0x0220, "Impp_Start_print(dc);Impp_Close(dc);"},
      {"Impp_Close=3", true, "40", 0x0221, "Impp_Retry(dc,1);Impp_Close(dc);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ctx_ = ZqErrCtx{};
    ditbl_->printer.imd_status = 0;
    // Opened anew for each case, since the close before it released the library.
    open_printer(c.script);
    // Set after the open, so that the error belongs to the printer now open and the close finds
    // it.
    if (c.device_error) ditbl_->printer.imd_status = kImdStatusDevice;
    const size_t opened = imd_.record().size();
    EXPECT_EQ(zqfcl302_imdcls(&ctx_, ditbl_, &dev_), -1);
    EXPECT_EQ(error_status(), c.status);
    EXPECT_EQ(error_detail(), c.detail);
    EXPECT_EQ(imd_.record().substr(opened), c.calls);
    EXPECT_EQ(dev_.imd, nullptr) << "released after a failure too";
  }
}

TEST(ReadValues, IdentificationsIntoFields) {
  struct Case {
    const char* value;
    bool alphanumeric;
    uint32_t length;
    const char* field;
    bool fits;
  };
  // Numbers stand at the right with zeros before them and lose digits on the left; losing zeros
  // still fits, so "0000012345" goes into 5, while "000123456" loses its 1 and does not. Other
  // values stand at the left with blanks after them and lose characters on the right. The field is
  // filled even when the answer is false.
  const Case cases[] = {
      {"12345", false, 5, "12345", true},   {"123456", false, 5, "23456", false},
      {"000123456", false, 5, "23456", false}, {"0000012345", false, 5, "12345", true},
      {"7", false, 3, "007", true},         {"12345", false, 15, "000000000012345", true},
      {"AB", true, 5, "AB   ", true},      {"ABCDEF", true, 5, "ABCDE", false},
      {"", true, 3, "   ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    IdReadRequest read{};
    read.length = static_cast<uint16_t>(std::strlen(c.value));
    std::memcpy(read.data, c.value, read.length);
    // Filled with 'x' so that a byte the routine leaves unwritten shows up in the comparison.
    std::string field(c.length, 'x');
    EXPECT_EQ(place_identification(read, c.alphanumeric, reinterpret_cast<uint8_t*>(field.data()), c.length), c.fits);
    EXPECT_EQ(field, c.field);
  }
}

TEST(ReadValues, BarCodesOfTheFieldLengthAndOneMoreForKind2) {
  BarReadRequest read{};
  read.length = 6;
  std::memcpy(read.data, "ABCDEF", 6);
  for (uint8_t kind : {1, 2, 4}) {
    std::string field(6, 'x');
    EXPECT_TRUE(place_bar_code(read, kind, reinterpret_cast<uint8_t*>(field.data()), 6));
    EXPECT_EQ(field, "ABCDEF");
    field.assign(5, 'x');
    // One character over is accepted for kind 2 alone, but the field receives the first five for
    // each kind. Two over, as with the field of 4 below, is refused for kind 2 as well.
    EXPECT_EQ(place_bar_code(read, kind, reinterpret_cast<uint8_t*>(field.data()), 5), kind == 2) << int(kind);
    EXPECT_EQ(field, "ABCDE");
    field.assign(4, 'x');
    EXPECT_FALSE(place_bar_code(read, kind, reinterpret_cast<uint8_t*>(field.data()), 4));
  }
  // The data still holds "ABCDEF", so the blanks after "AB" also show that the copy stops at the
  // length.
  read.length = 2;
  std::string field(4, 'x');
  EXPECT_TRUE(place_bar_code(read, 1, reinterpret_cast<uint8_t*>(field.data()), 4));
  EXPECT_EQ(field, "AB  ") << "blanked first";
}

TEST_F(ImdTest, ReadCheckWantsAPrinterThatReads) {
  // A printer may have other capabilities and still be refused: the check wants the kCapIdRead
  // bit, and 0x80 does not contain it. The session's information decides this, so no printer is
  // opened here.
  session_->prinf->capabilities = 0x80;
  EXPECT_EQ(zqcrd001_rdchk(&ctx_, session_), -1);
  EXPECT_EQ(error_status(), "80");
  EXPECT_EQ(error_detail(), 0x3070);
  session_->prinf->capabilities = kCapIdRead;
  EXPECT_EQ(zqcrd001_rdchk(&ctx_, session_), 0);
}

}  // namespace
