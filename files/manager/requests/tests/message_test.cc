/*
 * Checks the message builder and scanner down to the bytes. A message is a type byte, a total
 * length and then parameters, each with an id, a length and a value. InitReqMsgBuild or
 * InitMsgScan makes a buffer the current message, and the calls after it work on that message
 * through an index without naming the buffer. Many tests therefore look at a value twice, through
 * the index as the builder kept it and after a fresh scan of the bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "files/manager/filekeeper.h"
#include "files/manager/requests/message_internal.h"

namespace filekeeper {
namespace {

using Bytes = std::vector<uint8_t>;

// Cuts the message out of its buffer using its own length field. FetMsgLen moves the cursor and
// reports the field's width, so the size is type byte + width + total: 01 FF 00 00 has width 3 and
// total 0, giving 4 bytes.
Bytes message_bytes(const uint8_t* buffer) {
  uint8_t* cursor = const_cast<uint8_t*>(buffer) + 1;
  uint32_t width;
  uint32_t total = FetMsgLen(&cursor, &width);
  return Bytes(buffer, buffer + 1 + width + total);
}

uint32_t number_of(uint8_t id) {
  // An absent parameter leaves this value in place, so the caller's comparison most likely fails
  // too, beside the expectation that names the id.
  uint32_t number = 0xDEAD;
  EXPECT_TRUE(ScanParmType(id, nullptr, nullptr, &number)) << "id " << int(id);
  return number;
}

// An absent parameter and one with an empty value both come back as an empty vector.
Bytes value_of(uint8_t id) {
  uint32_t length = 0;
  uint8_t* value = nullptr;
  if (!ScanParmType(id, &length, &value, nullptr)) return {};
  return Bytes(value, value + length);
}

TEST(MessageTest, StartingNeedsRoomForTheHeader) {
  uint8_t buffer[8];
  std::memset(buffer, 0xAA, sizeof buffer);
  // An empty message is 4 bytes long, yet 5 are refused and 6 are the least a request accepts. A
  // refused start writes nothing, so the fill byte stays.
  InitReqMsgBuild(buffer, 5);
  EXPECT_EQ(message_status(), kFmMessageTooLong);
  EXPECT_EQ(buffer[0], 0xAA);

  InitReqMsgBuild(buffer, 6);
  EXPECT_EQ(message_status(), kFmOk);
  EXPECT_EQ(message_bytes(buffer), (Bytes{0x01, 0xFF, 0x00, 0x00}));

  // The response takes over the buffer and the capacity given to the request. Being refused, it
  // leaves the request's type byte in place.
  InitRespMsgBuild();  // a response needs more than 6 bytes
  EXPECT_EQ(message_status(), kFmMessageTooLong);
  EXPECT_EQ(buffer[0], 0x01);

  InitReqMsgBuild(buffer, 7);
  InitRespMsgBuild();
  EXPECT_EQ(message_status(), kFmOk);
  EXPECT_EQ(message_bytes(buffer), (Bytes{0x02, 0xFF, 0x00, 0x00}));
}

TEST(MessageTest, NumbersTakeOneTwoOrFourBytes) {
  // The cases sit on both sides of each change of width. A value with all bits set in one width
  // moves to the next: 254 takes one byte, 255 two, 65534 two and 65535 four, low byte first.
  struct Case {
    uint32_t number;
    Bytes value;
  } cases[] = {
      {0, {0x00}},          {254, {0xFE}},
      {255, {0xFF, 0x00}},  {65534, {0xFE, 0xFF}},
      {65535, {0xFF, 0xFF, 0x00, 0x00}}, {0x12345678, {0x78, 0x56, 0x34, 0x12}},
  };
  uint8_t buffer[64];
  for (const Case& c : cases) {
    InitReqMsgBuild(buffer, sizeof buffer);
    ASSERT_TRUE(BldNumParm(kParmRecordLength, c.number));
    EXPECT_EQ(value_of(kParmRecordLength), c.value) << c.number;
    ASSERT_TRUE(InitMsgScan(buffer, kFmRequest, sizeof buffer));
    EXPECT_EQ(number_of(kParmRecordLength), c.number);
  }
}

TEST(MessageTest, CodesTravelInTheirShortestFormAndReadBackExactly) {
  // A code whose low byte is 30 keeps at least three bytes, so 0x0030 becomes 30 00 00, and takes
  // a fourth when its top byte is set, as 0x05020130 does. The other codes here drop their leading
  // zero bytes: 0x0035 is a single byte.
  struct Case {
    FmResultCode code;
    Bytes value;
  } cases[] = {
      {0x0139, {0x39, 0x01}},
      {0x0035, {0x35}},
      {0x0000, {0x00}},
      {0x010130, {0x30, 0x01, 0x01}},
      {0x0030, {0x30, 0x00, 0x00}},
      {0x05020130, {0x30, 0x01, 0x02, 0x05}},
  };
  uint8_t buffer[64];
  for (const Case& c : cases) {
    InitReqMsgBuild(buffer, sizeof buffer);
    InitRespMsgBuild();
    ASSERT_TRUE(BldErrOrInfoParm(kParmResult, c.code));
    EXPECT_EQ(value_of(kParmResult), c.value);
    ASSERT_TRUE(InitMsgScan(buffer, kFmResponse, sizeof buffer));
    FmResultCode code = 0xFFFFFFFF;
    ASSERT_TRUE(ScanErrOrInfoCode(kParmResult, &code));
    EXPECT_EQ(code, c.code);
  }
}

// Answers given without a message (the short READ path) carry a code as the
// scan of a message would: the bytes a code's form leaves out are lost.
TEST(MessageTest, CodesAnsweredWithoutAMessageReadAsTheScanReadsThem) {
  uint8_t buffer[64];
  for (FmResultCode code : {0x0u, 0x10u, 0x0139u, 0x00AB0035u, 0x12340000u, 0x0030u, 0x010130u, 0x05020130u,
                            0x00FF0030u, 0xFFFFFFFFu}) {
    // The expected value comes from a real build and scan, not from a table, so code_as_answered
    // is held to whatever the message form does with the same code.
    InitReqMsgBuild(buffer, sizeof buffer);
    InitRespMsgBuild();
    ASSERT_TRUE(BldErrOrInfoParm(kParmResult, code));
    ASSERT_TRUE(InitMsgScan(buffer, kFmResponse, sizeof buffer));
    FmResultCode scanned = 0;
    ASSERT_TRUE(ScanErrOrInfoCode(kParmResult, &scanned));
    EXPECT_EQ(filekeeper::code_as_answered(code), scanned) << std::hex << code;
  }
}

TEST(MessageTest, AResponseForgetsTheRequestItOverwrites) {
  uint8_t buffer[64];
  InitReqMsgBuild(buffer, sizeof buffer);
  BldNumParm(kParmFunction, kFnReadNext);
  BldNumParm(kParmFileId, 0x01020304);
  ASSERT_TRUE(InitMsgScan(buffer, kFmRequest, sizeof buffer));
  // A wrong type makes the scan return false but does not stop it from indexing, so the result has
  // to be checked before the parameters are trusted.
  EXPECT_FALSE(InitMsgScan(buffer, kFmResponse, sizeof buffer));  // indexed all the same
  EXPECT_EQ(number_of(kParmFileId), 0x01020304u);
  InitRespMsgBuild();
  EXPECT_FALSE(ScanParmType(kParmFunction, nullptr, nullptr, nullptr));
  EXPECT_FALSE(ScanParmType(kParmFileId, nullptr, nullptr, nullptr));
}

TEST(MessageTest, DeletingAndTruncatingKeepTheOtherParametersReadable) {
  uint8_t buffer[64];
  InitReqMsgBuild(buffer, sizeof buffer);
  BldStrParm(kParmLiteralName, 3, "abc");
  BldNumParm(kParmRecordLength, 80);
  BldStrParm(kParmAssignName, 5, "FILEX");
  // This removes 5 bytes, the id, the length and "abc", and moves the later parameters down by as
  // many. The total falls from 15 to 10, and the index has to follow the move for the next reads
  // to work.
  ASSERT_TRUE(DelStrParm(kParmLiteralName));
  EXPECT_FALSE(ScanParmType(kParmLiteralName, nullptr, nullptr, nullptr));
  EXPECT_EQ(number_of(kParmRecordLength), 80u);
  EXPECT_EQ(value_of(kParmAssignName), (Bytes{'F', 'I', 'L', 'E', 'X'}));
  EXPECT_EQ(message_bytes(buffer),
            (Bytes{0x01, 0xFF, 0x0A, 0x00, 30, 1, 80, 6, 5, 'F', 'I', 'L', 'E', 'X'}));

  EXPECT_FALSE(TruncStrParm(kParmAssignName, 5));  // not below its length
  // The number is how many bytes to cut off the end, not the length to keep: 5 - 2 leaves "FIL".
  ASSERT_TRUE(TruncStrParm(kParmAssignName, 2));
  EXPECT_EQ(value_of(kParmAssignName), (Bytes{'F', 'I', 'L'}));
  // The three bytes 46 49 4C are read low byte first, which gives 0x4C4946.
  EXPECT_EQ(number_of(kParmAssignName), 0x4C4946u);  // read again: now 3 bytes
  EXPECT_EQ(message_bytes(buffer), (Bytes{0x01, 0xFF, 0x08, 0x00, 30, 1, 80, 6, 3, 'F', 'I', 'L'}));
  EXPECT_FALSE(DelStrParm(kParmLiteralName));
  EXPECT_FALSE(TruncStrParm(kParmLiteralName, 1));
}

TEST(MessageTest, AppendingWidensTheLengthFieldAndMovesLaterParameters) {
  std::vector<uint8_t> buffer(1024);
  InitReqMsgBuild(buffer.data(), buffer.size());
  BldStrParm(kParmKeyList, 10, "0123456789");
  BldNumParm(kParmRecordLength, 0x1234);
  Bytes extra(300, 'x');
  // The value grows from 10 to 310 bytes and its length field from one byte to three, so the
  // record length behind it moves up by 302 bytes.
  ASSERT_TRUE(AppStrParm(kParmKeyList, extra.size(), extra.data()));
  Bytes expected_value(310, 'x');
  std::memcpy(expected_value.data(), "0123456789", 10);
  EXPECT_EQ(value_of(kParmKeyList), expected_value);
  EXPECT_EQ(number_of(kParmRecordLength), 0x1234u);
  // 3-byte length field for the key list; total 1+3+310 + 1+1+2 = 318.
  EXPECT_EQ(buffer[4], kParmKeyList);
  // 310 is 0x0136, written as FF and then 36 01; FF announces the two-byte length.
  EXPECT_EQ(Bytes(buffer.begin() + 5, buffer.begin() + 8), (Bytes{0xFF, 0x36, 0x01}));
  EXPECT_EQ(Bytes(buffer.begin() + 1, buffer.begin() + 4), (Bytes{0xFF, 0x3E, 0x01}));
  // A fresh scan of the bytes sees the same message.
  ASSERT_TRUE(InitMsgScan(buffer.data(), kFmRequest, buffer.size()));
  EXPECT_EQ(value_of(kParmKeyList), expected_value);
  EXPECT_EQ(number_of(kParmRecordLength), 0x1234u);
}

TEST(MessageTest, TheTotalWidensToSevenBytesPastSixtyFiveThousand) {
  std::vector<uint8_t> buffer(70000);
  InitReqMsgBuild(buffer.data(), buffer.size());
  Bytes big(65000, 'b');
  ASSERT_TRUE(BldNumParm(kParmFunction, kFnWriteSequential));
  ASSERT_TRUE(BldStrParm(kParmTabStops, big.size(), big.data()));
  ASSERT_TRUE(BldNumParm(kParmRecordLength, 65000));
  // The first three parameters take 3 + 65004 + 4 = 65011 bytes and this one 604, so the total
  // becomes 65615. The total's field grows from 3 bytes to 7, which moves the whole content up by
  // 4 and the index with it.
  ASSERT_TRUE(BldStrParm(kParmLiteralName, big.size() - 64400, big.data()));  // past 65,534
  // FF FF FF announces that the total follows in four more bytes.
  EXPECT_EQ(Bytes(buffer.begin() + 1, buffer.begin() + 4), (Bytes{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(number_of(kParmFunction), kFnWriteSequential);
  EXPECT_EQ(value_of(kParmTabStops), big);
  ASSERT_TRUE(InitMsgScan(buffer.data(), kFmRequest, buffer.size()));
  EXPECT_EQ(value_of(kParmTabStops), big);
  EXPECT_EQ(number_of(kParmRecordLength), 65000u);
  EXPECT_EQ(value_of(kParmLiteralName), Bytes(600, 'b'));
  // The longest value a builder accepts is shorter than this, and the refusal is a null pointer.
  EXPECT_EQ(BldParmOvhd(kParmTabStops, 65535), nullptr);  // above what a builder writes
}

TEST(MessageTest, AStepThatDoesNotFitLeavesTheMessageAsItWas) {
  uint8_t buffer[11];
  InitReqMsgBuild(buffer, sizeof buffer);
  ASSERT_TRUE(BldNumParm(kParmFunction, kFnOpen));  // 7 bytes
  Bytes before = message_bytes(buffer);
  // The string needs 5 bytes on top of the 7 in use, one more than the 11 there are. The append
  // below would need 13. Neither may leave a half-written parameter or a changed total behind.
  EXPECT_FALSE(BldStrParm(kParmLiteralName, 3, "abc"));  // would need 12
  EXPECT_EQ(message_status(), kFmMessageTooLong);
  EXPECT_FALSE(AppStrParm(kParmFunction, 6, "abcdef"));
  EXPECT_EQ(message_bytes(buffer), before);
  EXPECT_EQ(number_of(kParmFunction), kFnOpen);
}

TEST(MessageTest, HandBuiltMessagesWithShortFieldsAreRead) {
  // The total 9 stands in a single byte, where the builder writes three, and the second parameter
  // gives its length 2 in the wide form FF 02 00 although one byte would do. The scanner must take
  // both forms: 3 + 6 bytes make the 9.
  uint8_t buffer[] = {0x01, 0x09, 0, 1, 9, 30, 0xFF, 0x02, 0x00, 0x50, 0x00};
  ASSERT_TRUE(InitMsgScan(buffer, kFmRequest, sizeof buffer));
  EXPECT_TRUE(message_well_formed());
  EXPECT_EQ(number_of(kParmFunction), kFnReadRandom);
  EXPECT_EQ(number_of(kParmRecordLength), 0x50u);
}

TEST(MessageTest, LengthsThatRunPastTheBufferAreNotFollowed) {
  // The second parameter claims 200 bytes; the message claims 10.
  uint8_t buffer[] = {0x01, 10, 0, 1, 9, 7, 200, 'a', 'b', 'c', 'd', 'e'};
  InitMsgScan(buffer, kFmRequest, sizeof buffer);
  EXPECT_FALSE(message_well_formed());
  // The parameter before the bad one stays readable; the scan drops the one whose 200 bytes would
  // run past the 5 that are left.
  EXPECT_EQ(number_of(kParmFunction), kFnReadRandom);
  EXPECT_FALSE(ScanParmType(kParmLiteralName, nullptr, nullptr, nullptr));
  // The seven-byte total claims 0x7FFFFFFF bytes with 3 behind it. Here nothing is indexed, not
  // even the complete function parameter that follows.
  uint8_t too_long[] = {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 1, 9};
  InitMsgScan(too_long, kFmRequest, sizeof too_long);
  EXPECT_FALSE(message_well_formed());
  EXPECT_FALSE(ScanParmType(kParmFunction, nullptr, nullptr, nullptr));
}

TEST(MessageTest, TheIndexIsClearedWhenTheStampWraps) {
  uint8_t buffer[32];
  InitReqMsgBuild(buffer, sizeof buffer);
  ASSERT_TRUE(BldNumParm(kParmTabStops, 7));
  // This message holds a function code and no tab stops, so finding tab stops after scanning it
  // can only mean an old index entry was taken for a current one.
  uint8_t other[] = {0x01, 0x03, 0, 1, 9};
  // 65,535 further starts bring the stamp round to the value it had; the
  // entry written then must not come back.
  for (int i = 0; i < 65535; ++i) {
    // Each scan moves the stamp on, which outdates earlier entries without erasing them. That
    // works until the stamp repeats, so the index has to be cleared when it wraps.
    InitMsgScan(other, kFmRequest, sizeof other);
    ASSERT_FALSE(ScanParmType(kParmTabStops, nullptr, nullptr, nullptr)) << i;
  }
}

}  // namespace
}  // namespace filekeeper
