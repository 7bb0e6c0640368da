// Statement identification texts and source lines turned into statement
// positions, and positions into their include routes, as a front end asks
// for them: every input mode per language kind, the forms and refusals of
// the text, a copied text included twice, a route two texts deep, and a
// mutation run over the texts.
#include <random>
#include <tuple>
#include <set>
#include <string>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/entries/session/entry_trace.h"
#include "debugger/engine/tests/query_fixture.h"
#include "debugger/engine/tests/query_units.h"
#include "debugger/engine/tests/trace_library.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// SAME: a statement and a COPY on line 1 of the source, at columns 8 and
// 20 or without columns.
qdi::Unit same_line_unit(int16_t first_column, int16_t copy_column) {
  qdi::Unit unit;
  unit.programs = {program(11, 1, 0, "SAME"), program(1, 2, 1, "MAIN")};
  unit.sections.push_back({1,
                           {qdi::start(1), qdi::start(2), stmt(301, 1, 100, 0, 0, 1, first_column),
                            stmt(450, 1, 200, 0, kContinued, 1, copy_column), stmt(301, 1, 300, 1, kIncluded, 2),
                            stmt(1003, 1, 0, 1, kIncluded | kNoStop), qdi::end(2), qdi::end(1)}});
  unit.sections.push_back(
      {10, {file_entry(0x00, 0x00, 0, "SAME.cob", "", 0), file_entry(0x20, 0x00, 4, "COPYS.cbl", "LIB", 0)}});
  return unit;
}

// An answer as one text: the SPO's number field, or the messages with
// their first inserts.
std::string answer_of(int16_t result, const ERR* err, const SPO* spo) {
  if (result == 0) return spo == nullptr ? "(null)" : std::to_string(spo->number);
  std::string out = "result " + std::to_string(result);
  for (uint16_t i = 0; err != nullptr && i < err->count; ++i) {
    out += " " + std::to_string(err->entries[i].number);
    if (err->entries[i].insert_count > 0) out += " " + std::string(err->entries[i].inserts[0]);
  }
  return out;
}

class PositionQueryTest : public UnitQueryTest {
 protected:
  void SetUp() override {
    UnitQueryTest::SetUp();
    module_ = adopt_units({twice_copying_unit(), copying_unit(), same_line_unit(8, 20), same_line_unit(0, 0)});
    ASSERT_NE(module_, 0);
  }
  std::string ltor(uint32_t mode, const char* text, uint8_t language = kCobolLanguage, SPO** out = nullptr) {
    unit(module_, 1)->language = language;
    ERR* err = kUntouched;
    SPO* spo = reinterpret_cast<SPO*>(0x77);
    const int16_t result = DBQ_LTOR(session_, &err, module_, 1, mode, text, &spo);
    unit(module_, 1)->language = kCobolLanguage;
    if (result != 0) {
      EXPECT_EQ(spo, reinterpret_cast<SPO*>(0x77));
    } else {
      EXPECT_EQ(err, nullptr);
    }
    if (out != nullptr) *out = spo;
    return answer_of(result, err, spo);
  }
  uint16_t module_ = 0;
};

TEST_F(PositionQueryTest, StatementIdsInEveryModeAndLanguage) {
  struct row {
    uint32_t mode;
    uint8_t language;
    const char* text;
    std::string answer;
  };
  const row rows[] = {
      // Mode 0: the number field, in the primary source or through "/".
      {0, 3, "100", "100"},
      {0, 3, "200/300", "300"},
      {0, 3, "400/510", "510"},
      {0, 3, "1-310", "310"},                       // a file number: any level of included text
      {0, 3, "300", "result 1 17 300"},              // only through its COPY
      {0, 3, "123456789", "result 1 17 123456789"},  // nine digits, no such statement
      {0, 3, "1234567890", "result 1 17 1234567890"},
      // Mode 1: the file-relative line, with ordinals and columns.
      {1, 3, "1", "100"},
      {1, 3, "1.1", "100"},
      {1, 3, "1+5", "100"},
      {1, 3, "2/1", "300"},
      {1, 3, "3/1", "500"},
      {1, 3, "3/1.2", "510"},
      {1, 3, "3/1+20", "510"},
      {1, 3, "3/1+19", "500"},
      {1, 3, "1-1", "300"},
      {1, 3, "2-1", "500"},
      {1, 3, "2-1.2", "510"},
      {1, 3, "5", "700"},                  // a statement without a stop point is still one
      {1, 3, "1.0", "result 1 17 1.0"},    // ordinals run from 1 to 99
      {1, 3, "1.100", "result 1 17 1.100"},
      {1, 3, "1.99", "result 1 17 1.99"},  // no 99th statement on the line
      {1, 3, "9", "result 1 17 9"},
      {1, 3, "1/1", "result 1 19 1/1"},    // line 1 includes no text
      {1, 3, "0-1", "result 1 18 0-1"},
      // Mode 2: the line within the unit, by the unit's language kind.
      {2, 3, "3", "300"},
      {2, 3, "3.2", "310"},
      {2, 3, "6.2", "510"},
      {2, 3, "9", "700"},
      {2, 3, "1-3", "result 1 4103 1-3"},
      {2, 3, "2/3", "result 1 4099 2/3"},
      {2, 1, "3", "300"},
      {2, 1, "2/3", "result 1 4099 2/3"},
      {2, 1, "1-3", "result 1 4103 1-3"},
      {2, 2, "2/3", "300"},                // level by level through the COPY
      {2, 2, "5/6.2", "510"},
      {2, 2, "3", "result 1 17 3"},        // not a line of the main text
      {2, 2, "1-3", "result 1 4103 1-3"},
      // Modes above 2.
      {3, 3, "1", "result 1 53257"},
      {0x10000, 3, "1", "result 1 53257"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "mode " << r.mode << " language " << int(r.language) << " " << r.text);
    EXPECT_EQ(ltor(r.mode, r.text, r.language), r.answer);
  }
  EXPECT_TRUE(aborts().empty());
  expect_work_pools_empty();
}

// What was typed comes back in the SPO field its mode reads.
TEST_F(PositionQueryTest, TheTypedNumberComesBackInTheFieldItsModeReads) {
  SPO* spo = nullptr;
  ASSERT_EQ(ltor(0, "1-310", kCobolLanguage, &spo), "310");
  EXPECT_EQ(spo->number, 310u);
  EXPECT_EQ(spo->file_line, 1u);
  EXPECT_EQ(spo->line, 3u);
  EXPECT_EQ(spo->file, 1);
  EXPECT_EQ(spo->ordinal, 2);
  EXPECT_EQ(spo->column, 20);
  EXPECT_EQ(text(spo->program.first), "MAIN");
  ASSERT_EQ(ltor(1, "3/1.2", kCobolLanguage, &spo), "510");
  EXPECT_EQ(spo->file_line, 1u);
  EXPECT_EQ(spo->file, 2);
  ASSERT_EQ(ltor(2, "6.2", kCobolLanguage, &spo), "510");
  EXPECT_EQ(spo->line, 6u);
  EXPECT_EQ(spo->ordinal, 2);
}

TEST_F(PositionQueryTest, MalformedStatementIdsAreRefusedWithAMessage) {
  const std::string long_text(65536, '1');
  struct row {
    const char* text;
    uint16_t message;
  };
  const row rows[] = {
      {nullptr, 18}, {"", 18},       {"/", 18},   {"-", 18},     {"+", 18},     {".", 18},
      {"1/", 18},    {"/1", 18},     {"+1", 18},  {"-1", 18},    {"1-", 18},    {"1.", 18},
      {"1+", 18},    {"1+0", 17},    {"1+32768", 17}, {"12345678901234567890", 17}, {" ", 18},
      {"1,2", 18},   {"1:2", 18},    {"ENTRY", 18}, {"*PARA", 18}, {"'1'", 18},  {"1 2", 18},
      {long_text.c_str(), 18},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text == nullptr ? "(null)" : std::string(r.text).substr(0, 20));
    ERR* err = nullptr;
    SPO* spo = nullptr;
    ASSERT_EQ(DBQ_LTOR(session_, &err, module_, 1, 1, r.text, &spo), 1);
    EXPECT_THAT(message_numbers(err), ElementsAre(r.message));
    EXPECT_EQ(spo, nullptr);
  }
  EXPECT_TRUE(aborts().empty());
  expect_work_pools_empty();
}

// Texts made from good ones by inserting, dropping and replacing bytes:
// a position or a message each time, in every mode and language.
TEST_F(PositionQueryTest, MutatedStatementIdsGiveAPositionOrAMessage) {
  const std::vector<std::string> seeds = {"100", "200/300", "1-310", "3/1.2", "3/1+20", "2-1.2", "6.2", "5/6.2"};
  const std::string alphabet = "0123456789-./+,:*() '\"AZ\t";
  std::mt19937 random(140);
  std::set<int16_t> results;
  for (int i = 0; i < 2000; ++i) {
    std::string text = seeds[random() % seeds.size()];
    for (int changes = 1 + static_cast<int>(random() % 3); changes > 0; --changes) {
      const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
      const char byte = random() % 8 == 0 ? static_cast<char>(1 + random() % 255) : alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0: text.insert(at, 1, byte); break;
        case 1: if (at < text.size()) text.erase(at, 1); break;
        default: if (at < text.size()) text[at] = byte; break;
      }
    }
    const uint32_t mode = random() % 3;
    unit(module_, 1)->language = static_cast<uint8_t>(1 + random() % 3);
    ERR* err = nullptr;
    SPO* spo = nullptr;
    const int16_t result = DBQ_LTOR(session_, &err, module_, 1, mode, text.c_str(), &spo);
    results.insert(result);
    ASSERT_TRUE(result == 0 || result == 1) << text;
    if (result == 0) {
      ASSERT_NE(spo, nullptr) << text;
    } else {
      ASSERT_NE(err, nullptr) << text;
    }
  }
  unit(module_, 1)->language = kCobolLanguage;
  EXPECT_EQ(results, (std::set<int16_t>{0, 1}));
  EXPECT_TRUE(aborts().empty());
  expect_work_pools_empty();
}

TEST_F(PositionQueryTest, LinesOfTheSourceAndOfACopiedTextIncludedTwice) {
  struct row {
    uint16_t unit;
    uint32_t file, line, column;
    std::string answer;  // number field and break attribute, or the message
  };
  const row rows[] = {
      {1, 0, 1, 0, "100 1"},
      {1, 0, 1, 20, "100 1"},
      {1, 1, 1, 0, "300 1"},    // the first inclusion of COPYA
      {1, 1, 1, 20, "310 1"},
      {1, 1, 1, 40000, "310 1"},  // past any column: the line's last statement
      {1, 2, 1, 0, "500 1"},    // the same text through the second COPY
      {1, 2, 1, 25, "510 1"},
      {1, 0, 5, 0, "700 0"},    // no stop point there
      {1, 0, 6, 0, "53251"},
      {1, 1, 2, 0, "53251"},    // only the end of the copied text
      {1, 3, 1, 0, "53250"},
      {2, 2, 14, 0, "1 1"},     // COPYB inside COPYA: through both COPYs
      {2, 1, 12, 0, "1 1"},
      {3, 1, 1, 0, "300 1"},    // its COPY is the second statement of its line, found by its column
      {4, 1, 1, 0, "53251"},    // without columns the line's first statement stands for it
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.unit << ": " << r.file << " " << r.line << " " << r.column);
    ERR* err = kUntouched;
    SPO* spo = reinterpret_cast<SPO*>(0x77);
    LAP* lap = reinterpret_cast<LAP*>(0x77);
    uint16_t attribute = 0x77;
    const int16_t result = DBQ_RTOL(session_, &err, module_, r.unit, r.file, r.line, r.column, &spo, &lap, &attribute);
    if (result == 0) {
      ASSERT_NE(spo, nullptr);
      EXPECT_EQ(lap, nullptr);
      EXPECT_EQ(err, nullptr);
      EXPECT_EQ(spo->file_line, r.line);
      EXPECT_EQ(spo->file, static_cast<int16_t>(r.file));
      EXPECT_EQ(std::to_string(spo->number) + " " + std::to_string(attribute), r.answer);
      continue;
    }
    EXPECT_EQ(result, 1);
    ASSERT_EQ(message_numbers(err).size(), 1u);
    EXPECT_EQ(std::to_string(message_numbers(err)[0]), r.answer);
    EXPECT_EQ(attribute, 0x77);
    // A known file: both places cleared before the search.
    EXPECT_EQ(spo, r.answer == "53250" ? reinterpret_cast<SPO*>(0x77) : nullptr);
  }
  EXPECT_TRUE(aborts().empty());
  expect_work_pools_empty();
}

TEST_F(PositionQueryTest, IncludeRoutesOfPositions) {
  struct row {
    uint16_t unit;
    uint32_t line;
    uint16_t ordinal;
    std::string route;  // the include statements' number fields and files, or the message
  };
  const row rows[] = {
      {1, 1, 1, "(null)"},   // the primary source
      {1, 3, 1, "200/0"},
      {1, 3, 2, "200/0"},
      {1, 6, 2, "400/0"},
      {1, 99, 1, "53255"},
      {2, 5, 1, "11/0 2/1"},  // COPYB's statement: both COPYs, outermost first
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.unit << ": " << r.line << "." << r.ordinal);
    SPO base{};
    base.line = r.line;
    base.ordinal = r.ordinal;
    ERR* err = kUntouched;
    IRT* irt = reinterpret_cast<IRT*>(0x77);
    const int16_t result = DBQ_GIRT(session_, &err, module_, r.unit, &base, &irt);
    if (result != 0) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(std::to_string(message_numbers(err).at(0)), r.route);
      EXPECT_EQ(irt, reinterpret_cast<IRT*>(0x77));
      continue;
    }
    std::string route = irt == nullptr ? "(null)" : "";
    for (uint16_t i = 0; irt != nullptr && i < irt->count; ++i)
      route += (i == 0 ? "" : " ") + std::to_string(irt->entries[i].number) + "/" + std::to_string(irt->entries[i].file);
    EXPECT_EQ(route, r.route);
  }
  // The SPO one query gives is the base position of the next.
  SPO* spo = nullptr;
  ASSERT_EQ(ltor(1, "2-1.2", kCobolLanguage, &spo), "510");
  ERR* err = nullptr;
  IRT* irt = nullptr;
  ASSERT_EQ(DBQ_GIRT(session_, &err, module_, 1, spo, &irt), 0);
  ASSERT_NE(irt, nullptr);
  ASSERT_EQ(irt->count, 1);
  EXPECT_EQ(irt->entries[0].number, 400u);
  EXPECT_EQ(text(irt->entries[0].program.first), "MAIN");
  EXPECT_TRUE(aborts().empty());
  expect_work_pools_empty();
}

TEST_F(PositionQueryTest, HandlesPlacesIdsAndTheCallersAllocator) {
  SPO base{};
  base.line = 3;
  base.ordinal = 1;
  SPO* spo = nullptr;
  LAP* lap = nullptr;
  IRT* irt = nullptr;
  uint16_t attribute = 0;
  ERR* err = kUntouched;
  ses_enter(session_);
  const auto free_of = [] {
    std::vector<std::vector<uint32_t>> free;
    for (const chunk_view& chunk : pool_chunks(3)) free.push_back(chunk.free_sizes);
    return free;
  };
  const auto kept_before = free_of();
  auto all = [&](dbq_session* handle, uint32_t module, uint32_t unit_id, bool places) {
    return std::vector<int16_t>{
        DBQ_LTOR(handle, &err, module, unit_id, 0, "100", places ? &spo : nullptr),
        DBQ_RTOL(handle, &err, module, unit_id, 0, 1, 0, places ? &spo : nullptr, &lap, &attribute),
        DBQ_GIRT(handle, &err, module, unit_id, places ? &base : nullptr, &irt)};
  };
  EXPECT_THAT(all(nullptr, module_, 1, true), ElementsAre(2, 2, 2));
  EXPECT_THAT(all(session_, module_, 1, false), ElementsAre(-1, -1, -1));
  EXPECT_EQ(err, kUntouched);
  for (auto [module, unit_id, message] : {std::tuple{999u, 1u, 53248}, std::tuple{uint32_t{module_}, 9u, 53249}}) {
    EXPECT_THAT(all(session_, module, unit_id, true), ElementsAre(1, 1, 1));
    EXPECT_THAT(message_numbers(err), ElementsAre(message));
  }
  // The caller's allocator empty for the answer (GIRT's route, too): -2.
  for (int at : {1, 2}) {
    counted_allocator::reset(at);
    EXPECT_EQ(DBQ_LTOR(session_, &err, module_, 1, 0, "100", &spo), -2);
    EXPECT_EQ(DBQ_RTOL(session_, &err, module_, 1, 1, 1, 0, &spo, &lap, &attribute), -2);
    base = SPO{};
    base.line = 5;
    base.ordinal = 1;
    EXPECT_EQ(DBQ_GIRT(session_, &err, module_, 2, &base, &irt), -2);
  }
  counted_allocator::reset(0);
  EXPECT_TRUE(aborts().empty());
  expect_work_pools_empty();
  ses_enter(session_);
  EXPECT_EQ(free_of(), kept_before) << "the include routes given back";
}

// Each entry's inputs, then ERR, its outputs by their value kinds (SPO 1,
// IRT 0x13, LAP 0x23) and the result.
TEST_F(PositionQueryTest, TracedWithTheValueKindsOfTheirRecords) {
  trace_library_beside library(true, false);
  setenv("DBGOPTION_KINDS", "1", 1);
  call([] { ses_load_trace_library(); });
  ERR* err = nullptr;
  SPO* spo = nullptr;
  LAP* lap = nullptr;
  IRT* irt = nullptr;
  uint16_t attribute = 0;
  ASSERT_EQ(DBQ_LTOR(session_, &err, module_, 1, 1, "2/1", &spo), 0);
  ASSERT_EQ(DBQ_RTOL(session_, &err, module_, 1, 1, 1, 20, &spo, &lap, &attribute), 0);
  ASSERT_EQ(DBQ_GIRT(session_, &err, module_, 1, spo, &irt), 0);
  call([] { ses_unload_trace_library(); });
  unsetenv("DBGOPTION_KINDS");
  std::vector<std::string> lines;
  for (const std::string& line : from_line(library.lines(), "LogFile 1"))
    if (line.rfind("Logging ", 0) == 0) lines.push_back(line.substr(8));
  EXPECT_THAT(lines, ElementsAre("263 0 0x201 ロードモジュールID=" + std::to_string(module_),
                                 "263 0 0x201 翻訳単位ID=1", "263 0 0x301 文番号入力モード=1",
                                 "263 0 0x403 文識別番号=2/1", "263 1 0 エラー情報(ERR構造体)=(null)",
                                 "263 1 0x1 文位置(SPO構造体)=(record)", "263 1 0x200 復帰値=0",
                                 "262 0 0x201 ロードモジュールID=" + std::to_string(module_),
                                 "262 0 0x201 翻訳単位ID=1", "262 0 0x201 ファイル番号=1", "262 0 0x301 行番号=1",
                                 "262 0 0x301 桁位置=20", "262 1 0 エラー情報(ERR構造体)=(null)",
                                 "262 1 0x1 文位置(SPO構造体)=(record)", "262 1 0x23 手続き名(LAP構造体)=(null)",
                                 "262 1 0x201 中断属性=1", "262 1 0x200 復帰値=0",
                                 "265 0 0x201 ロードモジュールID=" + std::to_string(module_),
                                 "265 0 0x201 翻訳単位ID=1", "265 0 0x1 基準位置(SPO構造体)=(record)",
                                 "265 1 0 エラー情報(ERR構造体)=(null)", "265 1 0x13 取込み経路(IRT構造体)=(record)",
                                 "265 1 0x200 復帰値=0"));
}

}  // namespace
}  // namespace debugengine::testing
