#pragma once
// TXSummaryInfoInterface: the document summary (title, subject, author, ...)
// as the program and the GUI read and edit it. The document engine hands it
// out (TXUserDocEngine::GetSummaryInfo); the first change after a load or a
// save marks the document modified.
//
//   TXSummaryInfoInterface* s = doc->GetSummaryInfo();
//   s->SetTitle("Q3 sales");
//   s->GetCreatedText();            // formatted, or "-"

#include <cstdint>

#include "fndkit/tx_string.h"

class TXSummaryInfoInterface {
 public:
  virtual ~TXSummaryInfoInterface();

  virtual void SetTitle(const TXString& s) = 0;
  virtual TXString GetTitle() = 0;
  virtual void SetSubject(const TXString& s) = 0;
  virtual TXString GetSubject() = 0;
  virtual void SetAuthor(const TXString& s) = 0;
  virtual TXString GetAuthor() = 0;
  virtual void SetKeywords(const TXString& s) = 0;
  virtual TXString GetKeywords() = 0;
  virtual void SetComments(const TXString& s) = 0;
  virtual TXString GetComments() = 0;
  // The application that wrote the document (not stored).
  virtual TXString GetAppName() = 0;
  // Date-times as "yyyy-mm-dd hh:nn:ss", or "-" while unset.
  virtual TXString GetCreatedText() = 0;
  virtual TXString GetLastSavedText() = 0;
  virtual TXString GetLastPrintedText() = 0;
  virtual TXString GetRevisionText() = 0;
  virtual int32_t GetRevisionNumber() = 0;
};
