// The engine statuses of the XML library's statuses, and the failure of a
// library call: the status and detail code in the error context, a trace
// with the library's message.
#include <cstring>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/xml/xml_device.h"

namespace formengine {
namespace {

struct StatusRow {
  char first[2];
  char last[2];
  uint32_t code;
};

constexpr StatusRow kRows[] = {
    {{'0', '8'}, {'0', '8'}, result_code("08", 16304)}, {{'1', '3'}, {'1', '3'}, result_code("13", 16304)},
    {{'1', '5'}, {'1', '5'}, result_code("9M", 4016)},  {{'2', '2'}, {'2', '7'}, result_code("22", 4016)},
    {{'2', '8'}, {'2', '8'}, result_code("32", 16304)}, {{'3', '0'}, {'3', '3'}, result_code("09", 4016)},
    {{'3', '7'}, {'3', '7'}, result_code("09", 4016)},  {{'7', '9'}, {'8', '0'}, result_code("24", 4016)},
};
constexpr uint32_t kOther = result_code("9M", 4018);

uint16_t number_of(const char s[2]) {
  return static_cast<uint16_t>((static_cast<uint8_t>(s[0]) << 8) | static_cast<uint8_t>(s[1]));
}

}  // namespace

uint32_t xml_status_code(const char status[2]) {
  const uint16_t value = number_of(status);
  for (const StatusRow& row : kRows)
    if (value >= number_of(row.first) && value <= number_of(row.last)) return row.code;
  return kOther;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqxml_SetError(ZqErrCtx* ctx, Devxml* dev, const char* routine, int32_t line) {
  const XmlRequestBlock& r = dev->request;
  set_error(ctx, xml_status_code(r.status), routine, static_cast<uint32_t>(r.detail));
  // The library's message, kept within its field whatever the library left.
  char message[sizeof r.message + 1];
  std::memcpy(message, r.message, sizeof r.message);
  message[sizeof r.message] = '\0';
  ZqLogEnt_CallTrace(ctx->log, "Zqxmlctl", line, routine, ctx, message, static_cast<uint32_t>(r.detail));
  return -1;
}
