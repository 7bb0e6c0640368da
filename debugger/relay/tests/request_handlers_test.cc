// The kernel server's requests against a stub engine: the dispatch table's
// empty slots, reply heads and error replies, mode lists, the session
// state, the program structure prefetch, the breakpoint appendix, the
// thread list chained to continue, a listed item's records, the end of a
// session and the utility requests.
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/engine/entries/session_status/session_status.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/requests/request_frame.h"
#include "debugger/relay/session/callbacks.h"
#include "debugger/relay/session/relay_session.h"
#include "debugger/relay/tests/requests_fixture.h"

namespace dbgrelay::testing {
namespace {

using answer = request_answer;

TEST_F(RequestsTest, EmptySlotsAndUnknownCodesAnswerNothing) {
  for (uint32_t code : {23u, 59u, 60u, 61u, 62u, 1000u}) {
    const answer a = request(code, slots({0}));
    EXPECT_EQ(a.result, 0xFFFF) << code;
    EXPECT_TRUE(a.body.empty()) << code;
  }
  EXPECT_TRUE(stub.calls.empty());
}

TEST_F(RequestsTest, LoadModuleIdsComeInFortyEightBytes) {
  const answer a = request(30, slots({0}));
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.body, with_ids(slots({0, 0, 0, 1}), {1, 3}));
}

TEST_F(RequestsTest, ErrorRepliesCarryTheCodePlusOne) {
  test_packet reply;
  struct row {
    int32_t code;
    std::vector<uint8_t> body;
  };
  for (const row& r : {row{relay_code(0xA5C8), slots({0xFFFF, 0xA5C9})}, row{relay_code(42060), slots({0xFFFF, 42061})}}) {
    reply.set(body_builder().u32(9).bytes());
    EXPECT_EQ(error_reply(reply.number(), r.code), 0);
    EXPECT_EQ(reply.bytes(), r.body);
  }
  // Connection results keep what was written and become network results.
  for (const auto& [code, result] : std::vector<std::pair<int32_t, uint16_t>>{{-1, 0xFFFE}, {-2, 33}, {-3, 34}, {-4, 48}, {-5, 48}}) {
    reply.set(body_builder().u32(9).bytes());
    EXPECT_EQ(error_reply(reply.number(), code), result);
    EXPECT_EQ(reply.bytes(), slots({9}));
  }
}

TEST_F(RequestsTest, BodiesCutShortGiveTheReadersCodeAfterTheModesApplied) {
  struct row {
    const char* name;
    uint32_t code;
    std::vector<uint8_t> body;
    uint16_t detail;
    size_t modes;
  };
  const std::vector<uint8_t> modes = body_builder().modes({{1, 1}, {2, 0}}).bytes();
  std::vector<uint8_t> modes_then_one = modes;
  const std::vector<uint8_t> one = body_builder().u16(1).bytes();
  modes_then_one.insert(modes_then_one.end(), one.begin(), one.end());
  const row rows[] = {
      {"empty body", 30, {}, 40023, 0},
      {"mode list cut", 30, slots({1}), 40041, 0},
      {"unit missing after modes", 32, modes_then_one, 40015, 2},
      {"unmapped packet", 2, {}, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    stub.modes.clear();
    if (r.detail == 0) {
      reply_.set({});
      EXPECT_EQ(KernelServerMain(r.code, 60000, reply_.number()), 0);
      EXPECT_EQ(reply_.bytes(), slots({0xFFFF, 42005}));
      continue;
    }
    const answer a = request(r.code, r.body);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.body, slots({0xFFFF, r.detail}));
    EXPECT_EQ(stub.modes.size(), r.modes);
  }
}

TEST_F(RequestsTest, AProcedureRequestMustSayItsOwnSize) {
  entries_.pcob = [](eng::dbq_session*, eng::ERR** err, const eng::PRI* request, uint32_t, eng::PRO* result) -> int16_t {
    *err = nullptr;
    result->length = request->total_length;
    return 0;
  };
  uint32_t image[8] = {32, 0, 0, 0, 0, 0, 7, 7};
  const answer a = request(56, body_builder().u32(0).u32(1).u32(32).block(image, sizeof image).u32(0).bytes());
  ASSERT_EQ(a.body.size(), 40u) << "head, ERR absent, PRO without data";
  EXPECT_EQ(word_at(a.body, 24 + 4, 4), 32u) << "PRO length";
  // An image claiming more than it carries reaches no entry.
  image[0] = 4096;
  EXPECT_EQ(request(56, body_builder().u32(0).u32(1).u32(32).block(image, sizeof image).u32(0).bytes()).body,
            slots({0xFFFF, 40041}));
}

TEST_F(RequestsTest, AbsentItemsTravelAsZeroPresenceWords) {
  static std::string seen;
  entries_.stui = [](eng::dbq_session*, eng::ERR** err, const eng::program_name_record* name, uint32_t thread,
                     uint16_t* module, uint16_t* unit) -> int16_t {
    seen = std::string(name->first) + (name->second == nullptr ? " -" : " +") + " " + std::to_string(name->kind) +
           " " + std::to_string(thread);
    *err = nullptr;
    *module = 2;
    *unit = 3;
    return 0;
  };
  entries_.glmn = [](eng::dbq_session*, eng::ERR** err, uint32_t, char** file, char** path, uint64_t* start,
                     uint64_t* end) -> int16_t {
    *err = nullptr;
    *file = static_cast<char*>(chain_alloc(4));
    std::strcpy(*file, "lib");
    *path = nullptr;
    *start = 0x7F0012345000;
    *end = 0x7F0012346FFF;
    return 0;
  };
  entries_.gcop = [](eng::dbq_session*, eng::ERR** err, uint32_t, uint32_t, uint16_t* language, uint32_t* options,
                     char* compile_time, uint16_t* kind) -> int16_t {
    *err = nullptr;
    *language = 3;
    *options = 0x11;
    std::memcpy(compile_time, "2026-12", 7);
    *kind = 1;
    return 0;
  };
  // A name record without its second text reaches the entry with null.
  const uint32_t record[3] = {1, 0, 0x1000};
  const answer unit = request(41, body_builder().u32(0).u32(1).block(record, sizeof record).string("MAINP").u32(9).bytes());
  EXPECT_EQ(seen, "MAINP - 4096 9");
  EXPECT_EQ(unit.body, slots({0, 0, 0, 2, 3}));
  // A load module without a path name: presence 0, both addresses whole.
  const answer module = request(45, body_builder().u32(0).u16(1).bytes());
  std::vector<uint8_t> expected = body_builder().u16(0).u16(0).u32(0).text("lib").u32(0).bytes();
  const uint64_t range[2] = {0x7F0012345000, 0x7F0012346FFF};
  const std::vector<uint8_t> addresses = body_builder().block(range, sizeof range).bytes();
  expected.insert(expected.end(), addresses.begin(), addresses.end());
  EXPECT_EQ(module.body, expected);
  // A compile time shorter than 16 bytes: zeros after it.
  const answer options = request(38, body_builder().u32(0).u16(1).u16(1).bytes());
  std::vector<uint8_t> time(16, 0);
  std::memcpy(time.data(), "2026-12", 7);
  EXPECT_EQ(options.body, body_builder().u16(0).u16(0).u32(0).u16(3).u32(0x11).block(time.data(), 16).u16(1).bytes());
  // A subcommand without its block: the entry gets null and answers itself.
  entries_.scop = [](eng::dbq_session*, const void* block, eng::ERR** err) -> int16_t {
    *err = nullptr;
    return block == nullptr ? -1 : 0;
  };
  EXPECT_EQ(request(19, slots({0, 0})).body, slots({0, 0xFFFF}));
}

// Requests whose entries the engine does not export yet answer nothing;
// once an engine has them, their results travel in their layouts.
TEST_F(RequestsTest, RequestsOfEntriesToComeAnswerOnceTheEngineHasThem) {
  engine_entries without = entries_;
  without.if_ = nullptr;
  without.list = nullptr;
  without.gdop = nullptr;
  set_engine_entries(&without);
  EXPECT_EQ(request(18, slots({0, 0})).result, 0xFFFF);
  EXPECT_EQ(request(16, slots({0, 0, 1})).result, 0xFFFF);
  EXPECT_EQ(request(51, slots({0, 1, 2})).result, 0xFFFF);
  set_engine_entries(&entries_);

  entries_.if_ = [](eng::dbq_session*, const void*, eng::ERR** err, uint16_t* result) -> int16_t {
    *err = nullptr;
    *result = 1;
    return 0;
  };
  EXPECT_EQ(request(18, slots({0, 0})).body, slots({0, 0, 0, 1}));
  entries_.gdop = [](eng::dbq_session*, eng::ERR** err, uint32_t kind, uint32_t id, char** operand,
                     eng::program_name_record** program, uint32_t* level, uint32_t* thread) -> int16_t {
    *err = nullptr;
    *operand = nullptr;
    *program = static_cast<eng::program_name_record*>(chain_alloc(sizeof(eng::program_name_record)));
    (*program)->first = static_cast<char*>(chain_alloc(2));
    (*program)->first[0] = 'P';
    (*program)->kind = 0x1000;
    *level = kind;
    *thread = id;
    return 0;
  };
  const uint32_t record[3] = {1, 0, 0x1000};
  EXPECT_EQ(request(51, slots({0, 4, 9})).body,
            body_builder().u16(0).u16(0).u32(0).u32(0).u32(1).block(record, sizeof record).string("P").u32(4).u32(9).bytes());
}

// What the stub's LIST answers: the item PASSNO of program PASSES
// (generation 3), its DAT with 4 bytes of data, and no class names.
struct listed {
  uint16_t format = 0;
  bool with_dat = true;
};
listed list_case;

int16_t list_item(eng::dbq_session*, const void* block, eng::ERR** err, uint16_t format,
                  eng::program_name_record** program, uint32_t* generation, eng::caller_name_list** dnm,
                  eng::caller_name_list** onm, uint32_t** dat, void** data) {
  note("LIST", block);
  list_case.format = format;
  *err = nullptr;
  *program = chain_record<eng::program_name_record>(sizeof(eng::program_name_record));
  (*program)->first = static_cast<char*>(chain_alloc(7));
  std::strcpy((*program)->first, "PASSES");
  (*program)->kind = 0x1100;
  *generation = 3;
  *dnm = chain_record<eng::caller_name_list>(eng::caller_name_list_size(1));
  (*dnm)->count = 1;
  (*dnm)->entries[0] = static_cast<char*>(chain_alloc(13));
  std::memcpy((*dnm)->entries[0], "\0PASSNO\0\0\0\0\0", 13);
  *onm = nullptr;
  if (list_case.with_dat) {
    *dat = chain_record<uint32_t>(32);
    (*dat)[0] = 32;
    (*dat)[1] = 4;
    (*dat)[2] = 0x2D;
  }
  *data = chain_alloc(4);
  std::memcpy(*data, "\x02\0\0\0", 4);
  return 0;
}

// LIST: program name record, generation, DNM, ONM, DAT, then the data area
// of the DAT's length; without DAT the data area is its presence word.
TEST_F(RequestsTest, AListedItemCarriesItsAttributeRecordsAndItsData) {
  entries_.list = list_item;
  list_case = {};
  const std::vector<uint8_t> body = body_builder().u32(0).subcommand("LIST PASSNO", {{0, 4}, {5, 6}}).u16(1).bytes();
  const uint32_t name[3] = {1, 0, 0x1100};
  const uint8_t dnm_image[8] = {1, 0, 0, 0, 1};
  uint32_t dat[8] = {32, 4, 0x2D};
  const uint8_t data[4] = {2};
  const auto head = [&] {
    return body_builder().u16(0).u16(0).u32(0).u32(1).block(name, 12).string("PASSES").u32(3).u32(1).u16(1)
        .block(dnm_image, 8).u16(12).block("\0PASSNO\0\0\0\0\0", 12).u32(0);
  };
  const answer a = request(16, body);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.body, head().u32(1).u32(32).block(dat, 32).u32(1).block(data, 4).bytes());
  EXPECT_EQ(list_case.format, 1);
  EXPECT_EQ(stub.calls, std::vector<std::string>{"LIST LIST PASSNO"});

  list_case.with_dat = false;
  EXPECT_EQ(request(16, body).body, head().u32(0).u32(1).bytes());

  // Refused: ERR alone; cut after the subcommand block: the error reply.
  entries_.list = stub_entries().list;
  stub.result = 1;
  EXPECT_EQ(request(16, body).body, slots({0, 1, 0}));
  const answer cut = request(16, std::vector<uint8_t>(body.begin(), body.end() - 8));
  EXPECT_EQ(cut.result, 0);
  EXPECT_EQ(cut.body, slots({0xFFFF, (kReadSlot16Advance + 1) & 0xFFFF}));
}

// DCHK: its ID, the thread it was set for, the selected thread's state and
// the other threads' states, DCS absent when the entry gives none.
TEST_F(RequestsTest, ADataCheckCarriesItsIdThreadStateAndTheOtherThreadsStates) {
  static bool with_dcs;
  entries_.dchk = [](eng::dbq_session*, const void* block, eng::ERR** err, uint16_t* id, uint32_t* thread,
                     uint16_t* state, eng::DCS** dcs) -> int16_t {
    note("DCHK", block);
    *err = nullptr;
    *id = 4;
    *thread = 0x1234;
    *state = 2;
    *dcs = nullptr;
    if (with_dcs) {
      *dcs = chain_record<eng::DCS>(4 + 2 * sizeof(eng::dcs_entry));
      (*dcs)->count = 2;
      eng::dcs_entry* entries = (*dcs)->entries;
      entries[0] = {4, 1, 0x2000};
      entries[1] = {4, 3, 0x2001};
    }
    return 0;
  };
  const std::vector<uint8_t> body = body_builder().u32(0).subcommand("DCHK PASSNO", {{0, 4}, {5, 6}}).bytes();
  const auto head = [] { return body_builder().u16(0).u16(0).u32(0).u16(4).u32(0x1234).u16(2); };
  with_dcs = true;
  const uint8_t dcs[20] = {2, 0, 0, 0, 4, 0, 1, 0, 0, 0x20, 0, 0, 4, 0, 3, 0, 1, 0x20, 0, 0};
  const answer a = request(24, body);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.body, head().u32(1).u32(2).block(dcs, 20).bytes());
  EXPECT_EQ(stub.calls, std::vector<std::string>{"DCHK DCHK PASSNO"});
  with_dcs = false;
  EXPECT_EQ(request(24, body).body, head().u32(0).bytes());
  // Refused: ERR alone.
  entries_.dchk = stub_entries().dchk;
  stub.result = 1;
  EXPECT_EQ(request(24, body).body, slots({0, 1, 0}));
}

// SET and LINK answer the data traces (none here) and the data checks their
// change fired; ALTT the changed threads before them.
TEST_F(RequestsTest, ChangesCarryTheChecksTheyFired) {
  const auto fired = [](eng::dbq_session*, const void* block, eng::ERR** err, void** dte, eng::DCS** dce) -> int16_t {
    note("CHANGE", block);
    *err = nullptr;
    *dte = nullptr;
    *dce = chain_record<eng::DCS>(4 + sizeof(eng::dcs_entry));
    (*dce)->count = 1;
    (*dce)->entries[0] = {2, 0, 0x3000};
    return 0;
  };
  entries_.set = fired;
  entries_.link = fired;
  const uint8_t dce[12] = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0x30, 0, 0};
  for (uint32_t code : {17u, 8u}) {
    SCOPED_TRACE(code);
    const answer a = request(code, body_builder().u32(0).subcommand("SET X = 1", {{4, 5}}).bytes());
    EXPECT_EQ(a.body, body_builder().u16(0).u16(0).u32(0).u32(0).u32(1).u32(1).block(dce, 12).bytes());
  }
  stub.result = 0;
  EXPECT_EQ(request(29, body_builder().u32(0).subcommand("ALTT 1 SUSPEND", {{5, 1}, {7, 7}}).bytes()).body,
            body_builder().u16(0).u16(0).u32(0).u32(0).u32(0).u32(0).bytes());
  entries_.set = stub_entries().set;
  stub.result = 1;
  EXPECT_EQ(request(17, body_builder().u32(0).subcommand("SET X = 1", {{4, 5}}).bytes()).body, slots({0, 1, 0}));
}

// STAT: two BTU and two DSC (absent here), FTS, DTS (absent: no layout
// yet), DCS, the scope and the selected thread.
TEST_F(RequestsTest, TheStatusCarriesItsRecordsInTheirOrder) {
  entries_.stat = [](eng::dbq_session*, const void* block, eng::ERR** err, eng::BTU**, eng::DSC**, eng::BTU**,
                     eng::DSC**, eng::FTS** fts, void**, eng::DCS**, eng::program_name_record** scope,
                     uint32_t* thread) -> int16_t {
    note("STAT", block);
    *err = nullptr;
    *fts = chain_record<eng::FTS>(sizeof(eng::FTS));
    (*fts)->keep = 300;
    *scope = chain_record<eng::program_name_record>(sizeof(eng::program_name_record));
    (*scope)->first = static_cast<char*>(chain_alloc(3));
    std::strcpy((*scope)->first, "P1");
    (*scope)->kind = 0x1100;
    *thread = 0x4321;
    return 0;
  };
  const uint8_t fts[2] = {0x2C, 0x01};
  const uint32_t name[3] = {1, 0, 0x1100};
  const answer a = request(21, body_builder().u32(0).subcommand("STAT", {{0, 0}}).bytes());
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.body, body_builder().u16(0).u16(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(1).block(fts, 2).u32(0)
                        .u32(0).u32(1).block(name, 12).string("P1").u32(0x4321).bytes());
}

// DTR: its ID, thread, the item's records and data as LIST gives them, the
// selected thread's state and the other threads' states.
TEST_F(RequestsTest, ADataTraceCarriesItsImageStateAndTheOtherThreadsStates) {
  entries_.dtr = [](eng::dbq_session*, const void* block, eng::ERR** err, uint16_t format, uint16_t* id,
                    uint32_t* thread, eng::program_name_record**, uint32_t* generation, eng::caller_name_list**,
                    eng::caller_name_list**, uint32_t**, void**, uint16_t* state, eng::DTS** dts) -> int16_t {
    note("DTR", block);
    *err = nullptr;
    *id = format == 2 ? 5 : 4;
    *thread = 0;
    *generation = 2;
    *state = 3;
    *dts = chain_record<eng::DTS>(4 + sizeof(eng::dts_entry));
    (*dts)->count = 1;
    (*dts)->entries[0] = {*id, 3, 0x8000, 0, 0x2002};
    return 0;
  };
  const uint8_t dts[16] = {1, 0, 0, 0, 5, 0, 3, 0, 0, 0x80, 0, 0, 2, 0x20, 0, 0};
  const answer a = request(13, body_builder().u32(0).subcommand("DTR PASSNO", {{4, 6}}).u16(2).bytes());
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.body, body_builder().u16(0).u16(0).u32(0).u16(5).u32(0).u32(0).u32(2).u32(0).u32(0).u32(0).u32(0)
                        .u16(3).u32(1).u32(1).block(dts, 16).bytes());
}

TEST_F(RequestsTest, ModeListsStopAtTheFirstRefusalAndSkipEmptyEntries) {
  stub.refuse_kind = 2;
  EXPECT_EQ(request(30, body_builder().modes({{1, 1}, {2, 9}, {3, 4}}).bytes()).body.size(), 48u);
  EXPECT_EQ(stub.modes, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}, {2, 9}}));
  stub.modes.clear();
  EXPECT_EQ(request(30, body_builder().modes({}).bytes()).result, 0);
  EXPECT_TRUE(stub.modes.empty());
  EXPECT_EQ(stub.calls.size(), 2u);
}

TEST_F(RequestsTest, WithoutASessionEntriesAnswerTwoAndTheEndRequestZero) {
  session_state().handle = nullptr;
  EXPECT_EQ(request(30, slots({0})).body, slots({0, 2}));
  EXPECT_EQ(request(19, body_builder().u32(0).subcommand("SCOP", {{0, 0}}).bytes()).body, slots({0, 2}));
  // The end request without a session calls nothing and answers 0.
  stub.calls.clear();
  EXPECT_EQ(request(22, body_builder().u32(0).u16(1).bytes()).body, slots({0, 0, 0}));
  EXPECT_TRUE(stub.calls.empty());
}

TEST_F(RequestsTest, TheEndRequestEndsTheSessionOnlyWithZero) {
  stub.result = 1;
  EXPECT_EQ(request(22, body_builder().u32(0).u16(0).bytes()).body, slots({0, 1, 0}));
  EXPECT_EQ(session_state().handle, kOpenSession);
  stub.result = 0;
  EXPECT_EQ(request(22, body_builder().subcommand("QUIT", {{0, 0}}).u16(1).bytes()).body, slots({0, 0, 0}));
  EXPECT_EQ(stub.quits.back(), std::make_pair(kOpenSession, 1u));
  EXPECT_EQ(stub.calls.back(), "QUIT QUIT");
  EXPECT_EQ(session_state().handle, nullptr);
  EXPECT_EQ(request(30, slots({0})).body, slots({0, 2}));
}

TEST_F(RequestsTest, TranslationUnitsCarryEveryUnitsProgramStructure) {
  stub.ids = {1, 2};
  stub.unit_results = {0, 1};
  const answer a = request(31, body_builder().u32(0).u16(5).bytes());
  ASSERT_EQ(a.result, 0);
  // Head, ERR absent, TID {2, 1, 2}, the count 2, then one block.
  ASSERT_GE(a.body.size(), 64u);
  std::vector<uint8_t> head = with_ids(slots({0, 0, 0, 1}), {1, 2});
  const std::vector<uint8_t> count = slots({2});
  head.insert(head.end(), count.begin(), count.end());
  EXPECT_EQ(std::vector<uint8_t>(a.body.begin(), a.body.begin() + 56), head);
  const std::vector<uint8_t> first_reply = slots({0, 0, 0, 1, 1}), unit_1_pst_image = [] {
    std::vector<uint8_t> image(56, 0);
    image[4] = 1;
    image[12] = 1;
    return image;
  }();
  size_t at = 56;
  EXPECT_EQ(word_at(a.body, at), 1u);
  const uint32_t size = word_at(a.body, at + 8, 4);
  EXPECT_EQ(size, 40u + 56);
  EXPECT_EQ(std::vector<uint8_t>(a.body.begin() + at + 16, a.body.begin() + at + 16 + 40), first_reply);
  at += 16 + size;
  EXPECT_EQ(word_at(a.body, at), 2u);
  // The second unit's query failed in the engine: return code 1 and ERR.
  const std::vector<uint8_t> second(a.body.begin() + at + 16, a.body.end());
  EXPECT_EQ(word_at(second, 8), 1u);
  EXPECT_EQ(word_at(second, 16, 4), 1u);
  EXPECT_EQ(word_at(second, 24), 1u) << "ERR count";

  // A module without units: TID of count 0, a prefetch count of 0, no block.
  stub.ids = {};
  std::vector<uint8_t> empty = with_ids(slots({0, 0, 0, 1}), {});
  EXPECT_EQ(empty.size(), 48u);
  empty.resize(40);
  const std::vector<uint8_t> none = slots({0, 0});
  empty.insert(empty.end(), none.begin(), none.end());
  EXPECT_EQ(request(31, body_builder().u32(0).u16(5).bytes()).body, empty);
}

TEST_F(RequestsTest, ABreakpointCarriesTheOperandInformationOfItsId) {
  const answer a = request(2, body_builder().u32(0).subcommand("BRK 10", {{4, 2}}).bytes());
  ASSERT_EQ(a.result, 0);
  const std::vector<uint8_t> nested = slots({0, 0, 0, 107, 0, 0, 5});
  std::vector<uint8_t> expected = slots({0, 0, 0, 7, 0, 0, 1, static_cast<uint32_t>(nested.size())});
  expected.insert(expected.end(), nested.begin(), nested.end());
  EXPECT_EQ(a.body, expected);
  EXPECT_EQ(stub.calls, (std::vector<std::string>{"BRK BRK 10", "GOPI"}));
  // A refused breakpoint: ERR and nothing more.
  stub.result = 1;
  const answer refused = request(2, body_builder().u32(0).subcommand("BRK ?", {{4, 1}}).bytes());
  EXPECT_EQ(word_at(refused.body, 8), 1u);
  EXPECT_EQ(refused.body.size(), 8u * 4 + 24 + 16);
}

TEST_F(RequestsTest, AContinueIsFollowedByTheThreadListItsBodyAsks) {
  const std::vector<uint8_t> body =
      body_builder().u32(0).subcommand("CONT", {{0, 0}}).u16(0).u32(0).subcommand("THL *", {{4, 1}}).bytes();
  const answer a = request(6, body);
  ASSERT_EQ(a.result, 0);
  // Head, ERR absent, ResumeKind, EVT (72), RPO (88), THA (24), CCD absent.
  const size_t thread_list_at = 8 * 4 + 72 + 88 + 24 + 8;
  ASSERT_GT(a.body.size(), thread_list_at);
  EXPECT_EQ(word_at(a.body, 24), 4u);
  EXPECT_EQ(a.body[32], 1u) << "EVT type";
  EXPECT_EQ(word_at(a.body, 32 + 72 + 88, 4), 77u) << "THA thread";
  EXPECT_EQ(std::vector<uint8_t>(a.body.begin() + thread_list_at, a.body.begin() + thread_list_at + 40),
            slots({0, 0, 0, 1, 1}));
  EXPECT_EQ(a.body.size(), thread_list_at + 40 + 120);
  EXPECT_EQ(stub.calls, (std::vector<std::string>{"CONT CONT", "THL THL *"}));

  // Return code 1: no thread list reply though the body holds its request.
  stub.result = 1;
  stub.calls.clear();
  const answer refused = request(6, body);
  EXPECT_EQ(stub.calls, std::vector<std::string>{"CONT CONT"});
  EXPECT_EQ(refused.body.size(), 8u * 4 + 24 + 16);

  // The appended request cut short: the error reply replaces everything.
  stub.result = 0;
  const std::vector<uint8_t> cut(body.begin(), body.end() - 16);
  EXPECT_EQ(request(6, cut).body, slots({0xFFFF, 40023}));
}

TEST_F(RequestsTest, AFailedCallBackEndsTheEntryAndAnswersItsCode) {
  // No call-back packets: the notice cannot be sent, the poll asks for the
  // interrupt, and the request is answered with the notice's code.
  stub.during_call = [] {
    forward_message(4020, reinterpret_cast<uintptr_t>("x"));
    EXPECT_EQ(interrupt_poll(), 1u);
    char buffer[kLocationBuffer] = "unchanged";
    EXPECT_NE(query_file_location(buffer, "PASS.qdi"), 0);
    EXPECT_STREQ(buffer, "unchanged");
  };
  EXPECT_EQ(request(30, slots({0})).body, slots({0xFFFF, 42421}));
  // The next request starts afresh.
  stub.during_call = nullptr;
  EXPECT_EQ(request(30, slots({0})).body.size(), 48u);
}

// A start request's body: program, parameters, one directory, a hooks
// block whose poll word is `poll`, the maxima, the three wishes.
std::vector<uint8_t> start_body(uint32_t poll) {
  uint32_t hooks[16] = {};
  hooks[12] = 2;
  hooks[15] = poll;
  const uint32_t words[2] = {1, 0};
  const uint32_t conversions[3] = {0x401000, 0x401100, 0x401200};
  return body_builder()
      .text("prog")
      .text("")
      .u32(1)
      .u16(2)
      .block(words, sizeof words)
      .string("/qdi")
      .u32(1)
      .block(hooks, sizeof hooks)
      .u16(10)
      .u16(20)
      .u32(1)
      .u16(0x800)
      .u32(1)
      .u32(0)
      .u32(1)
      .block(conversions, sizeof conversions)
      .bytes();
}

struct start_call {
  std::string program, directory;
  uint16_t run_mode = 0;
  bool poll = false, alloc = false, message = false, prompt = false, conversions = false;
  uint16_t max_breakpoints = 0, switches = 0;
};
inline start_call last_start;
inline eng::dbq_session* start_leaves = nullptr;

int16_t stub_start(void*, const char* program, const char*, const char* const* directories, ::ctlinf* control,
                   uint16_t max_breakpoints, uint16_t, eng::alloc_procedure alloc, uint16_t switches,
                   eng::message_procedure message, eng::prompt_procedure prompt,
                   const eng::conversion_procedures* conversions, eng::dbq_session** handle, eng::CCD**, eng::LID**,
                   uint32_t* process_id, eng::TLT**) {
  last_start = {program, directories[0], control->run_mode, control->poll != nullptr, alloc != nullptr,
                message != nullptr, prompt != nullptr, conversions != nullptr, max_breakpoints, switches};
  *handle = start_leaves;
  *process_id = 4321;
  return start_leaves == reinterpret_cast<eng::dbq_session*>(-1) ? -3 : 0;
}

TEST_F(RequestsTest, AStartGivesTheEngineTheWishedRoutinesAndEndsAnOpenSessionFirst) {
  entries_.strt = stub_start;
  auto* const fresh = reinterpret_cast<eng::dbq_session*>(0x2000);
  start_leaves = fresh;
  const answer a = request(1, start_body(0x12345678));
  EXPECT_EQ(a.body, slots({0, 0, 0, 0, 4321, 0}));
  EXPECT_EQ(last_start.program, "prog");
  EXPECT_EQ(last_start.directory, "/qdi");
  EXPECT_EQ(last_start.run_mode, 2);
  EXPECT_TRUE(last_start.poll && last_start.alloc && last_start.message);
  EXPECT_FALSE(last_start.prompt);
  // The client's conversion routines are its own addresses: none here.
  EXPECT_FALSE(last_start.conversions);
  EXPECT_EQ(last_start.max_breakpoints, 10);
  EXPECT_EQ(last_start.switches, 0x800);
  EXPECT_EQ(stub.quits, (std::vector<std::pair<eng::dbq_session*, uint32_t>>{{kOpenSession, 1}}));
  EXPECT_EQ(session_state().handle, fresh);
  EXPECT_EQ(session_state().context[0], 1);
  EXPECT_NE(session_state().send_packet, 0u);

  // A zero poll word gives no poll routine; a start that leaves -1 leaves
  // no session and no call-back packets.
  start_leaves = reinterpret_cast<eng::dbq_session*>(-1);
  EXPECT_EQ(request(1, start_body(0)).body, slots({0, 0xFFFD}));
  EXPECT_FALSE(last_start.poll);
  EXPECT_EQ(session_state().handle, nullptr);
  EXPECT_EQ(session_state().send_packet, 0u);
  EXPECT_EQ(request(30, slots({0})).body, slots({0, 2}));
}

TEST_F(RequestsTest, UtilityRequestsCarryTheLibrarysAnswers) {
  EXPECT_EQ(request(58, slots({20})).body, slots({0, 41}));
  // Entry 1: the output, then the block without its text and with room for
  // one token entry.
  const answer a = request(57, body_builder().text("x").u16(5).u32(0).subcommand("BRK", {}).bytes());
  ASSERT_EQ(a.body.size(), 8u * 4 + 16);
  EXPECT_EQ(word_at(a.body, 16), 5u);
  EXPECT_EQ(word_at(a.body, 24), 0u) << "token count";
  EXPECT_EQ(word_at(a.body, 32, 4), 0u) << "no text";
  EXPECT_EQ(word_at(a.body, 36), 3u) << "form";
  // A non-zero result: two slots.
  EXPECT_EQ(request(57, body_builder().u32(0).u16(5).u32(0).u32(0).bytes()).body, slots({0, 1}));
}

}  // namespace
}  // namespace dbgrelay::testing
