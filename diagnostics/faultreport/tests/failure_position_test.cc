// The lines that place an address of the failed process, by what is known
// of it.
#include <string>

#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/stack/failure_position.h"
#include "diagnostics/faultreport/tests/report_fixture.h"

namespace faultreport {
namespace {

// Fills address descriptors by hand and compares the text written for each of them, line ends
// included, with the full expected lines. For every case the fixture opens a report, notes its
// length, writes the position and keeps only what was added, so text already in the report stays
// out of the comparison. The destructor closes the report once more after the last case has closed
// it.
class FailurePositionTest : public testing::ReportFixture {
 protected:
  ~FailurePositionTest() override { close_report(); }
  std::string lines_for(const AddressDescriptor& where) {
    open_report();
    size_t before = take_report().size();
    write_position(where);
    // Copied into a string of its own before the report is closed, so the result does not depend
    // on the report's text afterwards.
    std::string text(take_report().substr(before));
    close_report();
    return text;
  }
};

// Address and offsets are the same in each case, even where the name they belong to is empty. The
// export offset 0x13C without an export name must therefore give no export line: the name decides,
// not the offset.
AddressDescriptor in_module(const char* cobol, const char* symbol, const char* exported, int32_t section,
                            uint64_t code_offset) {
  AddressDescriptor where;
  where.module_folder = "/opt/app/";
  where.module_name = "libpay.so";
  where.cobol_symbol = cobol;
  where.other_symbol = symbol;
  where.export_name = exported;
  where.section_type = section;
  where.address = 0x7F0012345678;
  where.symbol_offset = 0x2C;
  where.export_offset = 0x13C;
  where.code_offset = code_offset;
  return where;
}

TEST_F(FailurePositionTest, LinesByWhatTheModuleTells) {
  struct Case {
    const char* label;
    AddressDescriptor where;
    const char* lines;
  };
  // Only the address is set; the module name keeps its default, which must give UNKNOWN.
  AddressDescriptor nowhere;
  nowhere.address = 0x1234;
  // Section type 999 with code offset 0 gives no section line, while type 0 with the same offset
  // gives .text+00000000, so an offset of 0 must not be taken for a missing one.
  const Case cases[] = {
      {"no module", nowhere, "  Module File : UNKNOWN\r\n  Address : 0000000000001234\r\n"},
      {"plain, no export", in_module("", "", "", 999, 0),
       "  Module File : /opt/app/libpay.so\r\n  Address : 00007F0012345678\r\n"},
      {"plain with export", in_module("", "", "PAYOUT", 0, 0x1F0),
       "  Module File : /opt/app/libpay.so\r\n  Section Relative Position : .text+000001F0\r\n"
       "  Export Relative Position : PAYOUT+0000013C\r\n"},
      {"function, text offset 0", in_module("", "compute_tax", "", 0, 0),
       "  Module File : /opt/app/libpay.so\r\n  Section Relative Position : .text+00000000\r\n"
       "  Symbol Relative Position : compute_tax+0000002C\r\n"},
      {"COBOL code", in_module("$PAYROLL.CODE", "", "PAYROLL", 0, 0x40),
       "  Module File : /opt/app/libpay.so\r\n  Section Relative Position : .text+00000040\r\n"
       "  Export Relative Position : PAYROLL+0000013C\r\n  Symbol Relative Position : $PAYROLL.CODE+0000002C\r\n"},
      {"COBOL data: no symbol line", in_module("$PAYROLL.DATA", "", "", 1, 0x40),
       "  Module File : /opt/app/libpay.so\r\n  Section Relative Position : .text+00000040\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_for(c.where), c.lines) << c.label;
}

}  // namespace
}  // namespace faultreport
