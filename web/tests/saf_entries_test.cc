// The NSAPI library's server-application-function entries: a function's
// parameters from the server's configuration and the requested object's
// base name, through the harness's NSAPI server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "outside/nsapiserver/nsapi.h"
#include "web/tests/web_program.h"

namespace {

using namespace web_testing;

using SafEntry = int32_t (*)(WBSUB_SAF_AREA*);

// One function call of the server: its configured parameters and request.
struct SafCall {
  // The parameter block is created here and hung into the server's own values, which the SAF area
  // then points to. "empty" is configured with an empty value to tell it apart from a name that is
  // not configured.
  explicit SafCall(const std::string& uri) : server(Form::kNsapi, request_for(uri)) {
    values = static_cast<NSAPI_FUNCTION_VALUES*>(server.context());
    values->parameters = pblock_create(4);
    pblock_nvinsert("dir", "/data/shop", values->parameters);
    pblock_nvinsert("empty", "", values->parameters);
    saf.server_context = values;
  }
  // Runs before the members are destroyed, so the values, which belong to the server, can still be
  // reached.
  ~SafCall() { pblock_free(values->parameters); }
  static HttpRequest request_for(const std::string& uri) {
    HttpRequest request;
    request.variables["SCRIPT_NAME"] = uri;
    return request;
  }
  int32_t call(const char* entry) {
    return platform::os::find_entry<SafEntry>(library.handle, entry)(&saf);
  }
  // Blank-fills the name field and passes the length in bytes, so the UTF-16 "dir" is sent with
  // length 6 and an empty name with 0.
  int32_t parm(const std::string& name, const char* entry = "WBSUB_SAF_GET_PARM") {
    std::memset(saf.parm_name, ' ', sizeof saf.parm_name);
    name.copy(saf.parm_name, sizeof saf.parm_name);
    saf.parm_name_length = int32_t(name.size());
    return call(entry);
  }
  std::string value() const { return std::string(saf.parm_value, size_t(saf.parm_value_length)); }

  WebLibrary library{Form::kNsapi};
  Server server;
  // Borrowed from the server; only its parameter block is created and freed by this struct.
  NSAPI_FUNCTION_VALUES* values;
  WBSUB_SAF_AREA saf{};
};

TEST(SafEntriesTest, ParametersFoundEmptyOrNotConfigured) {
  SafCall call("/cgi/shop.cbl");
  as_program([&] {
    EXPECT_EQ(call.parm("dir"), 0);
    EXPECT_EQ(call.saf.found_flag, '1');
    EXPECT_EQ(call.value(), "/data/shop");
    // "/data/shop" is 10 bytes long, so offset 10 is the first byte of the fill.
    EXPECT_EQ(std::string(call.saf.parm_value + 10, 4), "    ");
    EXPECT_EQ(call.parm("empty"), 0) << "an empty value is found";
    EXPECT_EQ(call.saf.found_flag, '1');
    EXPECT_EQ(call.saf.parm_value_length, 0);
    EXPECT_EQ(call.parm("missing"), -1);
    EXPECT_EQ(call.saf.result, WBSUB_SAF_PARM_NOT_FOUND);
    EXPECT_EQ(call.saf.found_flag, '0');
    // After a miss the whole field is blank, so no value of an earlier call can be taken for this
    // one's.
    EXPECT_EQ(std::string(call.saf.parm_value, 1024), std::string(1024, ' '));
    EXPECT_EQ(call.parm(""), -1);
    EXPECT_EQ(call.saf.result, WBSUB_SAF_PARM_NOT_FOUND);
    EXPECT_EQ(call.parm("dir", "WBSUB_SAF_GET_PARM_XN"), 0);
    EXPECT_EQ(call.value(), "/data/shop");
    EXPECT_EQ(std::string(call.saf.parm_value + 10, 2), "\x81\x40") << "the national fill";
  });
  as_program([&] {
    // The NN entry takes the name and gives the value in UTF-16, so the 10 characters come back as
    // 20 bytes.
    EXPECT_EQ(call.parm(utf16(u"dir"), "WBSUB_SAF_GET_PARM_NN"), 0);
    EXPECT_EQ(call.value(), utf16(u"/data/shop"));
  }, CODE_SET_UNICODE);
}

// The base name lies between the last slash and the last period after it. The period in "v1.2"
// does not count, "x.y.z" keeps its first period, and a name without a period gives an empty base.
TEST(SafEntriesTest, BaseNamesOfTheRequestedObject) {
  const struct {
    const char* uri;
    const char* base;
  } cases[] = {{"/cgi/shop.cbl", "shop"}, {"/cgi/shop", ""}, {"/app/v1.2/prog.cob", "prog"}, {"x.y.z", "x.y"}};
  for (const auto& c : cases) {
    SafCall call(c.uri);
    as_program([&] {
      EXPECT_EQ(call.call("WBSUB_SAF_GET_BASENAME"), 0) << c.uri;
      EXPECT_EQ(std::string(call.saf.base_name, size_t(call.saf.base_name_length)), c.base) << c.uri;
      EXPECT_EQ(call.saf.base_name[call.saf.base_name_length], ' ');
    });
  }
}

TEST(SafEntriesTest, NoServerContextReadsNothing) {
  SafCall call("/cgi/shop.cbl");
  call.saf.server_context = nullptr;
  as_program([&] {
    EXPECT_EQ(call.parm("dir"), -1);
    EXPECT_EQ(call.saf.result, WBSUB_SAF_NO_SERVER_CONTEXT);
    // The area starts zeroed, so a binary 0 here, and not the character '0', shows that the entry
    // returned before setting the flag.
    EXPECT_EQ(call.saf.found_flag, 0) << "no parameter read";
    EXPECT_EQ(call.call("WBSUB_SAF_GET_BASENAME"), -1);
    EXPECT_EQ(call.saf.result, WBSUB_SAF_NO_SERVER_CONTEXT);
  });
}

}  // namespace
