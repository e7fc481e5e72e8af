#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fndkit/file_descriptor.h"
#include "fndkit/stream.h"

namespace fs = std::filesystem;

namespace {

class FileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tx_read_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    std::ofstream(dir + "/ten", std::ios::binary) << "0123456789";
    fs::create_directory(dir + "/folder");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    // Sparse: as large as stated without taking the space.
    std::ofstream(dir + "/huge", std::ios::binary).close();
    fs::resize_file(dir + "/huge", (uint64_t{3} << 29));  // 1.5 GiB
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

// Nothing that is not a regular file of bounded size is read, and nothing
// blocks or throws on the way.
TEST_F(FileReadTest, ReadsOnlyRegularFilesUpToTheCap) {
  struct Case {
    std::string path;
    uint64_t cap;
    const char* error;  // null: read, with `size` bytes
    size_t size;
  } cases[] = {
      {dir + "/ten", kTXMaxReadAllBytes, nullptr, 10},
      {dir + "/ten", 10, nullptr, 10},
      {dir + "/ten", 9, "is larger than the 9 bytes limit", 0},
      {dir + "/huge", kTXMaxReadAllBytes, "is larger than the 1 GiB limit", 0},
      {dir + "/folder", kTXMaxReadAllBytes, "is not a regular file", 0},
      {dir + "/fifo", kTXMaxReadAllBytes, "is not a regular file", 0},
      {"/dev/zero", kTXMaxReadAllBytes, "is not a regular file", 0},
      {dir + "/missing", kTXMaxReadAllBytes, "cannot be opened (No such file or directory)", 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes{1, 2, 3};
    TXString why;
    TXSuccess r = TXFileDescriptor(c.path).ReadAll(bytes, c.cap, &why);
    if (!c.error) {
      EXPECT_TRUE(r.Succeeded()) << c.path << " " << why.c_str();
      EXPECT_EQ(bytes.size(), c.size) << c.path;
    } else {
      EXPECT_TRUE(r.Failed()) << c.path;
      EXPECT_EQ(why, c.error) << c.path;
      EXPECT_TRUE(bytes.empty()) << c.path;
    }
  }
  // Files that state no size (under /proc) are read to their end, and still
  // capped while being read.
  std::vector<uint8_t> status;
  ASSERT_TRUE(TXFileDescriptor("/proc/self/status").ReadAll(status).Succeeded());
  EXPECT_NE(std::string(status.begin(), status.end()).find("Pid:"), std::string::npos);
  TXString why;
  EXPECT_TRUE(TXFileDescriptor("/proc/self/status").ReadAll(status, 16, &why).Failed());
  EXPECT_EQ(why, "is larger than the 16 bytes limit");

  for (const char* name : {"/folder", "/fifo"}) EXPECT_FALSE(TXFileInputStream(dir + name).IsOpen()) << name;
  EXPECT_TRUE(TXFileInputStream(dir + "/ten").IsOpen());
}

}  // namespace
