// The printer families by model name: each row's output description, the
// model variants and the session's position option, the generic row for
// any other model, and the model read from the printer information.
#include <gtest/gtest.h>

#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {
namespace {

using formengine::StreamOutput;

// Checks which output description a printer model name selects, first through direct calls over a
// table and then through an open session. The table test presets a StreamOutput with before(),
// hands it to set_printer_kind and compares the result with this struct, where 77, 0xABCD, 99 and
// 5 are the preset values showing through. The session test calls zqfop_SetPrinterKind instead and
// looks for the values of the table's FKC row. The rows fill this struct by position, so a field
// moved or added here must be moved or added in each row too.
struct Expected {
  uint8_t lead2;
  uint16_t caps1;
  uint8_t limits[2];
  uint32_t caps2;
  uint16_t caps3;
  uint8_t options[4];
  uint8_t device_type;
  uint16_t caps7;
  uint8_t colour;
};

// What the session open left: every kept field shows it.
StreamOutput before() {
  // The braces zero the fields not preset below, so a nonzero value found in one of those was
  // written by the call under test.
  StreamOutput out{};
  out.limits[0] = 77;
  out.caps2 = 0xABCD;
  out.options[2] = 99;
  out.flags[1] = 5;
  out.last_option = 42;
  out.imd_opened = 1;
  return out;
}

// Two FKW rows show the position option at work: with it the device type is 5 and caps7 is 17,
// without it they are 11 and 16. The option does not move every model: FKP170 stays at 11 and 16
// even with it.
TEST(PrinterKinds, RowsAndModelVariants) {
  struct Case {
    const char* model;
    uint16_t model_setting;
    uint8_t model_option;
    bool positions;
    Expected expected;
  } cases[] = {
      {"Unknown", 0, 0, false, {5, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 99, 0}, 11, 16, 5}},
      {"", 0, 0, true, {5, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 99, 0}, 11, 16, 5}},
      {"Unknown", 1, 0, false, {5, 2, {77, 14}, 0xABCD, 0x139E, {3, 16, 1, 1}, 11, 16, 5}},
      {"FKP", 0, 0, false, {3, 2, {77, 14}, 0xABCD, 0x1390, {3, 16, 99, 0}, 11, 16, 5}},
      {"FKP", 0, 0, true, {3, 2, {77, 14}, 0xABCD, 0x1390, {3, 16, 99, 0}, 1, 17, 5}},
      {"FKP110", 0, 0, true, {3, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 99, 0}, 1, 17, 5}},
      {"FKP110", 0, 0, false, {3, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 99, 0}, 11, 16, 5}},
      {"FKP170", 0, 0, true, {3, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 99, 0}, 11, 16, 5}},
      {"FKP2A", 0, 0, true, {3, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 99, 0}, 3, 16, 5}},
      {"FKP2C", 0, 0, true, {3, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 1, 0}, 1, 17, 5}},
      {"FKP2Z", 0, 0, true, {3, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 99, 0}, 1, 17, 5}},
      {"FKP9", 0, 0, true, {3, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 99, 0}, 11, 16, 5}},
      {"FKL20", 0, 0, false, {2, 2, {77, 14}, 0xABCD, 0x139E, {1, 16, 1, 1}, 11, 16, 5}},
      {"FKL99", 0, 0, false, {2, 2, {77, 0}, 0xABCD, 0x1390, {1, 16, 99, 0}, 11, 16, 5}},
      {"FKC", 0, 0, false, {2, 3, {23, 14}, 0x181C, 0x139E, {1, 16, 3, 1}, 11, 16, 1}},
      {"FKM", 0, 0, false, {1, 2, {19, 0}, 0xABCD, 0x1390, {1, 16, 99, 0}, 11, 16, 0}},
      {"FKMX", 0, 0, false, {1, 2, {19, 0}, 0xABCD, 0x1390, {1, 16, 99, 0}, 11, 16, 0}},
      {"FKS", 0, 0, false, {1, 3, {19, 14}, 0x181C, 0x139E, {1, 16, 3, 1}, 11, 16, 1}},
      {"FKW", 0, 0, true, {3, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 99, 0}, 5, 17, 5}},
      {"FKW", 0, 0, false, {3, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 99, 0}, 11, 16, 5}},
      {"FKI", 0, 0, true, {3, 2, {54, 0}, 0x0001181C, 0x1390, {3, 16, 0, 0}, 8, 17, 0}},
      {"FKD", 0, 0, false, {3, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 0, 0}, 9, 16, 5}},
      {"FKDX1", 0, 0, false, {3, 2, {77, 0}, 0xABCD, 0x1390, {3, 16, 0, 0}, 9, 16, 5}},
      {"FKB", 0, 0, false, {1, 2, {77, 0}, 0xABCD, 0x1390, {1, 16, 99, 0}, 11, 16, 5}},
      {"FKN", 0, 4, false, {1, 2, {77 | 1, 0}, 0xABCD, 0x1390, {1, 16, 99, 0}, 11, 16, 5}},
      {"FKNC", 0, 0, false, {1, 2, {77, 0}, 0xABCD, 0x1390, {1, 16, 99, 0}, 11, 16, 1}},
  };
  for (const Case& c : cases) {
    // Built anew for each row, because some models overwrite the presets: FKC sets caps2 to
    // 0x181C, and the FKM row after it expects 0xABCD again.
    StreamOutput out = before();
    formengine::PrinterSettings settings{};
    settings.model_setting = c.model_setting;
    settings.model_option = c.model_option;
    formengine::set_printer_kind(c.model, settings, c.positions ? formengine::kOptionFamilyPositions : 0, out);
    const Expected& e = c.expected;
    // All rows share the checks below, so the trace tells which model a failure belongs to.
    SCOPED_TRACE(std::string(c.model) + (c.positions ? " with positions" : ""));
    EXPECT_EQ(out.lead[0], 1);
    EXPECT_EQ(out.lead[1], e.lead2);
    EXPECT_EQ(out.caps1, e.caps1);
    EXPECT_EQ(out.limits[0], e.limits[0]);
    EXPECT_EQ(out.limits[1], e.limits[1]);
    EXPECT_EQ(out.caps2, e.caps2);
    EXPECT_EQ(out.caps3, e.caps3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.options[i], e.options[i]) << i;
    EXPECT_EQ(out.device_type, e.device_type);
    EXPECT_EQ(out.caps7, e.caps7);
    EXPECT_EQ(out.flags[1], e.colour);
    // These two values are the same for every model, so they stand here and not in the rows.
    EXPECT_EQ(out.caps5, 0x0F1F);
    EXPECT_EQ(out.caps6, 0x671F);
    // The preset is 1, so a zero shows that the call cleared it.
    EXPECT_EQ(out.imd_opened, 0);
    // With start position 0, rfind can match only at the beginning, which makes this a prefix
    // test. FK models keep the preset 42; "Unknown" and the empty name get 1.
    EXPECT_EQ(out.last_option, std::string(c.model).rfind("FK", 0) == 0 ? 42 : 1);
  }
}

class PrinterKindSession : public SessionTest {};

TEST_F(PrinterKindSession, TheModelOfThePrinterInformation) {
  const intptr_t handle = open_plain("PRTDEV FKC,2\n");
  // Stops here when the open failed, since the handle is used to reach the session block next.
  ASSERT_NE(handle, -1) << status();
  formengine::Zelct* session = block(handle);
  // Set to another kind first, so that the check for kDeviceWindowsPrinter proves the call changed
  // it.
  session->ditbl->device_kind = formengine::kDeviceStream;
  EXPECT_EQ(zqfop_SetPrinterKind(session->printer_info, session->ditbl), 0);
  EXPECT_EQ(session->ditbl->device_kind, formengine::kDeviceWindowsPrinter);
  // As in the FKC row of the table: caps2 0x181C and colour 1.
  EXPECT_EQ(session->prinf->stream_output.caps2, 0x181Cu);
  EXPECT_EQ(session->prinf->stream_output.flags[1], 1);
  // Reached even when a check above fails, because EXPECT, unlike ASSERT, lets the test go on.
  close(handle);
}

}  // namespace
}  // namespace engine_testing
