// For the test program that links the frame and services directly: the
// bytes its binding wrote to the client.
#pragma once

#include <string>

namespace web_testing {

std::string& unit_client_bytes();

}  // namespace web_testing
