#pragma once
// CCommandLineInfo: the class library's record of the command line: what
// the shell asked for (nothing, a new document, open a file, ...), the file
// name, and whether the program was started as an embedded server or for
// automation.
//
// CWinApp::ParseCommandLine hands each argument to ParseParam: arguments
// that begin with '-' or '/' are flags (given without that mark), the
// others parameters. The launch options of the program itself ("-batch",
// "-script") are taken off by the launch parser before; what remains comes
// here.
//
//   CCommandLineInfo info;
//   app.ParseCommandLine(info);          // "report.rep" -> FileOpen
//   bool plain = (info.m_nShellCommand == CCommandLineInfo::FileNew ||
//                 info.m_nShellCommand == CCommandLineInfo::FileNothing) &&
//                !info.m_bRunEmbedded && !info.m_bRunAutomated;

#include "fndkit/tx_string.h"
#include "mfc/object.h"

class CCommandLineInfo : public CObject {
 public:
  enum {
    FileNothing = -1,
    FileNew = 0,
    FileOpen = 1,
    FilePrint = 2,
    FilePrintTo = 3,
    FileDDE = 4,
    AppUnregister = 5,
  };

  CCommandLineInfo() = default;

  // One argument. Flags, without case: "Embedding" (run embedded),
  // "Automation" (run automated), "p" (print), "pt" (print to), "dde",
  // "Unregister" / "Unregserver"; other flags are ignored. The first
  // parameter is the file name (the following ones are the printer, driver
  // and port of "pt"); at the last argument a new-document command with a
  // file name becomes open.
  virtual void ParseParam(const char* param, BOOL isFlag, BOOL isLast);

  int m_nShellCommand = FileNew;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  TXString m_strFileName;
  TXString m_strPrinterName;
  TXString m_strDriverName;
  TXString m_strPortName;
};
