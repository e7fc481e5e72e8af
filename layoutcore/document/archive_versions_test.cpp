// The archive headers of the report format and the version gates' tests.
#include <gtest/gtest.h>

#include "fndkit/archive.h"
#include "fndkit/stream.h"
#include "tx/archive_versions.h"

namespace {

// The version text and the number are separate fields and need not agree: V1.01 goes with 1.014.
// Each is therefore compared by itself.
TEST(ArchiveHeaders, CarryTheirConstants) {
  struct Case {
    TXArchiveHeader header;
    const char* name;
    const char* text;
    double number;
  } cases[] = {
      {TXMakeReportFormatHeader(), "Tessellographix 4.0.1 Report Format", "V1.01", 1.014},
      {TXMakePreviewFormatHeader(), "Lantern", "V1.0", 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.header.GetFormatName(), c.name);
    EXPECT_EQ(c.header.GetVersionText(), c.text);
    EXPECT_EQ(c.header.GetVersionNumber(), c.number);
  }
}

// Bytes of an empty stream written under a report header of `version`.
std::vector<uint8_t> StreamOfVersion(double version) {
  TXMemoryOutputStream out;
  {
    // The inner block ends the archive before TakeData runs, so the bytes are taken when nothing
    // can write to the stream any more.
    TXArchiveOut ar(out, TXArchiveHeader("V1.01", kTXReportFormatName, version));
  }
  return out.TakeData();
}

// Several rows come in pairs around a gate: 1.012 is shut and 1.013 open at
// kTXVersionCellAlerterList, 1.011 shut and 1.012 open at kTXVersionCrosstabCurrent. Moving such a
// constant past either neighbour fails here.
TEST(VersionGates, ReadersTestTheStoredVersion) {
  struct Case {
    double stored;
    double gate;
    bool atLeast;  // false: "above"
    bool open;
  } cases[] = {
      {1.004, kTXVersionSectionLaterPart, false, false},
      {1.005, kTXVersionSectionLaterPart, false, true},
      {1.012, kTXVersionCellAlerterList, false, false},  // older alerter ids
      {1.013, kTXVersionCellAlerterList, false, true},
      {1.012, kTXVersionCrosstabCurrent, true, true},   // current crosstab reader
      {1.011, kTXVersionCrosstabCurrent, true, false},
      {1.01, kTXVersionBlockSubObjects, true, true},
      {1.009, kTXVersionBlockSubObjects, true, false},
      {1.0, kTXVersionPageFmtOldLayout, false, false},  // old page layout
      {1.014, kTXVersionAlerterItemLater, false, true},
  };
  for (const Case& c : cases) {
    TXMemoryInputStream in(StreamOfVersion(c.stored));
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    ASSERT_TRUE(ar.IsValid()) << c.stored;
    // The comparison is exact, so the double has to come back from the stream unchanged.
    EXPECT_EQ(TXStreamVersion(ar), c.stored);
    bool open = c.atLeast ? TXVersionGateAtLeast(ar, c.gate) : TXVersionGateAbove(ar, c.gate);
    EXPECT_EQ(open, c.open) << c.stored << " vs " << c.gate;
  }
}

// A writing archive answers with the version of its own header, so a gate can be asked of it just
// as of a reading one. Each gate tried here must be open.
TEST(VersionGates, WritersTakeTheNewestBranch) {
  TXMemoryOutputStream out;
  TXArchiveOut ar(out, TXMakeReportFormatHeader());
  EXPECT_EQ(TXStreamVersion(ar), kTXReportFormatVersion);
  for (double gate : {kTXVersionSectionLaterPart, kTXVersionCapItemLastValue, kTXVersionCellAlerterList,
                      kTXVersionAlerterItemLater})
    EXPECT_TRUE(TXVersionGateAbove(ar, gate)) << gate;
  EXPECT_TRUE(TXVersionGateAtLeast(ar, kTXVersionCrosstabCurrent));
}

// The reader's own header says 1.014. A stream of 1.015 is refused as too new and one of 0.9 as
// too old, though name and text match; the preview header differs in name and text too.
TEST(VersionGates, ForeignOrNewerStreamsAreRefused) {
  struct Case {
    TXArchiveHeader written;
  } cases[] = {
      {TXMakePreviewFormatHeader()},
      {TXArchiveHeader("V1.01", kTXReportFormatName, 1.015)},
      {TXArchiveHeader("V1.01", kTXReportFormatName, 0.9)},
  };
  for (const Case& c : cases) {
    TXMemoryOutputStream out;
    { TXArchiveOut ar(out, c.written); }
    TXMemoryInputStream in(out.TakeData());
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    EXPECT_FALSE(ar.IsValid()) << c.written.GetFormatName().str() << " " << c.written.GetVersionNumber();
  }
}

}  // namespace
