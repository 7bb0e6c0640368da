// The stand-in server's logical destinations: a queue of messages per LD
// name, the highest priority first and, within a priority, in order of
// arrival. A send with WAIT waits until a receiver has taken its message
// (or its wait time passes, when it gives one); a receive with wait waits
// for a message likewise. A wait time of 0 waits without limit.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ipcserver {

// The classes and details the stand-in answers with, beside 0/0.
inline constexpr int32_t kMessageCut = 1;              // the message was longer than the buffer
inline constexpr int32_t kMessageCutDetail = 0x0101;
inline constexpr int32_t kNoMessage = 2;               // nothing queued (or none arrived in time)
inline constexpr int32_t kNoMessageDetail = 0x0201;
inline constexpr int32_t kNotTaken = 3;                // a WAIT send nobody took in time
inline constexpr int32_t kNotTakenDetail = 0x0301;
inline constexpr int32_t kStopping = 8;                // the server is stopping
inline constexpr int32_t kStoppingDetail = 0x0801;

struct Outcome {
  int32_t error_class = 0;
  int32_t detail = 0;
  std::string message;   // a receive's message, cut to the buffer
};

class Destinations {
 public:
  Outcome send(const std::string& ld, int32_t priority, std::string message, bool wait, int32_t wait_time);
  Outcome receive(const std::string& ld, int32_t buffer_length, bool wait, int32_t wait_time);
  // Ends every wait with kStopping.
  void stop();

 private:
  struct Message {
    int32_t priority;
    std::string bytes;
    bool taken = false;
  };
  using Queue = std::list<std::shared_ptr<Message>>;
  // Waits on `changed` until `done` or the wait time passes (0: no limit).
  template <typename Done>
  bool wait_until(std::unique_lock<std::mutex>& lock, int32_t wait_time, Done done);

  std::mutex lock_;
  std::condition_variable changed_;
  std::map<std::string, Queue> queues_;
  bool stopping_ = false;
};

}  // namespace ipcserver
