#include "ipc/client/wire_format.h"

#include <algorithm>
#include <cstring>

namespace ipcclient {
namespace {

void put_big_endian(unsigned char* at, uint32_t value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

int32_t get_big_endian(const unsigned char* at) {
  return static_cast<int32_t>(uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3]);
}

constexpr uint32_t kDataWordOfASend = 1;

}  // namespace

uint32_t encode_request(const Request& request, unsigned char* out) {
  std::memset(out, 0, kRequestBytes);
  uint32_t all_length;
  if (request.type == 'W') all_length = static_cast<uint32_t>(kRequestBytes) + static_cast<uint32_t>(request.mes_length);
  else all_length = request.trace ? kRequestBytes : kShortRequestBytes;
  put_big_endian(out + 0, all_length);
  put_big_endian(out + 4, static_cast<uint32_t>(request.kind));
  put_big_endian(out + 8, static_cast<uint32_t>(request.priority));
  put_big_endian(out + 12, static_cast<uint32_t>(request.mes_length));
  put_big_endian(out + 16, static_cast<uint32_t>(request.buf_length));
  put_big_endian(out + 20, static_cast<uint32_t>(request.wait_time));
  std::copy_n(request.exe_name.begin(), std::min<size_t>(request.exe_name.size(), 12), out + 24);
  out[38] = out[39] = request.trace ? 1 : 0;
  out[40] = static_cast<unsigned char>(request.type);
  if (request.type != 'C') {
    std::memset(out + 44, ' ', 8);
    std::copy_n(request.ld.begin(), std::min<size_t>(request.ld.size(), 8), out + 44);
  }
  if (request.type == 'W') std::memcpy(out + 56, &kDataWordOfASend, 4);
  if (request.trace) {
    put_big_endian(out + 80, request.process_id);
    put_big_endian(out + 84, request.thread_id);
  }
  return all_length;
}

bool reply_complete(const unsigned char* bytes, size_t received) {
  return received > 4 && static_cast<int64_t>(get_big_endian(bytes)) <= static_cast<int64_t>(received);
}

ReplyHeader decode_reply_header(const unsigned char* bytes) {
  ReplyHeader reply;
  reply.all_length = get_big_endian(bytes);
  reply.error_class = get_big_endian(bytes + 4);
  reply.detail = get_big_endian(bytes + 8);
  reply.mes_length = get_big_endian(bytes + 12);
  std::memcpy(&reply.data_word, bytes + 16, 4);
  return reply;
}

bool status_reply_sound(const ReplyHeader& reply, size_t received) {
  return reply.all_length == static_cast<int32_t>(kStatusReplyBytes) && received >= kStatusReplyBytes;
}

ReceiveReply check_receive_reply(const ReplyHeader& reply, size_t received) {
  if (reply.data_word == 0) return ReceiveReply::kNoMessage;
  if (reply.mes_length < 0) return ReceiveReply::kWrongLength;
  int64_t expected = 40 + 4 * (int64_t{reply.mes_length} / 4);
  bool whole = int64_t{reply.all_length} <= static_cast<int64_t>(received) &&
               kDataReplyHeaderBytes + static_cast<size_t>(reply.mes_length) <= received;
  return reply.all_length == expected && whole ? ReceiveReply::kMessage : ReceiveReply::kWrongLength;
}

bool decode_request(const unsigned char* bytes, size_t size, RequestHeader& request) {
  if (size < kShortRequestBytes) return false;
  request.all_length = get_big_endian(bytes);
  request.kind = get_big_endian(bytes + 4);
  request.priority = get_big_endian(bytes + 8);
  request.mes_length = get_big_endian(bytes + 12);
  request.buf_length = get_big_endian(bytes + 16);
  request.wait_time = get_big_endian(bytes + 20);
  const char* text = reinterpret_cast<const char*>(bytes);
  request.exe_name.assign(text + 24, strnlen(text + 24, 13));
  request.trace = bytes[38] != 0;
  request.type = text[40];
  request.ld = request.type == 'C' ? std::string() : std::string(text + 44, 8);
  if (request.mes_length < 0 || request.mes_length > 32000 || request.buf_length < 0 || request.buf_length > 32000) {
    return false;
  }
  switch (request.type) {
    case 'W': return int64_t{request.all_length} == int64_t{request.mes_length} + 96;
    case 'R':
    case 'C': return request.all_length == 76 || request.all_length == 96;
    default: return false;
  }
}

std::string encode_status_reply(int32_t error_class, int32_t detail) {
  unsigned char bytes[kStatusReplyBytes] = {};
  put_big_endian(bytes, kStatusReplyBytes);
  put_big_endian(bytes + 4, static_cast<uint32_t>(error_class));
  put_big_endian(bytes + 8, static_cast<uint32_t>(detail));
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

std::string encode_data_reply(int32_t error_class, int32_t detail, std::string_view message) {
  uint32_t length = static_cast<uint32_t>(message.size());
  std::string reply(40 + 4 * (length / 4), '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(reply.data());
  put_big_endian(bytes, static_cast<uint32_t>(reply.size()));
  put_big_endian(bytes + 4, static_cast<uint32_t>(error_class));
  put_big_endian(bytes + 8, static_cast<uint32_t>(detail));
  put_big_endian(bytes + 12, length);
  std::memcpy(bytes + 16, &kDataWordOfASend, 4);
  std::copy(message.begin(), message.end(), reply.begin() + kDataReplyHeaderBytes);
  return reply;
}

}  // namespace ipcclient
