/*
 * Keeps a document's number formats in a list where the position is the identity, so entries are
 * appended or replaced as a whole. AddFormat first looks for an entry with the same rebuilt string
 * through FindFormatIndex, and AddFormatString builds on it. Copying and loading bypass that
 * search and add entry by entry, because dropping a duplicate or a null would shift the later
 * positions. Each constructor first sees to it that the process's shared format context exists.
 */
#include "layoutcore/document/number_fmt_manager.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "fndkit/archive.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"

TX_IMPLEMENT_DYNCREATE(_TXNumberFmtManager, TXBusSideObject)

namespace {

// The first manager of the process makes the process's context. The REPORT
// component's release deletes it; a process that never releases it (a tool
// or a test without the component) gets it deleted at exit.
void EnsureContext() {
  if (Get_GblNumberFormatContext()) return;
  auto* context = new (std::nothrow) TXNumberFormatContext();
  if (!context) return;
  // Registered before Init, so a lookup of the global context made while Init runs already finds
  // this one.
  Set_GblNumberFormatContext(context);
  context->Init();
  // The static makes the exit handler register once, even when the context is released and a later
  // manager builds another.
  static const bool atExit = std::atexit([] { TXReleaseNumberFormatContext(); }) == 0;
  (void)atExit;
}

const TXNumberFormat* AsFormat(const TXFirst* p) { return dynamic_cast<const TXNumberFormat*>(p); }

std::string Rebuilt(const TXNumberFormat& f) {
  TXString s;
  BuildNumberFormatString(f, s);
  return s.str();
}

}  // namespace

_TXNumberFmtManager::_TXNumberFmtManager() { EnsureContext(); }

_TXNumberFmtManager::_TXNumberFmtManager(const TXBusClient* owner) : TXNumberFmtManagerInterface(owner) { EnsureContext(); }

_TXNumberFmtManager::~_TXNumberFmtManager() = default;

int _TXNumberFmtManager::AddFormat(TXNumberFormat* format) {
  if (!format) return -1;
  // An object already in the list is found here too, itself or an earlier equal one, so no pointer
  // is added twice.
  const int found = FindFormatIndex(*format, m_list);
  return found >= 0 ? found : m_list.Add(format);
}

TXSuccess _TXNumberFmtManager::CopyFrom(const _TXNumberFmtManager& other) {
  // Clear below would delete the very entries to be copied.
  if (&other == this) return TXSuccess::Success();
  Clear();
  for (int i = 0; i < other.GetCount(); ++i) {
    const TXNumberFormat* f = other.GetAt(i);
    m_list.Add(f ? new TXNumberFormat(*f) : nullptr);
  }
  return TXSuccess::Success();
}

void _TXNumberFmtManager::Clear() { m_list.RemoveAll(); }

int _TXNumberFmtManager::FindFormatIndex(const TXNumberFormat& format, const TXPtrArray& list) {
  for (int i = 0; i < list.GetSize(); ++i)
    if (const TXNumberFormat* f = AsFormat(list.GetAt(i)); f && TXNumberFormat::IsSameFormat(*f, format)) return i;
  return -1;
}

TXNumberFormat* _TXNumberFmtManager::FindFormat(const TXNumberFormat& format, const TXPtrArray& list) {
  const int i = FindFormatIndex(format, list);
  return i >= 0 ? static_cast<TXNumberFormat*>(list.GetAt(i)) : nullptr;
}

void _TXNumberFmtManager::MergeFormats(TXPtrArray& target, int kind, const TXPtrArray& source) {
  if (kind == -1) return;
  std::set<std::string> seen;
  for (int i = 0; i < target.GetSize(); ++i)
    if (const TXNumberFormat* f = AsFormat(target.GetAt(i))) seen.insert(Rebuilt(*f));
  // Position 0 is the general format of whichever list: never merged.
  for (int i = 1; i < source.GetSize(); ++i) {
    auto* f = const_cast<TXNumberFormat*>(AsFormat(source.GetAt(i)));
    if (!f || (kind != 1 && f->GetKind() != kind)) continue;
    // The set also grows with what is added here, so two equal source entries give one. An entry
    // of another kind is skipped before this and does not hide a later equal one.
    if (seen.insert(Rebuilt(*f)).second) target.Add(f);
  }
}

void _TXNumberFmtManager::AddMissingFormats(TXPtrArray& target, const TXPtrArray& source) {
  for (int i = 0; i < source.GetSize(); ++i) {
    auto* f = const_cast<TXNumberFormat*>(AsFormat(source.GetAt(i)));
    // The target grows during the loop, so FindFormat also catches duplicates within the source.
    if (f && f->GetBuiltIn() == 0 && !FindFormat(*f, target)) target.Add(f);
  }
}

TXSuccess _TXNumberFmtManager::SerializeOut(TXArchiveOut& ar) {
  if (TXBusSideObject::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  return m_list.SerializeOut(ar);
}

TXSuccess _TXNumberFmtManager::SerializeIn(TXArchiveIn& ar) {
  if (TXBusSideObject::SerializeIn(ar).Failed()) return TXSuccess::Failure();
  // Read into a list of its own so that a damaged stream changes nothing.
  TXNumberFormatList read;
  if (read.SerializeIn(ar).Failed() || !ar.IsValid()) return TXSuccess::Failure();
  m_list.RemoveAll();
  for (int i = 0; i < read.GetSize(); ++i) {
    TXNumberFormat* f = read.GetAt(i);
    if (f) f->SetBuiltIn(0);
    // Until the loop below detaches them, both lists hold these pointers; otherwise the destructor
    // of `read` would delete what m_list now owns.
    m_list.Add(f);
  }
  while (read.GetSize() > 0) read.DetachAt(read.GetSize() - 1);
  return TXSuccess::Success();
}

TXSuccess _TXNumberFmtManager::SaveToStorage(TXVirtualOutputStream& stream) {
  TXArchiveOut ar(stream, kTXHeaderlessVersion);
  if (SerializeOut(ar).Failed()) return TXSuccess::Failure();
  // A stream may refuse its bytes only at the flush, so the result is taken after it.
  return TXSuccess::From(ar.Flush() && ar.IsOk());
}

TXSuccess _TXNumberFmtManager::LoadFromStorage(TXVirtualInputStream& stream) {
  TXArchiveIn ar(stream, kTXHeaderlessVersion);
  return SerializeIn(ar);
}

TXString _TXNumberFmtManager::GetFormatString(int position) {
  TXString s;
  if (const TXNumberFormat* f = GetAt(position)) BuildNumberFormatString(*f, s);
  return s;
}

int _TXNumberFmtManager::AddFormatString(int kind, const TXString& formatString) {
  // A duplicate stays with the unique_ptr and is deleted on return.
  auto format = std::make_unique<TXNumberFormat>(kind, formatString, 0);
  const int position = AddFormat(format.get());
  // The manager took it only when it appended it.
  if (position >= 0 && GetAt(position) == format.get()) (void)format.release();
  return position;
}
