#pragma once
// TXPageSetupRecord: the page setup of a report (paper, orientation,
// margins, in model units), as the windowing layer keeps it in a sheet's
// storage and the page format holds it.
//
// This is the report side's copy of the record; the document engine
// converts it to and from the windowing layer's page-setup object
// (TXDocPageSetup), which stores it.

#include <cstdint>

struct TXPageSetupRecord {
  int32_t m_nPaperWidth = 11906;   // A4 portrait, 1/1440 inch
  int32_t m_nPaperHeight = 16838;
  int32_t m_nOrientation = 0;      // 0 portrait, 1 landscape
  int32_t m_nMarginLeft = 1134;
  int32_t m_nMarginTop = 1134;
  int32_t m_nMarginRight = 1134;
  int32_t m_nMarginBottom = 1134;
  // Distances between the paper's edges and the printable area, per side.
  int32_t m_nUnprintableLeft = 0;
  int32_t m_nUnprintableTop = 0;
  int32_t m_nUnprintableRight = 0;
  int32_t m_nUnprintableBottom = 0;

  bool operator==(const TXPageSetupRecord&) const = default;
};
