// The descriptor of a dropped object is outside input: only whole records
// with sizes of zero or more read; and the data object's formats are
// found by format id, registered names and predefined ones alike.
#include "mfc/ole_data_object.h"

#include <gtest/gtest.h>

#include "mfc/ole_client_item.h"
#include "widgetkit/data_object.h"
#include "win32/clipboard.h"

namespace {

TEST(OleDataObjectTest, OnlyWholeDescriptorsWithSizesOfZeroOrMoreRead) {
  // 20 bytes: eight for the two sizes and twelve for the characters of the type. The shorter cases
  // below are cut from it at the boundary, 8 bytes being the least that reads and 7 one too few.
  const std::vector<uint8_t> written = TXWriteObjectDescriptor({SIZE{2540, 1270}, TXString("Bitmap Image")});
  const struct {
    std::vector<uint8_t> bytes;
    bool reads;
  } cases[] = {
      {written, true},
      {std::vector<uint8_t>(written.begin(), written.begin() + 8), true},  // no user type
      {std::vector<uint8_t>(written.begin(), written.begin() + 7), false},
      {{}, false},
      {TXWriteObjectDescriptor({SIZE{-1, 10}, TXString()}), false},
  };
  for (const auto& c : cases) {
    TXObjectDescriptor read;
    // The byte count is printed on failure to tell which case broke.
    EXPECT_EQ(TXReadObjectDescriptor(c.bytes, &read), c.reads) << c.bytes.size();
  }
  TXObjectDescriptor read;
  ASSERT_TRUE(TXReadObjectDescriptor(written, &read));
  EXPECT_EQ(read.size.cx, 2540);
  EXPECT_EQ(read.size.cy, 1270);
  EXPECT_EQ(read.userType.str(), "Bitmap Image");
}

// One item goes through the whole sequence, so the order matters: the refused creations must leave
// it empty before the link is made, and the static picture must then replace that link.
TEST(OleDataObjectTest, ItemsAreMadeOnlyFromWhatTheDataCarries) {
  TXDataObject dropped;
  ASSERT_TRUE(dropped.SetFormatData(kTXFileNameFormat, {'/', 'a', '.', 'b', 'm', 'p'}));
  COleDataObject data;
  data.Attach(&dropped);
  EXPECT_TRUE(data.IsDataAvailable(RegisterClipboardFormat(kTXFileNameFormat)));
  // The object carries "FileName" alone, and CF_DIB is looked up under its "#" name.
  EXPECT_FALSE(data.IsDataAvailable(CF_DIB));
  EXPECT_TRUE(COleClientItem::CanCreateFromData(&data));
  COleClientItem item;
  EXPECT_FALSE(item.CreateFromData(&data)) << "nothing to embed";
  EXPECT_FALSE(item.CreateStaticFromData(&data)) << "no picture";
  EXPECT_EQ(item.GetItemState(), COleClientItem::emptyState);
  ASSERT_TRUE(item.CreateLinkFromData(&data));
  EXPECT_EQ(item.GetLinkPath().str(), "/a.bmp");
  // Added after Attach and still found, since `data` borrows the object and looks into it at each
  // query.
  ASSERT_TRUE(dropped.SetFormatData(COleDataObject::FormatName(CF_DIB), {1, 2}));
  ASSERT_TRUE(item.CreateStaticFromData(&data));
  EXPECT_TRUE(item.IsStatic());
  // Becoming static drops the link path that the step before had set.
  EXPECT_TRUE(item.GetLinkPath().IsEmpty());
  // Two bytes are no real bitmap; the item takes them as they are, without parsing.
  EXPECT_EQ(item.GetNativeData(), (std::vector<uint8_t>{1, 2}));
  TXDataObject empty;
  data.Attach(&empty);
  EXPECT_FALSE(COleClientItem::CanCreateFromData(&data));
}

}  // namespace
