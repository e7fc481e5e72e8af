#pragma once
// TXDocPrintManager: widgetkit's print manager. There is no printer here:
// the printer stand-in is a folder that receives each printed page as a PNG
// picture, $TX_PRINTER_DIR when it is set, else <data root>/Printed, at
// the printer's resolution.
//
//   TXDocPrintManager printer;
//   if (printer.StartJob(false, "sales.rep")) ... write pages into printer.GetFolder() ...
//
// Jobs are recorded ("job sales.rep -> /x/Printed", "cancelled sales.rep").

#include <vector>

#include "fndkit/tx_string.h"

class TXDocPrintManager {
 public:
  // Starts a job: with `showDialog` the print dialog asks first (a question
  // of the user agent; without a display it goes ahead). False when the user
  // cancels or the folder cannot be made.
  bool StartJob(bool showDialog, const TXString& title);
  const TXString& GetFolder() const { return m_strFolder; }

  static TXString GetPrinterFolder();
  // The printer's resolution in dots per inch: $TX_PRINTER_DPI when it is
  // a number from 72 to 1200, else 300.
  static int GetResolution();
  static std::vector<TXString> GetJobLog();
  static void ResetForTests();

 private:
  TXString m_strFolder;
};
