// The stored forms "ReportSheetList" and "DocOptions" against hand-built
// archives of every version, and what the engine makes of them.
#include <cstring>

#include <cstdlib>
#include <string>

#include "fndkit/archive.h"
#include "gdm/data_paths.h"
#include "sample_document.h"
#include "viewhost/fakes_testing.h"
#include "viewhost/report_sheets_list.h"

namespace {

using vhtest::DocumentFixture;
using Bytes = std::vector<uint8_t>;

// Builds archive bytes field by field (little-endian; strings as a 32-bit
// count and the bytes; objects as tag 1 + class name, or tag 2 + class index).
struct Builder {
  // The bytes so far. Fields carry no names or padding, so the order of the calls is the format.
  Bytes b;
  // Numbers are appended as they lie in memory, which gives the little-endian form on a
  // little-endian machine.
  Builder& u8(uint8_t v) { return raw(&v, 1); }
  Builder& u16(uint16_t v) { return raw(&v, 2); }
  Builder& u32(uint32_t v) { return raw(&v, 4); }
  Builder& f64(double v) { return raw(&v, 8); }
  // The count is in bytes and no terminating zero follows.
  Builder& str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    return raw(s.data(), s.size());
  }
  Builder& raw(const void* p, size_t n) {
    const auto* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
    return *this;
  }
  // Every archive starts with this: version text, name, then the version once more as a number,
  // the one the readers compare.
  Builder& header(const std::string& text, const std::string& name, double v) { return str(text).str(name).f64(v); }
};

const char* kListName = "Tessellographix 4.0.4 Report Sheet List";

// One sheet record as a writer of `version` (in thousandths) wrote it.
void Sheet(Builder& w, int version, bool first, const std::string& name, int32_t number) {
  // A class is named at its first object and referred to by index afterwards. The list's class
  // came first and has index 0, so the sheet class has index 1.
  if (first) {
    w.u8(1).str("_TXReportSheet");
  } else {
    w.u8(2).u32(1);
  }
  w.str(name).str("ReportSheet" + std::to_string(number)).str("src " + name);
  w.u16(1).u16(1).u16(2);                     // drill, page, display
  // Later versions added fields, but not at the end: the sheet number, there since 1.03, stays
  // last and the newer fields go in before it. A reader that took them in order of age would
  // misread the record.
  if (version >= 1040) w.u16(150);            // zoom
  if (version >= 1050) w.u16(7);              // view word
  if (version >= 1060) w.u16(120).u16(0).u32(10).u32(20).u32(30).u32(40);
  if (version >= 1030) w.u32(static_cast<uint32_t>(number));
}

// The version is given in thousandths so that it can be compared exactly; 1060 becomes 1.06 in the
// header. After the class name come the next free sheet number, 5, and the count of sheets, 2.
Bytes ListBytes(int version, const std::string& text) {
  Builder w;
  w.header(text, kListName, version / 1000.0);
  w.u8(1).str("TXReportSheetsList").u32(5).u32(2);
  Sheet(w, version, true, "Sales", 3);
  Sheet(w, version, false, "Costs", 4);
  return w.b;
}

// Reads a hand-built list and writes it back. Since the result must match byte for byte, a field
// lost, added or moved on either side shows up here.
TEST(StoredFormsTest, TheSheetListIsWrittenInTheCurrentVersion) {
  TXMemoryInputStream in(ListBytes(1060, "V1.0.6"));
  TXArchiveIn ar(in, TXMakeSheetListHeader());
  std::unique_ptr<TXReportSheetsList> read(TXReportSheetsList::ReadFromArchive(ar));
  ASSERT_NE(read, nullptr);
  TXMemoryOutputStream out;
  {
    // The block ends the archive writer before the bytes are compared.
    TXArchiveOut w(out, TXMakeSheetListHeader());
    w.WriteObject(read.get());
  }
  EXPECT_EQ(out.GetData(), ListBytes(1060, "V1.0.6"));
}

// Fields that a version lacks must come out as their defaults: zoom 100, zeros for the view, and
// -1 for the number, as the 1.02 row shows.
TEST(StoredFormsTest, EverySheetListVersionReadsItsFields) {
  struct Case {
    int version;
    const char* text;
    int32_t zoom, viewWord, splitterRow, secondRowY, firstNumber;
  } cases[] = {
      {1020, "V1.0.2", 100, 0, 0, 0, -1}, {1030, "V1.0.3", 100, 0, 0, 0, 3}, {1040, "V1.0.4", 150, 0, 0, 0, 3},
      {1050, "V1.0.5", 150, 7, 0, 0, 3},  {1060, "V1.0.6", 150, 7, 120, 40, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TXMemoryInputStream in(ListBytes(c.version, c.text));
    TXArchiveIn ar(in, TXMakeSheetListHeader());
    std::unique_ptr<TXReportSheetsList> list(TXReportSheetsList::ReadFromArchive(ar));
    ASSERT_NE(list, nullptr) << ar.GetError().str();
    // Nothing may be left over: a reader that skipped a field of some version could still get the
    // early fields right, but would not end at the last byte.
    EXPECT_EQ(ar.GetRemaining(), 0u);
    EXPECT_EQ(list->GetNextSheetNumber(), 5);
    ASSERT_EQ(list->GetCount(), 2);
    _TXReportSheet* s = list->GetAt(0);
    EXPECT_EQ(s->GetName(), "Sales");
    EXPECT_EQ(s->GetStorageName(), "ReportSheet3");
    EXPECT_EQ(s->GetSourceText(), "src Sales");
    EXPECT_EQ(s->GetViewState().displayMode, 2);
    EXPECT_EQ(s->GetViewState().zoom, c.zoom);
    EXPECT_EQ(s->GetViewState().viewWord, c.viewWord);
    EXPECT_EQ(s->GetViewState().splitterRow, c.splitterRow);
    EXPECT_EQ(s->GetViewState().secondRowY, c.secondRowY);
    EXPECT_EQ(s->GetSheetNumber(), c.firstNumber);
    EXPECT_FALSE(s->IsNew());
    // The second sheet comes out right only if the first record was read at its full length and
    // the class index was resolved.
    EXPECT_EQ(list->GetAt(1)->GetName(), "Costs");
  }
}

TEST(StoredFormsTest, DamagedSheetListsFailCleanly) {
  Bytes good = ListBytes(1060, "V1.0.6");
  std::vector<Bytes> bad;
  // One byte short, half, and a cut in the header: this header takes 61 bytes (4 + 6 for the text,
  // 4 + 39 for the name, 8 for the version), so 60 loses the last byte of the version.
  for (size_t cut : {good.size() - 1, good.size() / 2, size_t{60}}) bad.emplace_back(good.begin(), good.begin() + cut);
  Builder huge;
  // A huge count with no sheet behind it: the reader must fail at the first missing record.
  huge.header("V1.0.6", kListName, 1.06).u8(1).str("TXReportSheetsList").u32(0).u32(0x7FFFFFFF);
  bad.push_back(huge.b);
  Builder foreign;
  // The root object is a sheet where a list is expected.
  foreign.header("V1.0.6", kListName, 1.06).u8(1).str("_TXReportSheet");
  bad.push_back(foreign.b);
  Builder newer;
  // A version above the current one is refused, not read as if it were 1.06.
  newer.header("V1.0.7", kListName, 1.07);
  bad.push_back(newer.b);
  for (size_t i = 0; i < bad.size(); ++i) {
    TXMemoryInputStream in(bad[i]);
    TXArchiveIn ar(in, TXMakeSheetListHeader());
    // A bad header already makes the archive invalid, and then no object is read; damage further
    // on shows as a null list. Both end in the same answer.
    std::unique_ptr<TXReportSheetsList> list(ar.IsValid() ? TXReportSheetsList::ReadFromArchive(ar) : nullptr);
    EXPECT_EQ(list, nullptr) << i;
  }
}

// Must equal the name in the engine's DocOptionsHeader, or the options would be taken for foreign
// ones.
const char* kOptionsName = "Tessellographix 4.0.0 Doc Options";

// Replaces a stream of a saved document.
// (in the sub-storage `storage` when one is named).
void PutStream(TXMemoryStorageFile& file, const char* name, const Bytes& bytes, const char* storage = nullptr) {
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
  // Without a storage name the stream lies in the container itself, which the unique_ptr owns;
  // hence only a named storage is closed at the end.
  TXStorage* where = storage ? c->OpenSubStorage(storage) : c.get();
  ASSERT_NE(where, nullptr);
  TXStorageStream* s = where->OpenOrCreateStream(name);
  TXVirtualOutputStream* out = s->GetOutputStream();
  out->Write(bytes.data(), bytes.size());
  // The order runs from the inside out: output stream, stream, sub-storage, then the commit.
  s->ReleaseOutputStream(out);
  EXPECT_TRUE(where->CloseStream(s).Succeeded());
  if (where != c.get()) { EXPECT_TRUE(c->CloseSubStorage(where).Succeeded()); }
  ASSERT_TRUE(c->Commit().Succeeded());
}

TEST_F(DocumentFixture, DocOptionsAreWrittenAndReadInEveryVersion) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  for (const char* s : {"a", "b", "c"}) ASSERT_GE(doc->NewSheet(s, ""), 0);
  // SetActiveSheet also records the index as the one to save, which is the 2 in the expected bytes
  // below.
  doc->SetActiveSheet(2);
  doc->SetRefreshOnOpen(0);
  ASSERT_TRUE(doc->Save().Succeeded());
  Close(doc);
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 2, 1));
    TXStorageStream* s = c->OpenStream("DocOptions");
    Bytes written = vhtest::ReadAll(*s->GetInputStream());
    Builder golden;
    golden.header("V1.0.2", kOptionsName, 1.02).u16(0).u32(2);
    EXPECT_EQ(written, golden.b);
  }
  // Version 1.01 stores no active sheet, so -1 stays. An index past the end becomes the last
  // sheet: 5 with 3 sheets gives 2. An index in range is kept.
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t savedActive;
  } cases[] = {
      {"1.01 has no active sheet", Builder().header("V1.0.1", kOptionsName, 1.01).u16(0).b, -1},
      {"5 of 3 sheets", Builder().header("V1.0.2", kOptionsName, 1.02).u16(0).u32(5).b, 2},
      {"1 of 3", Builder().header("V1.0.2", kOptionsName, 1.02).u16(0).u32(1).b, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutStream(file, "DocOptions", c.bytes);
    doc = OpenDoc(file);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetSavedActiveSheet(), c.savedActive);
    EXPECT_EQ(doc->GetRefreshOnOpen(), 0);
    Close(doc);
  }
  // Truncated options fail the open.
  PutStream(file, "DocOptions", Builder().header("V1.0.2", kOptionsName, 1.02).u16(0).b);
  TXString why;
  // The header says 1.02, so ReadDocOptions goes on to read the active sheet, runs out of bytes
  // and refuses the document.
  EXPECT_EQ(app->OpenDocumentInMemory(&file, why), nullptr);
}

// A list older than sheet numbers gives every sheet -1; in the document each
// gets a number of its own, so that two reports never compute into, and
// free, each other's frames.
TEST_F(DocumentFixture, SheetsOfAListWithoutNumbersGetNumbersOfTheirOwn) {
  UseSampleData();
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  std::string why;
  ASSERT_TRUE(txsample::FillSampleDocument(doc, why)) << why;
  ASSERT_TRUE(doc->Save().Succeeded());
  Close(doc);
  Builder old;
  // The next free number is 2 and the records carry none, though their storage names still end in
  // 0 and 1.
  old.header("V1.0.2", kListName, 1.02).u8(1).str("TXReportSheetsList").u32(2).u32(2);
  Sheet(old, 1020, true, "Sales", 0);
  Sheet(old, 1020, false, "By region", 1);
  PutStream(file, "ReportSheetList", old.b, "ReportSheets");
  // The first pass numbers the sheets from 2 up and saves them. The second opens what that save
  // wrote and must find the same 2 and 3, not a fresh pair.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    doc = OpenDoc(file);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetSheetCount(), 2);
    EXPECT_EQ(doc->GetSheetByIndex(0)->GetSheetNumber(), 2);
    EXPECT_EQ(doc->GetSheetByIndex(1)->GetSheetNumber(), 3);
    txsample::Exercise e = txsample::ExerciseDocument(doc);
    EXPECT_EQ(e.reports, 2);
    EXPECT_TRUE(e.saved) << doc->GetLastError().str();
    Close(doc);
  }
}

TEST_F(DocumentFixture, RefreshOnOpenMarksTheOpenedDocumentModified) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  // Only a changed option marks the document modified, and 0 is the default, so 1 counts as a
  // change.
  doc->SetRefreshOnOpen(1);
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(doc->Save().Succeeded());
  Close(doc);
  doc = OpenDoc(file);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetRefreshOnOpen(), 1);
  // LoadStorage sets the mark after the refresh at open, whether or not the refresh succeeded, so
  // a document with this option is modified from the start.
  EXPECT_TRUE(doc->IsModified());
  Close(doc);
}

TEST_F(DocumentFixture, AnOpenWithoutOptionsOrSheetsKeepsTheDefaults) {
  TXMemoryStorageFile file;
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
    // The data manager's storage is the only entry. The missing options leave refresh 0 and active
    // sheet -1, and the missing list gives an empty one; -1 is not past its end, so it is not
    // moved.
    c->CreateSubStorage("GDM");
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  _TXUserDocEngine* doc = OpenDoc(file);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetRefreshOnOpen(), 0);
  EXPECT_EQ(doc->GetSavedActiveSheet(), -1);
  EXPECT_EQ(doc->GetSheetCount(), 0);
  Close(doc);
}

}  // namespace
