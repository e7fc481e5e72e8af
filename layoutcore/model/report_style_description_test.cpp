// Report and block style descriptions: default styles, the answers of
// GetStyle, the stored form and the application's styles file.
#include "layoutcore/model/report_style_description.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "fndkit/archive.h"
#include "fndkit/file_descriptor.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"

namespace {

// Full channels are 65535, not 255, so the 49152 greys further down are about three quarters
// bright and 32768 is about half.
const TXRptColor kWhite(65535, 65535, 65535);
const TXRptColor kBlack(0, 0, 0);

// A style that can be recognised by its font size alone. The sizes used start at 30, clear of the
// 10, 12 and 24 that the defaults have, so a marked style cannot pass for a default. Callers hand
// it over with release(), because the Add and Set operations take ownership.
std::unique_ptr<TXCellStyle> Marked(uint16_t size) {
  auto style = std::make_unique<TXCellStyle>();
  style->SetTextFontSize(size);
  return style;
}

// Null counts as 0, so a missing style shows up as a wrong size instead of a crash.
uint16_t SizeOf(const TXCellStyle* style) { return style ? style->GetTextFont().GetSize() : 0; }

TEST(DefaultStyle, EachCodeGetsItsFontColoursPatternAlignmentAndBorders) {
  struct Case {
    int code;
    bool bold;
    uint16_t size;
    int options;  // the option byte after a constructor's 0
    TXRptColor fore, back, text;
    int32_t pattern, align, line;
  };
  const Case cases[] = {
      {0, true, 12, 1, kWhite, kWhite, kBlack, 2, kTXHAlignGeneral, 6},
      {2, true, 24, 1, kWhite, kWhite, kBlack, 2, kTXHAlignCenter, 6},
      {3, false, 10, 0, kWhite, kWhite, kWhite, 0, kTXHAlignCenter, 1},
      {7, true, 12, 1, kWhite, kWhite, kBlack, 2, kTXHAlignLeft, 6},
      {8, true, 10, 0, TXRptColor(0, 0, 32768), TXRptColor(49152, 49152, 49152), kWhite, 2, kTXHAlignLeft, 6},
      {11, true, 10, 0, kWhite, TXRptColor(49152, 49152, 49152), TXRptColor(16384, 16384, 16384), 2,
       kTXHAlignGeneral, 6},
      {12, false, 10, 0, TXRptColor(65535, 65535, 0), kWhite, kBlack, 5, kTXHAlignGeneral, 6},
  };
  for (const Case& c : cases) {
    TXCellStyle style;
    BuildDefaultStyle(c.code, style);
    EXPECT_EQ(style.GetTextFont().IsBold(), c.bold) << c.code;
    EXPECT_EQ(style.GetTextFont().GetSize(), c.size) << c.code;
    EXPECT_EQ(style.GetOptions(), c.options) << c.code;
    EXPECT_EQ(style.GetForeColor(), c.fore) << c.code;
    EXPECT_EQ(style.GetBackColor(), c.back) << c.code;
    EXPECT_EQ(style.GetTextColor(), c.text) << c.code;
    EXPECT_EQ(style.GetPattern(), c.pattern) << c.code;
    EXPECT_EQ(style.GetHAlignment(), c.align) << c.code;
    const TXBorderGroup* borders = style.GetBorderGroup();
    for (TXBorderSide side : {kTXBorderTop, kTXBorderBottom, kTXBorderLeft, kTXBorderRight}) {
      const TXBorder* b = borders->GetPtrBorder(side, 0);
      ASSERT_NE(b, nullptr) << c.code;
      EXPECT_EQ(b->GetStyle(), c.line) << c.code;
    }
  }
  // Codes 0-7 clear option bit 1 and set or clear bit 0; 8-12 keep the byte.
  for (auto [code, expected] : {std::pair{2, 0x05}, std::pair{3, 0x04}, std::pair{9, 0x07}}) {
    // Starting from 0x07 (bits 0, 1 and 2), code 2 drops bit 1 and sets bit 0, giving 0x05; code 3
    // drops both, giving 0x04; code 9 changes nothing. Bit 2 survives in each case.
    TXCellStyle style;
    style.SetOptions(0x07);
    BuildDefaultStyle(code, style);
    EXPECT_EQ(style.GetOptions(), expected) << code;
  }
  TXCellStyle plain;
  BuildDefaultStyle(13, plain);
  EXPECT_EQ(plain, TXCellStyle());
}

TEST(ReportStyleDescription, GetStyleTakesTheEntryTheLastOrTheDefaultAndNeverNull) {
  TXReportStyleDescription empty;
  for (int code : {0, 1, 2, 7, 8, 12, 13, -1}) {
    const TXCellStyle* style = empty.GetStyle(code, 3);
    ASSERT_NE(style, nullptr) << code;
    TXCellStyle expected;
    BuildDefaultStyle(code, expected);
    EXPECT_EQ(*style, expected) << code;
  }

  TXReportStyleDescription d;
  // The description owns the block after AddBlockStyle; the raw pointer stays usable while `d`
  // holds the block and serves for the identity checks at the end.
  auto* block = new TXReportBlockStyleDescription();
  block->SetStyle(8, 0, Marked(30).release());
  block->SetStyle(8, 1, Marked(31).release());
  block->SetStyle(12, 0, Marked(32).release());
  block->SetStyle(2, 0, Marked(99).release());  // not a block code: dropped
  d.AddBlockStyle(block);
  d.AddSectionTitleStyle(Marked(40).release());
  d.AddSectionTitleStyle(Marked(41).release());
  d.SetPageHeaderStyle(Marked(50).release(), 2);  // positions 0 and 1 stay empty
  struct Case {
    int code, index;
    uint16_t size;
  };
  // Code 8 holds sizes 30 and 31, so index 5 falls back to the last, 31. Code 12 is a single style
  // and ignores index 7. Code 9 was given nothing in the block and the title was never set, so
  // these answer their defaults, 10 and 24.
  const Case cases[] = {
      {8, 1, 31}, {8, 5, 31},  {8, 0, 30},  {12, 7, 32}, {7, 0, 40}, {7, 9, 41},
      {1, 2, 50}, {1, 0, 12},  // an empty position answers the default
      {9, 0, 10}, {2, 0, 24},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeOf(d.GetStyle(c.code, c.index)), c.size) << c.code << "/" << c.index;
  // The page header getter reports the list as it is: null for the hole at 0 and for position 3,
  // just past the three entries, where GetStyle(1, 0) above answered the default.
  EXPECT_EQ(d.GetPageHeaderStyle(0), nullptr);
  EXPECT_EQ(SizeOf(d.GetPageHeaderStyle(2)), 50);
  EXPECT_EQ(d.GetPageHeaderStyle(3), nullptr);

  // The index goes 0, 1, 2 over the two entries; at 2 it is past the end, so the last style is
  // repeated and the index stays.
  uint16_t index = 0;
  EXPECT_EQ(SizeOf(d.NextSectionTitleStyle(index)), 40);
  EXPECT_EQ(SizeOf(d.NextSectionTitleStyle(index)), 41);
  EXPECT_EQ(SizeOf(d.NextSectionTitleStyle(index)), 41);
  EXPECT_EQ(index, 2);
  // One counter serves three lists: the empty ones leave it at 0, the single block moves it to 1,
  // and the next call repeats that block without moving it.
  uint16_t none = 0;
  EXPECT_EQ(empty.NextSectionTitleStyle(none), nullptr);
  EXPECT_EQ(empty.NextBlockStyle(none), nullptr);
  EXPECT_EQ(d.NextBlockStyle(none), block);
  EXPECT_EQ(d.NextBlockStyle(none), block);
  EXPECT_EQ(none, 1);
}

TEST(ReportStyleDescription, DefaultsFillOnlyWhatIsMissing) {
  TXReportStyleDescription d;
  d.SetTitleStyle(Marked(60).release());
  auto* block = new TXReportBlockStyleDescription();
  block->SetStyle(12, 0, Marked(61).release());
  d.AddBlockStyle(block);
  ASSERT_TRUE(d.FillDefaults().Succeeded());
  EXPECT_EQ(SizeOf(d.GetTitleStyle()), 60);
  EXPECT_EQ(SizeOf(d.GetStyle(12, 0)), 61);
  EXPECT_EQ(SizeOf(block->GetStyle(10, 0)), 10);  // filled
  EXPECT_NE(d.GetPageFooterStyle(0), nullptr);
  EXPECT_EQ(d.GetBlockStyleCount(), 1);

  // BuildDefaults starts over where FillDefaults completes: the title of size 60 gives way to the
  // default and the block is replaced, not added to. `block` must not be used from here on, so the
  // new one is fetched through NextBlockStyle.
  ASSERT_TRUE(d.BuildDefaults().Succeeded());
  EXPECT_EQ(SizeOf(d.GetTitleStyle()), 24);
  EXPECT_EQ(d.GetBlockStyleCount(), 1);
  uint16_t index = 0;
  const TXReportBlockStyleDescription* built = d.NextBlockStyle(index);
  EXPECT_TRUE(built->GetBackColor().IsAutomatic());
  EXPECT_TRUE(built->GetForeColor().IsAutomatic());
}

std::vector<uint8_t> Stored(TXFirst& object) {
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    EXPECT_TRUE(object.SerializeOut(ar).Succeeded());
  }
  return out.TakeData();
}

TEST(ReportStyleDescription, StoredFormRoundTripsAndColumnBandsFollowTheRowBands) {
  TXReportStyleDescription d;
  d.SetTitleStyle(Marked(70).release());
  // Position 1 with nothing at 0 puts a null into the stored list, which has to come back as a
  // hole and not shift the entry.
  d.SetPageFooterStyle(Marked(71).release(), 1);
  auto* block = new TXReportBlockStyleDescription();
  block->SetStyle(8, 0, Marked(72).release());
  block->SetStyle(8, 1, Marked(73).release());
  block->SetStyle(11, 0, Marked(74).release());
  block->SetBackColor(TXRptColor(1, 2, 3));
  d.AddBlockStyle(block);
  const std::vector<uint8_t> bytes = Stored(d);

  TXMemoryInputStream in(bytes);
  TXArchiveIn ar(in);
  TXReportStyleDescription back;
  ASSERT_TRUE(back.SerializeIn(ar).Succeeded());
  EXPECT_EQ(SizeOf(back.GetTitleStyle()), 70);
  EXPECT_EQ(back.GetPageFooterStyle(0), nullptr);  // stored null, kept at its position
  EXPECT_EQ(SizeOf(back.GetPageFooterStyle(1)), 71);
  EXPECT_EQ(SizeOf(back.GetStyle(8, 1)), 73);
  EXPECT_EQ(SizeOf(back.GetStyle(10, 0)), 72);  // stored empty: a copy of the first code-8 style
  EXPECT_EQ(SizeOf(back.GetStyle(11, 0)), 74);
  uint16_t i = 0;
  EXPECT_EQ(back.NextBlockStyle(i)->GetBackColor(), TXRptColor(1, 2, 3));
  // The clone is compared through its stored bytes. The yardstick is `back` and not `bytes`, since
  // reading has filled in lists, such as code 10, that were stored empty.
  EXPECT_EQ(Stored(*std::unique_ptr<TXReportStyleDescription>(back.Clone())), Stored(back));
}

TEST(ReportStyleDescription, DamagedStoredFormsFailAndChangeNothing) {
  TXReportStyleDescription d;
  ASSERT_TRUE(d.BuildDefaults().Succeeded());
  const std::vector<uint8_t> whole = Stored(d);
  // The title is written first, so a null title takes byte 0 and the page header count the four
  // bytes after it.
  std::vector<uint8_t> huge = whole;
  huge[1] = huge[2] = huge[3] = huge[4] = 0xFF;  // a title-less description claiming 2^32-1 headers
  huge[0] = 0;
  std::vector<std::vector<uint8_t>> damaged = {huge};
  // Cuts at 0, 7, 14 and so on, from an empty input up to less than the full length, so the end
  // falls inside various parts of the stored form.
  for (size_t cut = 0; cut < whole.size(); cut += 7) damaged.emplace_back(whole.begin(), whole.begin() + cut);
  for (const auto& bytes : damaged) {
    TXReportStyleDescription target;
    target.SetTitleStyle(Marked(80).release());
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in);
    EXPECT_TRUE(target.SerializeIn(ar).Failed()) << bytes.size();
    EXPECT_EQ(SizeOf(target.GetTitleStyle()), 80) << bytes.size();
    EXPECT_EQ(target.GetBlockStyleCount(), 0) << bytes.size();
  }
}

// Gives each test its own data root in a fresh temporary folder, so that Load looks for the styles
// file there and no real one is read or changed.
class StylesFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's name over the six X characters, so the template has to be a
    // writable array.
    char tmpl[] = "/tmp/tx_styles_XXXXXX";
    const char* made = mkdtemp(tmpl);
    ASSERT_NE(made, nullptr);
    root = made;
    TXSetDataRoot(root.c_str());
    path = root + "/report-styles.cfb";
  }
  void TearDown() override {
    TXSetDataRoot("");
    TXStorecon::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // Writes a styles file whose "StylesContainer" holds `d`, or, with
  // `stream` given, a "Styles" stream of those bytes.
  void WriteFile(TXReportStyleDescription* d, const std::vector<uint8_t>* stream = nullptr) {
    // An ASSERT in this helper returns from the helper only; the calling test goes on and is
    // marked as failed. The writing works from the inside out: stream closed, sub-storage closed,
    // then the container committed.
    TXFileDescriptor file(path.c_str());
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    ASSERT_NE(c, nullptr);
    TXStorage* sub = c->OpenOrCreateSubStorage("StylesContainer");
    ASSERT_NE(sub, nullptr);
    if (d) {
      ASSERT_TRUE(d->WriteStyles(sub).Succeeded());
    } else {
      TXScopedStreamWriter w(sub, "Styles");
      ASSERT_TRUE(w.WriteAll(*stream));
      ASSERT_TRUE(w.Close().Succeeded());
    }
    ASSERT_TRUE(c->CloseSubStorage(sub).Succeeded());
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  std::vector<uint8_t> FileBytes() const {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }

  std::string root, path;
};

TEST_F(StylesFile, LoadReadsTheFileUnchangedAndCompletesItWithDefaults) {
  EXPECT_EQ(TXGetInternalFilePath(kTXInternalFileStyles).str(), path);
  TXReportStyleDescription saved;
  saved.AddSectionTitleStyle(Marked(90).release());
  WriteFile(&saved);
  // Taken before Load and compared after it, byte for byte, to show that completing the styles
  // does not write them back.
  const std::vector<uint8_t> before = FileBytes();

  TXReportStyleDescription loaded;
  ASSERT_TRUE(loaded.Load().Succeeded());
  EXPECT_EQ(SizeOf(loaded.GetStyle(7, 0)), 90);
  EXPECT_EQ(SizeOf(loaded.GetTitleStyle()), 24);  // missing in the file: its default
  EXPECT_EQ(loaded.GetBlockStyleCount(), 1);
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(StylesFile, MissingOrDamagedFilesGiveTheDefaults) {
  TXReportStyleDescription d;
  ASSERT_TRUE(d.BuildDefaults().Succeeded());
  // The stored form alone, without the report-format header that ReadStyles expects in front, so
  // valid contents still count as unreadable.
  const std::vector<uint8_t> good = Stored(d);
  const std::vector<uint8_t> corrupt = {0x01, 0x02, 0x03};
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"missing", [] {}},
      {"not a container", [this] { std::ofstream(path, std::ios::binary) << "not a compound file"; }},
      {"a folder", [this] { std::filesystem::create_directory(path); }},
      {"no sub-container", [this] {
         TXFileDescriptor file(path.c_str());
         std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
         ASSERT_TRUE(c->Commit().Succeeded());
       }},
      {"corrupt stream", [&] { WriteFile(nullptr, &corrupt); }},
      {"stream without header", [&] { WriteFile(nullptr, &good); }},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    c.make();
    TXReportStyleDescription loaded;
    // Size 95 is content from before the call; finding 24 afterwards shows that Load replaces it
    // even when the file gives nothing.
    loaded.SetTitleStyle(Marked(95).release());
    ASSERT_TRUE(loaded.Load().Succeeded()) << c.name;
    EXPECT_EQ(SizeOf(loaded.GetTitleStyle()), 24) << c.name;
    EXPECT_EQ(loaded.GetBlockStyleCount(), 1) << c.name;
    TXCellStyle footer;
    BuildDefaultStyle(0, footer);
    ASSERT_NE(loaded.GetPageFooterStyle(0), nullptr) << c.name;
    EXPECT_EQ(*loaded.GetPageFooterStyle(0), footer) << c.name;
  }
}

TEST_F(StylesFile, ReadStylesFailsOnADamagedStreamAndKeepsTheStyles) {
  TXMemoryStorageFile memory;
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&memory, 2, 0, 1));
  ASSERT_NE(c, nullptr);
  TXReportStyleDescription d;
  d.SetTitleStyle(Marked(97).release());
  EXPECT_TRUE(d.ReadStyles(c.get()).Failed());  // no stream
  ASSERT_TRUE(d.WriteStyles(c.get()).Succeeded());
  std::vector<uint8_t> bytes;
  {
    TXScopedStreamReader r(c.get(), "Styles");
    ASSERT_TRUE(r.ReadAll(bytes));
  }
  // Three bytes off the end leave the beginning of the stream intact, so reading gets under way
  // before it fails.
  bytes.resize(bytes.size() - 3);
  {
    TXScopedStreamWriter w(c.get(), "Styles");
    ASSERT_TRUE(w.WriteAll(bytes));
    ASSERT_TRUE(w.Close().Succeeded());
  }
  TXReportStyleDescription target;
  target.SetTitleStyle(Marked(98).release());
  EXPECT_TRUE(target.ReadStyles(c.get()).Failed());
  EXPECT_EQ(SizeOf(target.GetTitleStyle()), 98);
  EXPECT_EQ(target.GetBlockStyleCount(), 0);
}

}  // namespace
