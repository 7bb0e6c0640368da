// The requests and replies between the client and the communication
// server, byte for byte. All numeric words are 32-bit and travel in network
// byte order, except the data words (sent and taken as they are).
//
// Request, 96 bytes (76 for a receive or a close while the trace is off,
// the first 76 of the same layout):
//   0 AllLength  4 Kind  8 Priority  12 MesLength  16 BufLength  20 WaitTime
//   24 EXEname (13, NUL-terminated)  37 reserved  38, 39 trace flags
//   40 Type ('W', 'R', 'C')  41 reserved (3)  44 LD (8, blank-filled; close:
//   NUL)  52 NUL  53 reserved (3)  56 data word (1 for a send, else 0)
//   60 reserved (20)  80 process id  84 thread id (trace only)  88 reserved (8)
//   96 the message (send only)
// Every reserved byte is 0.
//
// Reply: 0 AllLength  4 error class  8 detail  12 MesLength  16 data word
// (nonzero when a message follows)  20 reserved (16, replies with data only)
// 36 the message. A reply to a send or a close is exactly 20 bytes; one that
// carries a message is 40 + 4 * (MesLength / 4) bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ipcclient {

inline constexpr size_t kRequestBytes = 96;
inline constexpr size_t kShortRequestBytes = 76;
inline constexpr size_t kStatusReplyBytes = 20;
inline constexpr size_t kDataReplyHeaderBytes = 36;
// What a receive takes at most: 32,100 bytes behind a data reply's header.
inline constexpr size_t kReplyCapacity = 32100 + kDataReplyHeaderBytes;

struct Request {
  char type = 'W';       // 'W' send, 'R' receive, 'C' close
  int32_t kind = 0;
  int32_t priority = 0;
  int32_t mes_length = 0;
  int32_t buf_length = 0;
  int32_t wait_time = 0;
  std::string_view exe_name;   // at most 12 bytes are taken
  std::string_view ld;         // 8 bytes, blank-filled (not for a close)
  bool trace = false;          // sets the flags, the process id and the thread id
  uint32_t process_id = 0;
  uint32_t thread_id = 0;
};

// Writes the 96-byte header into `out` and answers AllLength, the bytes to
// send (the message, for a send, follows the header).
uint32_t encode_request(const Request& request, unsigned char* out);

struct ReplyHeader {
  int32_t all_length;
  int32_t error_class;
  int32_t detail;
  int32_t mes_length;
  uint32_t data_word;
};

// A reply is complete once more than 4 bytes have arrived and its
// AllLength is at most the bytes received.
bool reply_complete(const unsigned char* bytes, size_t received);
// The header's words in host order; `bytes` holds at least 20 bytes.
ReplyHeader decode_reply_header(const unsigned char* bytes);

// A reply to a send or a close: exactly 20 bytes, all of them received.
bool status_reply_sound(const ReplyHeader& reply, size_t received);

// A reply to a receive: without a message (data word 0), or with one whose
// length agrees with AllLength and lies wholly within the bytes received.
enum class ReceiveReply { kNoMessage, kMessage, kWrongLength };
ReceiveReply check_receive_reply(const ReplyHeader& reply, size_t received);

// The server's side: a request's header as it arrived (at least 76 bytes),
// and the replies it answers with.
struct RequestHeader {
  int32_t all_length;
  int32_t kind;
  int32_t priority;
  int32_t mes_length;
  int32_t buf_length;
  int32_t wait_time;
  char type;
  std::string exe_name;
  std::string ld;            // 8 characters (empty for a close)
  bool trace;
};
// False when the header is cut short or its lengths disagree with its type.
bool decode_request(const unsigned char* bytes, size_t size, RequestHeader& request);
std::string encode_status_reply(int32_t error_class, int32_t detail);
// A reply carrying a message: the header, the message, and 1 to 4 bytes of
// padding to 40 + 4 * (length / 4).
std::string encode_data_reply(int32_t error_class, int32_t detail, std::string_view message);

}  // namespace ipcclient
