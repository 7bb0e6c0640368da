// XML jobs through printapi: records an application writes become the
// XML file xmllint reads, a second job reads them back record for record,
// and a library failure the stand-in is told to give reaches the
// application's control record as the engine's status.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "forms/engine/printapi/printapi.h"
#include "forms/engine/xml/tests/xml_stand_in.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace {

class XmlPrintJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xml_.loaded());
    std::ofstream(dir_.file("job.ini")) << "STREAM XML\nSTREAMFILE " << output() << "\n";
  }
  std::string output() const { return dir_.file("job.xml"); }
  intptr_t open() { return ZelpOpen(&open_, &ctl_, dir_.file("job.ini").c_str(), nullptr); }
  void names(const char* record) {
    std::memcpy(forms::control_field(ctl_, 0), "  ", 2);
    std::memcpy(forms::control_field(ctl_, 2), record, 8);
    std::memcpy(forms::control_field(ctl_, 10), "FORM1   ", 8);
    std::memcpy(forms::control_field(ctl_, 18), "    ", 4);
  }
  int32_t write(intptr_t job, const char* record, std::string data) {
    names(record);
    const auto length = static_cast<uint32_t>(data.size());
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    return ZelpWrite(job, &ctl_, data.data());
  }
  std::string read(intptr_t job, uint32_t length) {
    names("CUSTOMER");
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    std::string area(length, '\0');
    return ZelpRead(job, &ctl_, area.data()) == 0 ? area : "";
  }
  std::string status() const {
    return std::string(reinterpret_cast<const char*>(forms::control_field(const_cast<forms::ZelpCtlRec&>(ctl_), 80)),
                       2);
  }

  engine_testing::XmlStandIn xml_;
  testing_support::TempDir dir_;
  forms::ZelpOpenBlk open_{};
  forms::ZelpCtlRec ctl_{};
};

TEST_F(XmlPrintJob, WrittenRecordsReadBackInAnotherJob) {
  intptr_t job = open();
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(write(job, "CUSTOMER", "SMITH  042"), 0) << status();
  ASSERT_EQ(write(job, "ITEMS   ", std::string("\x01\x02\x03", 3)), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  EXPECT_EQ(testing_support::command_output("xmllint --noout " + output() + " 2>&1 && echo well-formed"),
            "well-formed\n");
  EXPECT_EQ(testing_support::command_output("xmllint --xpath 'string(/records/record[2]/@name)' " + output()),
            "ITEMS\n");
  job = open();
  ASSERT_NE(job, -1) << status();
  EXPECT_EQ(read(job, 10), "SMITH  042");
  EXPECT_EQ(read(job, 3), std::string("\x01\x02\x03", 3));
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
}

TEST_F(XmlPrintJob, ALibraryFailureIsTheJobsStatus) {
  const intptr_t job = open();
  ASSERT_NE(job, -1) << status();
  xml_.script("ZelpXmlWrite=26");
  EXPECT_EQ(write(job, "CUSTOMER", "DATA"), -1);
  EXPECT_EQ(status(), "22");
  xml_.script("ZelpXmlWrite=37");
  EXPECT_EQ(write(job, "CUSTOMER", "DATA"), -1);
  EXPECT_EQ(status(), "09");
  xml_.script("");
  EXPECT_EQ(write(job, "CUSTOMER", "DATA"), 0) << status();
  ZelpClose(job, &ctl_);
}

}  // namespace
