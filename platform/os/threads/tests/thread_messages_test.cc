// The waitable descriptor of a thread's message queue.
#include <gtest/gtest.h>

#include <poll.h>

#include <thread>

#include "platform/os/processes/process.h"
#include "platform/os/threads/thread_messages.h"

namespace platform::os {
namespace {

TEST(ThreadMessageQueues, TheDescriptorShowsPostsUntilCleared) {
  int descriptor = thread_message_descriptor();
  ASSERT_GE(descriptor, 0);
  // Starts from a cleared descriptor, whatever was posted to this thread before.
  clear_thread_message_descriptor();
  auto readable = [&] {
    pollfd watched{descriptor, POLLIN, 0};
    return poll(&watched, 1, 0) == 1;
  };
  EXPECT_FALSE(readable());
  int window = 0, other = 0;
  // Taken here because thread_id() inside the lambda would give the poster's own number.
  uint32_t me = thread_id();
  std::thread poster([&] {
    // The two addresses serve only to tell windows apart, and the values 1 and 2 show later which
    // message came out.
    post_thread_message(me, {0x0400, 1, 0, &other});
    post_thread_message(me, {0x0400, 2, 0, &window});
  });
  poster.join();
  EXPECT_TRUE(readable());
  // One clear undoes both posts, and the queue keeps its two messages.
  clear_thread_message_descriptor();
  EXPECT_FALSE(readable()) << "cleared, though messages wait";
  auto mine = peek_thread_message_for(&window);
  ASSERT_TRUE(mine.has_value());
  EXPECT_EQ(mine->first, 2u) << "the other window's message keeps its place";
  EXPECT_FALSE(peek_thread_message_for(&window).has_value());
  auto left = peek_thread_message();
  ASSERT_TRUE(left.has_value());
  EXPECT_EQ(left->first, 1u);
}

}  // namespace
}  // namespace platform::os
