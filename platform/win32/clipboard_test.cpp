/*
 * Exercises the clipboard through its user32-style calls: format names, a write and read back, and
 * handles that are not blocks. The fixture resets the win32 state around each test, and the tests
 * build data with Block and read it with Read. Block counts show who owns memory: a block given to
 * SetClipboardData is freed by replacing or emptying, not by the test.
 */
#include "win32/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win32/win32.h"

namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { TXWin32::ResetForTests(); }
  void TearDown() override { TXWin32::ResetForTests(); }
  // The caller owns the result until SetClipboardData takes it. The length is kept without a
  // terminator, so Read must build its string from GlobalSize.
  static HGLOBAL Block(const std::string& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
  }
  static std::string Read(UINT format) {
    HGLOBAL h = static_cast<HGLOBAL>(GetClipboardData(format));
    if (!h) return "<none>";
    std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
    return s;
  }
};

TEST_F(ClipboardTest, RegisteredFormatsAreStableByNameWithoutCase) {
  UINT od = RegisterClipboardFormat("Object Descriptor");
  UINT fn = RegisterClipboardFormat("FileName");
  EXPECT_GE(od, 0xC000u);
  EXPECT_NE(od, fn);
  EXPECT_EQ(RegisterClipboardFormat("filename"), fn);
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  char name[8];
  EXPECT_EQ(GetClipboardFormatName(fn, name, sizeof name), 7);
  EXPECT_STREQ(name, "FileNam");  // truncated to the buffer
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
}

TEST_F(ClipboardTest, RoundTripByFormat) {
  UINT rtf = RegisterClipboardFormat("WRTF");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));  // already open
  ASSERT_TRUE(EmptyClipboard());
  SetClipboardData(rtf, Block("{\\rtf1 x}"));
  SetClipboardData(CF_TEXT, Block("x"));
  SetClipboardData(CF_TEXT, Block("y"));  // replaces, frees the first
  ASSERT_TRUE(CloseClipboard());
  // Three blocks were set, and replacing "x" freed one.
  EXPECT_EQ(TXClipboard::LiveBlockCount(), 2);

  EXPECT_TRUE(IsClipboardFormatAvailable(rtf));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(GetClipboardData(rtf), nullptr);  // closed: nothing to read
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(Read(rtf), "{\\rtf1 x}");
  EXPECT_EQ(Read(CF_TEXT), "y");
  EXPECT_EQ(Read(CF_DIB), "<none>");
  EXPECT_EQ(EnumClipboardFormats(0), rtf);
  // Replacing the text kept its place after rtf.
  EXPECT_EQ(EnumClipboardFormats(rtf), CF_TEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(TXClipboard::LiveBlockCount(), 0);
}

TEST_F(ClipboardTest, BadHandlesAreRefusedNotTrusted) {
  int local = 0;
  // A non-null address that GlobalAlloc never gave out, so the block map has no entry for it.
  auto* bogus = reinterpret_cast<HGLOBAL>(&local);
  EXPECT_EQ(GlobalLock(bogus), nullptr);
  EXPECT_EQ(GlobalSize(bogus), 0u);
  EXPECT_EQ(GlobalFree(bogus), bogus);
  // 1 TiB is past the 1 GiB limit.
  EXPECT_EQ(GlobalAlloc(0, size_t{1} << 40), nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(SetClipboardData(CF_TEXT, bogus), nullptr);
  HGLOBAL h = Block("abc");
  SetClipboardData(CF_TEXT, h);
  EXPECT_EQ(GlobalFree(h), h);  // the clipboard's block is not the caller's to free
  CloseClipboard();
}

}  // namespace
