// ZelpRead on a job with a form: the record is found by name and must be an
// input identification or bar code field; the device answers the read
// (a family of the test's own stands in for the printer's reads) and the
// value lands in the caller's record, with "47" when it does not fit.
#include <cstring>
#include <string>

#include "forms/engine/devices/device_family.h"
#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/records/tests/records_fixture.h"
#include "forms/engine/session/read_fields.h"

namespace records_testing {
namespace {

using namespace formengine;

// Answers the device reads with a fixed identification or bar code; every
// other routine is the stream device's.
class ReadingFamily : public DeviceFamily {
 public:
  explicit ReadingFamily(DeviceFamily* stream) : stream_(stream) {}
  int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine routine, const DeviceArgs& args) override {
    if (routine == DeviceRoutine::zqfrd040_idrd) {
      auto* read = static_cast<IdReadRequest*>(args.out);
      read->length = static_cast<uint16_t>(answer.size());
      std::memcpy(read->data, answer.data(), answer.size());
      return 0;
    }
    if (routine == DeviceRoutine::zqfrd041_bcdrd) {
      auto* read = static_cast<BarReadRequest*>(args.out);
      read->length = static_cast<uint16_t>(answer.size());
      std::memcpy(read->data, answer.data(), answer.size());
      return 0;
    }
    return stream_->run(ctx, ditbl, work, routine, args);
  }
  std::string answer;

 private:
  DeviceFamily* stream_;
};

class ReadJob : public RecordsSession {
 protected:
  static std::vector<uint8_t> bar_code_data(uint8_t code) {
    std::vector<uint8_t> record(16, 0);
    record[0] = code;
    return record;
  }
  // ID (an alphanumeric identification), NUM (a numeric one), BAR (a bar
  // code) and TXT (printed text) on one form.
  void SetUp() override {
    RecordsSession::SetUp();
    FormFileBuilder f = plain_form();
    f.field({.name = "ID", .type = 0x19, .line = 2, .column = 1, .width = 5, .length = 5})
        .field({.name = "NUM", .type = 0x18, .line = 3, .column = 1, .width = 5, .length = 5, .record_offset = 5})
        .field({.name = "BAR", .type = 0x17, .line = 4, .column = 1, .width = 4, .length = 4, .record_offset = 10})
        .field({.name = "TXT", .type = 0x22, .line = 5, .column = 1, .width = 3, .length = 3, .record_offset = 14})
        // Bar codes of kinds 2 and 3 (their data records' codes 0xB2, 0xB3).
        .field({.name = "BAR2", .type = 0x17, .line = 6, .column = 1, .width = 2, .length = 2, .record_offset = 17,
                .data_record = bar_code_data(0xB2)})
        .field({.name = "BAR3", .type = 0x17, .line = 7, .column = 1, .width = 2, .length = 2, .record_offset = 19,
                .data_record = bar_code_data(0xB3)});
    form("F1", f);
    open_job();
    ditbl()->prinf->capabilities |= kCapIdRead | kCapBarcodeRead;
    // The device reads are asked of the printer family.
    family_ = std::make_unique<ReadingFamily>(ditbl()->device.stream_family);
    ditbl()->device.printer_family = family_.get();
  }
  void TearDown() override {
    if (handle_ != -1) {
      ditbl()->device_kind = kDeviceStream;
      close_pdf();
    }
  }
  Ditbl* ditbl() const { return session()->ditbl; }
  int32_t read(const char* record, std::string* data) {
    set_padded(0, "  ", 2);
    set_padded(2, record, 8);
    set_padded(10, "F1", 8);
    const uint32_t length = static_cast<uint32_t>(data->size());
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    // The read goes to a device that reads: the printer kind.
    ditbl()->device_kind = kDeviceWindowsPrinter;
    const int32_t result = ZelpReadLib(handle_, &ctl_, data->data());
    ditbl()->device_kind = kDeviceStream;
    return result;
  }

  std::unique_ptr<ReadingFamily> family_;
};

// The job as the open left it, after a printed record: the reads pass the
// common check and reach the device.
TEST_F(ReadJob, ReadsAfterAWriteOfTheOpenJob) {
  EXPECT_EQ(write("  ", "TXT", "F1", "    ", std::string(21, 'x')), 0) << status();
  family_->answer = "AB";
  std::string data(21, 'x');
  EXPECT_EQ(read("ID", &data), 0) << status();
  EXPECT_EQ(data.substr(0, 5), "AB   ");
  family_->answer = "WXYZ";
  EXPECT_EQ(read("BAR", &data), 0) << status();
  EXPECT_EQ(data.substr(10, 4), "WXYZ");
  // A second identification read after the bar code read.
  family_->answer = "CD";
  EXPECT_EQ(read("ID", &data), 0) << status();
  EXPECT_EQ(data.substr(0, 5), "CD   ");
}

// A page the page selection leaves out has no sheet to read: the read
// succeeds and leaves the caller's field as it was.
TEST_F(ReadJob, ReadsOfASuppressedPageAreSkipped) {
  family_->answer = "AB";
  // The selection is on (bit of page 0) and names page 2 only.
  uint8_t map[16] = {0xA0};
  ditbl()->device.page_map = map;
  ditbl()->device.page_map_size = sizeof map;
  for (const char* record : {"ID", "BAR"}) {
    std::string data(21, 'x');
    EXPECT_EQ(read(record, &data), 0) << record << " " << status();
    EXPECT_EQ(data, std::string(21, 'x')) << record;
  }
  ditbl()->device.page_map = nullptr;
}

TEST_F(ReadJob, ValuesLandInTheirFields) {
  struct Case {
    const char* record;
    const char* answer;
    const char* status;
    const char* data;   // the record after the read
    char result;
  };
  const Case cases[] = {
      {"ID", "AB", "00", "AB   xxxxxxxxxxxxxxxx", ' '},
      {"ID", "ABCDEF", "47", "ABCDExxxxxxxxxxxxxxxx", 'E'},
      {"NUM", "12345", "00", "xxxxx12345xxxxxxxxxxx", ' '},
      {"NUM", "123456", "47", "xxxxx23456xxxxxxxxxxx", 'E'},
      {"BAR", "WXYZ", "00", "xxxxxxxxxxWXYZxxxxxxx", ' '},
      {"BAR", "WXYZ1", "47", "xxxxxxxxxxWXYZxxxxxxx", 'E'},
      // A kind-2 bar code may be one byte longer than its field; kind 3,
      // though sent to the device as kind 2, may not.
      {"BAR2", "PQR", "00", "xxxxxxxxxxxxxxxxxPQxx", ' '},
      {"BAR3", "PQ", "00", "xxxxxxxxxxxxxxxxxxxPQ", ' '},
      {"BAR3", "PQR", "47", "xxxxxxxxxxxxxxxxxxxPQ", 'E'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.record) + " " + c.answer);
    family_->answer = c.answer;
    std::string data(21, 'x');
    EXPECT_EQ(read(c.record, &data), std::string(c.status) == "00" ? 0 : -1);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(session()->read_result, c.result);
  }
}

TEST_F(ReadJob, RecordsThatCannotBeRead) {
  std::string data(21, 'x');
  EXPECT_EQ(read("TXT", &data), -1);
  EXPECT_EQ(status(), "60");
  EXPECT_EQ(read("NOPE", &data), -1);
  EXPECT_EQ(status(), "24");
  EXPECT_EQ(data, std::string(21, 'x')) << "nothing written";
  ditbl()->prinf->capabilities = 0;
  EXPECT_EQ(read("ID", &data), -1);
  EXPECT_EQ(status(), "80");
}

}  // namespace
}  // namespace records_testing
