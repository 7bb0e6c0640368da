// The harness's ISAPI and NSAPI servers behind the HTTP listener: each turns
// one HTTP exchange into what its interface hands a program (an extension
// control block whose callbacks answer from the exchange, or the three
// values of a server application function with parameter blocks and a
// session whose socket is the connection) and runs the program with it.
// The library writes the response's status line and header block itself;
// both servers pass every byte it writes to the client unchanged.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "web/tests/http/http_listener.h"

namespace web_testing {

// A program run for one request: it gets the server context its work
// area takes.
using ServerProgram = std::function<void(void* context)>;

void serve_isapi(HttpExchange& exchange, const ServerProgram& program);

// The parameters the server's configuration gives the function.
using SafParameters = std::vector<std::pair<std::string, std::string>>;
void serve_nsapi(HttpExchange& exchange, const ServerProgram& program, const SafParameters& parameters);
// The NSAPI stand-in answers its network calls on the connection of the
// session; its server facts are those of the listener on `port`.
void install_nsapi_host(int port);

}  // namespace web_testing
