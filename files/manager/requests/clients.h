// Clients of the file manager and the process-wide settings they share.
#pragma once

#include <cstdint>

#include "files/manager/filekeeper.h"

struct FmClient {
  FmClient* next;       // all clients of the process, newest first
  FmClient* prev;
  uint32_t level;       // parameter 34 of REGISTER; equal for all clients
  uint16_t flags;       // kClientValid, kClientRegistered
  uint32_t process;     // the registering process
  uint8_t mode;         // parameter 19 of REGISTER
  uint8_t option;       // parameter 35 of REGISTER, 0 when absent
  uint32_t pool_size;   // SetSessionPoolSize, 0 when not asked
};

namespace filekeeper {

inline constexpr uint16_t kClientValid = 0x0001;
inline constexpr uint16_t kClientRegistered = 0x0002;

struct ProcessSettings {
  uint32_t clients = 0;             // clients that exist
  uint32_t registered = 0;          // clients that are registered
  uint32_t pool_size = 0;           // 0: the buffer pool's default
  char separator = ';';             // separates the folders of a search list
  uint32_t os_class = 0;            // 2 NT family, 1 other; set by InitFileManager
  uint32_t checkpoint_ms = 1000;    // SetCheckpointInterval: files held by one process
};
ProcessSettings& process_settings();

FmClient* first_client();
void link_client(FmClient* client);
void unlink_client(FmClient* client);
// True only for a client on the list with its valid flag: the handle is
// compared with the list before anything inside it is read.
bool client_is_valid(const FmClient* client);

// REGISTER (function 16) for `client`; answers in the current buffer.
void register_client(FmClient* client, uint8_t* buffer, uint32_t capacity);
// Closes the client's files and ends its registration; requests are built in
// `buffer`. The last registration to end tells the organizations.
void end_registration(FmClient* client, uint8_t* buffer, uint32_t capacity);

// Rewrites a status-30 result of the current answer in the form older
// clients (level below 5) read.
void convert_for_client(const FmClient* client);

}  // namespace filekeeper
