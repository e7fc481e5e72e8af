#pragma once
// _TXNumberFmtManager: the number formats of one document, in a list whose
// positions cell styles keep (a TXNumberFormatIndex without its built-in
// flag). Served on the bus by "NUMBERFMTMGR"; stored with the document in
// the stream "NumberFormatManager" and with a template in
// "FormatNumberItemCont".
//
//   int i = manager->AddFormat(format);   // the first equal format's position;
//                                         // the manager takes `format` only
//                                         // when it appends it
//   style.SetNumberFormat(TXNumberFormatIndex(i, false));
//
// Two formats are the same when their rebuilt format strings are equal
// (TXNumberFormat::IsSameFormat; kinds are not compared): AddFormat,
// FindFormatIndex, MergeFormats and AddMissingFormats all de-duplicate by
// that rule and the first equal entry in list order wins.
//
// Constructing the first manager of a process creates, initialises and
// registers the process's number-format context (Set_GblNumberFormatContext).
//
// Stored form (an archive without a format header): the formats list as a
// pointer array, each entry a "TXNumberFormat" object in its archive form
// or null. Every format read is a document format (built-in flag 0).

#include <vector>

#include "fndkit/bus_side_object.h"
#include "layoutcore/document/number_format.h"
#include "tx/manager_interfaces.h"
#include "utilkit/ptr_array.h"

// The formats of a manager, by position (owned; entries may be null).
class TXNumberFormatList : public TXOwnedPtrArrayOf<TXNumberFormat> {};

class _TXNumberFmtManager : public TXNumberFmtManagerInterface {
  TX_DECLARE_DYNCREATE(_TXNumberFmtManager)
 public:
  _TXNumberFmtManager();
  explicit _TXNumberFmtManager(const TXBusClient* owner);
  // Deletes every format.
  ~_TXNumberFmtManager() override;
  _TXNumberFmtManager(const _TXNumberFmtManager&) = delete;
  _TXNumberFmtManager& operator=(const _TXNumberFmtManager&) = delete;

  // -1 for null; the position of the first equal entry (the caller keeps
  // `format`); otherwise `format` is appended (the manager takes it).
  int AddFormat(TXNumberFormat* format);
  int GetCount() const { return m_list.GetSize(); }
  // The entry, or null out of range.
  TXNumberFormat* GetAt(int position) const { return m_list.GetAt(position); }
  TXNumberFormatList& GetList() { return m_list; }
  const TXNumberFormatList& GetList() const { return m_list; }
  // Clears this manager and appends a copy of each of the other's entries,
  // or null where it has one: positions are kept.
  TXSuccess CopyFrom(const _TXNumberFmtManager& other);
  // Deletes every format and empties the list.
  void Clear();

  // List operations over any array of number formats.
  // The first non-null entry equal to `format`; -1 / null when none.
  static int FindFormatIndex(const TXNumberFormat& format, const TXPtrArray& list);
  static TXNumberFormat* FindFormat(const TXNumberFormat& format, const TXPtrArray& list);
  // Appends to `target` (the same objects) each non-null source entry from
  // position 1 on whose kind is `kind` (1: any kind) and whose rebuilt
  // string the target does not hold yet. Kind -1 does nothing.
  static void MergeFormats(TXPtrArray& target, int kind, const TXPtrArray& source);
  // Appends to `target` each non-null user format (built-in flag 0) of the
  // source that FindFormat does not find there.
  static void AddMissingFormats(TXPtrArray& target, const TXPtrArray& source);

  _TXNumberFmtManager* GetManager() override { return this; }
  // The stream "NumberFormatManager". Saving answers failure when the
  // archive or the stream fails; loading answers failure for a damaged
  // stream and then leaves the manager as it was.
  TXSuccess SaveToStorage(TXVirtualOutputStream& stream) override;
  TXSuccess LoadFromStorage(TXVirtualInputStream& stream) override;
  int GetFormatCount() override { return GetCount(); }
  TXString GetFormatString(int position) override;
  int AddFormatString(int kind, const TXString& formatString) override;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  TXNumberFormatList m_list;
};
