/*
 * Holds a document's descriptive properties, turns them into display text and keeps them in a
 * stream of their own. Setters go through Changed, which tells the owning storage once; a
 * successful load or save clears that mark again. Both directions work with a full copy made by
 * CopyFrom, so a failure leaves the object as it was. The derived class also writes the values as
 * an OLE summary property set after its own stream has been saved.
 */
#include "viewhost/root_summary_info.h"

#include <limits>

#include "fndkit/archive.h"
#include "fndkit/file_descriptor.h"
#include "storecon/ole_storage.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage_container.h"
#include "viewhost/property_set.h"
#include "viewhost/user_doc_storage.h"

TX_IMPLEMENT_DYNCREATE(_TXRootSummaryInfo, TXFirst)
TX_IMPLEMENT_DYNCREATE(_TXSummaryInfo, _TXRootSummaryInfo)

TXArchiveHeader TXMakeSummaryHeader() {
  return TXArchiveHeader("V1.0", "Summary Informations Format V1.0", 1.0);
}

_TXRootSummaryInfo::_TXRootSummaryInfo() = default;

// One name fills three fields: author, last author and current user. The current user is not
// stored; each save copies it into the last author.
_TXRootSummaryInfo::_TXRootSummaryInfo(TXUserDocStorage* owner, const TXString& author, const TXString& appName)
    : m_pOwner(owner),
      m_strAuthor(author),
      m_strLastAuthor(author),
      m_strAppName(appName),
      m_created(TXDateTime::Now()),
      m_strCurrentUser(author) {}

_TXRootSummaryInfo::_TXRootSummaryInfo(const _TXRootSummaryInfo& other) : TXFirst(other) { CopyFrom(other); }

_TXRootSummaryInfo::~_TXRootSummaryInfo() = default;

// Must name every field. Loading and the rollback of a failed save both go through here, so a
// field left out would keep a stale value. The owner pointer and the modified mark are copied too,
// without telling the owner.
void _TXRootSummaryInfo::CopyFrom(const _TXRootSummaryInfo& o) {
  m_pOwner = o.m_pOwner;
  m_strTitle = o.m_strTitle;
  m_strSubject = o.m_strSubject;
  m_strAuthor = o.m_strAuthor;
  m_strKeywords = o.m_strKeywords;
  m_strComments = o.m_strComments;
  m_nModified = o.m_nModified;
  m_lastPrinted = o.m_lastPrinted;
  m_strTemplate = o.m_strTemplate;
  m_strLastAuthor = o.m_strLastAuthor;
  m_strAppName = o.m_strAppName;
  m_editTime = o.m_editTime;
  m_created = o.m_created;
  m_lastSaved = o.m_lastSaved;
  m_nPageCount = o.m_nPageCount;
  m_nRevision = o.m_nRevision;
  m_strCurrentUser = o.m_strCurrentUser;
}

// Only the first change since the last load or save reaches the owner; later ones find the mark
// already set.
void _TXRootSummaryInfo::Changed() {
  if (m_nModified) return;
  m_nModified = 1;
  if (m_pOwner) m_pOwner->SetModified();
}

// In these setters the comma runs the assignment before Changed. Setting an equal value counts as
// a change too.
void _TXRootSummaryInfo::SetTitle(const TXString& s) { m_strTitle = s, Changed(); }
void _TXRootSummaryInfo::SetSubject(const TXString& s) { m_strSubject = s, Changed(); }
void _TXRootSummaryInfo::SetAuthor(const TXString& s) { m_strAuthor = s, Changed(); }
void _TXRootSummaryInfo::SetKeywords(const TXString& s) { m_strKeywords = s, Changed(); }
void _TXRootSummaryInfo::SetComments(const TXString& s) { m_strComments = s, Changed(); }
void _TXRootSummaryInfo::SetTemplate(const TXString& s) { m_strTemplate = s, Changed(); }
void _TXRootSummaryInfo::SetLastAuthor(const TXString& s) { m_strLastAuthor = s, Changed(); }
void _TXRootSummaryInfo::SetLastPrinted(const TXDateTime& when) { m_lastPrinted = when, Changed(); }
void _TXRootSummaryInfo::SetEditTime(const TXTimeSpan& span) { m_editTime = span, Changed(); }
void _TXRootSummaryInfo::SetPageCount(int32_t n) { m_nPageCount = n, Changed(); }

TXSuccess _TXRootSummaryInfo::GetCreated(TXDateTime& out) {
  out = m_created;
  return TXSuccess::Success();
}

// The value is written to out even when the answer is failure; FillPropertySet relies on this to
// get an unset date instead of the one it read before.
TXSuccess _TXRootSummaryInfo::GetLastSaved(TXDateTime& out) {
  out = m_lastSaved;
  return TXSuccess::From(m_lastSaved.IsValid());
}

TXSuccess _TXRootSummaryInfo::GetLastPrinted(TXDateTime& out) {
  out = m_lastPrinted;
  return TXSuccess::From(m_lastPrinted.IsValid());
}

TXSuccess _TXRootSummaryInfo::GetEditTime(TXTimeSpan& out) {
  out = m_editTime;
  return TXSuccess::From(m_editTime.IsSet());
}

namespace {

// A date that is unset or cannot be formatted is shown as "-", never as an empty text.
TXString DateText(TXSuccess got, const TXDateTime& when) {
  TXString text;
  if (got.Failed() || when.Format(_TXRootSummaryInfo::kDateTimePattern, text).Failed()) return "-";
  return text;
}

}  // namespace

TXString _TXRootSummaryInfo::GetCreatedText() {
  TXDateTime t;
  TXSuccess got = GetCreated(t);
  return DateText(got, t);
}

TXString _TXRootSummaryInfo::GetLastSavedText() {
  TXDateTime t;
  TXSuccess got = GetLastSaved(t);
  return DateText(got, t);
}

TXString _TXRootSummaryInfo::GetLastPrintedText() {
  TXDateTime t;
  TXSuccess got = GetLastPrinted(t);
  return DateText(got, t);
}

TXString _TXRootSummaryInfo::GetEditTimeText() {
  TXString text;
  if (!m_editTime.IsSet() || m_editTime.Format("h:nn:ss", text).Failed()) return "-";
  return text;
}

TXString _TXRootSummaryInfo::GetPageCountText() { return TXString::FromLong(m_nPageCount); }
TXString _TXRootSummaryInfo::GetRevisionText() { return TXString::FromLong(m_nRevision); }

namespace {

// Null for a document without an owner, container or file, and for a file whose path is still
// empty; the callers then show "-".
const TXFileDescriptor* FileOf(TXUserDocStorage* owner) {
  if (!owner || !owner->GetContainer()) return nullptr;
  const TXFileDescriptor* f = owner->GetContainer()->GetFile();
  return f && !f->GetFullPath().IsEmpty() ? f : nullptr;
}

}  // namespace

// Gives the directory; GetFileText2 gives the file's name.
TXString _TXRootSummaryInfo::GetFileText1() {
  const TXFileDescriptor* f = FileOf(m_pOwner);
  return f ? f->GetDirectory() : TXString("-");
}

TXString _TXRootSummaryInfo::GetFileText2() {
  const TXFileDescriptor* f = FileOf(m_pOwner);
  return f ? f->GetName() : TXString("-");
}

// A missing stream is a success that keeps the present values, while one that exists but cannot be
// opened is a failure.
TXSuccess _TXRootSummaryInfo::LoadFromStorage(TXStorageContainer* container) {
  if (!container) return TXSuccess::Failure();
  TXScopedStreamReader stream(container, kStreamName);
  if (stream.IsMissing()) return TXSuccess::Success();
  if (!stream.IsOpen()) return TXSuccess::Failure();
  // Read into a copy, so that a damaged stream changes nothing.
  _TXRootSummaryInfo r(*this);
  bool ok;
  {
    // The archive lives in an inner block, so it is gone before the stream it reads from.
    TXArchiveIn ar(stream.In(), TXMakeSummaryHeader());
    ok = ar.IsValid();
    if (ok) {
      // The order is the stored format and must match SaveToStorage: the last-printed date sits
      // between the comments and the template. Once a step fails, the later ones are skipped.
      ar >> r.m_strTitle >> r.m_strSubject >> r.m_strAuthor >> r.m_strKeywords >> r.m_strComments;
      ok = ar.IsValid() && r.m_lastPrinted.SerializeIn(ar).Succeeded();
      if (ok) ar >> r.m_strTemplate >> r.m_strLastAuthor;
      ok = ok && ar.IsValid() && r.m_editTime.SerializeIn(ar).Succeeded() &&
           r.m_created.SerializeIn(ar).Succeeded() && r.m_lastSaved.SerializeIn(ar).Succeeded();
      if (ok) ar >> r.m_nPageCount >> r.m_nRevision;
      ok = ok && ar.IsValid();
    }
  }
  if (!ok) return TXSuccess::Failure();
  // Cleared in the copy, so that CopyFrom brings the values and the unmodified state over
  // together. Owner, application name and current user are not in the stream and come through from
  // this object.
  r.m_nModified = 0;
  CopyFrom(r);
  return TXSuccess::Success();
}

TXSuccess _TXRootSummaryInfo::SaveToStorage(TXStorageContainer* container) {
  if (!container) return TXSuccess::Failure();
  // Taken before the revision, last author and save time change, so the rollback restores those as
  // well as the modified mark.
  _TXRootSummaryInfo before(*this);
  // A stored count may be anything: at the largest one it stays there.
  if (m_nRevision < std::numeric_limits<int32_t>::max()) ++m_nRevision;
  // These fields are updated before writing because the stream has to contain the new values: a
  // document at revision 4 is stored as 5.
  m_strLastAuthor = m_strCurrentUser;
  m_lastSaved = TXDateTime::Now();
  TXScopedStreamWriter stream(container, kStreamName);
  bool ok = stream.IsOpen();
  if (ok) {
    TXArchiveOut ar(stream.Out(), TXMakeSummaryHeader());
    ar << m_strTitle << m_strSubject << m_strAuthor << m_strKeywords << m_strComments;
    ok = m_lastPrinted.SerializeOut(ar).Succeeded();
    ar << m_strTemplate << m_strLastAuthor;
    ok = ok && m_editTime.SerializeOut(ar).Succeeded() && m_created.SerializeOut(ar).Succeeded() &&
         m_lastSaved.SerializeOut(ar).Succeeded();
    ar << m_nPageCount << m_nRevision;
    // Flush stands on the left so that it runs even after an earlier failure; it reports write
    // errors before the archive goes away.
    ok = ar.Flush() && ok;
  }
  // Closed in every case, and a failed close counts as a failed save.
  ok = stream.Close().Succeeded() && ok;
  if (!ok) {
    CopyFrom(before);  // the document was not saved: nothing counts as saved
    return TXSuccess::Failure();
  }
  m_nModified = 0;
  return TXSuccess::Success();
}

_TXSummaryInfo::~_TXSummaryInfo() = default;

// Reads through the getters and touches no stream. Values without meaning are left out rather than
// written empty, such as the template, an unset edit time or a page count of 0.
void _TXRootSummaryInfo::FillPropertySet(TXSummaryPropertySet& set) {
  TXPropertySection& s = set.GetSection();
  s.Get(2, kTXVtLpstr).SetString(GetTitle());
  s.Get(3, kTXVtLpstr).SetString(GetSubject());
  s.Get(4, kTXVtLpstr).SetString(GetAuthor());
  s.Get(5, kTXVtLpstr).SetString(GetKeywords());
  s.Get(6, kTXVtLpstr).SetString(GetComments());
  if (!GetTemplate().IsEmpty()) s.Get(7, kTXVtLpstr).SetString(GetTemplate());
  s.Get(8, kTXVtLpstr).SetString(GetLastAuthor());
  s.Get(9, kTXVtLpstr).SetString(TXString::FromULong(static_cast<uint32_t>(GetRevisionNumber())));
  TXTimeSpan edit;
  if (GetEditTime(edit).Succeeded()) {
    // A FILETIME counts units of 100 nanoseconds, here as a duration and not a date: 1:02:03 is
    // 3723 seconds and becomes 37,230,000,000.
    uint64_t seconds = static_cast<uint64_t>(edit.GetHours() * 3600 + edit.GetMinutes() * 60 + edit.GetSeconds());
    s.Get(10, kTXVtFiletime).SetFiletime(seconds * 10'000'000u);
  }
  TXDateTime t;
  // Left out when the document was never printed, unlike the save and creation dates below, which
  // are always written.
  if (GetLastPrinted(t).Succeeded()) s.Get(11, kTXVtFiletime).SetFiletime(TXLocalDateTimeToFiletime(t));
  (void)GetLastSaved(t);  // an unset date-time is written as 0
  s.Get(13, kTXVtFiletime).SetFiletime(TXLocalDateTimeToFiletime(t));
  (void)GetCreated(t);
  s.Get(12, kTXVtFiletime).SetFiletime(TXLocalDateTimeToFiletime(t));
  if (GetPageCount() != 0) s.Get(14, kTXVtI4).SetI4(GetPageCount());
  s.Get(18, kTXVtLpstr).SetString(GetAppName());
}

TXSuccess _TXSummaryInfo::LoadFromStorage(TXStorageContainer* container) {
  return _TXRootSummaryInfo::LoadFromStorage(container);
}

// The property set is filled after the base class has saved, so it carries the new revision, last
// author and save time. After a failed save it is not written at all.
TXSuccess _TXSummaryInfo::SaveToStorage(TXStorageContainer* container) {
  TXSuccess r = _TXRootSummaryInfo::SaveToStorage(container);
  if (r.Failed()) return r;
  TXSummaryPropertySet set;
  FillPropertySet(set);
  // A container without an OLE storage just gets no property set. The pointer obtained here is
  // released after use, and the outcome of the write does not change the answer.
  if (TXOleStorage* root = container->GetOleStorage()) {
    set.WriteToStorage(root);  // the document's own stream is the authority
    root->Release();
  }
  return r;
}
