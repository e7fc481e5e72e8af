/*
 * Sends objects through a memory stream and reads them back by the class-checked operator, to pin
 * down what storage keeps. Entries and text must survive; the report link must not, and neither
 * may an object of another class be accepted.
 */
#include "layoutcore/model/cell_style_dict.h"

#include <gtest/gtest.h>

#include <memory>

#include "fndkit/stream.h"
#include "layoutcore/document/report.h"
#include "tx/archive_versions.h"

namespace {

template <class T>
std::unique_ptr<T> RoundTrip(TXFirst& object) {
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    ar.WriteObject(&object);
    // The flush has to come before GetData, or the input stream could be built from incomplete
    // bytes.
    EXPECT_TRUE(ar.Flush());
  }
  TXMemoryInputStream in(out.GetData());
  TXArchiveIn ar(in, TXMakeReportFormatHeader());
  // Starts as null, the value the test expects to see again when the class check refuses the
  // object.
  T* back = nullptr;
  ar >> back;
  return std::unique_ptr<T>(back);
}

TEST(CellStyleDictTest, StoresEntriesButNotTheReportLink) {
  _TXReport report;
  TXCellStyleDict dict(&report);
  dict.SetAt("Title", 3);
  dict.SetAt("Body", 7);
  std::unique_ptr<TXCellStyleDict> back = RoundTrip<TXCellStyleDict>(dict);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(*back == dict);
  EXPECT_EQ(back->GetReport(), nullptr);
  std::unique_ptr<TXCellStyleDict> fresh(dict.CreateNew(&report, nullptr));
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->IsEmpty());
  EXPECT_EQ(fresh->GetReport(), nullptr);
  // The class check refuses another class.
  TXTextFormatter formatter;
  EXPECT_EQ(RoundTrip<TXCellStyleDict>(formatter), nullptr);
}

TEST(TextFormatterTest, StoresItsText) {
  TXTextFormatter f;
  EXPECT_TRUE(f.Init().Succeeded());
  f.SetText("Page 1 of 3");
  std::unique_ptr<TXTextFormatter> back = RoundTrip<TXTextFormatter>(f);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetText(), TXString("Page 1 of 3"));
}

}  // namespace
