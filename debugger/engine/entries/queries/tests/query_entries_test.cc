// The information queries as a front end drives them: the handle check and
// the missing places, the frame's endings and trace, the session modes and
// the version, and the load-module and translation-unit queries over a
// library the debuggee loads.
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "debugger/engine/entries/queries/query_frame.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/entries/session/session_blocks.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/tests/trace_library.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;


// Every query entry of these with `handle` and real places.
std::vector<int16_t> every_query(dbq_session* handle, ERR** err) {
  LID* lid = nullptr;
  TID* tid = nullptr;
  char* names[3] = {};
  uint64_t range[2] = {};
  return {DBQ_GLMI(handle, err, &lid), DBQ_GTUI(handle, err, 1, &tid),
          DBQ_GLMN(handle, err, 1, &names[0], &names[1], &range[0], &range[1]), DBQ_GOMN(handle, err, 1, 1, &names[2]),
          DBQ_MODE(handle, 1, 0)};
}

class QueryTest : public SessionTest {
 protected:
  // Starts the debuggee with two units of libdbgprograms.so described and
  // runs it until the library is loaded; the library's module ID.
  uint16_t start_with_library() {
    write_library_units(folder_);
    directory_ = folder_.path().string();
    const char* directories[] = {directory_.c_str(), nullptr};
    program_ = debuggee();
    const std::string parameters = "plugin " + dbgtarget_test::fixture("libdbgprograms.so");
    if (DBQ_STRT(nullptr, program_.c_str(), parameters.c_str(), directories, &control_, 0, 0, front_end::allocate, 0,
                 front_end::message, run_control_front_end::prompt, &conversions_, &session_, &ccd_, &lid_,
                 &process_id_, &tlt_) != 0)
      return 0;
    reported_stop loaded;
    if (run_until(kEvtModulesLoaded, &loaded).back() != kEvtModulesLoaded) return 0;
    return static_cast<const uint16_t*>(loaded.evt.module_ids)[1];
  }

  testing_support::TempDir folder_;
  std::string directory_;
};

TEST_F(QueryTest, ForeignHandlesAreRefusedUnreadAndMissingPlacesAreInternalErrors) {
  ASSERT_EQ(start("loop 1"), 0);
  ERR* err = kUntouched;
  owned_session_block copy(ses_make_block());
  std::memcpy(ses_ident(copy.get()), ses_ident(session_), sizeof kSessionIdent);
  for (dbq_session* handle : {static_cast<dbq_session*>(nullptr), copy.get()})
    EXPECT_THAT(every_query(handle, &err), ElementsAre(2, 2, 2, 2, 1));
  EXPECT_EQ(err, kUntouched);

  // A null ERR place or result place: -1, nothing written.
  LID* lid = reinterpret_cast<LID*>(0x77);
  EXPECT_EQ(DBQ_GLMI(session_, nullptr, &lid), -1);
  EXPECT_EQ(lid, reinterpret_cast<LID*>(0x77));
  EXPECT_EQ(DBQ_GLMI(session_, &err, nullptr), -1);
  char* name = nullptr;
  uint64_t start = 0;
  EXPECT_EQ(DBQ_GLMN(session_, &err, 1, &name, &name, &start, nullptr), -1);
  EXPECT_EQ(DBQ_GOMN(session_, &err, 1, 1, nullptr), -1);
  EXPECT_EQ(err, kUntouched);

  // After the session's end its handle names nothing.
  dbq_session* ended = session_;
  const char* const block[1] = {"QUIT"};
  ASSERT_EQ(DBQ_QUIT(session_, block, &err, 1), 0);
  session_ = nullptr;
  err = kUntouched;
  EXPECT_THAT(every_query(ended, &err), ElementsAre(2, 2, 2, 2, 1));
  EXPECT_EQ(err, kUntouched);
}

TEST_F(QueryTest, TheFrameAnswersEachWayACallCanEnd) {
  ASSERT_EQ(start("loop 1"), 0);
  const std::vector<call_ending> endings = {
      {"done", 0, true, [] { return int16_t{0}; }},
      {"refused", 1, true,
       [] {
         svc_add_message(53248, "");
         return int16_t{1};
       }},
      {"internal error", -1, false, []() -> int16_t { svc_abort(19001); }},
      {"caller's allocator empty", -2, false,
       [] {
         front_end::refuses = true;
         svc_alloc(16, kCallerPool, 0, 0);
         return int16_t{0};
       }},
      {"work memory exhausted", -3, false, []() -> int16_t { leave_call(-3); }},
  };
  for (const call_ending& end : endings) {
    SCOPED_TRACE(end.name);
    front_end::refuses = false;
    front_end::messages.clear();
    ERR* err = kUntouched;
    bool traced_outputs = false;
    const int16_t result = run_query(
        kQueryLoadModules, session_, &err, true, false, [](entry_trace&) {},
        [&] {
          svc_alloc(64, kWorkPool, 0, 0);
          return end.body();
        },
        [&](entry_trace&) { traced_outputs = true; });
    EXPECT_EQ(result, end.result);
    EXPECT_EQ(traced_outputs, result == 0);
    if (!end.err_written) {
      EXPECT_EQ(err, kUntouched);
    } else if (end.result == 1) {
      ASSERT_NE(err, nullptr);
      ASSERT_EQ(err->count, 1);
      EXPECT_EQ(err->entries[0].number, 53248);
    } else {
      EXPECT_EQ(err, nullptr);  // nothing queued: no ERR at all
    }
    EXPECT_EQ(front_end::internal_errors(),
              end.result == -1 ? std::vector<uintptr_t>{19001} : std::vector<uintptr_t>{});
    expect_work_memory_released(session_);
  }
  front_end::refuses = false;
}

TEST_F(QueryTest, ModesAcceptTheirKindsValuesAndStoreThem) {
  ASSERT_EQ(start("loop 1"), 0);
  struct setting {
    uint32_t kind, mode;
    int16_t result;
  };
  const setting table[] = {
      {1, 0, 0}, {1, 2, 0}, {1, 3, 3},       {2, 1, 0},  {2, 3, 0},      {2, 2, 3}, {3, 65535, 0},
      {4, 1234, 0}, {5, 7, 0}, {6, 1, 0},    {6, 2, 3},  {7, 1, 0},      {8, 1, 0}, {8, 2, 3},
      {9, 1, 0},  {9, 2, 3}, {0, 0, 2},      {10, 0, 2}, {0x10001, 0, 0},  // only the low 16 bits count
  };
  for (const setting& s : table) {
    SCOPED_TRACE(::testing::Message() << s.kind << " " << s.mode);
    EXPECT_EQ(DBQ_MODE(session_, s.kind, s.mode), s.result);
  }
  // The last accepted value of every kind stays; refused ones change nothing.
  EXPECT_EQ(ses_modes().syntax_option, 0);  // {0x10001, 0} is kind 1, value 0
  EXPECT_THAT(ses_modes().kinds, ElementsAre(3, 65535, 1234, 7, 1, 1, 1));
  EXPECT_EQ(ses_run().mode, 1u);
  EXPECT_EQ(DBQ_MODE(session_, 1, 2), 0);
  EXPECT_EQ(ses_modes().syntax_option, 2);
}

TEST_F(QueryTest, TheVersionNeedsNoSession) {
  EXPECT_EQ(DBQ_GVER(), 0x0A0A0001u);
  ASSERT_EQ(start("loop 1"), 0);
  EXPECT_EQ(DBQ_GVER(), 0x0A0A0001u);
}

TEST_F(QueryTest, ModeAndModuleQueriesAreTracedOnlyWithTheLibrary) {
  for (bool present : {true, false}) {
    SCOPED_TRACE(present);
    trace_library_beside library(present, false);
    ASSERT_EQ(start("loop 1"), 0);
    ASSERT_EQ(DBQ_MODE(session_, 2, 3), 0);
    ERR* err = kUntouched;
    TID* tid = nullptr;
    ASSERT_EQ(DBQ_GTUI(session_, &err, 999, &tid), 1);
    LID* lid = nullptr;
    ASSERT_EQ(DBQ_GLMI(session_, &err, &lid), 0);
    ses_free_session(session_);
    session_ = nullptr;
    if (!present) {
      EXPECT_FALSE(library.written());
      continue;
    }
    EXPECT_THAT(from_line(library.lines(), "LogFile 1"),
                ::testing::IsSupersetOf({"Logging 512 0 モード種別=2", "Logging 512 0 モード=3",
                                         "Logging 512 1 復帰値=0"}));
    const std::vector<std::string> units = from_line(library.lines(), "Logging 258 0");
    ASSERT_GE(units.size(), 14u);
    EXPECT_THAT(std::vector<std::string>(units.begin(), units.begin() + 14),
                ElementsAre("Logging 258 0 ロードモジュールID=999", "LogFile 2", "CheckTime 258", "CheckTime -1",
                            "LogFile 1", "Logging 258 1 エラー情報(ERR構造体)=(record)", "Logging 258 1 復帰値=1",
                            "LogFile 2", "CheckTime 257", "CheckTime -1", "LogFile 1",
                            "Logging 257 1 エラー情報(ERR構造体)=(null)",
                            "Logging 257 1 ロードモジュールID一覧=(record)", "Logging 257 1 復帰値=0"));
  }
}

// The start and end of the module's mapped range, from /proc/PID/maps.
std::pair<uint64_t, uint64_t> mapped_range(uint32_t pid, const std::string& file) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  uint64_t low = ~uint64_t{0}, high = 0;
  for (std::string line; std::getline(maps, line);) {
    if (line.size() < file.size() || line.compare(line.size() - file.size(), file.size(), file) != 0) continue;
    std::istringstream fields(line);
    std::string range;
    fields >> range;
    const size_t dash = range.find('-');
    low = std::min<uint64_t>(low, std::stoull(range.substr(0, dash), nullptr, 16));
    high = std::max<uint64_t>(high, std::stoull(range.substr(dash + 1), nullptr, 16));
  }
  return {low, high};
}

TEST_F(QueryTest, ModulesUnitsNamesAndRangesOfALoadedLibrary) {
  const uint16_t id = start_with_library();
  ASSERT_NE(id, 0);
  ERR* err = kUntouched;
  LID* lid = nullptr;
  ASSERT_EQ(DBQ_GLMI(session_, &err, &lid), 0);
  EXPECT_EQ(err, nullptr);
  ASSERT_NE(lid, nullptr);
  EXPECT_THAT(std::vector<uint16_t>(lid->ids, lid->ids + lid->count), ::testing::Contains(id));

  TID* tid = nullptr;
  ASSERT_EQ(DBQ_GTUI(session_, &err, id, &tid), 0);
  ASSERT_NE(tid, nullptr);
  ASSERT_EQ(tid->count, 2);
  std::vector<std::string> objects;
  for (uint16_t unit : std::vector<uint16_t>(tid->ids, tid->ids + tid->count)) {
    char* object = nullptr;
    ASSERT_EQ(DBQ_GOMN(session_, &err, id, unit, &object), 0);
    ASSERT_NE(object, nullptr);
    objects.emplace_back(object);
  }
  EXPECT_THAT(objects, ::testing::UnorderedElementsAre(::testing::HasSubstr("libp1"), ::testing::HasSubstr("libp2")));

  char* file = nullptr;
  char* path = nullptr;
  uint64_t start = 0, end = 0;
  ASSERT_EQ(DBQ_GLMN(session_, &err, id, &file, &path, &start, &end), 0);
  ASSERT_NE(file, nullptr);
  ASSERT_NE(path, nullptr);
  EXPECT_STREQ(file, "libdbgprograms.so");
  // The path is the module's folder; the range the module's code as the
  // target layer reports it, inside the library's mappings.
  const auto [low, high] = mapped_range(process_id_, std::string(path) + file);
  EXPECT_GE(start, low);
  EXPECT_LT(end, high);
  EXPECT_LE(start, end);
  EXPECT_GT(start, 0xFFFFFFFFu);  // above 4 GB: the addresses are not cut to 32 bits

  // Unknown module and unit: refused with their messages, outputs untouched.
  struct unknown {
    uint32_t module, unit;
    uint16_t message;
  };
  for (const unknown& u : {unknown{0, 1, 53248}, unknown{65535, 1, 53248}, unknown{id, 0, 53249},
                           unknown{id, 65535, 53249}}) {
    SCOPED_TRACE(::testing::Message() << u.module << " " << u.unit);
    char* object = reinterpret_cast<char*>(0x77);
    err = nullptr;
    ASSERT_EQ(DBQ_GOMN(session_, &err, u.module, u.unit, &object), 1);
    EXPECT_EQ(object, reinterpret_cast<char*>(0x77));
    ASSERT_NE(err, nullptr);
    ASSERT_EQ(err->count, 1);
    EXPECT_EQ(err->entries[0].number, u.message);
  }

  // The caller's allocator failing at the name copies: -2.
  front_end::refuses = true;
  EXPECT_EQ(DBQ_GLMN(session_, &err, id, &file, &path, &start, &end), -2);
  front_end::refuses = false;
}

TEST_F(QueryTest, UnitQueriesOverTheUnitsOfALibraryTheDebuggeeLoaded) {
  const uint16_t id = start_with_library();
  ASSERT_NE(id, 0);
  ERR* err = kUntouched;
  TID* tid = nullptr;
  ASSERT_EQ(DBQ_GTUI(session_, &err, id, &tid), 0);
  ASSERT_EQ(tid->count, 2);
  for (uint16_t i = 0; i < tid->count; ++i) {
    const uint16_t unit = tid->ids[i];
    SCOPED_TRACE(unit);
    uint16_t language = 0, kind = 0, format = 0;
    uint32_t options = 0;
    char time[kCompileTimeLength] = {};
    ASSERT_EQ(DBQ_GCOP(session_, &err, id, unit, &language, &options, time, &kind), 0);
    EXPECT_EQ(language, 3);
    EXPECT_EQ(std::string(time, 5), "LIBP1");  // the option text both units carry
    PST* pst = nullptr;
    ASSERT_EQ(DBQ_GPST(session_, &err, id, unit, &pst), 0);
    EXPECT_EQ(pst->count, 0);  // a compilation unit without programs below it
    STU* stu = nullptr;
    ASSERT_EQ(DBQ_GBST(session_, &err, id, unit, &stu), 0);
    ASSERT_EQ(stu->count, 1);
    EXPECT_EQ(stu->positions[0].file_line, 10u);
    CDS* cds = nullptr;
    ASSERT_EQ(DBQ_GSST(session_, &err, id, unit, &cds), 0);
    EXPECT_EQ(cds->count, 0);
    REP* rep = nullptr;
    ASSERT_EQ(DBQ_GREP(session_, &err, id, unit, &rep), 0);
    EXPECT_EQ(rep, nullptr);
    char* names[2] = {};
    ASSERT_EQ(DBQ_GFNM(session_, &err, id, unit, 0, &names[0], &names[1], &format), 1);  // no file table
    EXPECT_THAT(std::vector<uint16_t>{err->entries[0].number}, ElementsAre(53250));
  }
  STU* all = nullptr;
  ASSERT_EQ(DBQ_GBST(session_, &err, id, 0, &all), 0);
  ASSERT_NE(all, nullptr);
  ASSERT_NE(all->next, nullptr);
  EXPECT_EQ(all->next->next, nullptr);
}

// The From and To addresses gdb's "info sharedlibrary" gives for the
// library `file` of a process (gdb attaches and detaches again).
std::pair<uint64_t, uint64_t> gdb_library_range(pid_t pid, const std::string& file) {
  const std::regex row("^(0x[0-9a-f]+)\\s+(0x[0-9a-f]+)\\s+.*" + file + "$");
  for (const std::string& line : dbgtarget_test::output_lines("gdb -nx -batch -p " + std::to_string(pid) +
                                                              " -ex 'info sharedlibrary' 2>/dev/null")) {
    std::smatch match;
    if (std::regex_search(line, match, row))
      return {std::stoull(match[1], nullptr, 16), std::stoull(match[2], nullptr, 16)};
  }
  return {0, 0};
}

TEST_F(QueryTest, TheLoadRangeOfAnAttachedLibraryIsTheOneGdbAndTheSystemSee) {
  write_library_units(folder_);
  directory_ = folder_.path().string();
  const std::string library = dbgtarget_test::fixture("libdbgprograms.so");
  int said[2];
  ASSERT_EQ(pipe(said), 0);
  program_ = debuggee();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    dup2(said[1], 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the leak checker cannot run under ptrace
    execl(program_.c_str(), program_.c_str(), "plugin-spin", library.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(said[1]);
  char line[16] = {};
  ASSERT_EQ(read(said[0], line, 9), 9);
  close(said[0]);

  const auto [gdb_from, gdb_to] = gdb_library_range(child, "libdbgprograms.so");
  ASSERT_NE(gdb_from, 0u);
  const char* directories[] = {directory_.c_str(), nullptr};
  ASSERT_EQ(DBQ_ATTC(nullptr, static_cast<uint32_t>(child), program_.c_str(), 0, 0, directories, &control_, 0, 0,
                     front_end::allocate, 0, front_end::message, run_control_front_end::prompt, &conversions_,
                     &session_, &ccd_, &lid_, &tlt_),
            0);
  ASSERT_NE(lid_, nullptr);
  uint64_t start = 0, end = 0;
  std::string path;
  for (uint16_t i = 0; i < lid_->count; ++i) {
    ERR* err = kUntouched;
    char* file = nullptr;
    char* folder = nullptr;
    uint64_t low = 0, high = 0;
    ASSERT_EQ(DBQ_GLMN(session_, &err, lid_->ids[i], &file, &folder, &low, &high), 0);
    if (file == nullptr || std::string(file) != "libdbgprograms.so") continue;
    start = low, end = high;
    path = std::string(folder) + file;
  }
  // The module's code: its first byte and its last (gdb's To is the byte after it).
  EXPECT_EQ(start, gdb_from);
  EXPECT_EQ(end + 1, gdb_to);
  const auto [low, high] = mapped_range(static_cast<uint32_t>(child), path);
  EXPECT_GE(start, low);
  EXPECT_LE(end, high);

  ses_free_session(session_);
  session_ = nullptr;
  kill(-child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace debugengine::testing
