// The dispatcher's OPEN: the control-area checks, the resolved name's edit
// and the choice of the destination state and kind, called as the driver
// calls it.
#include <string>

#include "print/files/presdispatch/dispatch_internal.h"
#include "print/files/presdispatch/engine_status.h"
#include "print/files/presdispatch/resolved_name.h"
#include "print/files/presdispatch/tests/destination_fixture.h"

namespace {

using namespace destination_testing;

// The edited name with its NULs shown as '|'.
std::string shown(const char* name, uint32_t length) {
  // Built from pointer and length, not as a C string, because the edit leaves NULs inside the name
  // and a C string would stop at the first one.
  std::string text(name, length);
  for (char& c : text) c = c == '\0' ? '|' : c;
  return text;
}

TEST(ResolvedNameTest, EditsQuotesWordsCodeSetAndFont) {
  struct Case {
    const char* name;
    // FONT(...) is picked out only when this is true: the same name with false keeps its closing
    // parenthesis and gives no font.
    bool print;
    // Not compared for rows with an error, which leave it empty or unedited.
    const char* edited;
    uint8_t error;
    // nullptr stands for no word at all, "" for a comma with nothing after it: "F," yields a word
    // that starts at offset 2 and is empty.
    const char* word;
    int code_set;
    const char* font;
  } cases[] = {
      {"  FILE,ZELD", false, "FILE|ZELD", 0, "ZELD", -1, nullptr},
      {"\"A,B\",QOLN", false, "A,B|QOLN", 0, "QOLN", -1, nullptr},
      {"\"A,B,QOLN", false, "A,B,QOLN", 15, nullptr, -1, nullptr},
      {"F,ZUB,CSET(4)", false, "F|ZUB|CSET(4)", 0, "ZUB", 4, nullptr},
      {"F,ZUB,CSET(5)", false, "", 16, nullptr, -1, nullptr},
      {"F,ZUB,CSET(1),CSET(1)", false, "", 16, nullptr, -1, nullptr},
      {"F,ZUB,CSET(1", false, "", 16, nullptr, -1, nullptr},
      {"F,ZELD,FONT(TABLE1)", true, "F|ZELD|FONT(TABLE1|", 0, "ZELD", -1, "TABLE1"},
      {"F,ZELD,FONT(TABLE1)", false, "F|ZELD|FONT(TABLE1)", 0, "ZELD", -1, nullptr},
      {"F,ZELD,FONT()", true, "", 29, nullptr, -1, nullptr},
      {"F,ZELD,FONT(", true, "", 29, nullptr, -1, nullptr},
      {"F,ZELD,FONT(A", true, "", 29, nullptr, -1, nullptr},
      {"F,ZELD,FONT(A),FONT(B)", true, "", 29, nullptr, -1, nullptr},
      {"F,X,\"Q,R\"", false, "F|X|\"Q,R\"", 0, "X", -1, nullptr},  // quotes stay behind the first comma
      {"F,", false, "F|", 0, "", -1, nullptr},
      {"", false, "", 0, nullptr, -1, nullptr},
  };
  for (const Case& c : cases) {
    // The edit works in place, so each case needs its own writable copy, with room for the
    // terminating NUL.
    char name[64] = {};
    std::strcpy(name, c.name);
    uint32_t length = static_cast<uint32_t>(std::strlen(name));
    // Both name and length are rewritten: "  FILE,ZELD" goes in with length 11 and comes out as 9
    // once the two leading blanks are gone. The font result points to text ended by a NUL put over
    // the closing parenthesis.
    presdispatch::NameEdit edit = presdispatch::edit_resolved_name(name, length, c.print);
    EXPECT_EQ(edit.error, c.error) << c.name;
    if (c.error != 0) continue;
    EXPECT_EQ(shown(name, length), c.edited) << c.name;
    EXPECT_EQ(name[length], '\0') << c.name;
    // The word is an offset into the name. A real word follows a comma and so cannot start at 0,
    // which leaves 0 free to mean none.
    if (c.word == nullptr) {
      EXPECT_EQ(edit.word, 0u) << c.name;
    } else {
      EXPECT_STREQ(name + edit.word, c.word) << c.name;
    }
    EXPECT_EQ(edit.code_set, c.code_set) << c.name;
    if (c.font == nullptr) {
      EXPECT_EQ(edit.font, nullptr) << c.name;
    } else {
      EXPECT_STREQ(edit.font, c.font) << c.name;
    }
  }
}

// The cases of one test share view_, so bindings made by one open are still recorded there for the
// later ones and can be checked together after the loop.
class OpenChoiceTest : public DispatcherTest {};

TEST_F(OpenChoiceTest, RefusesUnusableControlAreasWithDetailZero) {
  struct Case {
    const char* what;
    // Damages one field of an otherwise usable area, so that the expected error can come from that
    // field alone.
    void (*spoil)(ControlArea&);
    uint8_t error;
  } cases[] = {
      {"tag", [](ControlArea& a) { a.psca.tag[3] = 'B'; }, 10},
      {"length", [](ControlArea& a) { a.psca.length = sizeof(PSCA) - 1; }, 10},
      {"version", [](ControlArea& a) { a.psca.version = 3; }, 13},
      {"extension", [](ControlArea& a) { a.psca.extension = nullptr; }, 10},
      {"routine table", [](ControlArea& a) { a.psca.routines = nullptr; }, 10},
      {"work field", [](ControlArea& a) { a.psca.dispatcher_work = nullptr; }, 10},
  };
  for (const Case& c : cases) {
    ControlArea area(&view_, "APL", "F,QOLN");
    // Filled with a value the open would not produce, so "0000" below proves that the refusal
    // itself wrote the detail.
    std::memcpy(area.status.detail_code, "XXXX", 4);
    c.spoil(area);
    EXPECT_EQ(qfdlopen(&area.cell), -2) << c.what;
    EXPECT_EQ(area.psca.error_code, c.error) << c.what;
    EXPECT_EQ(area.detail(), "0000") << c.what;
  }
  EXPECT_EQ(bound(), 0) << "nothing was bound";
}

TEST_F(OpenChoiceTest, ChoosesStateAndKindByWordValueAndType) {
  StandIn qoln("destinations", "qolndriver");
  StandIn queue("destinations", "queuedriver");
  struct Case {
    const char* type;
    const char* name;
    const char* psfile;
    bool presentation;
    int32_t result;
    uint8_t error;
    // The state follows the word, option value or type that selects a destination, while the kind
    // follows the type and file sort: "XYZ" with QOLN gives state 9 but kind 0, and "APL" without
    // a word gives state 9 and kind 3.
    uint8_t state;
    uint8_t kind;
  } cases[] = {
      {"APL", "F", nullptr, true, 0, 0, 9, 3},           // APL goes to QOLN
      {"APL", "F", "DEBUG", true, -2, 21, 99, 3},        // unless the value says DEBUG
      {"ZUB", "F,ZUB", nullptr, true, 0, 0, 3, 4},       // the queue only by the word
      {"ZUB", "F", nullptr, true, -2, 21, 0, 4},
      {"ZUB", "F", "ZUB", true, 0, 0, 3, 4},             // or the whole option value
      {"ZUB", "F", "ZUBX", true, -2, 21, 0, 4},
      {"XYZ", "F,QOLN", nullptr, true, 0, 0, 9, 0},
      {"XYZ", "F,COBCI", nullptr, true, -1, 0, 10, 0},   // the real client, which wants a run unit
      {"XYZ", "F,ZELDX", nullptr, true, -2, 21, 0, 0},   // no word matches: the type decides
      {"XYZ", "F,zeld", nullptr, true, -2, 21, 0, 0},
      {"XYZ", "F,ZELD", nullptr, true, -2, 21, 1, 0},    // the forms destinations serve DSP and PRT only
      {"DSP", "F,ZELD", nullptr, true, 0, 0, 1, 1},
      {"XYZ", "F", nullptr, false, 0, 0, 1, 2},          // every print file is a forms print file
      {"APL", "F,QOLN", nullptr, false, 0, 0, 1, 2},     // words count for presentation files only
      {"VQM", "F", nullptr, true, -2, 20, 12, 7},        // VQM in a single-threaded process
  };
  for (const Case& c : cases) {
    ControlArea area(&view_, c.type, c.name, c.presentation);
    if (c.psfile != nullptr) area.set_psfile(c.psfile);
    std::string what = std::string(c.type) + " " + c.name + " " + (c.psfile ? c.psfile : "");
    EXPECT_EQ(qfdlopen(&area.cell), c.result) << what;
    if (c.result != 0) {
      EXPECT_EQ(area.psca.error_code, c.error) << what;
    }
    // State and kind are checked after failed opens too, since the choice is stored before the
    // destination answers: the COBCI row returns -1 and still shows state 10.
    EXPECT_EQ(area.extension.destination_state, c.state) << what;
    EXPECT_EQ(area.extension.destination_type, c.kind) << what;
    // A forms open keeps resources until CLOSE, such as the hidden window of a "DSP" file, so it
    // is closed while the area, a local of this loop, still exists.
    if (c.result == 0 && c.state == 1) {
      area.operation("CLOS");
      EXPECT_EQ(qfdlclse(&area.cell), 0) << what;
    }
  }
  // The sum over all rows: the IPC client counts although its open failed, while the refused VQM
  // row adds nothing.
  EXPECT_EQ(bound(), BINDINGS_QOLN | BINDINGS_QUEUE | BINDINGS_IPC_CLIENT | BINDINGS_FORMS_DISPLAY | BINDINGS_FORMS_PRINT);
  EXPECT_EQ(view_.dispatcher_flags[0], BINDINGS_LIBRARY_BOUND);
}

TEST_F(OpenChoiceTest, NameWordsSetCodeSetAndFontAndFailOpen) {
  StandIn qoln("destinations", "qolndriver");
  ControlArea unicode(&view_, "APL", "  F,QOLN,CSET(4)");
  // Starts from a different code set, so the UTF-8 value below can only come from CSET(4).
  unicode.psca.run_flags = PSCA_RUN_EBCDIC;
  ASSERT_EQ(qfdlopen(&unicode.cell), 0);
  EXPECT_EQ(unicode.psca.run_flags & 0x0F, PSCA_RUN_UTF8);
  // 16 characters less the two leading blanks; the NULs that replace the commas still count.
  EXPECT_EQ(unicode.extension.resolved_name_length, 14u);
  EXPECT_EQ(qoln.journal(), "qffnopen OPEN F " + std::string(8, ' ') + "\n") << "the destination sees the file part";

  // Must be a print file, as FONT(...) is not taken from a presentation file's name.
  ControlArea print(&view_, "PRT", "F,ZELD,FONT(FT1)", false);
  qfdlopen(&print.cell);
  ASSERT_NE(print.extension.font_table_name, nullptr);
  EXPECT_STREQ(print.extension.font_table_name, "FT1");

  ControlArea quote(&view_, "APL", "\"F,QOLN");
  EXPECT_EQ(qfdlopen(&quote.cell), -2);
  EXPECT_EQ(quote.psca.error_code, 15);
}

TEST_F(OpenChoiceTest, FileWhoseDestinationDidNotOpenFindsNoneLater) {
  StandIn qoln("destinations", "qolndriver");
  // The script gives a detail but no status, so the "90" expected below has to be derived from the
  // first two characters of "9001".
  qoln.script("qffnopen", "rc=-1 detail=9001");
  ControlArea file(&view_, "XYZ", "F,QOLN");
  EXPECT_EQ(qfdlopen(&file.cell), -1);
  EXPECT_EQ(file.detail(), "9001");
  EXPECT_EQ(file.status_code(), "90") << "the status rule";
  file.operation("READ");
  EXPECT_EQ(qfdlread(&file.cell), -2);
  EXPECT_EQ(file.psca.error_code, 21);
  EXPECT_EQ(qoln.journal(), "qffnopen OPEN F " + std::string(8, ' ') + "\n");
}

TEST(EngineStatusTest, ClassesByDestinationType) {
  struct Case {
    uint8_t kind;
    // Changes the class of some codes only by its value: for kind 1, "5A" becomes "9E5A" at level
    // 0, "905A" at 1 and "9D5A" at 2.
    uint8_t level;
    const char* engine;
    // A two-character class followed by the engine's own code: "47" gives "0447" for kind 1 and
    // "9047" for kind 2.
    const char* detail;
  } cases[] = {
      {1, 0, "00", "0000"}, {2, 0, "00", "0000"}, {2, 0, "09", "9909"}, {2, 0, "13", "9913"},
      {2, 0, "47", "9047"}, {1, 0, "47", "0447"}, {1, 0, "G2", "04G2"}, {1, 0, "A2", "0AA2"},
      {1, 0, "03", "9903"}, {1, 0, "09", "9009"}, {1, 1, "5A", "905A"}, {1, 2, "5A", "9D5A"},
      {1, 0, "5A", "9E5A"}, {1, 0, "ZZ", "90ZZ"},
  };
  for (const Case& c : cases) {
    PSCA psca{};
    PSCA_STATUS_AREA status{};
    PSCA_EXTENSION extension{};
    // The function takes only the PSCA and finds the kind, the level and the place for its result
    // through these two pointers, so both must be set before the call.
    psca.status_area = &status;
    psca.extension = &extension;
    extension.destination_type = c.kind;
    extension.file_status_level = c.level;
    presdispatch::dispatch_status_from_engine(&psca, c.engine);
    EXPECT_EQ(std::string(status.detail_code, 4), c.detail) << int(c.kind) << c.engine;
    // The file status is the class alone, so "0AA2" must leave "0A".
    EXPECT_EQ(std::string(status.status, 2), std::string(c.detail, 2)) << c.engine;
  }
}

}  // namespace
