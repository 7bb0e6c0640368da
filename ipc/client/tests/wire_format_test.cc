// Replies as the codec judges them: complete, of the right length, with a
// message that lies wholly in what arrived.
#include <gtest/gtest.h>

#include "ipc/client/tests/scripted_server.h"
#include "ipc/client/wire_format.h"

namespace ipcclient {
namespace {

using ipctest::data_reply;
using ipctest::status_reply;

const unsigned char* bytes_of(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

TEST(WireFormat, AReplyIsCompleteOnceItsAllLengthHasArrived) {
  std::string reply = status_reply(0, 0);
  EXPECT_FALSE(reply_complete(bytes_of(reply), 3)) << "not even the length yet";
  EXPECT_FALSE(reply_complete(bytes_of(reply), 19));
  EXPECT_TRUE(reply_complete(bytes_of(reply), 20));
  std::string negative = status_reply(0, 0, -1);
  EXPECT_TRUE(reply_complete(bytes_of(negative), 5)) << "the loop ends; the length check refuses it";
  EXPECT_FALSE(status_reply_sound(decode_reply_header(bytes_of(negative)), 20));
}

TEST(WireFormat, ReceiveRepliesAgreeWithTheirLengthsAndWhatArrived) {
  struct Case {
    std::string reply;
    size_t received;
    ReceiveReply judged;
  } cases[] = {
      {data_reply(0, "12345"), 44, ReceiveReply::kMessage},
      {data_reply(0, "12345678"), 48, ReceiveReply::kMessage},
      {data_reply(0, ""), 40, ReceiveReply::kMessage},
      {status_reply(3, 0), 20, ReceiveReply::kNoMessage},
      {data_reply(0, "12345", -1, 48), 48, ReceiveReply::kWrongLength},
      {data_reply(0, "", -4, 36), 36, ReceiveReply::kWrongLength},
      {data_reply(0, "", 0x7FFFFFFC, 40), 40, ReceiveReply::kWrongLength},
      {data_reply(0, "12345678"), 44, ReceiveReply::kWrongLength},  // cut short of its AllLength
  };
  for (const auto& c : cases) {
    ReplyHeader header = decode_reply_header(bytes_of(c.reply));
    EXPECT_EQ(check_receive_reply(header, c.received), c.judged) << header.all_length << " " << header.mes_length;
  }
  Request request;
  request.type = 'R';
  unsigned char header[kRequestBytes];
  EXPECT_EQ(encode_request(request, header), kShortRequestBytes);
  request.trace = true;
  EXPECT_EQ(encode_request(request, header), kRequestBytes) << "the trace sends the whole header";
  EXPECT_EQ(header[38], 1);
  EXPECT_EQ(header[39], 1);
}

}  // namespace
}  // namespace ipcclient
