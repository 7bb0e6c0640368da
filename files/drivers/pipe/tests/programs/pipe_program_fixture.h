// The end-to-end programs' run unit: the running program's control area as
// the core knows it, the real native entries in the vector (the sequential
// driver QTR5VSEQ) and a folder of pipes.
#pragma once

#include <cstring>
#include <string>

#include "files/drivers/pipe/tests/pipe_servers.h"
#include "files/drivers/sequential/sequential_work_area.h"
#include "files/drivers/tests/compiled_program_test.h"
#include "testing/scoped_env.h"

namespace pipe_programs {

class PipeProgramFixture : public recdrivers_testing::CompiledProgramTest {
 protected:
  void SetUp() override {
    CompiledProgramTest::SetUp();
    pcb_->vector.QTR5VSEQ = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VSEQ));
  }
  // The socket path of a pipe and the option value that names it.
  std::string socket(const std::string& name) const { return pipes_.path(name); }
  static std::string pipe_name(const std::string& name) { return "\\\\.\\pipe\\" + name; }

  pipe_testing::PipeFolder pipes_;
  // No test waits for ever on a server that went wrong.
  testing_support::ScopedEnv limit_{"COBPLAT_PIPE_TIMEOUT", "20000"};
};

}  // namespace pipe_programs
