// Any runtime component reaches QTR5CCTL through routine-vector slot 77,
// without linking to printfiles: the slot's stub loads the library.
#include "print/files/tests/print_test_fixture.h"

namespace {

using printfiles_testing::PrintFileTest;
class PrintControlSlot : public PrintFileTest {};

TEST_F(PrintControlSlot, ChecksThroughTheRoutineVector) {
  using SlotEntry = int32_t (*)(PCB*, const PrintControlRequest*);
  auto entry = reinterpret_cast<SlotEntry>(reinterpret_cast<void (*)()>(pcb_->vector.QTR5CCTL));
  std::string record = "X1" + std::string(60, ' ');
  PrintControlRequest request{};
  request.record = record.data();
  request.length = static_cast<uint32_t>(record.size());
  EXPECT_EQ(entry(pcb_, &request), 1);
  record[0] = 'I';
  record[2] = '0';
  record.replace(10, 3, "001");
  EXPECT_EQ(entry(pcb_, &request), PCR_VALID);
}

}  // namespace
