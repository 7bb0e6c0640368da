// The process-wide state of the network layer: the words every frame
// carries, this side's and the peer's environment, the limits read at
// initialization, and the table of thread entries.
//
// Locks: `table_lock` guards the list of thread entries, every entry's
// socket list (a socket may be closed by another thread than the one that
// registered it) and its last started process (a waiting thread clears
// it). A thread's packet list is its own and takes no lock: only the thread
// whose key names the entry touches it (with a fixed key, the threads that
// share it must take turns themselves). The environment values are atomics.
// The state lives from the first Socket_Init to process exit.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace dbgnet {

struct packet_entry {
  uint32_t number = 0;
  uint32_t capacity = 0;   // body bytes the buffer holds
  uint32_t size = 0;       // body bytes in use
  uint32_t seek = 0;       // next read or write within the body
  uint32_t reserved = 0;   // Packet_Create's second argument, kept
  bool mapped = false;
  uint8_t* buffer = nullptr;  // capacity + 18 bytes: head, body, trailer
};

struct socket_entry {
  uint8_t kind;  // 1 connected, 0 listening or handed over
  uint32_t socket;
  std::string peer_text;
};

// The last process a thread started on a system of OS class 0, whose
// waiting thread holds it until it ends. A child of this process is named by
// its process id until it is reaped, so the id is its handle: the waiting
// thread sets `process_handle` to 0 when it has reaped the child. Its first
// thread's id is the process id; it has no handle of its own.
struct started_process {
  uint32_t process_handle = 0;
  uint32_t process_id = 0;
  uint32_t thread_id = 0;
};

struct tdi_entry {
  uint32_t key = 0;
  std::map<uint32_t, packet_entry> packets;  // by number, ascending
  std::list<socket_entry> sockets;           // under table_lock
  started_process last_started;              // under table_lock
  // Connections the transport ended (shut down and closed) on this thread
  // after a failed send or receive, which the thread's own Socket_Close
  // must not close again: the number may by then belong to another
  // connection. Under table_lock.
  std::vector<uint32_t> ended;
};

struct layer_state {
  uint32_t mode_word = 0;
  uint16_t version_word = 0;
  std::atomic<uint16_t> own_code_type{0};
  std::atomic<uint16_t> peer_code_type{0};
  std::atomic<uint16_t> peer_platform{0};
  std::atomic<uint16_t> peer_byte_order{0};
  std::atomic<uint32_t> waiting_threads{0};
  std::atomic<bool> fixed_key{false};
  std::atomic<uint32_t> key_thread_id{0};
  uint32_t chunk_size = 8192;
  uint64_t frame_limit = 0;          // most body bytes of a received frame
  uint32_t frame_time_ms = 0;        // time for the rest of a begun frame
  std::mutex table_lock;
  std::list<tdi_entry> threads;      // entries never move or go before exit
};

// This side's platform and byte-order codes.
inline constexpr uint16_t kOwnPlatform = 0;
inline constexpr uint8_t kOwnByteOrder = 0;

// The layer state, or null before the first Socket_Init.
layer_state* layer();

// Creates the state (once per process) with the error record and the entry
// of the calling thread, and registers the exit clean-up: 0, -2.
int16_t create_layer(uint32_t mode_word, uint16_t version_word);

// The calling thread's table key: its own id, or the fixed key.
uint32_t current_key();

// Finds or appends the entry of `key`: 0; 1 no layer; -2 no memory (recorded).
int16_t find_thread_entry(uint32_t key, tdi_entry** entry);
// The calling thread's entry, or null (no layer, or no memory).
tdi_entry* own_thread_entry();

}  // namespace dbgnet
