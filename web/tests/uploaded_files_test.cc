// The uploaded-file entries under the three forms: descriptions, files
// written new and only once, and deletions limited to the files written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "web/tests/web_program.h"

namespace {

using namespace web_testing;

// Sends a multipart form with three file parts through the upload entries and checks the return
// value, the search flag, the result code and the files on disk. Each test starts a request with
// WBSUB_INIT, sets up the search and file name fields through call(), and ends with WBSUB_FREE.
// The return value and the flag say different things: a part that is not found or has no data
// still returns 0 with the flag '0', while refusals return -1 with the reason in WBSUB_RESULT.
class UploadedFilesTest : public testing::TestWithParam<Form> {
 protected:
  // Builds one part for each case: "file" has a client directory, a type and the given data;
  // "plain" has neither directory nor type; "none" has no data. The CR LF before a boundary
  // belongs to the boundary, so data that itself ends in CR LF keeps its own.
  static HttpRequest upload(const std::string& data) {
    HttpRequest request;
    request.method = "POST";
    request.content_type = "multipart/form-data; boundary=XYZ";
    request.body = "--XYZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"C:\\docs\\a.txt\"\r\n"
                   "Content-Type: text/plain\r\n\r\n" + data +
                   "\r\n--XYZ\r\nContent-Disposition: form-data; name=\"plain\"; filename=\"a.txt\"\r\n\r\n"
                   "x\r\n--XYZ\r\nContent-Disposition: form-data; name=\"none\"; filename=\"e.txt\"\r\n\r\n"
                   "\r\n--XYZ--\r\n";
    return request;
  }
  // Sets every input field anew, so nothing carries over from the call before. The fields are
  // padded with spaces and have no terminating zero; longer text is cut to the field. An empty
  // `file` therefore reaches the entry as a blank name.
  static int32_t call(WebProgram& program, const char* entry, const std::string& field, int32_t count,
                      const std::string& file = "") {
    WBSUB_WORK_AREA& work = program.work;
    std::memset(work.WBSUB_SEARCH_DATA, ' ', sizeof work.WBSUB_SEARCH_DATA);
    field.copy(work.WBSUB_SEARCH_DATA, sizeof work.WBSUB_SEARCH_DATA);
    work.WBSUB_SEARCH_LENGTH = 0;
    work.WBSUB_SEARCH_COUNT = count;
    std::memset(work.WBSUB_FILE_NAME, ' ', sizeof work.WBSUB_FILE_NAME);
    file.copy(work.WBSUB_FILE_NAME, sizeof work.WBSUB_FILE_NAME);
    return program.call(entry);
  }
  // Gives an empty string for a missing file too, so the tests check existence with access() or
  // stat().
  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Each test has its own fixture object and so its own folder; file names do not clash between
  // forms.
  testing_support::TempDir folder_;
};

TEST_P(UploadedFilesTest, DescriptionsOfTheFileParts) {
  as_program([&] {
    WebProgram program(GetParam(), upload("hello"));
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    WBSUB_WORK_AREA& w = program.work;
    ASSERT_EQ(call(program, "WBSUB_GET_UPLOADFILE_INFO", "file", 0), 0);
    EXPECT_EQ(w.WBSUB_SEARCH_FLAG, '1');
    EXPECT_EQ(w.WBSUB_RESULT, WBSUB_COUNT_BELOW_ONE) << "0 is taken as 1";
    // The result fields are read by their lengths. C:\docs\a.txt is split at the last backslash,
    // which appears in neither half.
    EXPECT_EQ(std::string(w.WBSUB_UPLOAD_DIRECTORY, size_t(w.WBSUB_UPLOAD_DIRECTORY_LENGTH)), "C:\\docs");
    EXPECT_EQ(std::string(w.WBSUB_UPLOAD_FILENAME, size_t(w.WBSUB_UPLOAD_FILENAME_LENGTH)), "a.txt");
    EXPECT_EQ(std::string(w.WBSUB_UPLOAD_CONTENT_TYPE, size_t(w.WBSUB_UPLOAD_CONTENT_TYPE_LENGTH)), "text/plain");
    // "hello" is 5 bytes: the size stands in the first element, and the second stays 0.
    EXPECT_EQ(w.WBSUB_UPLOAD_FILE_SIZE[0], 5u);
    EXPECT_EQ(w.WBSUB_UPLOAD_FILE_SIZE[1], 0u);
    ASSERT_EQ(call(program, "WBSUB_GET_UPLOADFILE_INFO_X", "plain", 1), 0);
    EXPECT_EQ(w.WBSUB_UPLOAD_DIRECTORY_LENGTH, 0);
    // The call succeeded, so this code is a notice beside the result and not a refusal.
    EXPECT_EQ(w.WBSUB_RESULT, WBSUB_UPLOAD_NO_CONTENT_TYPE);
    ASSERT_EQ(call(program, "WBSUB_GET_UPLOADFILE_INFO", "file", 2), 0);
    EXPECT_EQ(w.WBSUB_SEARCH_FLAG, '0') << "only one part named file";
    program.call("WBSUB_FREE");
  });
}

TEST_P(UploadedFilesTest, GenerateOnceAndDeleteOnlyWhatWasGenerated) {
  const std::string target = folder_.file("out.bin");
  const std::string other = folder_.file("other.bin");
  std::ofstream(other) << "keep";
  as_program([&] {
    // The length 9 is needed because the text holds a zero byte, at which a plain C string would
    // end after "bin". The zero and the final CR LF show that the data is written unchanged.
    WebProgram program(GetParam(), upload(std::string("bin\0ary\r\n", 9)));
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    WBSUB_WORK_AREA& w = program.work;
    // Nothing has been generated in this request yet, so the delete is refused.
    EXPECT_EQ(call(program, "WBSUB_DEL_UPLOADEDFILE", "", 1, target), -1);
    EXPECT_EQ(w.WBSUB_RESULT, WBSUB_UPLOAD_NOT_GENERATED);
    ASSERT_EQ(call(program, "WBSUB_GEN_UPLOADFILE", "file", 1, target), 0);
    EXPECT_EQ(w.WBSUB_SEARCH_FLAG, '1');
    EXPECT_EQ(contents(target), std::string("bin\0ary\r\n", 9));
    struct stat status{};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    // The mask drops the file type bits; the owner alone may read and write.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(call(program, "WBSUB_GEN_UPLOADFILE_X", "plain", 1, target), -1);
    EXPECT_EQ(w.WBSUB_RESULT, WBSUB_UPLOAD_FILE_EXISTS);
    EXPECT_EQ(contents(target), std::string("bin\0ary\r\n", 9)) << "the first file is left as it was";
    EXPECT_EQ(call(program, "WBSUB_GEN_UPLOADFILE", "none", 1, folder_.file("none.bin")), 0);
    EXPECT_EQ(w.WBSUB_SEARCH_FLAG, '0');
    EXPECT_NE(access(folder_.file("none.bin").c_str(), F_OK), 0) << "a part without data writes no file";
    EXPECT_EQ(call(program, "WBSUB_GEN_UPLOADFILE", "file", 1, ""), -1);
    EXPECT_EQ(w.WBSUB_RESULT, WBSUB_UPLOAD_NO_FILE_NAME);
    // A link planted under the name is not followed.
    const std::string planted = folder_.file("planted.bin");
    // The link leads to a file that exists, so following it would overwrite "keep".
    ASSERT_EQ(symlink(other.c_str(), planted.c_str()), 0);
    EXPECT_EQ(call(program, "WBSUB_GEN_UPLOADFILE", "file", 1, planted), -1);
    EXPECT_EQ(w.WBSUB_RESULT, WBSUB_UPLOAD_FILE_EXISTS);
    EXPECT_EQ(contents(other), "keep");
    // The file exists, but this request did not write it; being there is not enough for a delete.
    EXPECT_EQ(call(program, "WBSUB_DEL_UPLOADEDFILE", "", 1, other), -1);
    EXPECT_EQ(w.WBSUB_RESULT, WBSUB_UPLOAD_NOT_GENERATED);
    EXPECT_EQ(contents(other), "keep");
    // The same file by another spelling of its path.
    const std::string dotted = folder_.file("x/../out.bin");
    EXPECT_EQ(call(program, "WBSUB_DEL_UPLOADEDFILE", "", 1, dotted), 0);
    EXPECT_NE(access(target.c_str(), F_OK), 0);
    // The one generated file has left the list, and the refused calls added nothing to it.
    // Deleting it again is thus answered as if it had never been generated.
    EXPECT_EQ(w.WBSUB_WORK_ADDR->WBSUB_GENERATED_FILES, nullptr);
    EXPECT_EQ(call(program, "WBSUB_DEL_UPLOADEDFILE", "", 1, target), -1);
    EXPECT_EQ(w.WBSUB_RESULT, WBSUB_UPLOAD_NOT_GENERATED);
    program.call("WBSUB_FREE");
  });
}

TEST_P(UploadedFilesTest, FailedWriteLeavesNoPartialFile) {
  const std::string target = folder_.file("full.bin");
  as_program([&] {
    WebProgram program(GetParam(), upload("data"));
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    // Set after INIT, so the fault is in place only from the generate call on.
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "private_file_write=28");
    EXPECT_EQ(call(program, "WBSUB_GEN_UPLOADFILE", "file", 1, target), -1);
    EXPECT_EQ(program.work.WBSUB_RESULT, WBSUB_UPLOAD_NOT_CREATED);
    // A partial file left here would make a second try under the same name fail with
    // WBSUB_UPLOAD_FILE_EXISTS.
    EXPECT_NE(access(target.c_str(), F_OK), 0);
    program.call("WBSUB_FREE");
  });
}

TEST_P(UploadedFilesTest, RequestWithoutFileParts) {
  as_program([&] {
    // The default request is a GET without a body. Having no file parts at all is refused with -1,
    // unlike a field name that is missing from an upload, which returns 0.
    WebProgram program(GetParam(), HttpRequest{});
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    EXPECT_EQ(call(program, "WBSUB_GEN_UPLOADFILE", "file", 1, folder_.file("x")), -1);
    EXPECT_EQ(program.work.WBSUB_RESULT, WBSUB_UPLOAD_NONE);
    EXPECT_EQ(call(program, "WBSUB_GET_UPLOADFILE_INFO", "file", 1), -1);
    EXPECT_EQ(program.work.WBSUB_RESULT, WBSUB_UPLOAD_NONE);
    program.call("WBSUB_FREE");
  });
}

INSTANTIATE_TEST_SUITE_P(Forms, UploadedFilesTest, testing::Values(Form::kIsapi, Form::kNsapi, Form::kCgi),
                         [](const auto& info) { return name_of(info.param); });

}  // namespace
