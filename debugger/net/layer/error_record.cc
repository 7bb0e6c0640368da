#include "debugger/net/layer/error_record.h"

#include <cerrno>
#include <mutex>
#include <string>

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/layer_state.h"
#include "platform/net/stream_socket.h"

namespace dbgnet {

namespace {

struct net_error_record {
  uint32_t code = 0;
  std::string function_name;
  std::string call_name;
  std::string text;
};

std::mutex record_lock;
net_error_record the_record;  // under record_lock

// What GetERRInfo hands out: the calling thread's own copy, so that a
// failure on another thread never changes the texts under a reader.
thread_local net_error_record reader_copy;

}  // namespace

uint32_t record_net_error_code(uint32_t code, const char* function_name, const char* call_name) {
  if (!layer()) return 0;
  std::string text = platform::net::error_text(static_cast<int>(code));
  std::lock_guard guard(record_lock);
  the_record.code = code;
  if (function_name) the_record.function_name = function_name;
  if (call_name) the_record.call_name = call_name;
  if (!text.empty()) the_record.text = std::move(text);
  return code;
}

uint32_t record_net_error(const char* function_name, const char* call_name) {
  return record_net_error_code(static_cast<uint32_t>(errno), function_name, call_name);
}

void reset_error_record() {
  std::lock_guard guard(record_lock);
  the_record = net_error_record{};
}

}  // namespace dbgnet

using namespace dbgnet;

DBGNET_EXPORT int16_t GetERRInfo(uint32_t* code, char** call_name, char** function_name, char** text) {
  if (!layer()) return 1;
  {
    std::lock_guard guard(record_lock);
    reader_copy = the_record;
  }
  if (code) *code = reader_copy.code;
  if (call_name) *call_name = reader_copy.call_name.data();
  if (function_name) *function_name = reader_copy.function_name.data();
  if (text) *text = reader_copy.text.data();
  return 0;
}
