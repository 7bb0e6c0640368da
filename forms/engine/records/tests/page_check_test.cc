// The page check request by control word and type.
#include <gtest/gtest.h>

#include <memory>

#include "forms/engine/records/page_check.h"

namespace formengine {
namespace {

// Feeds a table of control word, type and value through zqccm402_SetCheckData, one request per row
// against a single shared session block. Accepted rows are checked by the state left in the
// block's records, refused ones by the result -1 and the code in the error context.
TEST(PageCheck, TypesWordsAndTheirErrors) {
  auto s = std::make_unique<Zelct>();
  struct Case { const char* word; int32_t type, value; uint32_t code; uint16_t flag; char check_code; int32_t count; uint8_t kind; };
  // The count follows the value only for some types: type 0 with 7 gives 7, type 2 with 5 gives 4,
  // and types 3 to 6 with 9 give 0. Type 2 with value 0 is refused.
  for (const Case& c : std::initializer_list<Case>{
           {"  ", 0, 7, 0, 0x0800, '1', 7, 1}, {"PG", 1, 3, 0, 0x0400, '0', 3, 3},
           {"FR", 2, 5, 0, 0x0100, '2', 4, 4}, {"  ", 3, 9, 0, 0x2000, '5', 0, 1},
           {"  ", 4, 9, 0, 0x1000, '4', 0, 1}, {"  ", 5, 9, 0, 0x8000, '8', 0, 1},
           {"  ", 6, 9, 0, 0x4000, '7', 0, 1}, {"PG", 99, 9, 0, 0x0800, '1', 0, 3},
           {"  ", 2, 0, result_code("26", 0x3049), 0, 0, 0, 0}, {"  ", 7, 1, result_code("26", 0x3049), 0, 0, 0, 0},
           {"XX", 0, 1, result_code("26", 0x3047), 0, 0, 0, 0},
           {"PT", 0, 1, result_code("24", 0x0040), 0, 0, 0, 0}}) {
    // The block outlives the row, so without this reset a field the call left alone would still
    // show the previous row's result.
    s->records = RecordState{};
    ZqErrCtx ctx{};
    const int32_t result = zqccm402_SetCheckData(&ctx, s.get(), c.word, "PART1   ", c.type, c.value);
    SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.type));
    EXPECT_EQ(result, c.code == 0 ? 0 : -1);
    EXPECT_EQ(ctx.primary.code, c.code);
    // Refused rows hold zeros in the remaining columns as fillers; what a refusal leaves in the
    // records is not checked.
    if (c.code != 0) continue;
    EXPECT_EQ(s->records.check_flags, c.flag);
    EXPECT_EQ(s->records.check_code, c.check_code);
    EXPECT_EQ(s->records.check_count, c.count);
    EXPECT_EQ(s->records.check_kind, c.kind);
    // Type 99 shares flag 0x0800 and code '1' with type 0, so this field and the zero count tell
    // them apart.
    EXPECT_EQ(s->records.check_all, c.type == 99 ? 1 : 0);
  }
}

}  // namespace
}  // namespace formengine
