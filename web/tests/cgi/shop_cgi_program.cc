// The test shop as a CGI program under a web server: the played COBOL
// program calls the entries of libwebgateway.so, which it is linked with.
#include "platform/os/libraries/dynamic_library.h"
#include "testing/compiled_program.h"
#include "web/tests/programs/shop_program.h"

int main() {
  platform::os::LibraryHandle library = platform::os::loaded_library("webgateway");
  if (library == nullptr) return 1;
  testing_support::ProgramImage image("SHOPCGI");
  testing_support::call_program(image, [&](testing_support::ProgramContext&) -> uint64_t {
    web_testing::run_shop(library, nullptr);
    return 0;
  });
  platform::os::free_library(library);
  return 0;
}
