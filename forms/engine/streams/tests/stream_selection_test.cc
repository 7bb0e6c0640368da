// The stream device a printer information selects, and the open's checks
// of the stream names.
#include <filesystem>

#include "forms/engine/session/tests/session_fixture.h"
#include "forms/engine/streams/stream_device.h"

namespace {

using namespace engine_testing;

class StreamSelection : public SessionTest {
 protected:
  void TearDown() override {
    if (handle_ != -1) close(handle_);
  }
  std::string names() const {
    std::ofstream(dir_.file("stream.env"), std::ios::app);
    return "STREAMENV " + dir_.file("stream.env") + "\nSTREAMFILE " + dir_.file("out.pdf") + "\n";
  }
  intptr_t handle_ = -1;
};

TEST_F(StreamSelection, StreamValuesGiveTheirDevicesOrFailTheOpen) {
  struct Case {
    const char* stream;
    const char* status;
    uint8_t device_type;
    uint8_t stream_kind;
    uint8_t xlsx_p;
  };
  const Case cases[] = {
      {"PDF", "00", formengine::kTypePdf, 2, 0},   {"XML", "00", formengine::kTypeXml, 3, 0},
      {"XLSX", "00", formengine::kTypeXlsx, 6, 0}, {"XLSX-P", "00", formengine::kTypeXlsx, 6, 1},
      {"YMK", "9I", 0, 0, 0},                       {"FOO", "9I", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stream);
    handle_ = open_plain(std::string("STREAM ") + c.stream + "\n" + names());
    EXPECT_EQ(status(), c.status);
    if (handle_ == -1) continue;
    const formengine::Zelct* session = block(handle_);
    EXPECT_EQ(session->prinf->device_type, c.device_type);
    EXPECT_EQ(session->ditbl->stream_kind, c.stream_kind);
    EXPECT_EQ(session->ditbl->stream.xlsx_p, c.xlsx_p);
    EXPECT_EQ(session->ditbl->device_kind, formengine::kDeviceStream);
    if (c.device_type == formengine::kTypeXml) {
      // The XML row of the output description.
      const formengine::StreamOutput& row = session->prinf->stream_output;
      EXPECT_EQ(row.lead[0], 1);
      EXPECT_EQ(row.lead[1], 5);
      EXPECT_EQ(row.type_options[1], 0);
      EXPECT_EQ(row.imd_opened, 0);
    }
    const bool named = std::string(c.stream) != "XML";
    EXPECT_EQ(std::string(session->ditbl->stream.file), named ? dir_.file("out.pdf") : "");
    EXPECT_EQ(close(handle_), 0) << status();
    handle_ = -1;
  }
}

// AUTOMEDIATYPE!!! Y lets the fetched file's suffix give its kind.
TEST_F(StreamSelection, AutoMediaTypeOfThePrinterInformation) {
  for (const auto& [line, on] : {std::pair{"", 0}, std::pair{"AUTOMEDIATYPE!!! Y\n", 1}, std::pair{"AUTOMEDIATYPE!!! N\n", 0}}) {
    SCOPED_TRACE(line);
    handle_ = open_plain(std::string("STREAM PDF\n") + line + names());
    ASSERT_NE(handle_, -1) << status();
    EXPECT_EQ(block(handle_)->ditbl->stream.auto_media_type, on);
    EXPECT_EQ(close(handle_), 0);
    handle_ = -1;
  }
}

TEST_F(StreamSelection, DocumentStreamsNeedBothNames) {
  struct Case {
    const char* lines;
    uint16_t detail;
  };
  const std::string env = "STREAMENV " + dir_.file("stream.env") + "\n";
  const std::string file = "STREAMFILE " + dir_.file("out.pdf") + "\n";
  const Case cases[] = {{"", 0x3E10}, {"F", 0x3E10}, {"E", 0x3E11}};
  for (const char* stream : {"PDF", "XLSX"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(stream) + " " + c.lines);
      std::string lines = std::string("STREAM ") + stream + "\n";
      if (std::string(c.lines) == "E") lines += env;
      if (std::string(c.lines) == "F") lines += file;
      EXPECT_EQ(open_plain(lines), -1);
      EXPECT_EQ(status(), "10");
      EXPECT_EQ(detail(), c.detail);
      EXPECT_FALSE(std::filesystem::exists(dir_.file("out.pdf")));
    }
  }
}

// A path setting longer than the printer information keeps is refused
// there, never cut to another place's name: the open fails before any
// file is made, a stream name with the status of a missing one.
TEST_F(StreamSelection, PathSettingsTooLongFailTheOpen) {
  const std::string deep = dir_.file(std::string(200, 'd'));
  const std::string too_long = deep + "/" + std::string(200, 'e') + "/" + std::string(150, 'n');
  struct Case {
    const char* keyword;
    const char* status;
    uint16_t detail;
  };
  const Case cases[] = {{"STREAMFILE", "10", 0x3E11}, {"STREAMENV", "10", 0x3E10}, {"MEDDIR", "C4", 0x3010},
                        {"OVLPDIR", "C4", 0x3010},    {"MEDIADIR", "C4", 0x3010}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    // The refused value comes last, so the keyword's earlier value goes too.
    EXPECT_EQ(open_plain("STREAM PDF\n" + names() + c.keyword + " " + too_long + "\n"), -1);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(detail(), c.detail);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("out.pdf")));
    EXPECT_FALSE(std::filesystem::exists(deep));
  }
  // At the keyword's limit the value is kept whole.
  handle_ = open_plain("STREAM PDF\n" + names() + "MEDIADIR " + std::string(518, 'm') + "\n");
  ASSERT_NE(handle_, -1) << status();
  EXPECT_EQ(close(handle_), 0);
  handle_ = -1;
}

}  // namespace
