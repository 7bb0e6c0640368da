// The communication client's side of the dispatcher's tests: the stand-in
// server on loopback, and a definition file naming it under the servers
// the tests' presentation files give (the client is the real libipcclient).
#pragma once

#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "outside/ipcserver/server.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace destination_testing {

class CommunicationServer {
 public:
  explicit CommunicationServer(std::initializer_list<const char*> servers)
      : server_(ipcserver::Server::start(0, true)) {
    std::ofstream(services_) << "cobci " << server_->port() << "/tcp\n";
    std::ofstream definition(definition_);
    for (const char* name : servers) definition << "[" << name << "]\n@HOSTNM=127.0.0.1\n[" << name << ".LD]\nQ=SRVQ\n";
  }

 private:
  std::unique_ptr<ipcserver::Server> server_;
  testing_support::TempDir dir_;
  std::string definition_ = dir_.file("cobci.ini");
  std::string services_ = dir_.file("services");
  testing_support::ScopedEnv definition_env_{"@ZEV_CIINF", definition_.c_str()};
  testing_support::ScopedEnv services_env_{"COBPLAT_SERVICES_FILE", services_.c_str()};
};

}  // namespace destination_testing
