#pragma once
// COleInsertDialog: the class library's insert-object dialog, answered by
// widgetkit's user agent as the outside dialog "COleInsertDialog". An IDOK
// answer names the choice in its text: "file:<path>" for an object made
// from a file, else the class of a new object.
//
//   TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "COleInsertDialog", IDOK, "file:/tmp/a.png"});
//   COleInsertDialog dlg(2);
//   if (dlg.DoModal() == IDOK && dlg.CreateItem(item)) ...
//
// Objects are inert here: an object made from a file takes the file's
// bytes as its native data (and, for a BMP or PNG picture, its size as the
// extent); a new object of a class needs its server to run, so creating one
// fails.

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class COleClientItem;
class CWnd;

class COleInsertDialog {
 public:
  enum Selection { createNewItem = 0, insertFromFile = 1, linkToFile = 2 };
  // The largest file an object is made from (64 MiB).
  static constexpr uint64_t kMaxFileBytes = uint64_t{64} << 20;

  explicit COleInsertDialog(DWORD flags = 0, CWnd* parent = nullptr) : m_nFlags(flags), m_pParent(parent) {}

  // IDOK or IDCANCEL; an IDOK without a choice is IDCANCEL.
  int DoModal();
  Selection GetSelectionType() const { return m_selection; }
  // The file of an object made from a file.
  const TXString& GetPathName() const { return m_path; }
  // The class of a new object.
  const TXString& GetClassName() const { return m_class; }
  DWORD GetFlags() const { return m_nFlags; }

  // Makes the chosen object in `item` (see above); FALSE when it cannot be
  // made (a new object, a file that cannot be read).
  BOOL CreateItem(COleClientItem* item);

 private:
  DWORD m_nFlags = 0;
  CWnd* m_pParent = nullptr;
  Selection m_selection = createNewItem;
  TXString m_path;
  TXString m_class;
};

// Fills an inert item with `bytes` as its native data: a BMP or PNG
// picture also gives its size as the extent (at 96 pixels to the inch) and
// its kind as the user type; anything else takes `typeName`.
void TXFillInertItem(COleClientItem* item, std::vector<uint8_t> bytes, const TXString& typeName);
