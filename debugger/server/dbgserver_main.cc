// dbgserver: the remote debugging server. It listens on a TCP port (on
// 127.0.0.1 and ::1 alone unless a host list names whom it admits), serves
// a peer on this machine only when the peer's socket belongs to its own
// user or a trusted group, checks each other peer against the host list,
// and serves each connection on a thread of its own until the client has
// the worker take the connection over.
#include <cstdio>
#include <string>
#include <vector>

#include "debugger/net/dbgnet.h"
#include "debugger/server/connection_service.h"
#include "debugger/server/console_signals.h"
#include "debugger/server/host_list_file.h"
#include "debugger/server/server_options.h"

using namespace dbgserver;

namespace {

constexpr uint32_t kServerModeWord = 1;
constexpr uint16_t kServerVersionWord = 0x1100;

void say(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

void print_entries(const char* heading, char** entries, uint32_t count) {
  if (count == 0) return;
  say(heading);
  for (uint32_t i = 0; i < count; ++i) say(std::string(entries[i]) + "\n");
}

int16_t open_listeners(const server_options& options, bool loopback_only, uint16_t& port, server_socket_set*& set) {
  port = options.port;
  if (options.first_free_port)
    return loopback_only ? Socket_GetLoopbackPort(&port, &set) : Socket_GetPort(&port, &set);
  return loopback_only ? Socket_OpenLoopbackServer(port, &set) : Manage_OpenServer(port, &set);
}

// The host list of -s or -h; false (after its message) when it cannot be made.
bool load_host_list(const server_options& options, host_list*& hosts) {
  if (options.host_list_file) {
    switch (read_host_list_file(options.host_list_file->c_str(), &hosts)) {
      case kHostListOk: return true;
      case kHostListNoFile: say("The file was not found.'" + *options.host_list_file + "'.\n"); return false;
      case kHostListInvalid:
        say("The host list names ALLOW or DENY twice.'" + *options.host_list_file + "'.\n");
        return false;
      default: say("No enough resource for execution.\n"); return false;
    }
  }
  if (options.host) {
    switch (host_list_from_name(options.host->c_str(), &hosts)) {
      case 0: return true;
      case 1: say("The host was not found.'" + *options.host + "'.\n"); return false;
      default: say("No enough resource for execution.\n"); return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  static server_state state;
  if (!handle_console_signals(state.active)) return 1;
  parsed_options parsed = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    say(parsed.message);
    return 1;
  }
  const server_options& options = *parsed.options;
  read_server_limits(state);
  read_users users = read_trusted_users();
  if (!users.users) {
    say("The group was not found.'" + users.unknown_group + "'.\n");
    return 1;
  }
  state.users = *users.users;

  if (int16_t initialized = Manage_Init(kServerModeWord, kServerVersionWord); initialized != 0) return initialized;
  char address[1025] = {};
  if (Socket_GetHostIPAddress(address) != 0) {
    say("The IP address was not found.");
    return 1;
  }
  // The host list is read first: unless it names whom it admits, the
  // server listens on loopback alone.
  if (!load_host_list(options, state.hosts)) return 0;
  const bool loopback_only = !names_admitted_peers(state.hosts);
  uint16_t port = 0;
  if (open_listeners(options, loopback_only, port, state.listening) != 0) {
    char* text = nullptr;
    uint32_t code = 0;
    GetERRInfo(&code, nullptr, nullptr, &text);
    say(std::string(text ? text : "") + "\n");
    return 0;
  }
  say(std::string(loopback_only ? "127.0.0.1" : address) + ":" + std::to_string(port) + "\n");
  if (options.print_lists && state.hosts) {
    print_entries("ALLOW=\n", state.hosts->allow, state.hosts->allow_count);
    print_entries("DENY=\n", state.hosts->deny, state.hosts->deny_count);
  }
  say("Press Ctrl+C To End\n");

  for (;;) {
    uint32_t socket = 0;
    if (int16_t waited = Manage_WaitConnect(state.listening, &socket); waited != 0) return waited;
    if (!serve_on_thread(state, socket)) return 1;
  }
}
