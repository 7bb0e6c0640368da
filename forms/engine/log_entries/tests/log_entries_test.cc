// The engine's log entries: elapsed times, and call-trace lines as the
// error log holds them, matched by a Python regular expression of the
// error log's line format.
#include <filesystem>

#include "forms/engine/log_entries/elapsed_time.h"
#include "forms/engine/log_entries/event_entry.h"
#include "forms/engine/log_entries/save_file.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/log_entries/tests/log_fixture.h"
#include "testing/local_processes.h"

namespace engine_testing {
namespace {

// Each row gives start seconds and microseconds, end seconds and microseconds, then the
// milliseconds expected. From 10 s 700000 us to 11 s 200000 us the microseconds run backwards, so
// the second is borrowed from: 1000 - 500 = 500. A part below one millisecond is dropped (999 us
// gives 0), and equal times give 0, not -1. The result is -1 for an end before the start, for a
// negative part, and for a span too long for 32 bits: 2000000000 s would be 2000000000000 ms.
TEST(ElapsedMs, Table) {
  struct Case {
    int32_t s0, us0, s1, us1, ms;
  };
  const Case cases[] = {
      {10, 200000, 11, 700000, 1500}, {10, 700000, 11, 200000, 500}, {10, 700000, 10, 200000, -1},
      {10, 0, 10, 999, 0},            {11, 0, 10, 0, -1},            {-1, 0, 10, 0, -1},
      {0, -1, 10, 0, -1},             {0, 0, -1, 0, -1},             {0, 0, 10, -1, -1},
      {0, 0, 2000000000, 0, -1},      {5, 5000, 5, 5000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZqLogEnt_ElapsedMs(c.s0, c.us0, c.s1, c.us1), c.ms) << c.s0 << "," << c.us0 << " " << c.s1 << ","
                                                                  << c.us1;
}

// Reads the error log back from disk, so a test compares what was really written; the save-file
// tests build on the same fixture.
class CallTrace : public LogTableTest {
 protected:
  // The call-information lines of the error log, as (source, line,
  // function, code, callee, callee code) that Python's re read.
  std::string lines() {
    // Log kinds count from 1 and the path table from 0, hence the minus one. The path stays empty
    // until the log is first written.
    const std::string path = ctx_.log->paths[kLogError - 1];
    if (path.empty()) return "no error log";
    std::fflush(nullptr);
    int32_t error = 0;
    // The log is closed before Python opens it, so that no line is still waiting in a stream
    // buffer.
    ZqLog_FileFClose(ctx_.log, kLogError, &error);
    // The pattern fixes the padded widths: ten characters of source, five of line number, at least
    // fifteen for each name and eight hex digits for each code. A line that does not fit is
    // skipped, so a changed format shows up as a line absent from the result. The groups are
    // stripped of padding before printing.
    const std::string script =
        "import re,sys\n"
        "pat=re.compile(r'^\\[(.{10}) : ([ \\d-]{5})\\]\\t(.{15,})\\t0x([0-9a-f]{8})\\t(.{15,})\\t0x([0-9a-f]{8})$')\n"
        "text=open(sys.argv[1],encoding='latin-1').read()\n"
        "print('heading' if '<Call information>----------' in text else 'no heading')\n"
        "for l in text.splitlines():\n"
        "  m=pat.match(l)\n"
        "  if m: print(' '.join(g.strip() for g in m.groups()))\n";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the next line runs it.
    std::ofstream(dir_.file("lines.py")) << script;
    return testing_support::command_output("python3 " + dir_.file("lines.py") + " " + path);
  }
};

TEST_F(CallTrace, LinesFollowTheSelectedCodeAndNames) {
  ctx_.log->flags = formengine::kLogErrorFile;
  // The code prints as 30104333: 0x3010 in the upper half, then the characters C (0x43) and 3
  // (0x33). The value 21 prints as 00000015 in hex.
  formengine::set_error(&ctx_, formengine::result_code("C3", 0x3010), nullptr, 21);
  // The directory is cut from the source name, and with 0 passed as the callee's code the line
  // carries the context's value, 21.
  ZqLogEnt_CallTrace(nullptr, "/src/zqcopen.cc", 120, "zqcop000_open", &ctx_, "ZelpEnvOpen", 0);
  // Without names both columns show (---) and both codes are zero; the 7 passed here does not
  // reach the log.
  ZqLogEnt_CallTrace(nullptr, "zqcopen.cc", 130, nullptr, &ctx_, nullptr, 7);
  ZqLogEnt_CallTrace(nullptr, "zqcopen.cc", 140, "zqcop000_open", &ctx_, "open", 2);
  // A second code other than "00" wins over the primary one.
  ctx_.kept.code = formengine::result_code("26", 0x1000);
  ctx_.kept.value = 5;
  // Code and value both come from the kept pair now: 10003236 and 5, in place of 30104333 and 21.
  ZqLogEnt_CallTrace(nullptr, "zqcopen.cc", 150, "ZelpWriteLib", &ctx_, "zqcwr000_write", 0);
  EXPECT_EQ(lines(), "heading\n"
                     "zqcopen.cc 120 zqcop000_open 30104333 ZelpEnvOpen 00000015\n"
                     "zqcopen.cc 130 (---) 00000000 (---) 00000000\n"
                     "zqcopen.cc 140 zqcop000_open 30104333 open 00000002\n"
                     "zqcopen.cc 150 ZelpWriteLib 10003236 zqcwr000_write 00000005\n");
}

TEST_F(CallTrace, GatedByTheErrorLogOrTheObservationBit) {
  formengine::set_error(&ctx_, formengine::result_code("C3", 0x3010), nullptr, 21);
  ctx_.log->flags = 0;
  ZqLogEnt_CallTrace(nullptr, "a.cc", 1, "f", &ctx_, "g", 0);
  // An empty path shows that the log file was not even created, which is stricter than finding no
  // line in it.
  EXPECT_EQ(ctx_.log->paths[kLogError - 1][0], '\0');
  // The copy still points at the same log table, so the path checked below would show a write made
  // through it. The fixture's own context keeps its module for the teardown.
  ZqErrCtx no_module = ctx_;
  no_module.module = nullptr;
  ctx_.log->flags = formengine::kLogErrorFile;
  ZqLogEnt_CallTrace(nullptr, "a.cc", 2, "f", &no_module, "g", 0);
  EXPECT_EQ(ctx_.log->paths[kLogError - 1][0], '\0');
  // A null context has nothing to compare afterwards; the call only has to return.
  ZqLogEnt_CallTrace(nullptr, "a.cc", 3, "f", nullptr, "g", 0);
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

// Event-log entries land in COBPLAT_EVENTLOG_FILE, one record per entry.
class EventEntry : public SessionTest {
 protected:
  // Counts the message text that context() puts into each error, searching again from one
  // character past the last match.
  size_t records() {
    const std::string text = events();
    size_t count = 0;
    for (size_t at = text.find("CLOSE error."); at != std::string::npos; at = text.find("CLOSE error.", at + 1))
      ++count;
    return count;
  }
  // Builds a fresh error context, so that whatever one context remembers about being reported does
  // not carry over to the next.
  ZqErrCtx context(uint8_t event_class) {
    ZqErrCtx ctx{};
    Zqccm_ErrInit(&ctx);
    ctx.api_message = "CLOSE error.";
    ctx.event_class = event_class;
    formengine::set_error(&ctx, formengine::result_code("26", 0x1000));
    return ctx;
  }
};

TEST_F(EventEntry, OneErrorEntryPerContextAndNoneOn9x) {
  ZqErrCtx error = context(0);
  EXPECT_EQ(ZqLog_EventLogCtlDev(&error), 0);
  EXPECT_EQ(ZqLog_EventLogCtlDev(&error), 0);
  EXPECT_EQ(records(), 1u);
  ZqErrCtx other = context(0);
  EXPECT_EQ(ZqLog_EventLogCtlDev(&other), 0);
  EXPECT_EQ(records(), 2u);
  // Class 0 is written once per context, but classes 1 and 2 are written on each call and leave
  // event_reported at 0. Two classes with two calls each add four records to the two above, giving
  // 6.
  for (uint8_t event_class : {1, 2}) {
    ZqErrCtx notice = context(event_class);
    EXPECT_EQ(ZqLog_EventLogCtlDev(&notice), 0);
    EXPECT_EQ(ZqLog_EventLogCtlDev(&notice), 0);
    EXPECT_EQ(notice.event_reported, 0);
  }
  EXPECT_EQ(records(), 6u);
  // With the platform reported as 9x the entry still returns 0 but writes nothing, so the count
  // stays at 6.
  testing_support::ScopedEnv old_windows("COBPLAT_OS_VERSION", "9x:4.10");
  ZqErrCtx on_9x = context(0);
  EXPECT_EQ(ZqLog_EventLogCtlDev(&on_9x), 0);
  EXPECT_EQ(records(), 6u);
}

TEST_F(EventEntry, EventSourceNames) {
  EXPECT_EQ(ZqLogEnt_EventSourceExists(nullptr), 0);
  EXPECT_EQ(ZqLogEnt_EventSourceExists(""), 0);
  EXPECT_EQ(ZqLogEnt_EventSourceExists("Zeld"), 1);
  // Length decides between these two names: 200 characters pass and 202 do not. The case of 201 is
  // not pinned down here.
  EXPECT_EQ(ZqLogEnt_EventSourceExists(std::string(200, 's').c_str()), 1);
  EXPECT_EQ(ZqLogEnt_EventSourceExists(std::string(202, 's').c_str()), 0);
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

class SaveFile : public CallTrace {
 protected:
  std::string folder() { return ctx_.log->folder; }
};

TEST_F(SaveFile, PlainNamesInTheLogFolderOnly) {
  namespace fs = std::filesystem;
  fs::create_directory(dir_.file("job"));
  // The folder is set by hand, one level below the test's own, so that a name climbing out of it
  // would land where the test can look.
  std::strcpy(ctx_.log->folder, dir_.file("job").c_str());
  ctx_.log->flags = 0;
  ZqLogEnt_SaveFile(&ctx_, 0, "abc", 3, "off", nullptr);
  EXPECT_FALSE(fs::exists(dir_.file("job/off")));
  ctx_.log->flags = formengine::kLogErrorFile;
  ZqLogEnt_SaveFile(&ctx_, 0, "abc", 3, "buffer", "dat");
  // The second argument chooses between a new file (0) and appending (1): abc then def gives
  // abcdef, and the later call with 0 leaves only x.
  ZqLogEnt_SaveFile(&ctx_, 1, "def", 3, "buffer", "dat");
  EXPECT_EQ(testing_support::read_file(dir_.file("job/buffer.dat")), "abcdef");
  ZqLogEnt_SaveFile(&ctx_, 0, "x", 1, "buffer", "dat");
  EXPECT_EQ(testing_support::read_file(dir_.file("job/buffer.dat")), "x");
  // Parent steps, the dot names, an empty name and a name with a separator are passed with logging
  // on, so the flag is not what stops them.
  for (const char* name : {"../escaped", "..", ".", "", "sub/file"}) ZqLogEnt_SaveFile(&ctx_, 0, "abc", 3, name, nullptr);
  ZqLogEnt_SaveFile(&ctx_, 0, "abc", 3, "name", "../up");
  // Taken from the job folder, ../escaped would mean this path beside it.
  EXPECT_FALSE(fs::exists(dir_.file("escaped")));
  EXPECT_FALSE(fs::exists(dir_.file("name.")));
  // A link in the log folder is not followed.
  std::ofstream(dir_.file("target")) << "kept";
  fs::create_symlink(dir_.file("target"), dir_.file("job/link"));
  ZqLogEnt_SaveFile(&ctx_, 0, "abc", 3, "link", nullptr);
  // Writing through the link would have replaced this text with abc.
  EXPECT_EQ(testing_support::read_file(dir_.file("target")), "kept");
}

}  // namespace
}  // namespace engine_testing
