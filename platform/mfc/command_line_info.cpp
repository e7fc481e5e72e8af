/*
 * Builds the record one argument at a time: flags choose the command or the run mode, and
 * parameters fill the empty name fields in order.
 */
#include "mfc/command_line_info.h"

#include <strings.h>

void CCommandLineInfo::ParseParam(const char* param, BOOL isFlag, BOOL isLast) {
  const char* p = param ? param : "";
  if (isFlag) {
    if (strcasecmp(p, "pt") == 0) {
      m_nShellCommand = FilePrintTo;
    } else if (strcasecmp(p, "p") == 0) {
      m_nShellCommand = FilePrint;
    } else if (strcasecmp(p, "Unregister") == 0 || strcasecmp(p, "Unregserver") == 0) {
      m_nShellCommand = AppUnregister;
    } else if (strcasecmp(p, "dde") == 0) {
      m_nShellCommand = FileDDE;
    } else if (strcasecmp(p, "Embedding") == 0) {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (strcasecmp(p, "Automation") == 0) {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    }
  } else if (m_strFileName.IsEmpty()) {
    m_strFileName = p;
  } else if (m_nShellCommand == FilePrintTo) {
    if (m_strPrinterName.IsEmpty())
      m_strPrinterName = p;
    else if (m_strDriverName.IsEmpty())
      m_strDriverName = p;
    else if (m_strPortName.IsEmpty())
      m_strPortName = p;
  }
  // Decided last so that a flag after the name still counts: "a.rep" then "p" stays FilePrint,
  // while "a.rep" alone turns FileNew into FileOpen.
  if (isLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}
