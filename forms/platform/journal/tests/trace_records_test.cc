// Preview trace records, read back with Python's struct, and the copies of
// printed resources in the job folder, one of them from a web server.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "forms/aux/netfetch/tests/local_servers.h"
#include "forms/platform/journal/printjournal.h"
#include "forms/platform/journal/tests/event_source.h"
#include "forms/platform/journal/tests/table_fixture.h"
#include "testing/local_processes.h"
#include "testing/read_file.h"
#include "testing/temp_dir.h"

namespace {


class TraceRecords : public journal_testing::TableWithContext {
 protected:
  void SetUp() override {
    TableWithContext::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directory(folder_.file("job"));
    std::strcpy(table_->folder, folder_.file("job").c_str());
    table_->flags = kLogPreviewTrace;   // trace records need no file-output byte
  }
  void trace(uint8_t kind, uint8_t operation, const std::string& data) {
    ZqTraceRecord record{kind, operation, static_cast<uint32_t>(data.size()), data.data()};
    ZqLog_TraceFileWrite(table_, &record);
  }
  std::string trace_file() {
    int32_t error = 0;
    ZqLog_AllFileClose(table_, &error);
    return folder_.file("job/TRC-000.TMP");
  }
  // The records of the file as Python's struct reads them, one a line:
  // "kind operation" or "kind length data".
  std::string records_read_by_python() {
    const std::string script =
        "import struct,sys\n"
        "b=open(sys.argv[1],'rb').read();i=0\n"
        "while i<len(b):\n"
        " k=b[i]\n"
        " if k==1: print(k,b[i+1]); i+=2; continue\n"
        " (n,)=struct.unpack_from('<I',b,i+1); d=b[i+5:i+5+n]; print(k,n,d.decode('latin-1')); i+=5+n\n";
    testing_support::ScopedEnv text("SCRIPT", script.c_str());
    return testing_support::command_output("python3 -c \"$SCRIPT\" '" + trace_file() + "'");
  }
  int32_t recorded_error(int32_t* c_error) {
    int32_t number = 0;
    return ZqLog_LogErrGet(table_, c_error, &number) == -1 ? number : -1;
  }

  testing_support::TempDir folder_;
  journal_testing::EventSource source_;
};

TEST_F(TraceRecords, RecordsAreFramedByKind) {
  trace(1, 5, "ignored");
  trace(4, 0, "");
  trace(2, 9, "page data");
  trace(255, 0, std::string(300, 'z'));
  EXPECT_EQ(records_read_by_python(), "1 5\n4 0 \n2 9 page data\n255 300 " + std::string(300, 'z') + "\n");
  EXPECT_EQ(testing_support::read_file(folder_.file("job/TRC-000.TMP")).substr(0, 7),
            std::string("\x01\x05\x04\x00\x00\x00\x00", 7));
  int32_t c_error = 0;
  EXPECT_EQ(recorded_error(&c_error), -1) << "nothing recorded";
}

// The job limit refuses the data write: kind and length stay, the failure
// is recorded, and the next record is written whole again once the limit
// allows it.
TEST_F(TraceRecords, FailedDataWriteLeavesKindAndLength) {
  table_->flags |= kLogCollectionMode;
  table_->job_limit_mib = 1;
  trace(3, 0, std::string(1u << 20, 'd'));
  int32_t c_error = 0;
  EXPECT_EQ(recorded_error(&c_error), 0);
  EXPECT_EQ(c_error, 1);
  EXPECT_EQ(testing_support::read_file(trace_file()), std::string("\x03\x00\x00\x10\x00", 5));
}

TEST_F(TraceRecords, MissingDataIsRefusedWhole) {
  ZqTraceRecord record{2, 0, 10, nullptr};
  ZqLog_TraceFileWrite(table_, &record);
  int32_t c_error = 0;
  EXPECT_EQ(recorded_error(&c_error), 22);
  EXPECT_EQ(c_error, 1);
  ZqTraceRecord empty{2, 0, 0, nullptr};
  ZqLog_TraceFileWrite(table_, &empty);
  EXPECT_EQ(records_read_by_python(), "2 0 \n");
}

TEST_F(TraceRecords, AFileThatCannotBeOpenedIsRecorded) {
  std::filesystem::create_directory(folder_.file("job/TRC-000.TMP"));
  trace(1, 1, "");
  int32_t c_error = 0;
  EXPECT_EQ(recorded_error(&c_error), 21);
  EXPECT_EQ(c_error, 1);
  EXPECT_EQ(source_.events(), "") << "no warning in preview trace mode";
}

class ResourceCopies : public TraceRecords {
 protected:
  std::string put(const std::string& name, const std::string& content) {
    std::ofstream(folder_.file(name)) << content;
    return folder_.file(name);
  }
  std::string copied(const std::string& name) { return testing_support::read_file(folder_.file("job/" + name)); }
};

TEST_F(ResourceCopies, LocalFilesAreCopiedEveryTimeOutsideCollectionMode) {
  const std::string overlay = put("overlay.ovl", "first");
  ZqLog_DownloadFile(table_, nullptr, overlay.c_str());
  EXPECT_EQ(copied("overlay.ovl"), "first");
  put("overlay.ovl", "second");
  ZqLog_DownloadFile(table_, nullptr, overlay.c_str());
  EXPECT_EQ(copied("overlay.ovl"), "second");
  ZqLog_DownloadFile(table_, nullptr, "");
  ZqLog_DownloadFile(table_, nullptr, nullptr);
  int32_t c_error = 0;
  EXPECT_EQ(recorded_error(&c_error), -1);
  ZqLog_DownloadFile(table_, nullptr, folder_.file("absent.ovl").c_str());
  EXPECT_EQ(recorded_error(&c_error), 2);
  EXPECT_EQ(c_error, 0);
}

TEST_F(ResourceCopies, OverlongNamesCopyNothing) {
  for (uint32_t flags : {kLogPreviewTrace, kLogPreviewTrace | kLogCollectionMode}) {
    for (size_t length : {1025u, 1039u, 1040u, 1041u}) {
      SCOPED_TRACE(length);
      table_->flags = flags;
      table_->job_limit_mib = 1;
      ZqLog_LogErrInit(table_);
      const std::string name = folder_.file("") + std::string(length - folder_.file("").size(), 'n');
      ZqLog_DownloadFile(table_, nullptr, name.c_str());
      EXPECT_TRUE(std::filesystem::is_empty(folder_.file("job")));
      int32_t c_error = 0;
      if (flags == kLogPreviewTrace) {
        EXPECT_NE(recorded_error(&c_error), -1) << "the failed copy is recorded";
      }
    }
  }
}

TEST_F(ResourceCopies, CollectionModeSkipsPresentAndOversizedResources) {
  table_->flags = 0x01 | kLogCollectionMode;
  table_->job_limit_mib = 1;
  const std::string overlay = put("overlay.ovl", "first");
  ZqLog_DownloadFile(table_, nullptr, overlay.c_str());
  put("overlay.ovl", "second");
  ZqLog_DownloadFile(table_, nullptr, overlay.c_str());
  EXPECT_EQ(copied("overlay.ovl"), "first") << "already in the job folder";
  EXPECT_EQ(table_->job_bytes, 5u);

  const std::string image = put("image.bmp", std::string((1u << 20) - 4, 'i'));
  ZqLog_DownloadFile(table_, nullptr, image.c_str());
  EXPECT_FALSE(std::filesystem::exists(folder_.file("job/image.bmp")));
  EXPECT_EQ(table_->flags & (kLogCollectionMode | kLogFileOutputMask), 0u) << "file logging stops for the job";
  EXPECT_NE(source_.events().find("The log file exceeded the upper bound value of one job."), std::string::npos);
}

TEST_F(ResourceCopies, AResourceIsCopiedFromAWebServer) {
  std::filesystem::create_directory(folder_.file("site"));
  put("site/form.pmd", "served form");
  const uint16_t port = netfetch_testing::free_port();
  netfetch_testing::LocalServer server({netfetch_testing::kPython, "-m", "http.server", "--bind", "127.0.0.1",
                                        "--directory", folder_.file("site"), std::to_string(port)},
                                       port);
  table_->flags = 0x01 | kLogCollectionMode;
  table_->job_limit_mib = 1;
  ZqLog_DownloadFile(table_, nullptr, server.url("/form.pmd").c_str());
  EXPECT_EQ(copied("form.pmd"), "served form");
  EXPECT_EQ(table_->job_bytes, 11u);
  ZqLog_DownloadFile(table_, nullptr, server.url("/absent.pmd").c_str());
  EXPECT_FALSE(std::filesystem::exists(folder_.file("job/absent.pmd")));
  EXPECT_EQ(table_->job_bytes, 11u);
}

}  // namespace
