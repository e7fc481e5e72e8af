#pragma once
// COleClientItem: an embedded or linked object, kept as inert bytes with its
// cached extent and never activated or run. It belongs to a COleDocument,
// has an item name ("Embedding N", unique in its document), a state, and
// serialises as its name, state, extent and native bytes; a subclass that
// keeps the native data elsewhere (in a storage) overrides ReadItem and
// WriteItem.
//
// Verbs are recorded (GetVerbLog) and answered FALSE: nothing runs.

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"
#include "mfc/archive.h"
#include "mfc/cmd_target.h"
#include "mfc/document.h"
#include "win32/menu.h"

inline constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
// The clipboard tag of an embedded object's bytes.
inline constexpr const char* kTXEmbeddedTag = "EMBS";
inline constexpr DWORD OLECLOSE_NOSAVE = 1;
inline constexpr DWORD OLECLOSE_PROMPTSAVE = 2;

class COleClientItem : public CCmdTarget {
  DECLARE_SERIAL(COleClientItem)
 public:
  enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };
  enum OLE_NOTIFICATION { OLE_CHANGED = 0, OLE_SAVED = 1, OLE_CLOSED = 2, OLE_RENAMED = 3, OLE_CHANGED_STATE = 4,
                          OLE_CHANGED_ASPECT = 5 };

  explicit COleClientItem(COleDocument* document = nullptr);
  // Leaves its document.
  ~COleClientItem() override;

  COleDocument* GetDocument() const { return m_pDocument; }
  // Joins a document (leaving the previous one) and takes a fresh name when
  // it has none.
  void SetDocument(COleDocument* document);
  const TXString& GetItemName() const { return m_strItemName; }
  ItemState GetItemState() const { return m_nItemState; }

  // The object's full user type name ("Bitmap Image"), which cells show;
  // empty when unknown. Items are never linked, so it names the object alone.
  void SetUserType(const TXString& name) { m_strUserType = name; }
  const TXString& GetUserType() const { return m_strUserType; }
  void SetNativeData(std::vector<uint8_t> bytes);
  const std::vector<uint8_t>& GetNativeData() const { return m_native; }
  // Counts every change of the native data, so that a holder can tell
  // whether the data it saved is still the item's.
  uint32_t GetNativeVersion() const { return m_nNativeVersion; }
  void SetExtent(SIZE extent) { m_extent = extent; }
  // FALSE when the extent is unknown (empty).
  BOOL GetExtent(SIZE* extent) const;
  void SetItemRects(const RECT* position, const RECT* clip);
  RECT GetItemPosition() const { return m_position; }

  // From a dropped or pasted data object (ole_data_object.h): embedded, its
  // "Embedded Object" bytes with the descriptor's extent and user type;
  // linked, the "FileName" path only (no bytes are read); static, its
  // CF_DIB picture, which is then what the item shows. FALSE, the item
  // unchanged, when the data object lacks what the kind needs.
  BOOL CreateFromData(const class COleDataObject* data);
  BOOL CreateLinkFromData(const class COleDataObject* data);
  BOOL CreateStaticFromData(const class COleDataObject* data);
  // Whether a data object offers something to make an item of.
  static BOOL CanCreateFromData(const class COleDataObject* data);
  // The linked file (empty for an embedded or static item); set again when
  // a stored item is read back.
  const TXString& GetLinkPath() const { return m_strLinkPath; }
  void SetLinkPath(const TXString& path) { m_strLinkPath = path; }
  BOOL IsStatic() const { return m_bStatic ? TRUE : FALSE; }

  // Copies native bytes, extent and state from another item into this one
  // (whose document and name stay). FALSE for a null or empty source.
  BOOL CreateCloneFrom(const COleClientItem* source);
  // The clipboard's embedded object: the native bytes of an inert object
  // under the tag kTXEmbeddedTag. CanPaste tells whether one is there;
  // CreateFromClipboard makes this item from it (TXFillInertItem, user type
  // "Object" unless a picture), FALSE without one.
  static BOOL CanPaste();
  BOOL CreateFromClipboard();
  // Back to the empty state; the data stays for a later reload.
  virtual void Release(DWORD closeOption = OLECLOSE_NOSAVE);
  // Release, leave the document and, with autoDelete, delete this item.
  virtual void Delete(BOOL autoDelete = TRUE);
  virtual BOOL DoVerb(LONG verb);
  const std::vector<LONG>& GetVerbLog() const { return m_verbs; }
  virtual void OnChange(OLE_NOTIFICATION notification, DWORD param);
  // The item's rectangle in its view, in device units: here the last one
  // SetItemRects gave.
  virtual void OnGetItemPosition(RECT& position);
  // An in-place move or resize asked by the object: here the rectangles
  // are taken as they are; TRUE.
  virtual BOOL OnChangeItemPosition(const RECT& position);
  // The state an activation leaves (objects here are never run in place;
  // the state is what the class library would have set).
  void SetItemState(ItemState state) { m_nItemState = state; }

  void Serialize(CArchive& ar) override;
  // The native data: inline in the archive in this base class.
  virtual void ReadItem(CArchive& ar);
  virtual void WriteItem(CArchive& ar);
  // After the document's save (COleDocument::CommitItems): the base has
  // nothing to complete.
  virtual void CommitItem(BOOL success) { (void)success; }
  // The object is told that its save into `storage` is complete (it may
  // write into its storage again); counted, for an inert object.
  void SaveCompleted(TXStorage* storage) {
    if (storage) ++m_nSavesCompleted;
  }
  int GetSavesCompleted() const { return m_nSavesCompleted; }
  // The container's menus join an in-place session's shared menu: the
  // container adds none here (nothing is activated in place), so the
  // widths of its three groups (0, 2 and 4 of six) are 0.
  virtual void OnInsertMenus(HMENU menuShared, LONG menuWidths[6]);
  // A linked object becomes a static one; the program freezes no links, so FALSE.
  virtual BOOL FreezeLink() { return FALSE; }

 protected:
  COleDocument* m_pDocument = nullptr;
  TXString m_strItemName;
  ItemState m_nItemState = emptyState;
  TXString m_strUserType;
  // The name the item was read under (before joining its document, which
  // renames an item whose name another item holds).
  TXString m_strStoredName;

 private:
  // The native bytes under the format (embedded or static).
  BOOL CreateFromFormat(const class COleDataObject& data, UINT format, bool isStatic);
  std::vector<uint8_t> m_native;
  SIZE m_extent;
  RECT m_position;
  RECT m_clip;
  std::vector<LONG> m_verbs;
  int m_nSavesCompleted = 0;
  uint32_t m_nNativeVersion = 0;
  TXString m_strLinkPath;
  bool m_bStatic = false;
};
