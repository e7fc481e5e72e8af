#pragma once
// The document summary: _TXRootSummaryInfo and its saving variant
// _TXSummaryInfo. The program and the GUI see it as the
// TXSummaryInfoInterface it implements (tx/summary_info_interface.h).
//
// The summary lives in the storage directory (TXUserDocStorage), which makes
// it on first use with the author and the application name, reads it from
// the stream "DocumentSummary" and tells nobody but itself about changes:
// the first change after a load or save marks the document modified once.
//
//   _TXRootSummaryInfo* s = engine->GetSummaryInfo();
//   s->SetTitle("Q3 sales");
//   s->GetCreatedText();            // formatted, or "-"
//
// "DocumentSummary" (header "Summary Informations Format V1.0", "V1.0",
// 1.0): title, subject, author, keywords, comments (strings); last printed
// (date-time); template, last author (strings); edit time (time span);
// created, last saved (date-times); page count, revision number (32 bits).
// The application name and the current user are not stored.
//
// _TXSummaryInfo also writes the standard SummaryInformation property set
// ("\x05SummaryInformation") into the container's root after a successful
// save of its own stream, so that other programs show the summary.

#include <cstdint>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"
#include "tx/summary_info_interface.h"
#include "utilkit/date_time.h"
#include "utilkit/time_span.h"

class TXStorageContainer;
class TXSummaryPropertySet;
class TXUserDocStorage;

// The header of "DocumentSummary".
TXArchiveHeader TXMakeSummaryHeader();

class _TXRootSummaryInfo : public TXFirst, public TXSummaryInfoInterface {
  TX_DECLARE_DYNCREATE(_TXRootSummaryInfo)
 public:
  static constexpr const char* kStreamName = "DocumentSummary";
  // The date-time pattern of the text getters.
  static constexpr const char* kDateTimePattern = "yyyy-mm-dd hh:nn:ss";

  _TXRootSummaryInfo();
  // A new summary: created now, author, last author and current user
  // `author`.
  _TXRootSummaryInfo(TXUserDocStorage* owner, const TXString& author, const TXString& appName);
  _TXRootSummaryInfo(const _TXRootSummaryInfo& other);
  _TXRootSummaryInfo& operator=(const _TXRootSummaryInfo&) = delete;
  ~_TXRootSummaryInfo() override;

  // Every field, the owner included.
  void CopyFrom(const _TXRootSummaryInfo& other);
  void SetOwner(TXUserDocStorage* owner) { m_pOwner = owner; }
  bool IsModified() const { return m_nModified != 0; }

  void SetTitle(const TXString& s) override;
  TXString GetTitle() override { return m_strTitle; }
  void SetSubject(const TXString& s) override;
  TXString GetSubject() override { return m_strSubject; }
  void SetAuthor(const TXString& s) override;
  TXString GetAuthor() override { return m_strAuthor; }
  void SetKeywords(const TXString& s) override;
  TXString GetKeywords() override { return m_strKeywords; }
  void SetComments(const TXString& s) override;
  TXString GetComments() override { return m_strComments; }
  virtual TXSuccess GetCreated(TXDateTime& out);
  // Succeed only when the date-time is set.
  virtual TXSuccess GetLastSaved(TXDateTime& out);
  virtual TXSuccess GetLastPrinted(TXDateTime& out);
  virtual void SetLastPrinted(const TXDateTime& when);
  // The container file's folder and name, or "-".
  virtual TXString GetFileText1();
  virtual TXString GetFileText2();
  TXString GetCreatedText() override;
  TXString GetLastSavedText() override;
  TXString GetLastPrintedText() override;
  virtual void SetTemplate(const TXString& s);
  virtual TXString GetTemplate() { return m_strTemplate; }
  virtual void SetLastAuthor(const TXString& s);
  virtual TXString GetLastAuthor() { return m_strLastAuthor; }
  TXString GetAppName() override { return m_strAppName; }
  virtual void SetEditTime(const TXTimeSpan& span);
  // "-" while no edit time is set.
  virtual TXString GetEditTimeText();
  // Succeeds while an edit time is set.
  virtual TXSuccess GetEditTime(TXTimeSpan& out);
  virtual void SetPageCount(int32_t n);
  virtual TXString GetPageCountText();
  virtual int32_t GetPageCount() { return m_nPageCount; }
  TXString GetRevisionText() override;
  int32_t GetRevisionNumber() override { return m_nRevision; }
  // Reads "DocumentSummary"; a missing stream is success and changes
  // nothing; a foreign or damaged one fails and changes nothing.
  virtual TXSuccess LoadFromStorage(TXStorageContainer* container);
  // One more revision (the largest number stays), the current user as last
  // author, last saved now;
  // writes "DocumentSummary"; failure when it cannot be written.
  virtual TXSuccess SaveToStorage(TXStorageContainer* container);

  const TXString& GetCurrentUser() const { return m_strCurrentUser; }
  // Copies the fields into the SummaryInformation properties; date-times
  // are local times, written as UTC file times.
  void FillPropertySet(TXSummaryPropertySet& set);

 protected:
  void Changed();

  TXUserDocStorage* m_pOwner = nullptr;
  TXString m_strTitle;
  TXString m_strSubject;
  TXString m_strAuthor;
  TXString m_strKeywords;
  TXString m_strComments;
  int32_t m_nModified = 0;
  TXDateTime m_lastPrinted;
  TXString m_strTemplate;
  TXString m_strLastAuthor;
  TXString m_strAppName;
  TXTimeSpan m_editTime;
  TXDateTime m_created;
  TXDateTime m_lastSaved;
  int32_t m_nPageCount = 0;
  int32_t m_nRevision = 0;
  TXString m_strCurrentUser;
};

class _TXSummaryInfo : public _TXRootSummaryInfo {
  TX_DECLARE_DYNCREATE(_TXSummaryInfo)
 public:
  using _TXRootSummaryInfo::_TXRootSummaryInfo;
  _TXSummaryInfo() = default;
  ~_TXSummaryInfo() override;
  TXSuccess LoadFromStorage(TXStorageContainer* container) override;
  // The stream's save, then the property set (its outcome is not reported).
  TXSuccess SaveToStorage(TXStorageContainer* container) override;
};
