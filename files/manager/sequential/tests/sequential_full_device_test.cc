// Sequential files on a device that fills up (a small file system of the
// test's own): every WRITE answered 0 is in the file at the next OPEN, and
// the WRITE that finds no room says so.
#include "files/manager/sequential/tests/sequential_test_support.h"
#include "testing/small_device.h"

namespace filekeeper::sequential {
namespace {

using testing_support::FilledDevice;
using testing_support::answer_text;
using testing_support::numbered_record;

using SequentialFullDeviceTest = SequentialTest;

// Records of 100 bytes, and lines of 100 characters, through an OPEN that
// holds the file alone (its records wait in the pool's block until the
// block is full) and one that shares it (each record written at once): the
// device fills part-way through a block, and inside a record.
TEST_F(SequentialFullDeviceTest, EveryRecordAnsweredOkIsInTheFileWhenTheDeviceFillsUp) {
  for (uint8_t form : {kFormRecord, kFormLine}) {
    SCOPED_TRACE(form == kFormLine ? "lines" : "records");
    const std::string device = scratch_.path(form == kFormLine ? "lines" : "records");
    testing_support::expect_every_accepted_write_kept(device, [&](bool exclusive) {
      FilledDevice filled;
      SeqFile file;
      file.name = device + "/data.seq";
      file.form = form;
      if (exclusive) file.flags |= kFlagExclusive;
      uint32_t id = open_ok(file);
      FmResultCode refused = kFmOk;
      while (filled.accepted < 5000 && (refused = write(id, numbered_record(filled.accepted, 100))) == kFmOk) {
        ++filled.accepted;
      }
      filled.refused_for_room = (refused & 0xFF) == 0x24;
      filled.refusal = answer_text(refused);
      filled.closed = close(client_, id) == kFmOk;
      file.flags = kReadFlags;
      id = open_ok(file);
      std::string record;
      while (read(id, record, 100).result == kFmOk) {
        filled.in_order = filled.in_order && record == numbered_record(filled.kept++, 100);
      }
      close(client_, id);
      return filled;
    });
  }
}

}  // namespace
}  // namespace filekeeper::sequential
