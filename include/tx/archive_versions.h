#pragma once
// Archive headers of the streams layoutcore writes, and the version numbers
// their readers test.
//
// Every stream written with fndkit's archives starts with a header (version
// text, format name, version number). Writers and readers build it from the
// constants below, so that a reader accepts exactly what a writer wrote:
//
//   TXArchiveOut out(stream, TXMakeReportFormatHeader());   // "Data ReportFmt"
//   TXArchiveIn in(stream, TXMakeReportFormatHeader());
//   if (!in.IsValid()) return TXSuccess::Failure();                 // foreign or damaged
//
// Version gates. A SerializeIn whose layout changed over the versions asks
// its archive for the version read from the stream and compares it with one
// of the kTXVersion... constants; fields added later are read only when the
// test holds:
//
//   if (TXVersionGateAbove(ar, kTXVersionSectionLaterPart)) ar >> m_later;
//
// A SerializeOut asks its output archive the same question; since writers
// always write the current version, the test then picks the newest layout.
// Versions are compared in thousandths (fndkit), so 1.01 and 1.010 are equal.

#include "fndkit/archive.h"
#include "fndkit/tx_string.h"

// The report format: "Data ReportFmt", "ReportFmt" and "Styles".
inline constexpr const char* kTXReportFormatName = "Tessellographix 4.0.1 Report Format";
inline constexpr const char* kTXReportFormatVersionText = "V1.01";
inline constexpr double kTXReportFormatVersion = 1.014;

// "Preview" and "Description" of a report-format container file.
inline constexpr const char* kTXPreviewFormatName = "Lantern";
inline constexpr const char* kTXPreviewFormatVersionText = "V1.0";
inline constexpr double kTXPreviewFormatVersion = 1.0;

// The header written before a report, a format root alone or the styles.
inline TXArchiveHeader TXMakeReportFormatHeader() {
  return TXArchiveHeader(kTXReportFormatVersionText, kTXReportFormatName, kTXReportFormatVersion);
}
// The header of the template preview and description streams.
inline TXArchiveHeader TXMakePreviewFormatHeader() {
  return TXArchiveHeader(kTXPreviewFormatVersionText, kTXPreviewFormatName, kTXPreviewFormatVersion);
}

// Versions at which the report format's stored layouts changed. Each names
// the comparison its readers make ("above": strictly greater; "at least").
inline constexpr double kTXVersionSortCustomOrder = 1.001;     // sort: custom order, ranking flag (above)
inline constexpr double kTXVersionSortSecondVariable = 1.002;  // sort: second variable (above)
inline constexpr double kTXVersionSectionLaterPart = 1.004;    // section: later part (above)
inline constexpr double kTXVersionTableBaseWords = 1.006;      // table/crosstab base: 16 + 32 bits (at least)
inline constexpr double kTXVersionRankingArrays = 1.006;       // ranking: two arrays (above)
inline constexpr double kTXVersionBlockVariable = 1.007;       // block: 16 bits and a variable (above)
inline constexpr double kTXVersionCapItemLastValue = 1.008;    // caption item: last value (above)
inline constexpr double kTXVersionBlockSubObjects = 1.01;      // block: three sub-objects (at least)
inline constexpr double kTXVersionTableBaseFlag = 1.011;       // table/crosstab base: 16 bits (at least)
inline constexpr double kTXVersionCrosstabCurrent = 1.012;     // crosstab: current reader (at least)
inline constexpr double kTXVersionCellAlerterList = 1.012;     // cell: alerters as a list object (above)
inline constexpr double kTXVersionAlerterItemLater = 1.013;    // alerter item: later part (above)
inline constexpr double kTXVersionPageFmtOldLayout = 1.0;      // page format: old layout unless above

// The version number of the header read (input) or written (output).
inline double TXStreamVersion(const TXArchive& ar) { return ar.GetHeader().GetVersionNumber(); }
// Gate tests on the archive's version, in thousandths.
inline bool TXVersionGateAbove(const TXArchive& ar, double version) { return ar.VersionAbove(version); }
inline bool TXVersionGateAtLeast(const TXArchive& ar, double version) { return ar.VersionAtLeast(version); }
