// API timing lines of the output devices: in the session's timing file
// under the log root, or handed to the observation log stand-in.
#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>

#include "forms/engine/log_entries/api_time.h"
#include "forms/engine/log_entries/tests/log_fixture.h"
#include "forms/engine/result/log_glue.h"

namespace engine_testing {
namespace {

namespace fs = std::filesystem;

class ApiTime : public LogTableTest {
 protected:
  std::vector<fs::path> timing_files() const {
    std::vector<fs::path> files;
    if (fs::exists(fs::path(root_) / "ZELDTIME"))
      for (const auto& entry : fs::directory_iterator(fs::path(root_) / "ZELDTIME")) files.push_back(entry.path());
    return files;
  }
  const ZqLogTimeStamp start_{2026, 0, 3, 9, {}, 7, 5, 4, 0, 12};
  const ZqLogTimeStamp end_{2026, 0, 12, 31, {}, 23, 59, 59, 0, 999};
};

TEST_F(ApiTime, LinesOfTheAskedCategoryInOneFileOfTheSession) {
  ZqLogEnt_ApiTime("LWT", 5, 5, "off", nullptr, nullptr, &session_);
  EXPECT_TRUE(timing_files().empty()) << "the device asks for no timing";
  ditbl_.timing_lwt = 1;
  ZqLogEnt_ApiTime("PRT", 5, 5, "other category", nullptr, nullptr, &session_);
  ZqLogEnt_ApiTime("LWT", 1500, 0, "StartDoc", nullptr, nullptr, &session_);
  ZqLogEnt_ApiTime("LWT", -1, 12345, "EndPage", &start_, &end_, &session_);
  const std::vector<fs::path> files = timing_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("LWT", 0), 0u) << files[0];
  EXPECT_EQ(fs::status(files[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(testing_support::read_file(files[0].string()),
            "APIname,clocktime(s),localtime(s)\n"
            "StartDoc,1.500,0.000\n"
            "EndPage,-1.000,12.345,2026/03/09 07:05:04:012,2026/12/31 23:59:59:999\n");
}

TEST_F(ApiTime, ObservationLogTakesTheLinesUnderBit24) {
  void* library = dlopen(AUDITLOG_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  ctx_.log->audit_entry = reinterpret_cast<ZqAuditEntry>(dlsym(library, "PalgObsWriteA"));
  ASSERT_NE(ctx_.log->audit_entry, nullptr);
  testing_support::ScopedEnv record("AUDITLOG_RECORD", dir_.file("audit").c_str());
  ctx_.log->flags = formengine::kLogApiTiming | formengine::kLogObservation;
  ditbl_.timing_prt = 1;
  ZqLogEnt_ApiTime("PRT", 20, 30, "EndDoc", nullptr, nullptr, &session_);
  EXPECT_EQ(testing_support::read_file(dir_.file("audit")), "0 444c455a 1 44010daf 1 49525453 API:EndDoc,0.020,0.030\n");
  EXPECT_TRUE(timing_files().empty());
  // Without the library bound the line goes nowhere.
  ctx_.log->audit_entry = nullptr;
  ZqLogEnt_ApiTime("PRT", 20, 30, "EndDoc", nullptr, nullptr, &session_);
  EXPECT_TRUE(timing_files().empty());
  dlclose(library);
}

// The printer information's observation setting binds the library that the
// edition's module table names: bit 25 and the level, bit 24 with bit 4 of
// the setting; the close unloads it. An edition without the library, or a
// setting of 0, leaves the bits clear.
TEST_F(ApiTime, TheObservationSettingBindsTheEditionsLibrary) {
  for (const auto& [edition, setting] : {std::pair<int32_t, uint8_t>{7, 0}, {1, 0x13}}) {
    ctx_.module->edition = edition;
    formengine::bind_observation_log(ctx_.log, ctx_.module, setting);
    EXPECT_EQ(ctx_.log->flags, 0u) << edition;
    EXPECT_EQ(ctx_.log->audit_library, nullptr) << edition;
  }
  ctx_.module->edition = 7;
  formengine::bind_observation_log(ctx_.log, ctx_.module, 0x13);
  EXPECT_EQ(ctx_.log->flags, formengine::kLogObservation | formengine::kLogApiTiming);
  EXPECT_EQ(ctx_.log->audit_level, 3);
  ASSERT_NE(ctx_.log->audit_library, nullptr);
  // Bound once per table: a second setting changes nothing.
  formengine::bind_observation_log(ctx_.log, ctx_.module, 0x01);
  EXPECT_EQ(ctx_.log->audit_level, 3);
  // The bound entry is the stand-in's: a timing line reaches its record.
  testing_support::ScopedEnv record("AUDITLOG_RECORD", dir_.file("audit").c_str());
  ditbl_.timing_prt = 1;
  ZqLogEnt_ApiTime("PRT", 20, 30, "EndDoc", nullptr, nullptr, &session_);
  EXPECT_EQ(testing_support::read_file(dir_.file("audit")), "0 444c455a 1 44010daf 1 49525453 API:EndDoc,0.020,0.030\n");
  ZqLogEnt_LibraryClose(ctx_.log);
  ctx_.log = nullptr;
}

}  // namespace
}  // namespace engine_testing
