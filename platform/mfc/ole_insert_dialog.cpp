/*
 * Asks the user agent which object to insert, then fills a client item from the chosen file.
 * DoModal must come first, since CreateItem acts on the selection and path it stored.
 * TXFillInertItem does the filling and looks at the picture header to choose between a measured
 * extent with a picture type and the plain type name it was given.
 */
#include "mfc/ole_insert_dialog.h"

#include <algorithm>
#include <vector>

#include "fndkit/file_descriptor.h"
#include "mfc/ole_client_item.h"
#include "widgetkit/user_agent.h"
#include "win32/win_messages.h"

namespace {

// Built byte by byte, so neither the host's byte order nor alignment matters. The caller checks
// that four bytes exist at `at`.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | uint32_t{b[at + 3]};
}

// The pixel size and kind of a BMP or PNG picture; false for anything else.
bool PictureSize(const std::vector<uint8_t>& b, uint32_t& width, uint32_t& height, TXString& type) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes reach just past the height, which is read at offsets 20 to 23; the BMP branch needs
  // 26 for the same reason.
  if (b.size() >= 24 && std::equal(kPng, kPng + 8, b.begin()) && b[12] == 'I' && b[13] == 'H' && b[14] == 'D' &&
      b[15] == 'R') {
    width = Be32(b, 16);
    height = Be32(b, 20);
    type = "PNG Image";
  } else if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
    width = Le32(b, 18);
    const int32_t h = static_cast<int32_t>(Le32(b, 22));  // negative: stored top-down
    // Widened before the negation because the lowest 32-bit value has no positive counterpart in
    // 32 bits.
    height = h < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(h)) : static_cast<uint32_t>(h);
    type = "Bitmap Image";
  } else {
    return false;
  }
  // The limit of 65536 also keeps the extent arithmetic in TXFillInertItem within 32 bits: 65536 *
  // 2540 is 166461440.
  return width > 0 && height > 0 && width <= 1u << 16 && height <= 1u << 16;
}

}  // namespace

int COleInsertDialog::DoModal() {
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = "COleInsertDialog";
  q.text = "Insert Object";
  q.defaultAnswer = IDCANCEL;
  q.choices = {IDOK, IDCANCEL};
  TXString choice;
  // Leaves before anything is stored, so a cancelled dialog keeps the selection of an earlier run.
  if (TXUserAgent::Get().Ask(q, nullptr, &choice) != IDOK || choice.IsEmpty()) return IDCANCEL;
  const std::string& text = choice.str();
  if (text.rfind("file:", 0) == 0) {
    // The prefix alone is five characters and names no file; "file:/tmp/a.png" leaves
    // "/tmp/a.png".
    if (text.size() == 5) return IDCANCEL;
    m_selection = insertFromFile;
    m_path = TXString(text.substr(5).c_str());
  } else {
    m_selection = createNewItem;
    m_class = choice;
  }
  return IDOK;
}

BOOL COleInsertDialog::CreateItem(COleClientItem* item) {
  if (!item || m_selection != insertFromFile) return FALSE;  // no server runs here
  std::vector<uint8_t> bytes;
  if (TXFileDescriptor(m_path).ReadAll(bytes, kMaxFileBytes).Failed()) return FALSE;
  // The file's name serves as the user type when its bytes are not a picture.
  TXFillInertItem(item, std::move(bytes), TXFileDescriptor(m_path).GetName());
  return TRUE;
}

void TXFillInertItem(COleClientItem* item, std::vector<uint8_t> bytes, const TXString& typeName) {
  uint32_t width = 0, height = 0;
  TXString type;
  // A picture of 960 by 480 pixels gets an extent of 25400 by 12700. For anything else the extent
  // is not touched.
  if (PictureSize(bytes, width, height, type)) {
    // 96 pixels to the inch, in hundredths of a millimetre.
    item->SetExtent(SIZE{static_cast<LONG>(width * 2540 / 96), static_cast<LONG>(height * 2540 / 96)});
    item->SetUserType(type);
  } else {
    item->SetUserType(typeName);
  }
  // Moved last, since PictureSize has to read the bytes first.
  item->SetNativeData(std::move(bytes));
}
