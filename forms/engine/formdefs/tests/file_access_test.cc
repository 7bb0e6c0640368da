// The file entries on local files: reads, seeks, and open failures mapped
// from the system error.
#include <gtest/gtest.h>

#include <fstream>

#include "forms/engine/formdefs/formdefs.h"
#include "testing/temp_dir.h"

namespace {

TEST(FormFileAccessTest, ReadsSeeksAndCloses) {
  testing_support::TempDir dir;
  std::string path = dir.file("A.OVL");
  std::ofstream(path) << "0123456789";
  int32_t handle = -1, error = 0;
  ASSERT_EQ(fcsopenfile(path.c_str(), kFcsOpenReadShared, &handle, &error, nullptr), 0);
  char buffer[16] = {};
  EXPECT_EQ(fcsread(handle, buffer, 4, &error), 4);
  EXPECT_EQ(fcslseek(handle, 2, 1, &error), 6);
  EXPECT_EQ(fcsread(handle, buffer, 16, &error), 4) << "fewer at the end of the file";
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(fcslseek(handle, 0, 2, &error), 10);
  EXPECT_EQ(fcslseek(handle, -20, 1, &error), -1);
  EXPECT_EQ(fcsclose(handle, &error), 0);
}

TEST(FormFileAccessTest, OpenFailuresByCause) {
  testing_support::TempDir dir;
  std::string path = dir.file("A.OVL");
  std::ofstream(path) << "x";
  int32_t handle = -1, error = 0;
  EXPECT_EQ(fcsopenfile(dir.file("NONE.OVL").c_str(), 32, &handle, &error, nullptr), -209);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(fcsopenfile((path + "/NONE.OVL").c_str(), 32, &handle, &error, nullptr), -212);
  EXPECT_EQ(error, 3);
  // A file open for reading and writing without sharing refuses a second open.
  int32_t first = -1;
  ASSERT_EQ(fcsopenfile(path.c_str(), kFcsOpenReadWrite, &first, &error, nullptr), 0);
  EXPECT_EQ(fcsopenfile(path.c_str(), kFcsOpenReadShared, &handle, &error, nullptr), -202);
  EXPECT_EQ(error, 32);
  EXPECT_EQ(fcsclose(first, &error), 0);
}

}  // namespace
