#pragma once
// The class library's print protocol. A view prints a job through its
// print hooks (view.h):
//
//   CPrintInfo info;
//   info.m_pPrinter = &printer;           // widgetkit's print manager: the job's folder
//   info.m_mode = TXDeviceMode{11906, 16838, 0, 0};
//   view->DoFilePrint(&info);
//
// DoFilePrint runs OnPreparePrinting (its default, DoPreparePrinting,
// starts the printer's job: the print dialog unless m_bDirect), makes a
// printer DC of the mode's paper, runs OnBeginPrinting, then for each page
// OnPrepareDC and OnPrint, and OnEndPrinting. There is no printer: a
// printer DC draws on a white raster surface of its paper at its
// resolution, and each printed page is written into the job's folder as
// page-0001.png, page-0002.png, ... in job order. A preview runs the same
// hooks at screen resolution (preview_view.h) and writes nothing.

#include <cstdint>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXDocPrintManager;

// A printer's paper: width and height in twips as the page is printed
// (a landscape page is wider than high), the orientation (0 portrait, 1
// landscape) and the resolution in dots per inch (0: the printer's).
struct TXDeviceMode {
  int32_t paperWidth = 11906;
  int32_t paperHeight = 16838;
  int32_t orientation = 0;
  int32_t dpi = 0;
};

struct CPrintInfo {
  static constexpr UINT kUnknownPages = 0xFFFF;

  // No print dialog: the job starts at once.
  BOOL m_bDirect = FALSE;
  BOOL m_bPreview = FALSE;
  // A hook clears it to end the job after this page (OnPrepareDC) or to
  // stop it as failed (OnPrint).
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  // The page's drawing area in device pixels.
  RECT m_rectDraw{};
  // The job's printer (not owned); null for a preview.
  TXDocPrintManager* m_pPrinter = nullptr;
  TXString m_strTitle;
  // The paper the job starts with.
  TXDeviceMode m_mode;
  // Set once the printer's job started; m_bCancelled when the user chose
  // not to start it.
  BOOL m_bStarted = FALSE;
  BOOL m_bCancelled = FALSE;
  // Pages printed (and written) so far.
  UINT m_nPagesPrinted = 0;
  // Why the job stopped, when it failed.
  TXString m_strError;

  void SetMaxPage(UINT last) { m_nMaxPage = last; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  UINT GetMinPage() const { return 1; }

 private:
  UINT m_nMaxPage = kUnknownPages;
};

// The file of a printed page in the job's folder: "page-0001.png", ...
TXString TXPrintPageFileName(int page);
