/*
 * Moves an embedded object's bytes between the item, its document's storage and a report archive,
 * and ties the object to the report cell that holds it. On a save, TXWriteOleItem runs a private
 * class-library archive over the item, WriteItem puts the bytes into a sub-storage and CommitItem
 * completes the save afterwards; TXReadOleItem and ReadItem go the opposite way. A record of where
 * the bytes last went lets an unchanged item skip the rewrite. OnChange carries the object's size
 * to the cell and OnChangeItemPosition carries an in-place move to it, while the insert and
 * activate commands start from the selected cell.
 */
#include "layoutcore/document/ole_client_item.h"

#include <memory>
#include <vector>

#include "fndkit/archive.h"
#include "layoutcore/document/current_ole_document.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/model/report_block_fmt.h"
#include "mfc/archive.h"
#include "mfc/ole_insert_dialog.h"
#include "storecon/storage_container.h"
#include "tx/user_doc_engine_interface.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/in_place_menus.h"
#include "widgetkit/message_box.h"
#include "win32/input_state.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"

// The archive builds items through the constructor without arguments, which the default arguments
// in the header supply. Older blocks are told apart by their length in Serialize, not by this
// schema number.
IMPLEMENT_SERIAL(CTXOleClientItem, COleClientItem, 1)

CTXOleClientItem::CTXOleClientItem(COleDocument* document, _TXReport* owner)
    : COleClientItem(document), m_pOwner(owner) {}

CTXOleClientItem::~CTXOleClientItem() {
  // Without this the in-place menus would go on naming a destroyed object.
  if (TXGetInPlaceMenuObject() == this) TXSetInPlaceMenus(nullptr, nullptr);  // its session ends with it
  // The class library's release with a close option, not the Release() that takes one holder off
  // the count.
  COleClientItem::Release(OLECLOSE_NOSAVE);
}

// The order is fixed: the class library's form, the user type, the link path. A further field has
// to go last and be read behind its own Remaining() test. That test works because TXReadOleItem
// gives each item an archive over its own block, so nothing of the next item can follow.
void CTXOleClientItem::Serialize(CArchive& ar) {
  COleClientItem::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strUserType << GetLinkPath();
    return;
  }
  // Older blocks end before the user type or before the linked file.
  if (ar.Remaining() > 0) ar >> m_strUserType;
  if (ar.Remaining() > 0) {
    TXString path;
    ar >> path;
    SetLinkPath(path);
  }
}

namespace {

// The stream of an item's sub-storage that holds its native bytes.
constexpr const char* kContentsStream = "CONTENTS";

}  // namespace

// Asked of the document on each call, so that WriteItem can compare the answer with m_pSavedIn and
// notice that the document now uses another storage.
TXStorage* CTXOleClientItem::GetDocStorage() const {
  return m_pDocument ? m_pDocument->GetItemsStorage() : nullptr;
}

namespace {
// Takes the storage and the name instead of an item, so that it can still run once the item is
// gone.
void RemoveItemStorage(TXStorage* storage, const TXString& name) {
  if (storage && !name.IsEmpty() && storage->HasSubStorage(name))
    (void)storage->RemoveSubStorage(name);  // an entry left behind is only unused space
}
}  // namespace

void CTXOleClientItem::DeleteWithStorage(BOOL autoDelete) {
  // The storage and a copy of the name are taken first, because no member may be read after
  // Delete.
  TXStorage* storage = GetDocStorage();
  const TXString name = m_strItemName;
  Delete(autoDelete);  // may delete this
  RemoveItemStorage(storage, name);
}

// Ends in one of three ways: inline bytes when there is no storage or name, a zero length when the
// sub-storage is already current, or a rewritten sub-storage and a zero length. The zero makes
// ReadItem look in the sub-storage.
void CTXOleClientItem::WriteItem(CArchive& ar) {
  TXStorage* storage = GetDocStorage();
  if (!storage || m_strItemName.IsEmpty()) {
    COleClientItem::WriteItem(ar);
    return;
  }
  const bool kept = storage->HasSubStorage(m_strItemName);
  // All of these must hold to skip the write. An item read from "Embedding 1" but renamed because
  // that name was taken still has "Embedding 1" as its saved name, so it is written under its new
  // one.
  if (kept && m_pSavedIn == storage && m_strSavedName == m_strItemName && m_nSavedVersion == GetNativeVersion()) {
    m_bSavePending = true;  // nothing changed: the sub-storage stays as it is
    ar << static_cast<DWORD>(0);
    return;
  }
  // The old sub-storage goes first, so nothing of it outlives the new data: 13 bytes replaced by 2
  // leave a stream of 2.
  if (kept && storage->RemoveSubStorage(m_strItemName).Failed())
    throw CArchiveException(CArchiveException::generic);
  TXStorage* sub = storage->CreateSubStorage(m_strItemName);
  if (!sub) throw CArchiveException(CArchiveException::generic);
  bool ok = false;
  {
    // The inner scope ends the writer before its sub-storage is closed. Closing the stream counts
    // towards success as much as writing it.
    TXScopedStreamWriter writer(sub, kContentsStream);
    ok = writer.WriteAll(GetNativeData()) && writer.Close().Succeeded();
  }
  // The close stands left of && so that it runs even when the write failed; the other way round, a
  // failed write would leave the sub-storage open.
  ok = storage->CloseSubStorage(sub).Succeeded() && ok;
  if (!ok) throw CArchiveException(CArchiveException::generic);
  m_bSavePending = true;
  m_pSavedIn = storage;
  m_strSavedName = m_strItemName;
  m_nSavedVersion = GetNativeVersion();
  ar << static_cast<DWORD>(0);  // the bytes are in the sub-storage
}

void CTXOleClientItem::CommitItem(BOOL success) {
  COleClientItem::CommitItem(success);
  if (!m_bSavePending) return;
  // Cleared before the sub-storage is looked up, so one write is completed at most once, even when
  // the lookup finds nothing.
  m_bSavePending = false;
  TXStorage* storage = GetDocStorage();
  TXStorage* sub = storage && storage->HasSubStorage(m_strItemName) ? storage->OpenSubStorage(m_strItemName) : nullptr;
  if (!sub) return;  // the document's storage changed: nothing to complete
  SaveCompleted(sub);
  (void)storage->CloseSubStorage(sub);  // only opened: nothing to lose
}

void CTXOleClientItem::OnInsertMenus(HMENU menuShared, LONG menuWidths[6]) {
  // The destructor takes this registration back if the item still holds it then.
  TXSetInPlaceMenus(this, menuShared);
  COleClientItem::OnInsertMenus(menuShared, menuWidths);
}

BOOL CTXOleClientItem::FreezeLink() {
  if (!COleClientItem::FreezeLink()) return FALSE;
  // Reached only after the freeze succeeded; an item that is not linked answers FALSE above and
  // keeps its bytes.
  RemoveItemStorage(GetDocStorage(), m_strItemName);
  return TRUE;
}

// The class library's part runs first, since it brings the names and any inline bytes. Inline
// bytes win, and the sub-storage is then not consulted.
void CTXOleClientItem::ReadItem(CArchive& ar) {
  COleClientItem::ReadItem(ar);
  if (!GetNativeData().empty()) return;  // carried inline
  TXStorage* storage = GetDocStorage();
  // The stored name is the one the bytes were saved under. It differs from the item's name when
  // the document had already given that name to another item.
  const TXString& name = m_strStoredName.IsEmpty() ? m_strItemName : m_strStoredName;
  // A plain stream of the same name does not count as a sub-storage, so such an item loads empty.
  if (!storage || name.IsEmpty() || !storage->HasSubStorage(name)) return;
  TXStorage* sub = storage->OpenSubStorage(name);
  if (!sub) return;  // unreadable: the item stays empty
  std::vector<uint8_t> bytes;
  bool read = false;
  {
    TXScopedStreamReader reader(sub, kContentsStream);
    read = reader.IsOpen() && reader.ReadAll(bytes);
  }
  (void)storage->CloseSubStorage(sub);  // only read: nothing to lose
  if (!read || bytes.empty()) return;
  SetNativeData(std::move(bytes));
  m_pSavedIn = storage;
  // The name read from is recorded, not the item's current one, so a renamed item gets a
  // sub-storage of its own at the next save.
  m_strSavedName = name;
  // Taken after SetNativeData, so the bytes just loaded count as unchanged.
  m_nSavedVersion = GetNativeVersion();
}

// The item is built completely in memory before the report archive is touched, so an exception
// from WriteItem leaves no partial block there, only the failed state.
bool TXWriteOleItem(TXArchiveOut& ar, const CTXOleClientItem& item) {
  CMemFile file(1024);
  CArchive out(&file, CArchive::store, 4096);
  out.m_bForceFlat = false;
  try {
    out.WriteObject(&item);
  } catch (const CException&) {
    ar.SetFailed("an embedded object cannot be written");
    return false;
  }
  // Empties the archive's buffer into the memory file; without it the bytes taken next could lack
  // the end of the item.
  out.Close();
  const std::vector<uint8_t>& bytes = file.GetBytes();
  ar.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return ar.IsOk();
}

CTXOleClientItem* TXReadOleItem(TXArchiveIn& ar) {
  std::vector<uint8_t> bytes;
  if (!ar.ReadBytes(bytes)) return nullptr;
  CMemFile file(bytes.data(), bytes.size());
  CArchive in(&file, CArchive::load, 4096);
  // Must be set before ReadObject, because ReadItem finds the storage through the item's document.
  in.m_pDocument = TXCurrentOleDocument;
  in.m_bForceFlat = false;
  CTXOleClientItem* item = nullptr;
  try {
    // ReadObject checks the stored class against the one given, which is what makes the
    // static_cast valid. A stored null object throws nothing and is caught by the test below.
    item = static_cast<CTXOleClientItem*>(in.ReadObject(RUNTIME_CLASS(CTXOleClientItem)));
  } catch (const CException&) {
    item = nullptr;  // the class-library archive deleted what it had made
  }
  if (!item) {
    ar.SetFailed("an embedded object cannot be read");
    return nullptr;
  }
  item->SetOwner(Get_GblReportInLoad());
  return item;
}

COleDocument* TXOleDocumentFor(TXReportInterface* report, bool useLoadDocument) {
  if (useLoadDocument) return TXCurrentOleDocument;
  TXDocEngineInterface* engine = report ? report->GetDocEngine() : nullptr;
  return engine ? engine->GetOleDocument() : nullptr;
}

// The clone starts without a record of a saved place, so its first save into a storage writes its
// bytes even though the source's are already stored. A refused clone is deleted by the unique_ptr.
CTXOleClientItem* TXCloneOleItem(const CTXOleClientItem& item, COleDocument* document, _TXReport* owner) {
  auto clone = std::make_unique<CTXOleClientItem>(document, owner);
  if (!clone->CreateCloneFrom(&item)) return nullptr;
  clone->SetUserType(item.GetUserType());
  return clone.release();
}

namespace {

constexpr UINT kRefusedObjectText = 21141;

// A report document, by its type (".rep") or, whatever its name, by being a
// container with the document's sheet storage.
bool IsReportDocumentFile(const TXString& path) {
  const TXFileDescriptor file(path);
  if (file.GetExtension().CompareNoCase("rep") == 0) return true;
  // A file that does not open as a container gives null here and is accepted as an ordinary
  // object.
  std::unique_ptr<TXStorageContainer> container(TXStorageContainer::Open(&file, 2, 2, 1));
  return container && container->HasSubStorage("ReportSheets");
}

}  // namespace

bool TXIsRefusedOleChoice(const COleInsertDialog& dialog) {
  // Any choice other than a new item is judged by its path, a new item by its class name.
  if (dialog.GetSelectionType() != COleInsertDialog::createNewItem) return IsReportDocumentFile(dialog.GetPathName());
  return dialog.GetClassName() == kTXUserDocumentOleClass;
}

namespace {

// The controller must not be null; both commands check it first. Several selected objects, or a
// single one that is not a cell, give null.
TXCellFmt* SelectedCell(TXReportController* controller) {
  TXSelectionController* selection = controller->GetSelection();
  std::vector<TXFirst*> objects;
  if (!selection || selection->GetCount() != 1 || !selection->CollectSelectedObjects(objects)) return nullptr;
  return dynamic_cast<TXCellFmt*>(objects.front());
}

// A cell of a free-form block takes the object's extent (hundredths of a
// millimetre) as its size; an unchanged size raises nothing.
void FitCellToObject(TXCellFmt* cell, const CTXOleClientItem& item) {
  TXReportBlockFmt* block = cell ? cell->GetOwnerFormat() : nullptr;
  SIZE extent{};
  if (!block || block->GetBlockKind() != 3 || !item.GetExtent(&extent)) return;
  // A side the object does not know keeps the cell's.
  const auto width = extent.cx ? static_cast<int32_t>(int64_t{extent.cx} * 1440 / 2540) : cell->m_nWidth;
  // Both sides go from 2540 to 1440 units an inch, fractions dropped: 5080 becomes 2880, and 100
  // becomes 56. The product is formed in 64 bits because it would pass the 32-bit range from an
  // extent of about 1.49 million.
  const auto height = extent.cy ? static_cast<int32_t>(int64_t{extent.cy} * 1440 / 2540) : cell->m_nHeight;
  if (width == cell->m_nWidth && height == cell->m_nHeight) return;
  cell->SetWidth(width);
  cell->SetHeight(height);
  TXBlockFmt::PropagateChangeLevel(block, 4);
}

// The controller that shows the cell, and the cell's rectangle there in
// the view's logical units.
TXReportController* ShowingController(_TXReport* report, TXCellFmt* cell, RECT& rect) {
  rect = RECT{};
  // The first controller that shows the cell wins. A null report or cell skips the loop, leaving
  // the rectangle empty as set above.
  for (int i = 0; report && cell && i < report->GetControllerCount(); ++i)
    if (TXReportController* c = report->GetControllerAt(i); c && c->ShowsItem(cell)) {
      report->GetSelectionRect(cell, &rect);
      return c;
    }
  return nullptr;
}

// Null when the controller, its selection or the surface is absent; callers then leave their
// rectangle unconverted.
const CGUIView* SurfaceOf(const TXReportController* controller) {
  const TXSelectionController* selection = controller ? controller->GetSelection() : nullptr;
  return selection ? selection->GetSurface() : nullptr;
}

}  // namespace

void CTXOleClientItem::OnChange(OLE_NOTIFICATION notification, DWORD param) {
  COleClientItem::OnChange(notification, param);
  // Other notices, such as a save or a close, end with the class library's handling.
  if (notification != OLE_CHANGED && notification != OLE_CHANGED_STATE && notification != OLE_CHANGED_ASPECT) return;
  if (!m_pOwner) return;
  // Only changed content can bring a new extent, so the fit comes before the refresh and the
  // layout below already uses the new size.
  if (notification == OLE_CHANGED) OnChangePosition();
  TXCellFmt* cell = m_pOwner->FindOleObjectCell(this);
  if (TXReportBlockFmt* block = cell ? cell->GetOwnerFormat() : nullptr) TXBlockFmt::PropagateChangeLevel(block, 2);
  else m_pOwner->PropagateChangeLevel(2);
  // During an insert the layout is left to InsertOleObject, which runs it once at the end.
  if (!m_bInserting) (void)m_pOwner->UpdateLayout(nullptr);  // the next refresh lays it out when this one cannot
}

void CTXOleClientItem::OnChangePosition() {
  if (m_pOwner) FitCellToObject(m_pOwner->FindOleObjectCell(this), *this);
}

void CTXOleClientItem::OnGetItemPosition(RECT& position) {
  TXCellFmt* cell = m_pOwner ? m_pOwner->FindOleObjectCell(this) : nullptr;
  // Fills the position in logical units, or empties it when no view shows the cell; the surface
  // then converts it in place.
  const TXReportController* controller = ShowingController(m_pOwner, cell, position);
  if (const CGUIView* surface = SurfaceOf(controller)) surface->LogicalToDevice(&position);
}

BOOL CTXOleClientItem::OnChangeItemPosition(const RECT& position) {
  if ((m_nItemState != activeState && m_nItemState != activeUIState) || position.right <= position.left ||
      position.bottom <= position.top || !m_pOwner)
    return FALSE;
  TXCellFmt* cell = m_pOwner->FindOleObjectCell(this);
  TXReportBlockFmt* block = cell ? cell->GetOwnerFormat() : nullptr;
  // A cell without a block passes; one in a block of another kind is refused before anything has
  // changed.
  if (!cell || (block && block->GetBlockKind() != TXBlockFmt::kFreeForm)) return FALSE;
  RECT shown{};
  const TXReportController* controller = ShowingController(m_pOwner, cell, shown);
  // The conversion works on a copy, since the device units in position are needed again at the
  // end.
  RECT wanted = position;
  if (const CGUIView* surface = SurfaceOf(controller)) surface->DeviceToLogical(&wanted);
  // Without a view the cell stands at its own place.
  if (!controller)
    shown = RECT{cell->m_position.x, cell->m_position.y, cell->m_position.x + cell->m_nWidth,
                 cell->m_position.y + cell->m_nHeight};
  if (wanted.left != shown.left || wanted.top != shown.top) {
    // The cell moves by the difference, as the shown rectangle need not share its origin. Shown at
    // 1000, wanted at 1100 and placed at 200, it goes to 300.
    cell->SetPosition({cell->m_position.x + (wanted.left - shown.left), cell->m_position.y + (wanted.top - shown.top)});
    TXBlockFmt::PropagateChangeLevel(block, 4);
  }
  if (wanted.right - wanted.left != cell->m_nWidth || wanted.bottom - wanted.top != cell->m_nHeight) {
    cell->SetWidth(wanted.right - wanted.left);
    cell->SetHeight(wanted.bottom - wanted.top);
    TXBlockFmt::PropagateChangeLevel(block, 4);
  }
  (void)m_pOwner->UpdateLayout(nullptr);  // the next refresh lays it out when this one cannot
  // Asked for after the layout, which may have moved the cell. The object's rectangles are set
  // only if the two areas really overlap; sharing just an edge is not enough, as each comparison
  // is strict.
  const RECT current = GetItemPosition();
  if (current.left < position.right && position.left < current.right && current.top < position.bottom &&
      position.top < current.bottom)
    SetItemRects(&position, nullptr);
  return TRUE;
}

TXSuccess InsertOleObject(TXReportController* controller, TXCellFmt* cell) {
  if (!controller || !controller->GetReport()) return TXSuccess::Failure();
  if (!cell) cell = SelectedCell(controller);
  if (!cell) return TXSuccess::Failure();
  COleInsertDialog dialog(2, nullptr);
  if (dialog.DoModal() != IDOK) return TXSuccess::Failure();
  const bool fromFile = dialog.GetSelectionType() != COleInsertDialog::createNewItem;
  if (TXIsRefusedOleChoice(dialog)) {
    (void)TXMessageBoxById(kRefusedObjectText, 0, MB_OK | MB_ICONERROR);  // only OK to press
    return TXSuccess::Failure();
  }
  TXBusyGuard busy;
  _TXReport* report = controller->GetReport();
  auto item = std::make_unique<CTXOleClientItem>(TXOleDocumentFor(report, false), report);
  // Set before the cell gets the item, so that changes reported while the object is being made do
  // not each lay out the report.
  item->SetInserting(true);
  CTXOleClientItem* placed = item.get();
  // The unique_ptr gives the item up here. When the cell refuses it, it still belongs to this
  // function and is deleted through the plain pointer; after success the cell's value creator
  // holds it.
  if (cell->SetOleObject(item.release()).Failed()) {
    delete placed;
    return TXSuccess::Failure();
  }
  // The object is made only once its item sits in the cell, so a change reported meanwhile can
  // find that cell.
  if (!dialog.CreateItem(placed)) {
    (void)cell->ClearContent();  // releases the item; the cell is empty again either way
    return TXSuccess::Failure();
  }
  FitCellToObject(cell, *placed);
  // Cleared before the final layout; from here on the item's own changes lay out the report again.
  placed->SetInserting(false);
  (void)report->UpdateLayout(nullptr);  // the next refresh lays it out again when this one cannot
  if (!fromFile) (void)placed->DoVerb(-1);  // shown; inert objects answer no
  return TXSuccess::Success();
}

TXSuccess ActivateOleObject(TXReportController* controller) {
  TXCellFmt* cell = controller ? SelectedCell(controller) : nullptr;
  TXValueCreator* value = cell ? cell->GetValueCreator() : nullptr;
  // The type is tested before the item is asked for, so a cell with other content ends in failure.
  CTXOleClientItem* item =
      value && value->GetType() == TXValueCreator::kOleObject ? value->GetOleItem() : nullptr;
  if (!item) return TXSuccess::Failure();
  TXBusyGuard busy;
  // GetKeyState sets the top bit while a key is down, which makes the result negative; the toggle
  // bit alone leaves it positive.
  return TXSuccess::From(item->DoVerb(GetKeyState(VK_CONTROL) < 0 ? -2 : 0));
}
