// Stand-in of the message queue driver: the four routines the queue
// adapter calls with its result record, message descriptor and wait record.
// Each journals what it was given and answers the scripted numbers
// (outside/destinationscript): word= the detail number, number= the status
// number, data= the message received, len= the length received. The
// variant built with QUEUE_THREAD_CHECK exports "aamcheck" (answer rc=,
// default 1).
#include <algorithm>
#include <cstring>
#include <string>

#include "outside/destinationscript/destination_script.h"
#include "print/files/presdispatch/presdispatch.h"

namespace {

using destination_script::Answer;

int32_t answer_with(const char* routine, QUEUE_RESULT_RECORD* result, const std::string& line) {
  destination_script::record(line);
  Answer answer = destination_script::next_answer(routine);
  result->detail = static_cast<int32_t>(answer.number("word", 0));
  result->status = static_cast<int32_t>(answer.number("number", 0));
  return static_cast<int32_t>(answer.number("rc", 0));
}

std::string partner(const QUEUE_MESSAGE_DESCRIPTOR* message) { return std::string(message->partner, 8); }

}  // namespace

DESTINATION_SCRIPT_API int32_t aaopen(QUEUE_RESULT_RECORD* result) { return answer_with("aaopen", result, "aaopen"); }
DESTINATION_SCRIPT_API int32_t aaclose(QUEUE_RESULT_RECORD* result) { return answer_with("aaclose", result, "aaclose"); }

DESTINATION_SCRIPT_API int32_t aaredmsg(QUEUE_RESULT_RECORD* result, QUEUE_MESSAGE_DESCRIPTOR* message, void* record,
                                        QUEUE_WAIT_RECORD* wait) {
  std::string line = "aaredmsg " + partner(message) + " wait=" + std::to_string(message->word_2) +
                     " size=" + std::to_string(message->word_3) + " time=" + std::to_string(wait->wait_time);
  destination_script::record(line);
  Answer answer = destination_script::next_answer("aaredmsg");
  result->detail = static_cast<int32_t>(answer.number("word", 0));
  result->status = static_cast<int32_t>(answer.number("number", 0));
  if (auto data = answer.text("data")) {
    size_t length = std::min<size_t>(data->size(), static_cast<size_t>(message->word_3));
    std::memcpy(record, data->data(), length);
    message->word_4 = static_cast<int32_t>(answer.number("len", static_cast<int64_t>(length)));
  }
  return static_cast<int32_t>(answer.number("rc", 0));
}

DESTINATION_SCRIPT_API int32_t aawrtmsg(QUEUE_RESULT_RECORD* result, QUEUE_MESSAGE_DESCRIPTOR* message, void* record,
                                        QUEUE_WAIT_RECORD* wait) {
  std::string line = "aawrtmsg " + partner(message) + " len=" + std::to_string(message->word_2) +
                     " priority=" + std::to_string(message->word_3) + " kind=" + std::to_string(message->word_4) +
                     " time=" + std::to_string(wait->wait_time) + " " +
                     std::string(static_cast<const char*>(record), static_cast<size_t>(message->word_2));
  return answer_with("aawrtmsg", result, line);
}

#ifdef QUEUE_THREAD_CHECK
DESTINATION_SCRIPT_API int32_t aamcheck(void) {
  destination_script::record("aamcheck");
  return static_cast<int32_t>(destination_script::next_answer("aamcheck").number("rc", 1));
}
#endif
