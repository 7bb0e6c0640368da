// The work area's life on the three bindings, one table of cases run on
// each: the check of every entry, INIT and FREE, their codes and their
// trace lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "platform/os/memory/heap.h"
#include "runtime/core/runcore.h"
#include "web/tests/web_harness.h"

namespace {

using namespace web_testing;

// Bundles a library, a server and a zeroed work area of one form, on which the tests then call
// init, system and free directly. Init attaches an internal area to the work area, other entries
// must refuse a work area that does not match it, and free releases it. The tests break that bond
// in many ways, by a foreign library, a wrong context, a copied area or changed fields, and check
// the code and the pointers left behind. Where a pointer or copy was swapped in, the real one is
// kept aside so that the request can still be freed.
struct Request {
  // Must stay the first member: library and server are initialised from it, and members are built
  // in the order of their declaration.
  Form form;
  WebLibrary library{form};
  Server server{form};
  WBSUB_WORK_AREA work{};
  explicit Request(Form f) : form(f) { work.WBSUB_SERVER_CONTEXT = server.context(); }
};

class RequestLifecycleTest : public testing::TestWithParam<Form> {};

// Compares whole lines, including the level in front, and not parts of them.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_P(RequestLifecycleTest, InitThenFreeAttachesAndReleasesTheInternalArea) {
  Request request(GetParam());
  TraceLog log(GetParam(), "3");
  as_program([&] {
    WBSUB_WORK_AREA& work = request.work;
    ASSERT_EQ(request.library.init(&work), 0);
    EXPECT_EQ(work.WBSUB_RESULT, 0);
    ASSERT_NE(work.WBSUB_WORK_ADDR, nullptr);
    EXPECT_EQ(work.WBSUB_AREA_STATE, '1');
    EXPECT_EQ(work.WBSUB_AREA_MARK, '4');
    EXPECT_EQ(work.WBSUB_V, 200);
    EXPECT_EQ(std::string(work.WBSUB_HEADER, 20), "HTWORK API DATA AREA");
    EXPECT_EQ(work.WBSUB_SEARCH_COUNT, 1);
    EXPECT_EQ(work.WBSUB_VARLENGTH, int32_t(sizeof(WBSUB_INTERNAL_AREA)));
    // This table and the next are indexed by the number of the form, so their order must match
    // that of the Form values. The tags are padded to 24 characters because 24 bytes are compared.
    const uint8_t marks[] = {WBSUB_BINDING_ISAPI, WBSUB_BINDING_NSAPI, WBSUB_BINDING_CGI};
    const char* tags[] = {"COBOL ISAPI WORKAREA    ", "COBOL NSAPI WORKAREA    ", "COBOL CGI WORKAREA      "};
    EXPECT_EQ(work.WBSUB_BINDING, marks[int(GetParam())]);
    EXPECT_EQ(std::string(work.WBSUB_WORK_ADDR->ID_HEADER, 24), tags[int(GetParam())]);
    EXPECT_EQ(work.WBSUB_WORK_ADDR->product_kind, '2') << "code page 932: the Japanese product";
    EXPECT_EQ(work.WBSUB_WORK_ADDR->default_item_kind, '3');
    EXPECT_EQ(work.WBSUB_WORK_ADDR->in_codeset_count, 2);
    EXPECT_EQ(std::string(work.WBSUB_WORK_ADDR->IN_CODESET[1].iconv_para), "S90");

    ASSERT_EQ(request.library.free(&work), 0);
    // FREE must clear both pointers, so that the same work area can go through INIT again.
    EXPECT_EQ(work.WBSUB_WORK_ADDR, nullptr);
    EXPECT_EQ(work.WBSUB_HEAP, nullptr);
    EXPECT_EQ(work.WBSUB_VARLENGTH, int32_t(sizeof(WBSUB_INTERNAL_AREA))) << "FREE leaves the length";
  });
  // The full list is compared, so a line added or moved at this trace level fails the test.
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"03 WBSUB_INIT start", "03 No Content data",
                                                   "03 Get name and value from COOKIE data", "03 No Cookie data",
                                                   "03 WBSUB_INIT end", "03 WBSUB_FREE start", "03 WBSUB_FREE end"}));
}

TEST_P(RequestLifecycleTest, EdgeCasesOfTheWorkArea) {
  const Form form = GetParam();
  // Gives a form that differs from the tested one in each run: NSAPI for ISAPI, and ISAPI for the
  // other two.
  const Form other = form == Form::kIsapi ? Form::kNsapi : Form::kIsapi;
  struct Case {
    const char* name;
    // Each function gets a new Request, so damage done in one case does not reach the next.
    std::function<void(Request&)> run;
  };
  const Case cases[] = {
      {"an entry on a work area never initialised gives 1100",
       [](Request& r) {
         EXPECT_EQ(r.library.system(&r.work), -1);
         EXPECT_EQ(r.work.WBSUB_RESULT, 1100);
       }},
      {"a work area of another binding gives 1100",
       [&](Request& r) {
         Request foreign(other);
         ASSERT_EQ(foreign.library.init(&foreign.work), 0);
         WBSUB_WORK_AREA passed = foreign.work;
         // With the context of this server in place, the copy can only be refused for the binding
         // it belongs to.
         passed.WBSUB_SERVER_CONTEXT = r.server.context();
         EXPECT_EQ(r.library.system(&passed), -1);
         EXPECT_EQ(passed.WBSUB_RESULT, 1100);
         EXPECT_EQ(r.library.free(&passed), -1) << "not this library's area";
         EXPECT_EQ(passed.WBSUB_WORK_ADDR, foreign.work.WBSUB_WORK_ADDR) << "left for its own library to free";
         // The original work area still points at the internal area, so its own library can
         // release it after the refused attempts on the copy.
         EXPECT_EQ(foreign.library.free(&foreign.work), 0);
       }},
      {"INIT, FREE, INIT succeeds twice; INIT on an active area gives 3001 and FREE still releases it",
       [](Request& r) {
         ASSERT_EQ(r.library.init(&r.work), 0);
         ASSERT_EQ(r.library.free(&r.work), 0);
         ASSERT_EQ(r.library.init(&r.work), 0);
         // Kept to show that the second INIT neither replaces nor drops the area that is already
         // attached.
         WBSUB_INTERNAL_AREA* first = r.work.WBSUB_WORK_ADDR;
         EXPECT_EQ(r.library.init(&r.work), -1);
         EXPECT_EQ(r.work.WBSUB_RESULT, 3001);
         EXPECT_EQ(r.work.WBSUB_WORK_ADDR, first) << "the active request stays";
         EXPECT_EQ(r.library.system(&r.work), -1) << "the area is unusable until FREE";
         EXPECT_EQ(r.work.WBSUB_RESULT, 1100);
         EXPECT_EQ(r.library.free(&r.work), 0);
         EXPECT_EQ(r.work.WBSUB_WORK_ADDR, nullptr);
       }},
      {"the wrong server context gives 100 (server forms) or 1100 (CGI) on INIT and on every entry",
       [&](Request& r) {
         r.work.WBSUB_SERVER_CONTEXT = r.server.wrong_context();
         int32_t code = form == Form::kCgi ? 1100 : 100;
         EXPECT_EQ(r.library.init(&r.work), -1);
         EXPECT_EQ(r.work.WBSUB_RESULT, code);
         EXPECT_EQ(r.work.WBSUB_WORK_ADDR, nullptr);
         EXPECT_EQ(r.library.system(&r.work), -1);
         EXPECT_EQ(r.work.WBSUB_RESULT, code);
         // For CGI the outcome of FREE with a wrong context is not checked here.
         if (form != Form::kCgi) {
           EXPECT_EQ(r.library.free(&r.work), -1);
           EXPECT_EQ(r.work.WBSUB_RESULT, 100);
         }
       }},
      {"a damaged internal-area address gives 1100 and is not read",
       [](Request& r) {
         ASSERT_EQ(r.library.init(&r.work), 0);
         // Without this copy of the pointer the real internal area could not be freed at the end
         // of the case.
         WBSUB_INTERNAL_AREA* real = r.work.WBSUB_WORK_ADDR;
         // It has the size and alignment of a real area but none of its contents, so it can only
         // be told apart by checking. The fill byte makes a write to its start visible.
         alignas(WBSUB_INTERNAL_AREA) static char stranger[sizeof(WBSUB_INTERNAL_AREA)];
         std::memset(stranger, 0x5A, sizeof stranger);
         r.work.WBSUB_WORK_ADDR = reinterpret_cast<WBSUB_INTERNAL_AREA*>(stranger);
         EXPECT_EQ(r.library.system(&r.work), -1);
         EXPECT_EQ(r.work.WBSUB_RESULT, 1100);
         EXPECT_EQ(stranger[0], 0x5A) << "nothing written through it";
         r.work.WBSUB_WORK_ADDR = real;
         EXPECT_EQ(r.library.free(&r.work), 0);
       }},
      {"a stale work area (a copy kept past FREE) gives 1100",
       [](Request& r) {
         ASSERT_EQ(r.library.init(&r.work), 0);
         // The copy still holds the old pointer after FREE has cleared the one in r.work, so the
         // library has to recognise that the area is gone.
         WBSUB_WORK_AREA stale = r.work;
         ASSERT_EQ(r.library.free(&r.work), 0);
         EXPECT_EQ(r.library.system(&stale), -1);
         EXPECT_EQ(stale.WBSUB_RESULT, 1100);
         EXPECT_EQ(r.library.free(&stale), -1);
       }},
      {"an overwritten control field gives 1100",
       [](Request& r) {
         ASSERT_EQ(r.library.init(&r.work), 0);
         r.work.WBSUB_V = 100;
         EXPECT_EQ(r.library.system(&r.work), -1);
         EXPECT_EQ(r.work.WBSUB_RESULT, 1100);
         // Put back so that the next refusal comes from WBSUB_BINDING alone. That field is still
         // wrong when FREE is called, and FREE must succeed all the same.
         r.work.WBSUB_V = 200;
         r.work.WBSUB_BINDING = 9;
         EXPECT_EQ(r.library.system(&r.work), -1);
         EXPECT_EQ(r.work.WBSUB_RESULT, 1100);
         EXPECT_EQ(r.library.free(&r.work), 0) << "FREE still releases the request";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Request request(form);
    as_program([&] { c.run(request); });
  }
}

TEST_P(RequestLifecycleTest, RuntimeCodesTheLibraryCannotServeAreRefusedWithNothingAllocated) {
  struct Case {
    uint8_t code_set;
    int32_t result;
    const char* line;  // the level-99 line, or null
  } cases[] = {
      {8, 1500, "99 COBOL internal code is EBCDIC+YMK"},
      {4, 1500, "99 COBOL internal code is EUC_KANA(EUC)"},
      {20, 1500, "99 COBOL internal code is EUC_KANA(JIS8)"},
      {24, 1501, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code_set));
    Request request(GetParam());
    TraceLog log(GetParam(), "TRACE");
    // No FREE follows in this test: a refused INIT must leave no area, no heap and a length of 0.
    // The area state tells the outcomes apart, '2' here against '1' after a successful INIT.
    as_program([&] {
      EXPECT_EQ(request.library.init(&request.work), -1);
      EXPECT_EQ(request.work.WBSUB_RESULT, c.result);
      EXPECT_EQ(request.work.WBSUB_WORK_ADDR, nullptr);
      EXPECT_EQ(request.work.WBSUB_HEAP, nullptr);
      EXPECT_EQ(request.work.WBSUB_VARLENGTH, 0);
      EXPECT_EQ(request.work.WBSUB_AREA_STATE, '2');
    }, c.code_set);
    auto lines = log.texts();
    if (c.line) {
      EXPECT_TRUE(has_line(lines, c.line));
    }
    EXPECT_EQ(lines.back(), "03 WBSUB_INIT error end");
  }
}

TEST_P(RequestLifecycleTest, UnicodeProgramTakesItsOutputCodeFromTheOption) {
  struct Case {
    const char* value;  // null: unset
    char output_code;
    int32_t result;
  } cases[] = {{nullptr, '6', 0}, {"UCS2", '7', 0}, {"UTF8", '6', 0}, {"ucs2", '6', 3065}, {"UTF-8", '6', 3065}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    // Set before INIT, which reads the option. The null row covers the default.
    testing_support::ScopedEnv out_code("@ZEV_WEB_OUT_CODE", c.value);
    Request request(GetParam());
    as_program([&] {
      ASSERT_EQ(request.library.init(&request.work), 0) << "an invalid value is only a warning";
      // Names are matched exactly: ucs2 in lower case is not taken as UCS2. It gives 3065 and the
      // same output code '6' as an unset option.
      EXPECT_EQ(request.work.WBSUB_RESULT, c.result);
      EXPECT_EQ(request.work.WBSUB_WORK_ADDR->default_item_kind, '6');
      EXPECT_EQ(request.work.WBSUB_WORK_ADDR->output_code, c.output_code);
      EXPECT_EQ(request.library.free(&request.work), 0);
    }, CODE_SET_UNICODE);
  }
}

TEST_P(RequestLifecycleTest, InCodeChoiceFollowsTheOptionInEveryForm) {
  for (const char* value : {"SJIS", "sjis"}) {
    testing_support::ScopedEnv in_code("@ZEV_WEB_IN_CODE", value);
    Request request(GetParam());
    as_program([&] {
      ASSERT_EQ(request.library.init(&request.work), 0);
      // Lower case is not accepted as SJIS here either, but INIT still returns 0 and marks the
      // choice with 'X'.
      char expected = std::string(value) == "SJIS" ? '3' : 'X';
      EXPECT_EQ(request.work.WBSUB_WORK_ADDR->in_code_choice, expected) << value;
      EXPECT_EQ(request.library.free(&request.work), 0);
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Bindings, RequestLifecycleTest, testing::Values(Form::kIsapi, Form::kNsapi, Form::kCgi),
                         [](const testing::TestParamInfo<Form>& info) { return name_of(info.param); });

}  // namespace

namespace {

// Damage to an active work area's control fields and library-owned words
// gives a code and never a crash: every entry checks before it reads.
TEST(WorkAreaMutationTest, DamagedWorkAreasGiveACodeAndNeverCrash) {
  // One Request serves all 200 rounds, so each round has to end with the area freed, or the next
  // INIT would give 3001.
  Request request(Form::kIsapi);
  // The fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(20261228);
  as_program([&] {
    for (int round = 0; round < 200; ++round) {
      WBSUB_WORK_AREA& work = request.work;
      ASSERT_EQ(request.library.init(&work), 0);
      // Taken before the damage, with the pointer to the internal area intact, for the case that
      // FREE refuses the damaged one.
      WBSUB_WORK_AREA kept = work;
      auto* bytes = reinterpret_cast<unsigned char*>(&work);
      const size_t fields[] = {offsetof(WBSUB_WORK_AREA, WBSUB_HEAP), offsetof(WBSUB_WORK_AREA, WBSUB_AREA_MARK),
                               offsetof(WBSUB_WORK_AREA, WBSUB_WORK_ADDR), offsetof(WBSUB_WORK_AREA, WBSUB_VARLENGTH),
                               offsetof(WBSUB_WORK_AREA, WBSUB_V), offsetof(WBSUB_WORK_AREA, WBSUB_HEADER)};
      // Picks a byte within eight of the field's start, so for a shorter field the damage can land
      // in the one behind it.
      size_t at = fields[random() % std::size(fields)] + random() % 8;
      // Flipping one bit always changes the byte: with bit 3, X'31' becomes X'39'.
      bytes[at] ^= static_cast<unsigned char>(1u << (random() % 8));
      // A blank command makes the call fail even when the flipped bit passes the area check. That
      // is why -1 is expected in each round, with 5001 allowed beside 1100.
      std::memset(work.WBSUB_COMMAND, ' ', sizeof work.WBSUB_COMMAND);
      int32_t result = request.library.system(&work);
      EXPECT_EQ(result, -1);
      EXPECT_TRUE(work.WBSUB_RESULT == 1100 || work.WBSUB_RESULT == 5001) << work.WBSUB_RESULT;
      // FREE may still succeed on a damaged area. If it does not, it must give 1100 and leave the
      // request intact, so that the restored copy can free it.
      if (request.library.free(&work) != 0) {
        EXPECT_EQ(work.WBSUB_RESULT, 1100);
        work = kept;  // the program repairs its area; the request is still there to free
        ASSERT_EQ(request.library.free(&work), 0);
      }
    }
  });
}

}  // namespace
