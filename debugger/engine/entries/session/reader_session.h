// A session of its own for a program that runs the debug information
// reader and the services it uses without a debuggee and outside the DBQ_
// entries (the error report program). The session has no memory of a
// front end (pool 5 answers null) and asks nothing; the program's message
// procedure receives the engine's numbered messages, 9999 with the code of
// an internal error.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {

class dbi_reader_session {
 public:
  explicit dbi_reader_session(message_procedure message);
  ~dbi_reader_session();
  dbi_reader_session(const dbi_reader_session&) = delete;
  dbi_reader_session& operator=(const dbi_reader_session&) = delete;

  // Makes the session current on this thread; it stays current after.
  void enter();
  // Runs `work()` as the current session's: true when it ended normally,
  // false when the engine code left through its exit (an internal error:
  // status() -1; a memory shortage: -3).
  template <typename Work>
  bool run(Work&& work) {
    enter();
    try {
      work();
      return true;
    } catch (const engine_exit&) {
      return false;
    }
  }
  // The status the engine code left with.
  int16_t status() const;
  // Frees every pool (the units read go with them); the session starts
  // afresh.
  void release();

 private:
  dbq_session* session_;
  message_procedure message_;
};

}  // namespace debugengine
