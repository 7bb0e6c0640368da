// The client's state. Everything that a connection needs belongs to the
// thread that opened it: a thread context (in the thread's slot and in the
// process-wide list) holds the thread's connections, its message buffer,
// its hidden client window and the state of the wait under way.
//
// Locks: `entry` is held only while an entry fetches or creates the calling
// thread's context; `contexts` guards the process-wide list; the debug log
// and the trace have a lock each (debug_log.cc, trace_file.cc). No lock is
// held while a call waits for the server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "ipc/client/ipcclient.h"
#include "platform/os/threads/thread_slot.h"

namespace ipcclient {

// Requests are built in and replies received into the thread's buffer.
inline constexpr size_t kMessageBufferBytes = 32200;
inline constexpr int32_t kMaxMessageLength = 32000;

enum CodeType : int16_t { kSystemCode = 0, kYmkCode = 1, kUtf8Code = 2 };

// One LD name a connection has used: the program's name and the server's.
struct LdEntry {
  char program_name[12];  // 8 characters blank-filled, NUL
  char server_name[12];
  LdEntry* next;
  LdEntry* previous;
};

struct Connection {
  int32_t socket;            // also the handle the program holds; 0 once closed
  char SrvName[20];          // the server name of the open, up to 15 characters
  char HstName[16];          // @HOSTNM, up to 15 characters
  char SrvSvc[16];           // @SERVICENM, up to 15 characters
  char host_copy[16];        // HstName, tested for a dotted address
  char EnvFile[1032];        // the definition file's path
  LdEntry* first_ld;
  LdEntry* last_ld;
  Connection* next;
  Connection* previous;
};

// The event sets a connection asks to be told of (socket notifications).
enum NotifyEvent : uint32_t { kFdRead = 1, kFdWrite = 2, kFdConnect = 16, kFdClose = 32 };
inline constexpr uint32_t kSocketMessage = 1024;

// endflag: the state of the current wait.
enum EndFlag : int16_t {
  kWaiting = -1,
  kReady = 1,          // the current socket became readable or writable
  kServerClosed = 2,
  kConnected = 3,
  kNotifyError = 32,   // the error is in errcd
  kOtherSocket = 999,
};

struct ThreadContext {
  ThreadContext* next;
  ThreadContext* previous;
  int16_t code_type;
  void* window;              // the hidden client window, null when none
  int16_t code_type_set;
  int32_t OpenCount;
  int16_t endflag;
  int32_t current_socket;
  Connection* first;
  Connection* last;
  unsigned char* message_buffer;  // kMessageBufferBytes, while OpenCount > 0
  int16_t errcd;             // the socket error of the last notification
  COBCI_RESULT last_result;
  char EXEname[13];
  // The notifications asked for: of which socket, which events (0 none).
  int32_t notify_socket;
  uint32_t notify_events;
};

// Options read when the library loads (client_options.cc).
struct ClientOptions {
  bool debug_log = false;
  bool trace = false;             // the CSV trace is active
  uint32_t system_messages = 0;   // bit 1: messages of a wait; bit 2: passed to default processing
  uint32_t trace_max_lines = 50000;
  std::string_view trace_folder() const { return {folder, folder_length}; }
  char folder[260] = {};
  size_t folder_length = 0;
};

struct ProcessState {
  std::mutex entry;
  std::mutex contexts;
  std::optional<platform::os::ThreadSlot> slot;
  ThreadContext* first = nullptr;
  ThreadContext* last = nullptr;
  uint32_t startup_status = 0;      // 0, or the socket layer's start-up error
  bool class_registered = false;
  ClientOptions options;
};

ProcessState& process();

// The calling thread's context, or null.
ThreadContext* thread_context();
// Makes the calling thread's context (zero-filled, in the slot and at the
// tail of the list); null when it cannot be made.
ThreadContext* make_thread_context();
// Releases the calling thread's context with its window and connections
// (their sockets closed, nothing sent to the server).
void release_thread_context();
// Frees the contexts of every thread (the library is being unloaded: no
// thread can reach them any more).
void release_all_contexts();
// The context under the entry lock; with `create`, made when missing.
ThreadContext* entry_context(bool create);

// The thread's connection with this handle, or null.
Connection* find_connection(ThreadContext* context, int32_t handle);
bool connection_listed(ThreadContext* context, const Connection* connection);

// Releases a connection: closes its socket, unlinks and frees it with its
// LD entries; the last one of the thread also frees the message buffer,
// clears the code type and destroys the client window.
void release_connection(ThreadContext* context, Connection* connection);

// Fills the result pair and answers the entry's result.
int32_t answer(COBCI_RESULT* result, int32_t error_class, int32_t detail);

}  // namespace ipcclient
