// Print files played through the driver and presdispatch into the
// recording forms print engine: OPEN with the forms control buffer's line
// table, the line controls of data records, plain data with its attribute
// stream, print control records as page control blocks and overlay lists,
// their field errors ending the run, and presentation files of type "PRT".
#include <dlfcn.h>

#include "print/files/presdispatch/tests/destination_fixture.h"
#include "print/files/presdispatch/tests/printapi_recording.h"

namespace {

using namespace destination_testing;
using namespace spool_testing;
using printapi_recording::EngineAnswer;
using printapi_recording::EngineCall;
using recdrivers_testing::reports;
using testing_support::ScopedEnv;

// The recording engine as the dispatcher loads it.
class Engine {
 public:
  Engine() {
    handle_ = dlopen((bin_folder() + "presdispatch_printapi/libprintapi.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle_, nullptr) << dlerror();
    get<void (*)()>("printapi_recording_reset")();
  }
  ~Engine() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  void reset() { get<void (*)()>("printapi_recording_reset")(); }
  void script(const char* entry, const EngineAnswer& answer) {
    get<void (*)(const char*, const EngineAnswer&)>("printapi_recording_script")(entry, answer);
  }
  void current_line(uint16_t line) { get<void (*)(uint16_t)>("printapi_recording_current_line")(line); }
  std::vector<EngineCall> calls() {
    std::vector<EngineCall> seen;
    get<void (*)(std::vector<EngineCall>*)>("printapi_recording_calls")(&seen);
    return seen;
  }
  // "entry line-control" for each call, the line control's zero bytes cut.
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const EngineCall& call : calls()) {
      std::string control = call.line_control();
      control = control.substr(0, control.find('\0'));
      bool line_call = call.entry == "ZelpWrite" || call.entry == "ZelpLWrite";
      out.push_back(line_call ? call.entry + " " + control : call.entry);
    }
    return out;
  }

 private:
  template <typename F>
  F get(const char* name) {
    return reinterpret_cast<F>(dlsym(handle_, name));
  }
  void* handle_ = nullptr;
};

// The WRITE options of compiled code: record kind and advancing.
constexpr uint8_t kDataRecord = 0x20, kControlRecord = 0x10, kPlainData = 0x00;
constexpr uint8_t kBefore = 0x08, kPage = 0x02, kChannel = 0x01, kLines = 0x00;

EngineAnswer failing(const char* status) {
  EngineAnswer answer;
  answer.result = -1;
  answer.status = status;
  return answer;
}

struct Statement {
  uint8_t kind;
  uint8_t advancing;
  uint16_t value;
};

std::string basic_information() {
  std::string r = "I10    000001    " + std::string(8, ' ') + "    " + "   " + " " + "FRM1" + std::string(24, ' ');
  EXPECT_EQ(r.size(), 61u);
  return r;
}

std::string extended_information() {
  std::string r = basic_information();
  r[2] = '1';
  r += std::string(39, ' ');
  return r;
}

class FormsPrintTest : public PlayedTest {
 protected:
  // A print file opened OUTPUT; `opens` tells whether the OPEN should succeed.
  std::unique_ptr<SpoolFile> open_print_file(bool opens = true) {
    auto file = std::make_unique<SpoolFile>(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "PRINTER1", 3);
    EXPECT_EQ(open({file.get()}), 0);
    EXPECT_EQ((file->block()->state_flags & FCB_OPEN) != 0, opens);
    if (opens && !reports().empty()) ADD_FAILURE() << "OPEN reported " << reports()[0].result << " " << file->detail();
    return file;
  }
  int32_t play(SpoolFile& file, const Statement& s, const std::string& record = "LINE") {
    FileControlBlock* b = file.block();
    b->phrase_flags = uint8_t(s.kind | s.advancing);
    if (s.advancing & kChannel) b->key_of_reference = uint8_t(s.value);
    else std::memcpy(&b->start_key_length, &s.value, 2);
    std::memcpy(file.storage.record, record.data(), record.size());
    b->record_length = int32_t(record.size());
    return write(file);
  }
  Engine engine_;
};

TEST_F(FormsPrintTest, OpenSendsTheFirstPageControlAndCloses) {
  auto file = open_print_file();
  ASSERT_NE(file->work(), nullptr);
  EXPECT_EQ(file->work()->extension.destination_state, 1);
  EXPECT_EQ(file->work()->extension.font_flags & 0xC0, 0xC0) << "font names and styles are sent";
  std::vector<EngineCall> calls = engine_.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].entry, "ZelpOpen");
  EXPECT_EQ(calls[0].resolved_name, "PRINTER1");
  EXPECT_EQ(calls[0].open_block.flags, ZELP_OPEN_PRINT_FILE);
  EXPECT_EQ(calls[0].open_block.record_size, 65532u);
  ASSERT_EQ(calls[1].entry, "ZelpPgctl");
  ZELP_PAGE_CONTROL_BLOCK block;
  std::memcpy(&block, calls[1].data.data(), sizeof block);
  EXPECT_EQ(block.width, -1);
  EXPECT_EQ(block.offsets[3], -1);
  EXPECT_EQ(block.print_area, 0);
  EXPECT_EQ(calls[1].line_table, std::string(1, char(66)) + std::string(66, '\0')) << "66 lines at 6 per inch";
  EXPECT_EQ(std::string(calls[1].control.message_kind, 2), "  ");
  ASSERT_EQ(close({file.get()}), 0);
  EXPECT_EQ(engine_.calls().back().entry, "ZelpClose");
  EXPECT_TRUE(reports().empty());
}

TEST_F(FormsPrintTest, FcbTextAtOpenGivesTheLineTable) {
  ScopedEnv name("@DefaultFCB_Name", "FCB8");
  ScopedEnv text("FCB8", "LPI((8,4),(6,2))");
  auto file = open_print_file();
  std::vector<EngineCall> calls = engine_.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].line_table.substr(1, 6), std::string("\x01\x01\x01\x01\x00\x00", 6))
      << "the engine's pitch codes: 1 for 8 lines per inch, 0 for 6";
}

TEST_F(FormsPrintTest, FcbTextThatDoesNotParseFailsTheOpen) {
  ScopedEnv name("@DefaultFCB_Name", "FCBX");
  ScopedEnv text("FCBX", "CH2(4)");       // line 4 cannot take channel 1 then
  auto file = open_print_file(false);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 126);
  EXPECT_EQ(file->detail(), "FCB       ");
  EXPECT_TRUE(engine_.calls().empty()) << "nothing reached the engine";
}

TEST_F(FormsPrintTest, EngineFailuresAtOpen) {
  {
    SCOPED_TRACE("page control refused: the handle is closed again");
    engine_.script("ZelpPgctl", failing("C5"));
    auto file = open_print_file(false);
    EXPECT_EQ(engine_.lines(), (std::vector<std::string>{"ZelpOpen", "ZelpPgctl", "ZelpClose"}));
    EXPECT_EQ(file->detail_code(), "90C5");
  }
  engine_.reset();
  reports().clear();
  {
    SCOPED_TRACE("no handle");
    engine_.script("ZelpOpen", failing("C3"));
    auto file = open_print_file(false);
    EXPECT_EQ(engine_.calls().size(), 1u);
    EXPECT_EQ(file->detail_code(), "90C3");
  }
}

// The line controls of data records, one statement sequence per row; the
// engine's current line is 5 throughout.
TEST_F(FormsPrintTest, LineControlsOfDataRecords) {
  struct Case {
    const char* name;
    std::vector<Statement> statements;
    std::vector<std::string> calls;       // after OPEN's two
  } cases[] = {
      {"first record after one line", {{kDataRecord, kLines, 1}}, {"ZelpWrite A004"}},
      {"first record after three lines", {{kDataRecord, kLines, 3}}, {"ZelpWrite A006"}},
      {"page right after OPEN's page control", {{kDataRecord, kPage, 0}}, {"ZelpWrite P004"}},
      {"before channel 2", {{kDataRecord, kLines, 1}, {kDataRecord, kBefore | kChannel, 2}},
       {"ZelpWrite A004", "ZelpWrite B000", "ZelpLWrite P010"}},
      {"before lines", {{kDataRecord, kLines, 1}, {kDataRecord, kBefore | kLines, 2}},
       {"ZelpWrite A004", "ZelpWrite B002"}},
      {"before at top of form owes its move", {{kDataRecord, kBefore | kLines, 2}},
       {"ZelpWrite P004", "ZelpLWrite B002"}},
      {"before page, then top of form again",
       {{kDataRecord, kLines, 1}, {kDataRecord, kBefore | kPage, 0}, {kDataRecord, kLines, 1}},
       {"ZelpWrite A004", "ZelpWrite BPAG  ", "ZelpWrite A004"}},
      {"page after a record ejects first", {{kDataRecord, kLines, 1}, {kDataRecord, kPage, 0}},
       {"ZelpWrite A004", "ZelpLWrite BPAG  ", "ZelpWrite P004"}},
      {"page after a control record: no extra eject",
       {{kDataRecord, kLines, 1}, {kControlRecord, kLines, 0}, {kDataRecord, kPage, 0}},
       {"ZelpWrite A004", "ZelpPgctl", "ZelpWrite P004"}},
      {"channel 1 at the current line: a new page first",
       {{kDataRecord, kLines, 1}, {kDataRecord, kChannel, 1}},
       {"ZelpWrite A004", "ZelpLWrite BPAG  ", "ZelpWrite P004"}},
      {"channel 3 ahead", {{kDataRecord, kLines, 1}, {kDataRecord, kChannel, 3}},
       {"ZelpWrite A004", "ZelpWrite P016"}},
      {"more than 999 lines go in parts", {{kDataRecord, kLines, 1}, {kDataRecord, kLines, 2000}},
       {"ZelpWrite A004", "ZelpLWrite A999", "ZelpLWrite A002", "ZelpWrite A999"}},
      {"before more than 999 lines", {{kDataRecord, kLines, 1}, {kDataRecord, kBefore | kLines, 1500}},
       {"ZelpWrite A004", "ZelpWrite B999", "ZelpLWrite B501"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = open_print_file();
    engine_.reset();
    engine_.current_line(4);
    for (const Statement& s : c.statements) {
      ASSERT_EQ(play(*file, s, s.kind == kControlRecord ? basic_information() : "LINE"), 0);
    }
    EXPECT_EQ(engine_.lines(), c.calls);
    EXPECT_TRUE(reports().empty());
    ASSERT_EQ(close({file.get()}), 0);
    engine_.reset();
  }
}

TEST_F(FormsPrintTest, DataRecordNamesAndPlainDataStream) {
  auto file = open_print_file();
  engine_.reset();
  ASSERT_EQ(play(*file, {kDataRecord, kLines, 1}, "HELLO"), 0);
  ASSERT_EQ(play(*file, {kPlainData, kLines, 1}, "AB"), 0);
  std::vector<EngineCall> calls = engine_.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(std::string(calls[0].control.message_kind, 2), "PW");
  EXPECT_EQ(std::string(calls[0].control.unit_name, 6), "@FSTPG");
  EXPECT_EQ(calls[0].data, "HELLO");
  EXPECT_EQ(calls[1].entry, "ZelpLWrite");
  EXPECT_EQ(std::string(calls[1].control.message_kind, 2), "  ");
  EXPECT_EQ(calls[1].control.data_length, 0u);
  ASSERT_EQ(calls[1].data.size(), 2u + 16 * 7 + 2) << "one segment, with the style units the engine asks for";
  EXPECT_EQ(calls[1].data.substr(calls[1].data.size() - 2), "AB");
}

TEST_F(FormsPrintTest, ExtendedRecordBecomesThePageControlBlock) {
  ScopedEnv overlay_type("FOVLTYPE", "OVLY");
  auto file = open_print_file();
  engine_.reset();
  std::string r = extended_information();
  auto put = [&](size_t at, const std::string& text) { r.replace(at, text.size(), text); };
  put(3, "OV01");                              // FOVL
  put(7, "002");                               // R-NO
  put(10, "003");                              // C-NO
  put(17, "FORMID01");                         // FID
  put(25, "CMD1");                             // CMOD
  put(29, "007");                              // S-NO
  put(32, "2");                                // T-NO
  put(37, "TB01TB02TB03TB04");                 // XTB
  put(53, "D");                                // LOAD
  put(54, "O");                                // OSTK
  put(55, "P A4 P1S FFL");                     // PFRM SIZE HOP STK SIDE POST PRTA
  put(67, "LLUU");                             // BIND
  put(71, "01000020003000400050");             // WDTH, OFST 1 to 4
  ASSERT_EQ(play(*file, {kControlRecord, kLines, 0}, r), 0);
  std::vector<EngineCall> calls = engine_.calls();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].entry, "ZelpPgctl");
  EXPECT_EQ(std::string(calls[0].control.form_name, 8), "FORMID01");
  ZELP_PAGE_CONTROL_BLOCK b;
  std::memcpy(&b, calls[0].data.data(), sizeof b);
  EXPECT_EQ(std::string(b.fid, 8), "FORMID01");
  EXPECT_EQ(b.print_form, 1);
  EXPECT_EQ(b.copies, 3);
  EXPECT_EQ(b.offset_stacking, 2);
  EXPECT_EQ(b.hopper, 1);
  EXPECT_EQ(b.stacker, 3);
  EXPECT_EQ(std::string(b.form, 4), "FRM1");
  EXPECT_EQ(b.size, 4);
  EXPECT_EQ(b.sides, 0x0101);
  EXPECT_EQ(b.print_area, 1);
  EXPECT_EQ(b.binding, 0x2244);
  EXPECT_EQ(b.width, 500);
  EXPECT_EQ(b.offsets[0], 100);
  EXPECT_EQ(b.offsets[3], 250);
  EXPECT_EQ(std::string(b.overlay_name, 8), "OVLYOV01");
  EXPECT_EQ(b.overlay_copies, 2);
  EXPECT_EQ(b.control_given, 1);
  EXPECT_EQ(std::string(b.copy_modification, 4), "CMD1");
  EXPECT_EQ(b.start_copy, 7);
  EXPECT_EQ(b.table, 2);
  EXPECT_EQ(std::string(b.translation_tables, 16), "TB01TB02TB03TB04");
  EXPECT_EQ(b.load, 0) << "LOAD goes to raw destinations only";
  EXPECT_EQ(calls[0].line_table.size(), 67u) << "OPEN's built-in table stays in force";
}

TEST_F(FormsPrintTest, OverlayNamesByOverlayType) {
  struct Case {
    const char* type;
    std::string information;
    std::string list;
  } cases[] = {
      {"NONE", "OV01    ", "NONEOV01"},
      {" ", "KOL5OV01", "KOL5OV01"},
      {"AB C", "ABOV01  ", "ABOV01  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ScopedEnv overlay_type("FOVLTYPE", c.type);
    auto file = open_print_file();
    engine_.reset();
    std::string r = basic_information();
    r.replace(3, 4, "OV01");
    ASSERT_EQ(play(*file, {kControlRecord, kLines, 0}, r), 0);
    ASSERT_EQ(play(*file, {kControlRecord, kLines, 0}, "S1    002OV01OV02"), 0);
    std::vector<EngineCall> calls = engine_.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].data.substr(60, 8), c.information);
    ASSERT_EQ(calls[1].entry, "ZelpChgovl");
    EXPECT_EQ(calls[1].data.substr(0, 2), std::string("\x02\x00", 2));
    EXPECT_EQ(calls[1].data.substr(8, 8), c.list);
    std::string second = c.list;
    second.replace(second.find("OV01"), 4, "OV02");
    EXPECT_EQ(calls[1].data.substr(16, 8), second);
    ASSERT_EQ(close({file.get()}), 0);
  }
}

// Every field error of a print control record ends the run with message
// 340 naming the field; FCB texts that do not parse give 116.
TEST_F(FormsPrintTest, ControlRecordFieldErrorsEndTheRun) {
  struct Case {
    bool extended;
    size_t at;
    std::string text;
    size_t length;                         // 0: the layout's
    const char* field;
  } cases[] = {
      {false, 0, "", 60, "LEN "},          // 36
      {true, 0, "", 99, "LEN "},           // 37
      {false, 2, "2", 0, "MODE"},          // 38
      {false, 3, std::string(4, '\0'), 0, "FOVL"},   // 39
      {false, 13, std::string(4, '\0'), 0, "FCB "},  // 40
      {false, 25, std::string(4, '\0'), 0, "CMOD"},  // 41
      {false, 17, std::string(8, '\0'), 0, "FID "},  // 42
      {false, 10, "256", 0, "C-NO"},       // 43
      {false, 3, "OV01", 0, "R-NO"},       // 45: R-NO 000 is fine, see below
      {false, 25, "CMD1", 0, "S-NO"},      // 49
      {false, 40, "X", 0, "RSV "},         // 52
      {false, 33, std::string(4, '\0'), 0, "FORM"},  // 90
      {true, 37, std::string(4, '\0'), 0, "XTB "},   // 92
      {true, 53, "N", 0, "LOAD"},          // 93
      {true, 54, "X", 0, "OSTK"},          // 94
      {true, 55, "LPA5 ", 0, "PFRM"},      // 95
      {true, 55, "P A6 ", 0, "SIZE"},      // 96
      {true, 55, "P A4 P3", 0, "HOP "},    // 101
      {true, 55, "P A4   X ", 0, "STK "},  // 103
      {true, 64, "FB", 0, "SIDE"},         // 104
      {true, 64, "FX", 0, "POST"},         // 105
      {true, 66, "X", 0, "PRTA"},          // 109
      {true, 67, "LLRR", 0, "BIND"},       // 110
      {true, 71, "9999", 0, "WDTH"},       // 111
      {true, 71, "00100A00", 0, "OFST"},   // 112
      {true, 95, "X", 0, "RSV "},          // 52, past DOC-INFO
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + std::to_string(c.at));
    auto file = open_print_file();
    std::string r = c.extended ? extended_information() : basic_information();
    r.replace(c.at, c.text.size(), c.text);
    if (c.at == 3 && c.text == "OV01") r.replace(7, 3, "005");     // R-NO above C-NO
    if (c.at == 25 && c.text == "CMD1") r.replace(29, 3, "000");   // S-NO 0
    if (c.length != 0) r.resize(c.length);
    EXPECT_EXIT(play(*file, {kControlRecord, kLines, 0}, r), testing::ExitedWithCode(255),
                std::string("0340.*") + c.field);
    ASSERT_EQ(close({file.get()}), 0);
  }
}

TEST_F(FormsPrintTest, OverlayListErrorsAndNamedFcb) {
  struct Case {
    std::string record;
    const char* field;
  } cases[] = {
      {"S1    017OV01", "F-NO"},
      {"S1    002OV01", "LEN "},
      {"S1 X  001OV01", "RSV "},
      {"X1    001OV01", "ID  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    auto file = open_print_file();
    EXPECT_EXIT(play(*file, {kControlRecord, kLines, 0}, c.record), testing::ExitedWithCode(255),
                std::string("0340.*") + c.field);
    ASSERT_EQ(close({file.get()}), 0);
  }
  // An FCB a record names: its tables take over; one that does not parse is 116.
  ScopedEnv good("FCBAB", "LPI((12,3))");
  ScopedEnv bad("FCBCD", "SIZE(160)");
  auto file = open_print_file();
  engine_.reset();
  std::string r = basic_information();
  r.replace(13, 4, "AB  ");
  ASSERT_EQ(play(*file, {kControlRecord, kLines, 0}, r), 0);
  ASSERT_EQ(engine_.calls().size(), 1u);
  EXPECT_EQ(engine_.calls()[0].line_table.substr(1, 4), std::string("\x02\x02\x02\x00", 4));
  r.replace(13, 4, "CD  ");
  EXPECT_EQ(play(*file, {kControlRecord, kLines, 0}, r), -1);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 116);
  EXPECT_EQ(engine_.calls().size(), 1u) << "nothing sent";
}

TEST_F(FormsPrintTest, PresentationFileOfTypePrt) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "PRINTER1", 2);
  file.destination("PRT");
  ASSERT_EQ(open({&file}), 0);
  ASSERT_EQ(engine_.calls().size(), 1u) << "no page control for presentation files";
  std::memcpy(file.storage.record, "DATA", 4);
  file.block()->record_length = 4;
  ASSERT_EQ(write(file), 0);
  ASSERT_EQ(engine_.calls().size(), 2u);
  EXPECT_EQ(engine_.calls()[1].entry, "ZelpWrite");
  EXPECT_EQ(engine_.calls()[1].data, "DATA");
  engine_.script("ZelpWrite", failing("09"));
  EXPECT_EQ(write(file), -1);
  EXPECT_EQ(file.detail_code(), "9909");
  ASSERT_EQ(close({&file}), 0);
}

}  // namespace
