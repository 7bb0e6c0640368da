// Relative files on a device that fills up (a small file system of the
// test's own): every WRITE answered 0 is in the file at the next OPEN, and
// the WRITE that finds no room says so.
#include "files/manager/relative/tests/relative_test_support.h"
#include "testing/small_device.h"

namespace filekeeper::relative {
namespace {

using testing_support::FilledDevice;
using testing_support::answer_text;
using testing_support::numbered_record;

using RelativeFullDeviceTest = RelativeTest;

// Slots of 100 bytes through an OPEN that holds the file alone (its slots
// wait in the pool's block) and one that shares it (each slot written at
// once).
TEST_F(RelativeFullDeviceTest, EveryRecordAnsweredOkIsInTheFileWhenTheDeviceFillsUp) {
  const std::string device = scratch_.path("device");
  testing_support::expect_every_accepted_write_kept(device, [&](bool exclusive) {
    FilledDevice filled;
    RelFile file{.name = device + "/data.rel", .flags = kRelOutputFlags, .max_record = 96};
    if (exclusive) file.flags |= kFlagExclusive;
    uint32_t id = open_ok(file);
    FmResultCode refused = kFmOk;
    for (; filled.accepted < 5000; ++filled.accepted) {
      std::string record = numbered_record(filled.accepted, 96);
      if ((refused = send(id, kFnWriteSequential, &record).result) != kFmOk) break;
    }
    filled.refused_for_room = (refused & 0xFF) == 0x24;
    filled.refusal = answer_text(refused);
    filled.closed = close(client_, id) == kFmOk;
    file.flags = kRelUpdateFlags;
    id = open_ok(file);
    for (;;) {
      std::string record(96, '\xEE');
      if (send(id, kFnReadNext, &record, [] { BldNumParm(kParmReadOptions, 0x80); }).result != kFmOk) break;
      filled.in_order = filled.in_order && record == numbered_record(filled.kept++, 96);
    }
    close(client_, id);
    return filled;
  });
}

}  // namespace
}  // namespace filekeeper::relative
