#pragma once
// The options of a report's HTML export (the object SaveAsHtml takes): what
// the page shows, and the document export's frameset values, which a single
// report's page does not use. Without an options object an export shows
// pictures, colours, font colours and font attributes, no borders, no grid.
//
//   TXHtmlExportOptions options;
//   options.m_nGrid = 1;
//   report->SaveAsHtml("/out/sales/sales.html", &options);

#include "fndkit/first.h"
#include "fndkit/tx_string.h"

#include <vector>

class TXHtmlExportOptions : public TXFirst {
 public:
  int m_nPictures = 1;
  int m_nBorder = 0;
  int m_nColors = 1;
  int m_nFontColor = 1;
  int m_nFontAttributes = 1;
  int m_nGrid = 0;
  // The document export's: taken, not used by a report's page.
  int m_nFrameset = 0;
  std::vector<TXString> m_lists[2];
  TXString m_texts[2];
  // Seconds between refreshes of the page; 0 or less: none.
  int m_nRefreshSeconds = 0;
};
