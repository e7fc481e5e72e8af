#pragma once
// TXDocPrintManager: widgetkit's print manager. There is no printer here:
// the printer stand-in is a folder that receives each printed page as a PNG
// picture, $TX_PRINTER_DIR when it is set, else <data root>/Printed, at
// the printer's resolution.
//
//   TXDocPrintManager printer;
//   if (printer.StartJob(false, "sales.rep")) ... write pages into printer.GetFolder() ...
//
// The print dialog (TXPrintDialog, template 1538) asks for the folder and
// the pages: all (radio 1056) or a range (radio 1058, from 1152 to 1153);
// the folder is field 1160. Without a display it goes ahead with them as
// they are offered (the printer's folder, every page).
//
// Jobs are recorded ("job sales.rep -> /x/Printed", "cancelled sales.rep").

#include <vector>

#include "fndkit/tx_string.h"
#include "widgetkit/dialog.h"

class TXDocPrintManager {
 public:
  // Starts a job: with `showDialog` the print dialog asks first (a question
  // of the user agent; without a display it goes ahead). False when the user
  // cancels (WasCancelled) or the folder cannot be made.
  bool StartJob(bool showDialog, const TXString& title);
  bool WasCancelled() const { return m_bCancelled; }
  const TXString& GetFolder() const { return m_strFolder; }
  // The pages the job prints: 1 to 0xFFFF for every page, else the range
  // the dialog was given (from <= to).
  int GetFromPage() const { return m_nFromPage; }
  int GetToPage() const { return m_nToPage; }

  static TXString GetPrinterFolder();
  // The printer's resolution in dots per inch: $TX_PRINTER_DPI when it is
  // a number from 72 to 1200, else 300.
  static int GetResolution();
  static std::vector<TXString> GetJobLog();
  static void ResetForTests();

 private:
  TXString m_strFolder;
  bool m_bCancelled = false;
  int m_nFromPage = 1;
  int m_nToPage = 0xFFFF;
};


// What the print dialog shows and the user chose.
struct TXPrintJobChoice {
  TXString folder;
  bool allPages = true;
  int fromPage = 1;
  int toPage = 1;
};

class TXPrintDialog : public TXDialog {
 public:
  static constexpr int kTemplateId = 1538;
  static constexpr int kAllPages = 1056;
  static constexpr int kPageRange = 1058;
  static constexpr int kFromPage = 1152;
  static constexpr int kToPage = 1153;
  static constexpr int kFolder = 1160;

  explicit TXPrintDialog(TXPrintJobChoice& choice, HWND owner = nullptr);
  BOOL OnInitDialog() override;
  // OK takes the choice unless the folder is empty or the range runs
  // backwards or below page 1 (the dialog stays open).
  BOOL OnCommand(WPARAM command) override;
  // Without a display the job goes ahead as offered.
  int GetDefaultAnswer() const override { return 1; }

 private:
  TXPrintJobChoice& m_choice;
};
