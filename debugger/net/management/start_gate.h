// The gate of a process started for a connection (request 1283). The
// serving side starts the process and only then writes the reply; a started
// tool that speaks first (the one a failing program's hook asked for opens
// with the environment exchange) could put its first frame on the
// connection before that reply, and the client would take the tool's
// request for the reply and the reply for a request. So the started
// process gets the read end of a pipe, named in its environment, and this
// layer in that process reads it to its end before its first exchange; the
// serving side closes the write end once the reply is sent. A process that
// does not use this layer never reads it and is not held.
#pragma once

#include <string>

namespace dbgnet {

class start_gate {
 public:
  start_gate() = default;
  ~start_gate();
  start_gate(const start_gate&) = delete;
  start_gate& operator=(const start_gate&) = delete;

  // Both ends close-on-exec: the start makes the read end inheritable in
  // the started process alone. False when no pipe can be had.
  bool open();
  int read_end() const { return read_end_; }
  // "DBGNET_START_GATE=<descriptor>:<inode>" for the started process.
  std::string variable() const;
  // The write end, handed over to whoever closes it after the reply; the
  // read end is closed here (the started process holds its own).
  int take_write_end();

 private:
  int read_end_ = -1;
  int write_end_ = -1;
};

// Closes a write end taken from a gate (nothing for -1): the started
// process goes on.
void release_start_gate(int write_end);

// In a started process: waits until the gate named in the environment is
// closed, then closes this process's end and removes the variable, so that
// the processes it starts in turn are not held. Nothing when no gate is
// named, or the descriptor is not that pipe any more.
void pass_start_gate();

}  // namespace dbgnet
