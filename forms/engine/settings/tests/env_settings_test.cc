// The settings of the environment: each case runs in a child process with
// its own environment, the settings read into a session block laid out by
// hand; a session opened through the entries takes the environment of its
// own open.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/engine/session/session_block.h"
#include "forms/engine/session/tests/session_fixture.h"
#include "forms/engine/settings/env_settings.h"
#include "forms/platform/journal/printjournal.h"
#include "forms/platform/tests/platform_test_support.h"

namespace formengine {
namespace {

using Variables = std::vector<std::pair<std::string, std::string>>;

// Checks how values in the process environment become engine settings. Tables pair a value with
// the field it should give, and each case goes through `read_in_child`, which forks, sets the
// variables, calls `Zqccm_GetEnvSettings` on hand-built blocks and sends the result back through a
// pipe. The parent compares what it receives, so its own environment is not changed by these
// cases. The last test opens two real sessions in the test process itself and uses scoped
// variables instead of a child.
constexpr const char* kNames[] = {"ZELDLOG", "ZELDDLG", "ZELDPRE", "ZELDLWFILLER", "@ZEV_JOBDATE",
                                  "ZELDPDFQRTOPDF417", "ZELDPREZOOM", "ZELDGAIJIERROR", "ZELDJISGLYPH",
                                  "ZELDLWOLDPOS", "ZELDLOGROOT", "ZELDLOGNUMP", "ZELDLOGSIZEP", "ZELDLOGDELNUMP"};

// Crosses the pipe as raw bytes, so it has to stay trivially copyable; a member owning memory
// would arrive as an address of the child.
struct Outcome {
  EnvSettings env;
  uint32_t log_word;
};

// The settings read in a child whose environment holds only `variables` of
// the engine's names; the session starts with `before` as its settings.
Outcome read_in_child(const Variables& variables, uint8_t edition, const EnvSettings& before = {},
                      uint32_t log_word = 0) {
  int pipe_ends[2];
  EXPECT_EQ(pipe(pipe_ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    // The child inherits the parent's environment, so a name already set there would reach the
    // case. A variable missing from `kNames` is not cleared.
    for (const char* name : kNames) unsetenv(name);
    for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
    platform_testing::Context module = platform_testing::open_context();
    module->edition = edition;
    auto session = std::make_unique<Zelct>();
    auto ditbl = std::make_unique<Ditbl>();
    auto log = std::make_unique<LogTbl>();
    // Set before the call, because the log level is merged into this word and some cases check
    // which earlier bits survive.
    log->flags = log_word;
    ditbl->env = before;
    session->module = module.get();
    session->log = log.get();
    session->ditbl = ditbl.get();
    Zqccm_GetEnvSettings(session.get(), ditbl.get());
    Outcome outcome{ditbl->env, log->flags};
    // The address means nothing in the parent. Only null or not null is carried over; the text
    // itself travels in `log_root_path`.
    if (outcome.env.log_root != nullptr) outcome.env.log_root = outcome.env.log_root_path;
    const bool written = write(pipe_ends[1], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
    // `_exit` skips the exit handlers and buffered output inherited from the test process, which
    // would otherwise run or be written a second time.
    _exit(written ? 0 : 1);
  }
  // With the parent's write end left open, `read` would never report end of file, and a child that
  // died early would hang the loop below.
  close(pipe_ends[1]);
  Outcome outcome{};
  size_t got = 0;
  // A pipe may hand over fewer bytes than asked for. A child that fails ends the loop early, and
  // the check of `got` reports the shortfall.
  while (got < sizeof outcome) {
    const ssize_t n = read(pipe_ends[0], reinterpret_cast<char*>(&outcome) + got, sizeof outcome - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(pipe_ends[0]);
  int status = 0;
  // Waiting comes after reading: a child blocked on a full pipe could not exit while the parent
  // only waited for it.
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(got, sizeof outcome);
  return outcome;
}

constexpr uint8_t kWithLogSettings = 1;     // an edition with the log-settings feature
constexpr uint8_t kWithoutLogSettings = 2;

TEST(EnvSettings, LogLevels) {
  // The low byte is replaced and not merged: "ERR" turns 0x04 into 0x800000FB, where that bit is
  // gone. Higher bits stay, so 0x100 with "LEV2" gives 0x8000010B. "LEV3" and the empty value
  // leave 0x10 alone, and lower case is accepted here.
  struct Case {
    const char* value;
    uint32_t before;
    uint32_t word;
  } cases[] = {
      {"YES", 0, 0x080000FF},  {"lev0", 0, 0x080000FF},     {"ERR", 0, 0x800000FB},
      {"ERR", 0x04, 0x800000FB}, {"LEV1", 0, 0x800000FF},   {"lev2", 0, 0x8000000B},
      {"LEV2", 0x100, 0x8000010B}, {"LEV3", 0x10, 0x10},    {"", 0x10, 0x10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read_in_child({{"ZELDLOG", c.value}}, kWithLogSettings, {}, c.before).log_word, c.word) << c.value;
}

TEST(EnvSettings, ChoicesAndSwitches) {
  // `before` makes an untouched field visible. The filler goes from 0x10 to 0x11, so just bit 0 is
  // written; "y" leaves the dialog mode at 3, so case matters; and "N" leaves `lw_old_pos` at 1,
  // so that variable can switch on but not off.
  struct Case {
    const char* name;
    const char* value;
    uint8_t EnvSettings::*field;
    uint8_t before;
    uint8_t after;
  } cases[] = {
      {"ZELDDLG", "Y", &EnvSettings::dlg_mode, 0, 1},        {"ZELDDLG", "CAN", &EnvSettings::dlg_mode, 0, 3},
      {"ZELDDLG", "N", &EnvSettings::dlg_mode, 3, 0},        {"ZELDDLG", "y", &EnvSettings::dlg_mode, 3, 3},
      {"ZELDPRE", "A", &EnvSettings::pre_mode, 0, 1},        {"ZELDPRE", "S", &EnvSettings::pre_mode, 0, 2},
      {"ZELDPRE", "P", &EnvSettings::pre_mode, 0, 3},        {"ZELDPRE", "N", &EnvSettings::pre_mode, 2, 0},
      {"ZELDPRE", "X", &EnvSettings::pre_mode, 2, 2},        {"ZELDLWFILLER", "Y", &EnvSettings::lw_filler, 0x10, 0x11},
      {"ZELDLWFILLER", "N", &EnvSettings::lw_filler, 0, 0},  {"ZELDPDFQRTOPDF417", "Y", &EnvSettings::pdf_qr_as_pdf417, 0, 1},
      {"ZELDGAIJIERROR", "N", &EnvSettings::gaiji_error_off, 0, 1},
      {"ZELDGAIJIERROR", "Y", &EnvSettings::gaiji_error_off, 1, 0},
      {"ZELDJISGLYPH", "04", &EnvSettings::jis_glyph, 0, 2}, {"ZELDJISGLYPH", "90", &EnvSettings::jis_glyph, 0, 1},
      {"ZELDJISGLYPH", "S", &EnvSettings::jis_glyph, 2, 0},  {"ZELDJISGLYPH", "4", &EnvSettings::jis_glyph, 2, 2},
      {"ZELDLWOLDPOS", "Y", &EnvSettings::lw_old_pos, 0, 1}, {"ZELDLWOLDPOS", "N", &EnvSettings::lw_old_pos, 1, 1},
  };
  for (const Case& c : cases) {
    EnvSettings before{};
    before.*c.field = c.before;
    EXPECT_EQ(read_in_child({{c.name, c.value}}, kWithLogSettings, before).env.*c.field, c.after)
        << c.name << "=" << c.value;
  }
}

TEST(EnvSettings, ZoomAndJobDate) {
  // The field starts as "W", so "W" is expected for a refused value as well as for "W" itself. 10
  // and 400 are the accepted ends, 5 and 401 lie just outside, and "4a" is not a number.
  struct Zoom {
    const char* value;
    const char* stored;
  } zooms[] = {{"5", "W"}, {"401", "W"}, {"10", "10"}, {"400", "400"}, {"P", "P"},
               {"W", "W"}, {"1000", "W"}, {"p", "W"}, {"4a", "W"}};
  for (const Zoom& z : zooms) {
    EnvSettings before{};
    std::memcpy(before.pre_zoom, "W", 2);
    EXPECT_STREQ(read_in_child({{"ZELDPREZOOM", z.value}}, kWithLogSettings, before).env.pre_zoom, z.stored) << z.value;
  }
  // A two-digit year 99 becomes 1999. The day is not checked against the calendar, as 30 February
  // passes, but the dots must stand in their places: "2024.2.305" has the right length and is
  // still refused.
  struct Date {
    const char* value;
    const char* stored;
  } dates[] = {{"99.12.31", "19991231"}, {"2024.02.30", "20240230"}, {"20240305", "00000000"},
               {"2024.2.305", "00000000"}, {"99.1a.31", "00000000"}, {"2024-03-05", "00000000"}};
  for (const Date& d : dates) {
    EnvSettings before{};
    std::memcpy(before.job_date, "00000000", 8);
    const Outcome outcome = read_in_child({{"@ZEV_JOBDATE", d.value}}, kWithLogSettings, before);
    // The field has no terminator, so the length is given; reading it as a C string would run on
    // into the next members.
    EXPECT_EQ(std::string(outcome.env.job_date, 8), d.stored) << d.value;
  }
}

TEST(EnvSettings, LogFolderSettings) {
  // Unset variables give 32 folders and size 8192. A count of 0 is accepted while a size of 0
  // falls back to 8192, and 1025 gives 32 and not 1024, so a count out of range is replaced by the
  // default and not cut to the limit.
  struct Case {
    Variables variables;
    uint16_t count;
    uint16_t size;
    uint8_t mode;
  } cases[] = {
      {{}, 32, 8192, 0},
      {{{"ZELDLOGNUMP", "0"}, {"ZELDLOGSIZEP", "0"}}, 0, 8192, 0},
      {{{"ZELDLOGNUMP", "1024"}, {"ZELDLOGSIZEP", "1"}, {"ZELDLOGDELNUMP", "ALL"}}, 1024, 1, 1},
      {{{"ZELDLOGNUMP", "1025"}, {"ZELDLOGSIZEP", "8193"}, {"ZELDLOGDELNUMP", "NO"}}, 32, 8192, 2},
      {{{"ZELDLOGNUMP", "ab"}, {"ZELDLOGSIZEP", "-5"}, {"ZELDLOGDELNUMP", "all"}}, 32, 8192, 0},
  };
  for (const Case& c : cases) {
    const Outcome outcome = read_in_child(c.variables, kWithLogSettings);
    EXPECT_EQ(outcome.env.log_folder_count, c.count);
    EXPECT_EQ(outcome.env.log_file_size, c.size);
    EXPECT_EQ(outcome.env.log_delete_mode, c.mode);
  }
  Outcome outcome = read_in_child({{"ZELDLOGROOT", "/var/log/zeld"}}, kWithLogSettings);
  ASSERT_NE(outcome.env.log_root, nullptr);
  EXPECT_STREQ(outcome.env.log_root_path, "/var/log/zeld");
  // Without the feature none of the four is read.
  outcome = read_in_child({{"ZELDLOGROOT", "/var/log/zeld"}, {"ZELDLOGNUMP", "5"}, {"ZELDLOGDELNUMP", "ALL"}},
                          kWithoutLogSettings);
  EXPECT_EQ(outcome.env.log_root, nullptr);
  EXPECT_STREQ(outcome.env.log_root_path, "");
  EXPECT_EQ(outcome.env.log_folder_count, 0);
  // 0 and not 8192: without the feature even the defaults are not filled in.
  EXPECT_EQ(outcome.env.log_file_size, 0);
  EXPECT_EQ(outcome.env.log_delete_mode, 0);
}

TEST(EnvSettings, ValuesOfTheBufferSizeAndMoreReadAsUnset) {
  for (size_t length : {1039u, 1040u, 4096u}) {
    EnvSettings before{};
    before.dlg_mode = 3;
    // At 1039 characters the value still fits the buffer with its terminator, but it is blanks
    // before a "Y", which is not the listed "Y". The longer values are all "Y" and must be dropped
    // for their length, so mode 3 stays in every case.
    const std::string value = length == 1039 ? std::string(1038, ' ') + "Y" : std::string(length, 'Y');
    const Outcome outcome = read_in_child({{"ZELDDLG", value}, {"ZELDLOGROOT", std::string(length, '/')},
                                           {"ZELDLOGNUMP", std::string(length, '1')}},
                                          kWithLogSettings, before);
    EXPECT_EQ(outcome.env.dlg_mode, 3) << length;
    // A path of 1039 characters is stored whole, and one of 1040 leaves the path empty instead of
    // cut short.
    EXPECT_EQ(std::strlen(outcome.env.log_root_path), length < 1040 ? length : 0u) << length;
    EXPECT_EQ(outcome.env.log_folder_count, 32) << length;
  }
}

// Each open reads the environment of its own time.
class SessionEnvSettings : public engine_testing::SessionTest {};

TEST_F(SessionEnvSettings, EachSessionReadsItsOwnEnvironment) {
  // Both sessions stay open until the checks are done, so settings shared between them would show
  // up as the second overwriting the first. The date's scope has ended before the second open,
  // hence its eight zero bytes.
  intptr_t first;
  {
    // A dialog that cannot be shown here does not end the job in mode "Y".
    testing_support::ScopedEnv dialog("ZELDDLG", "Y");
    testing_support::ScopedEnv date("@ZEV_JOBDATE", "2024.03.05");
    first = open_plain();
    ASSERT_EQ(status(), "00");
  }
  testing_support::ScopedEnv dialog("ZELDDLG", "N");
  const intptr_t second = open_plain();
  ASSERT_EQ(status(), "00");
  EXPECT_EQ(block(first)->ditbl->env.dlg_mode, 1);
  EXPECT_EQ(std::string(block(first)->ditbl->env.job_date, 8), "20240305");
  EXPECT_EQ(block(second)->ditbl->env.dlg_mode, 0);
  EXPECT_EQ(std::string(block(second)->ditbl->env.job_date, 8), std::string(8, '\0'));
  EXPECT_EQ(close(first), 0);
  EXPECT_EQ(close(second), 0);
}

}  // namespace
}  // namespace formengine
