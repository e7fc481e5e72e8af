/*
 * Holds embedded, linked and static items as stored data, together with the document list they
 * belong to. An item is filled from a data object, the clipboard, another item or an archive, and
 * replacing its native bytes raises the version count. Item and document point at each other:
 * SetDocument joins both sides, and the item's destructor or Delete parts them. The document's
 * destructor deletes the items still listed, so a listed item must be on the heap or leave before
 * its document goes.
 */
#include "mfc/ole_client_item.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "mfc/ole_data_object.h"
#include "win32/clipboard.h"

#include "mfc/ole_insert_dialog.h"
#include "widgetkit/data_object.h"

IMPLEMENT_DYNAMIC(COleDocument, CDocument)
IMPLEMENT_SERIAL(COleClientItem, CCmdTarget, 1)

namespace {
// Native data read from an archive is outside input: a count larger than
// this is refused before anything is allocated.
constexpr uint32_t kMaxNative = 1u << 30;
}  // namespace

COleDocument::~COleDocument() {
  // Items remove themselves as they go.
  while (!m_items.empty()) delete m_items.back();
}

void COleDocument::AddItem(COleClientItem* item) {
  if (item && std::find(m_items.begin(), m_items.end(), item) == m_items.end()) m_items.push_back(item);
}

void COleDocument::RemoveItem(COleClientItem* item) { std::erase(m_items, item); }

void COleDocument::CommitItems(BOOL success) {
  const std::vector<COleClientItem*> items = m_items;  // an item may leave while it commits
  for (COleClientItem* item : items) item->CommitItem(success);
}

void COleDocument::NoteItemName(const TXString& name) {
  unsigned number = 0;
  char rest = 0;
  // The %c catches trailing text: "Embedding 7" converts one field and counts, "Embedding 7b"
  // converts two and is ignored. The stored number only rises here, so noting 3 after 7 leaves 7.
  if (std::sscanf(name.c_str(), "Embedding %u%c", &number, &rest) == 1 && number > m_lastItemNumber)
    m_lastItemNumber = number;
}

// With a null document SetDocument returns at once, and the item stays unnamed until it joins one.
COleClientItem::COleClientItem(COleDocument* document) { SetDocument(document); }

COleClientItem::~COleClientItem() {
  if (m_pDocument) m_pDocument->RemoveItem(this);
}

void COleClientItem::SetDocument(COleDocument* document) {
  if (m_pDocument == document) return;
  // The old document must drop the item before the pointer changes, or its list would keep an item
  // that no longer knows it.
  if (m_pDocument) m_pDocument->RemoveItem(this);
  m_pDocument = document;
  if (!document) return;
  document->AddItem(this);
  // The name also names the item's sub-storage: two items of one name would
  // overwrite each other's data.
  bool taken = m_strItemName.IsEmpty();
  for (const COleClientItem* other : document->GetItems())
    if (other != this && other->m_strItemName == m_strItemName) taken = true;
  // An item "Embedding 3" joining a document that already holds that name gets a new number; the
  // item that was there first keeps its own.
  if (taken) {
    m_strItemName = TXString::Formatted("Embedding %u", document->GetNextItemNumber());
  } else {
    document->NoteItemName(m_strItemName);
  }
}

void COleClientItem::SetNativeData(std::vector<uint8_t> bytes) {
  m_native = std::move(bytes);
  ++m_nNativeVersion;
  // Only an empty item changes state; an open or active one keeps its state when its bytes are
  // replaced.
  if (m_nItemState == emptyState) m_nItemState = loadedState;
}

BOOL COleClientItem::GetExtent(SIZE* extent) const {
  // Only 0 by 0 counts as unknown; an extent with one side zero is still answered.
  if (!extent || (m_extent.cx == 0 && m_extent.cy == 0)) return FALSE;
  *extent = m_extent;
  return TRUE;
}

void COleClientItem::SetItemRects(const RECT* position, const RECT* clip) {
  if (position) m_position = *position;
  if (clip) m_clip = *clip;
}

namespace {

// The extent and user type of the data's descriptor (an unreadable one
// leaves both).
void TakeDescriptor(const COleDataObject& data, SIZE& extent, TXString& userType) {
  std::vector<uint8_t> bytes;
  TXObjectDescriptor descriptor;
  if (data.GetFormatData(RegisterClipboardFormat(kTXObjectDescriptorFormat), &bytes) &&
      TXReadObjectDescriptor(bytes, &descriptor)) {
    extent = descriptor.size;
    // A descriptor without a user type keeps the item's present one, though its size is still
    // taken.
    if (!descriptor.userType.IsEmpty()) userType = descriptor.userType;
  }
}

}  // namespace

BOOL COleClientItem::CanCreateFromData(const COleDataObject* data) {
  return data && (data->IsDataAvailable(RegisterClipboardFormat(kTXEmbeddedObjectFormat)) ||
                  data->IsDataAvailable(RegisterClipboardFormat(kTXFileNameFormat)) ||
                  data->IsDataAvailable(CF_DIB))
             ? TRUE
             : FALSE;
}

BOOL COleClientItem::CreateFromData(const COleDataObject* data) {
  return data ? CreateFromFormat(*data, RegisterClipboardFormat(kTXEmbeddedObjectFormat), false) : FALSE;
}

BOOL COleClientItem::CreateLinkFromData(const COleDataObject* data) {
  std::vector<uint8_t> bytes;
  if (!data || !data->GetFormatData(RegisterClipboardFormat(kTXFileNameFormat), &bytes)) return FALSE;
  std::string path(bytes.begin(), bytes.end());
  // The path ends at the first null byte, so "a.bmp" followed by nulls gives "a.bmp"; data that
  // starts with a null gives an empty path and FALSE.
  path = path.substr(0, path.find('\0'));
  if (path.empty()) return FALSE;
  SIZE extent{0, 0};
  TakeDescriptor(*data, extent, m_strUserType);
  m_strLinkPath = TXString(path);
  m_extent = extent;
  m_bStatic = false;
  if (m_nItemState == emptyState) m_nItemState = loadedState;
  return TRUE;
}

BOOL COleClientItem::CreateStaticFromData(const COleDataObject* data) {
  return data ? CreateFromFormat(*data, CF_DIB, true) : FALSE;
}

BOOL COleClientItem::CreateFromFormat(const COleDataObject& data, UINT format, bool isStatic) {
  std::vector<uint8_t> bytes;
  // The one test that can fail comes before any member is touched, which is what leaves the item
  // unchanged on FALSE.
  if (!data.GetFormatData(format, &bytes) || bytes.empty()) return FALSE;
  // Starts from zero rather than the old extent, so data without a readable descriptor makes the
  // extent unknown instead of keeping a stale one.
  SIZE extent{0, 0};
  TakeDescriptor(data, extent, m_strUserType);
  SetNativeData(std::move(bytes));
  m_extent = extent;
  // An item that was linked before stops being so once it holds bytes of its own.
  m_strLinkPath = TXString();
  m_bStatic = isStatic;
  return TRUE;
}

BOOL COleClientItem::CreateCloneFrom(const COleClientItem* source) {
  if (!source || source == this || source->m_nItemState == emptyState) return FALSE;
  m_native = source->m_native;
  ++m_nNativeVersion;
  m_extent = source->m_extent;
  m_strLinkPath = source->m_strLinkPath;
  m_bStatic = source->m_bStatic;
  // The copy is loaded even when its source is open or active.
  m_nItemState = loadedState;
  return TRUE;
}

// While the state is empty, CreateCloneFrom refuses this item as a source, even though its bytes
// are still there.
void COleClientItem::Release(DWORD) { m_nItemState = emptyState; }

void COleClientItem::Delete(BOOL autoDelete) {
  Release(OLECLOSE_NOSAVE);
  if (m_pDocument) m_pDocument->RemoveItem(this);
  // Cleared so that the destructor does not ask the document to remove the item a second time.
  m_pDocument = nullptr;
  // Must stay the last step: the item is gone afterwards, and the caller may not use its pointer
  // again.
  if (autoDelete) delete this;
}

BOOL COleClientItem::CanPaste() { return TXDataObject::IsOnClipboard(kTXEmbeddedTag) ? TRUE : FALSE; }

BOOL COleClientItem::CreateFromClipboard() {
  std::vector<uint8_t> bytes;
  if (!TXDataObject::GetFromClipboard(kTXEmbeddedTag, &bytes) || bytes.empty()) return FALSE;
  TXFillInertItem(this, std::move(bytes), "Object");
  return TRUE;
}

BOOL COleClientItem::DoVerb(LONG verb) {
  m_verbs.push_back(verb);
  return FALSE;
}

void COleClientItem::OnChange(OLE_NOTIFICATION, DWORD) {}

void COleClientItem::OnInsertMenus(HMENU, LONG menuWidths[6]) {
  if (!menuWidths) return;
  // Entries 1, 3 and 5 are left as the caller set them.
  for (int group : {0, 2, 4}) menuWidths[group] = 0;
}

void COleClientItem::OnGetItemPosition(RECT& position) { position = m_position; }

BOOL COleClientItem::OnChangeItemPosition(const RECT& position) {
  // The null clip keeps the clip rectangle given earlier.
  SetItemRects(&position, nullptr);
  return TRUE;
}

void COleClientItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The order and types here are the stored format and must match the reading branch below.
    ar << m_strItemName << static_cast<DWORD>(m_nItemState) << m_extent.cx << m_extent.cy;
    WriteItem(ar);
  } else {
    TXString name;
    DWORD state = 0;
    LONG cx = 0, cy = 0;
    ar >> name >> state >> cx >> cy;
    // Checked while the values are still in locals, so a refused state leaves the item's members
    // untouched.
    if (state > activeUIState) throw CArchiveException(CArchiveException::generic);
    m_strItemName = name;
    // Set before SetDocument, which may rename m_strItemName; this one keeps the name as it was
    // read.
    m_strStoredName = name;
    m_extent = SIZE{cx, cy};
    if (auto* doc = dynamic_cast<COleDocument*>(ar.m_pDocument)) SetDocument(doc);
    // Called once the names and document are set, so an override can use them. The state follows
    // last: a stored 3 (activeState) comes back as loadedState.
    ReadItem(ar);
    // A loaded item is never active: nothing runs it.
    m_nItemState = state == emptyState ? emptyState : loadedState;
  }
}

void COleClientItem::ReadItem(CArchive& ar) {
  DWORD n = 0;
  ar >> n;
  // The count is tested against what the archive still holds: 500 announced with 200 bytes left
  // throws, and the old bytes stay.
  if (n > kMaxNative || n > ar.Remaining()) throw CArchiveException(CArchiveException::endOfFile);
  m_native.assign(n, 0);
  ++m_nNativeVersion;
  if (n) ar.Read(m_native.data(), n);
}

void COleClientItem::WriteItem(CArchive& ar) {
  // The count goes first, even when it is 0, because ReadItem always reads one.
  ar << static_cast<DWORD>(m_native.size());
  if (!m_native.empty()) ar.Write(m_native.data(), static_cast<UINT>(m_native.size()));
}
