#pragma once
// CTXOleClientItem: the embedded object of an OLE cell. It is an inert
// COleClientItem (stored bytes and an extent, never activated) that knows
// the report holding it and counts the value creators that share it.
//
//   auto* item = new CTXOleClientItem(document, report);
//   cell->SetOleObject(item);          // the cell's value creator counts one
//   TXCellFmt* copy = cell->Clone(false);  // the copy shares it: count 2
//
// The item is deleted by the holder that takes the last reference off
// (TXValueCreator, the format root); nothing else deletes it while it is
// counted. Inside a report stream an item is one byte block holding a
// class-library archive of it (name, state, extent, native bytes, user type):
// TXWriteOleItem and TXReadOleItem.
//
// Native data: when the item's document has a storage (the user document's
// "OLEItems", a template's "ReportFmtCont"), the bytes go, unchanged, into
// the stream "CONTENTS" of the sub-storage named after the item, and the
// report stream keeps an empty inline block. A stream whose block holds the
// bytes (written without a document storage, or before the data moved out)
// reads as before. A missing or unreadable sub-storage loads an empty item.

#include <cstdint>

#include "fndkit/success.h"
#include "mfc/ole_client_item.h"

class TXArchiveIn;
class TXCellFmt;
class TXReportController;
class TXStorage;
class TXArchiveOut;
class TXReportInterface;
class _TXReport;

class CTXOleClientItem : public COleClientItem {
  DECLARE_SERIAL(CTXOleClientItem)
 public:
  // No document and no owner when not given; use count 0.
  explicit CTXOleClientItem(COleDocument* document = nullptr, _TXReport* owner = nullptr);
  ~CTXOleClientItem() override;
  CTXOleClientItem(const CTXOleClientItem&) = delete;
  CTXOleClientItem& operator=(const CTXOleClientItem&) = delete;

  _TXReport* GetOwner() const { return m_pOwner; }
  void SetOwner(_TXReport* owner) { m_pOwner = owner; }

  // Counts one more holder; answers the new count.
  uint16_t AddUse() { return ++m_nUseCount; }
  // Takes one holder off and answers the count left; the caller deletes the
  // item at 0. A count already at 0 stays 0.
  uint16_t Release() {
    if (m_nUseCount) --m_nUseCount;
    return m_nUseCount;
  }
  // The class library's release (back to the empty state).
  void Release(DWORD closeOption) override { COleClientItem::Release(closeOption); }
  uint16_t GetUseCount() const { return m_nUseCount; }
  // Set while the insert command builds the item.
  bool IsInserting() const { return m_bInserting; }
  void SetInserting(bool on) { m_bInserting = on; }

  // The item's cell in a free-form block takes the object's extent as its
  // size (change level 4 when it changed); an item without a cell, one in
  // another kind of block or without an extent changes nothing.
  void OnChangePosition();

  // Called when the cell holding the item is resized: nothing to adapt in
  // an item that is never shown in place.
  void OnCellResized() {}

  // The class library's, then: a changed object (code 0) fits its cell and
  // refreshes the report, a changed state or aspect (4, 5) refreshes it.
  // Refreshing raises the cell's block (the report without a cell) to
  // change level 2 and, unless inserting, lays the report out.
  void OnChange(OLE_NOTIFICATION notification, DWORD param) override;
  // The rectangle of the item's cell in the view that shows it, in device
  // units; empty when no view shows the cell.
  void OnGetItemPosition(RECT& position) override;
  // While in-place active and for a non-empty rectangle: the cell (of a
  // free-form block or none) moves and takes the size of the rectangle, in
  // the view's logical units (change level 4 for each change); the report
  // is laid out and the item's rectangles follow. 0 otherwise.
  BOOL OnChangeItemPosition(const RECT& position) override;

  // Hands the item and the shared menu to widgetkit's in-place menus, then
  // the class library's.
  void OnInsertMenus(HMENU menuShared, LONG menuWidths[6]) override;
  // The class library's; when it succeeds the item's sub-storage goes (the
  // object keeps no native data of its own) and the answer is TRUE.
  BOOL FreezeLink() override;
  // After the document's save: an item that wrote into its sub-storage
  // tells its object, with the storage reopened, that the save is complete.
  void CommitItem(BOOL success) override;
  bool IsSavePending() const { return m_bSavePending; }

  // The storage of the item's document (see above); null without one.
  TXStorage* GetDocStorage() const;
  // Deletes the item (with `autoDelete`) and removes its sub-storage.
  void DeleteWithStorage(BOOL autoDelete = TRUE);

  // The native data into or out of the item's sub-storage; inline in the
  // archive when the document has no storage. A failed write throws the
  // class library's archive exception. Data unchanged since it went into
  // (or came from) the sub-storage it would go to is not written again.
  void WriteItem(CArchive& ar) override;
  void ReadItem(CArchive& ar) override;

  // The class library's form, then the user type name and the linked
  // file (empty when not linked). Each is read only when the item's block
  // holds it (older blocks end after the native bytes or the name).
  void Serialize(CArchive& ar) override;

 private:
  _TXReport* m_pOwner = nullptr;
  uint16_t m_nUseCount = 0;
  bool m_bInserting = false;
  bool m_bSavePending = false;  // set by WriteItem, cleared by CommitItem
  // Where the native data last went to or came from: the storage, the
  // sub-storage's name and the data's version then (none: write).
  TXStorage* m_pSavedIn = nullptr;
  TXString m_strSavedName;
  uint32_t m_nSavedVersion = 0;
};

// Writes `item` as one byte block; false (and the archive failed) when it
// cannot be written.
bool TXWriteOleItem(TXArchiveOut& ar, const CTXOleClientItem& item);
// Reads an item written by TXWriteOleItem into the current OLE document,
// owned by the report being loaded, with no use counted yet; null (and the
// archive failed) when the block is missing or damaged.
CTXOleClientItem* TXReadOleItem(TXArchiveIn& ar);

// Where a copy of a report's embedded object goes: the document of a load
// in progress (`useLoadDocument`), else the document of the report's
// document engine; null when there is none.
COleDocument* TXOleDocumentFor(TXReportInterface* report, bool useLoadDocument);
// A new item of `owner` in `document` holding a clone of `item` (its bytes,
// extent, state and user type), no use counted yet; null when it cannot be
// cloned.
CTXOleClientItem* TXCloneOleItem(const CTXOleClientItem& item, COleDocument* document, _TXReport* owner);

class COleInsertDialog;
// An insert-object choice that is refused: a report document (the user
// document's class, or a file that is one), which cannot be embedded in a
// report (message 21141).
bool TXIsRefusedOleChoice(const COleInsertDialog& dialog);

// The insert-object command of a report view: into `cell`, else the one
// cell the controller's selection holds, the object the user chooses in the
// insert-object dialog. A report document (the user document's class, or a
// file that is one) is refused with message 21141. The object's cell is
// fitted to it in a free-form block. Failure when there is no single cell,
// the dialog is cancelled, the object is refused or cannot be made (the
// cell's content is then reset).
TXSuccess InsertOleObject(TXReportController* controller, TXCellFmt* cell);
// The activate-object command: the object of the one selected cell runs
// its open verb (-2) while Control is down, else its primary verb (0).
// Failure without such a cell, and when the object does not run (objects
// here are inert).
TXSuccess ActivateOleObject(TXReportController* controller);
