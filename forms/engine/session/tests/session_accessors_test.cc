// The accessors of the session block and the code-set numbering.
#include "forms/engine/session/session_accessors.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {
namespace {

TEST(CodeSets, EngineKindsAndConversionSets) {
  struct Case { uint8_t kind; uint8_t set; uint8_t back; };
  // Kinds 3 and 6 share set 2, which reads back as 3, so 6 does not survive the round trip. Kinds
  // 0 and 9 both give set 0, which reads back as 1.
  const Case cases[] = {{1, 0, 1}, {2, 1, 2}, {3, 2, 3}, {6, 2, 3}, {4, 3, 4},
                        {5, 4, 5}, {7, 11, 7}, {16, 10, 16}, {0, 0, 1}, {9, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.kind});
    EXPECT_EQ(Zqccm_ConvCodeToId(c.kind), c.set);
    EXPECT_EQ(Zqccm_ConvIdToCode(c.set), c.back);
  }
  EXPECT_EQ(Zqccm_ConvIdToCode(255), 0);
  for (uint8_t kind : {0, 1, 2, 3, 16}) EXPECT_EQ(Zqccm_NarrowCodeKind(kind), kind <= 2 ? kind : 0);
  // Exactly six bytes with no room for a terminator, hence the explicit length in the comparison;
  // each NUL becomes one blank.
  char text[6];
  Zqccm_NulToChar(text, "a\0b\0\0c", 6, ' ');
  EXPECT_EQ(std::string(text, 6), "a b  c");
}

class Accessors : public SessionTest {};

TEST_F(Accessors, OfAnOpenSession) {
  for (const std::string& lines : {document_stream("PDF"), document_stream("XLSX"), std::string()}) {
    const intptr_t session = open_plain(lines);
    ASSERT_NE(session, -1);
    formengine::Zelct* zelct = block(session);
    EXPECT_EQ(Zqccm_GetDitbl(zelct), zelct->ditbl);
    EXPECT_EQ(Zqccm_GetModCtx(zelct), zelct->module);
    EXPECT_EQ(Zqccm_GetFormFlags(zelct), 255);
    // For the empty lines `lines[0]` is the string's terminator, so the local printer wants 7 and
    // the two document streams 6.
    EXPECT_EQ(Zqccm_GetOutByteOrder(zelct), lines[0] == '\0' ? 7 : 6) << lines;
    ZqErrCtx other{};
    Zqccm_SetErrCtx(zelct, &other);
    EXPECT_EQ(Zqccm_GetErrCtx(zelct), &other);
    EXPECT_EQ(zelct->ditbl->error_context, &other);
    EXPECT_EQ(other.log, zelct->log);
    // The session gets its own context back before the close, while `other` still exists.
    Zqccm_SetErrCtx(zelct, &zelct->own_context);
    EXPECT_EQ(close(session), 0);
  }
}

}  // namespace
}  // namespace engine_testing
