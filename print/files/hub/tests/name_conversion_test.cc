// Names of UTF-8 and EBCDIC-type programs are converted before the print
// method is chosen; a name that cannot be converted is the file's conversion
// error, shown with the code in eight hexadecimal digits.
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "print/files/tests/print_test_fixture.h"
#include "testing/scoped_env.h"

namespace {

using namespace printfiles_testing;
using testing_support::ScopedEnv;

// A stand-in of the EBCDIC conversion service: EBCDIC letters, digits and
// ":" to ASCII, with answers the test chooses.
struct ConversionService {
  static inline int32_t begin_answer = 0;
  static inline int32_t convert_answer = 0;
  static inline int32_t end_answer = 0;
  static inline int32_t begun_kind = -1;
  static inline int ends = 0;

  static int32_t begin(int32_t kind, int32_t) {
    begun_kind = kind;
    return begin_answer;
  }
  static int32_t convert(const char* source, int32_t length, char* target, int32_t size, int32_t* produced) {
    static const std::string ebcdic = "\xD3\xD7\xE3\xF1\x7A\x81\x4B\xA3\xA7";
    static const std::string ascii = "LPT1:a.tx";
    int32_t n = 0;
    for (; n < length && n < size; ++n) {
      size_t at = ebcdic.find(source[n]);
      target[n] = at == std::string::npos ? '?' : ascii[at];
    }
    *produced = n;
    return convert_answer;
  }
  static int32_t end() {
    ++ends;
    return end_answer;
  }
};

class NameConversionTest : public PrintFileTest {
 protected:
  void SetUp() override {
    PrintFileTest::SetUp();
    ConversionService::begin_answer = ConversionService::convert_answer = ConversionService::end_answer = 0;
    ConversionService::begun_kind = -1;
    ConversionService::ends = 0;
    table_.entries[CONVERSION_FROM_YMK_OPEN] = reinterpret_cast<void*>(&ConversionService::begin);
    table_.entries[CONVERSION_FROM_YMK] = reinterpret_cast<void*>(&ConversionService::convert);
    table_.entries[CONVERSION_FROM_YMK_CLOSE] = reinterpret_cast<void*>(&ConversionService::end);
  }
  void use_ebcdic_service() {
    pcb_->conversion_library_table = &table_;
    pcb_->process_flags |= PCB_PROC_CONVERSION_LIBS;
  }
  // Opens one file; "T" or "G" for the driver that got it, else the report's
  // result and its long detail.
  std::string open_one(uint8_t kind, const std::string& name) {
    driver_calls().clear();
    status_reports().clear();
    PrintFile file(kind, name);
    set_up(file);
    open({&file});
    if (!driver_calls().empty()) return std::string(1, driver_calls()[0].driver);
    if (status_reports().empty()) return "-";
    const StatusReport& report = status_reports()[0];
    return std::to_string(report.result) + " " + (report.extra.empty() ? report.detail : report.extra);
  }

  CONVERSION_LIBRARY_TABLE table_{};
};

TEST_F(NameConversionTest, Utf8ProgramsConvertTheirNamesToTheSystemCodePage) {
  area_.code_set = CODE_SET_UNICODE;
  EXPECT_EQ(open_one(ASSIGN_LITERAL, "LPT1:"), "G");
  EXPECT_EQ(open_one(ASSIGN_DATA_NAME, "\xE6\x97\xA5\xE6\x9C\xAC.txt"), "T");
  // A character the system code page cannot show: -1, eight F digits.
  EXPECT_EQ(open_one(ASSIGN_DATA_NAME, "\xF0\x9F\x98\x80.txt"), "127 CNVER=FFFFFFFF");
  // Not UTF-8 at all: the system's code of the failed conversion.
  std::string invalid = open_one(ASSIGN_LITERAL, "\xFF\xFE");
  EXPECT_EQ(invalid.rfind("127 CNVER=", 0), 0u);
  EXPECT_NE(invalid, "127 CNVER=FFFFFFFF");
  EXPECT_NE(invalid, "127 CNVER=0");
  // A file-identifier is an option name: it is kept as it is.
  ScopedEnv option("PRTFILE", "LPT2:");
  EXPECT_EQ(open_one(ASSIGN_FILE_IDENTIFIER, "PRTFILE"), "G");
  // No report leaves a long detail behind.
  PrintFile file(ASSIGN_DATA_NAME, "\xF0\x9F\x98\x80");
  set_up(file);
  open({&file});
  EXPECT_EQ(file.block()->report_flags & FCB_EXTRA_TEXT, 0);
  EXPECT_EQ(file.block()->extra_text, nullptr);
  EXPECT_EQ(file.block()->extra_text_length, 0);
}

TEST_F(NameConversionTest, EbcdicProgramsConvertThroughTheConversionService) {
  area_.code_set = CODE_SET_MAKER;
  use_ebcdic_service();
  const std::string port = "\xD3\xD7\xE3\xF1\x7A";  // LPT1:
  EXPECT_EQ(open_one(ASSIGN_LITERAL, port), "G");
  EXPECT_EQ(ConversionService::begun_kind, 1);
  area_.code_set = CODE_SET_MAKER_LATIN;
  EXPECT_EQ(open_one(ASSIGN_DATA_NAME, "\x81\x4B\xA3\xA7\xA3"), "T");  // a.txt
  EXPECT_EQ(ConversionService::begun_kind, 0);

  struct Case {
    int32_t begin, convert, end;
    std::string expected;
  };
  const Case cases[] = {
      {0, 258, 0, "G"},  // converted with substitutions
      {5, 0, 0, "127 CNVER=5"},
      {0, 0x1F, 0, "127 CNVER=1F"},
      {0, 0, -1, "127 CNVER=FFFFFFFF"},
  };
  for (const Case& c : cases) {
    ConversionService::begin_answer = c.begin;
    ConversionService::convert_answer = c.convert;
    ConversionService::end_answer = c.end;
    ConversionService::ends = 0;
    EXPECT_EQ(open_one(ASSIGN_LITERAL, port), c.expected);
    // The service is ended after a failed convert too; never after a failed begin.
    EXPECT_EQ(ConversionService::ends, c.begin == 0 ? 1 : 0);
  }
}

TEST_F(NameConversionTest, TheMakersConversionLibraryConvertsEbcdicNames) {
  // The conversion library the core binds for programs of the maker's code set.
  platform::os::LibraryHandle library = platform::os::load_library("charsetlib");
  ASSERT_NE(library, nullptr);
  table_.entries[CONVERSION_FROM_YMK_OPEN] = platform::os::find_symbol(library, "XCnv_Ejopen");
  table_.entries[CONVERSION_FROM_YMK] = platform::os::find_symbol(library, "XCnv_Ejconv");
  table_.entries[CONVERSION_FROM_YMK_CLOSE] = platform::os::find_symbol(library, "XCnv_Ejclose");
  use_ebcdic_service();
  area_.code_set = CODE_SET_MAKER_LATIN;
  EXPECT_EQ(open_one(ASSIGN_LITERAL, "\xD3\xD7\xE3\xF1\x7A"), "G");  // LPT1:
  EXPECT_EQ(open_one(ASSIGN_DATA_NAME, "\xD3\xD7\xE3\xF1"), "T");     // LPT1
  platform::os::free_library(library);
}

TEST_F(NameConversionTest, StreamsAProgramCannotUseAreUnsupported) {
  ScopedEnv stream("@ZEV_STREAM", "LW");
  // An LW stream once the EBCDIC conversion service is set up.
  area_.code_set = CODE_SET_MAKER;
  use_ebcdic_service();
  EXPECT_EQ(open_one(ASSIGN_LITERAL, "\x81\x4B\xA3\xA7\xA3"), "107 UNSUPPORT ");
  // A host stream goes to the text driver in an EBCDIC-type program that converts.
  ScopedEnv host("@ZEV_STREAM", "SIA(RWN)");
  EXPECT_EQ(open_one(ASSIGN_PRINTER_GDI, ""), "T");
  EXPECT_EQ(open_one(ASSIGN_LITERAL, "\xD3\xD7\xE3\xF1\x7A"), "T");
  // And is refused in a UTF-8 program.
  area_.code_set = CODE_SET_UNICODE;
  EXPECT_EQ(open_one(ASSIGN_LITERAL, "LPT1:"), "107 UNSUPPORT ");
}

}  // namespace
