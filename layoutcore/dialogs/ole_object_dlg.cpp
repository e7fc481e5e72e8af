/*
 * Lets the user insert, paste, open or remove a report's embedded object and choose its placement,
 * without changing the report itself. The item passed in and the current item are held side by
 * side, and comparing them tells whether the dialog made the current one and owes a release.
 * Insert and Paste both go through MakeItem, which replaces the current item only after the new
 * one has been filled. Button actions that leave the dialog open end in Refresh, so the controls
 * follow the current item. The caller reads the item and the flag after a result of 1.
 */
#include "layoutcore/dialogs/ole_object_dlg.h"

#include <memory>

#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/report.h"
#include "mfc/ole_insert_dialog.h"
#include "textpool/text_pool.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/message_box.h"
#include "widgetkit/resource_texts.h"

namespace {

// The wording is ours.
const TXTextEntry kObjectTexts[] = {
    {20857, "Page Background"},
    {20858, "Object"},
    {20859, "Insert..."},
    {20860, "Open"},
    {20861, "Remove"},
    {20862, "Paste"},
    {20863, "Placement"},
    {20864, "Centred"},
    {20865, "Tiled"},
    {20866, "No object"},
};
// Initialising this constant registers the texts at load, before OnInitDialog looks them up by
// number.
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore object", kObjectTexts);

constexpr int kHelp = 57670;
constexpr int kObjectGroup = 1008;
constexpr int kPlacementGroup = 1009;

void RegisterTemplate() {
  // Both kLoaded and the constructor call this function; the static lets only the first call
  // register the template.
  static const bool registered = [] {
    using K = TXControlKind;
    using D = TXOleObjectDlg;
    TXDialogTemplates::Register({D::kTemplateId, "Page Background", {
        {1, K::Button, "OK"}, {2, K::Button, "Cancel"}, {kHelp, K::Button, "Help"},
        {kObjectGroup, K::Group}, {D::kDescription, K::Edit}, {D::kInsert, K::Button}, {D::kOpen, K::Button},
        {D::kRemove, K::Button}, {D::kPaste, K::Button}, {kPlacementGroup, K::Group},
        {D::kCentred, K::Radio, "", TXControlTemplate::kGroupStart}, {D::kTiled, K::Radio},
    }});
    return true;
  }();
  (void)registered;
}

[[maybe_unused]] const bool kLoaded = (RegisterTemplate(), true);

}  // namespace

// Both pointers start at the caller's item. DropCurrent relies on that equality to leave the use
// count of this item alone.
TXOleObjectDlg::TXOleObjectDlg(_TXReport* report, CTXOleClientItem* item, int flag)
    : TXDialog(nullptr, kTemplateId, 5688), m_pReport(report), m_pInitial(item), m_pCurrent(item), m_nFlag(flag) {
  RegisterTemplate();
}

// After OK the caller has taken its own use of a new item, so the release here does not reach zero
// and the item lives on.
TXOleObjectDlg::~TXOleObjectDlg() { DropCurrent(); }

BOOL TXOleObjectDlg::OnInitDialog() {
  TXControl* bound = nullptr;
  // The controls are bound before the texts are set and before Refresh, which reaches them by id.
  for (int id : {1, 2, kHelp, kObjectGroup, kDescription, kInsert, kOpen, kRemove, kPaste, kPlacementGroup, kCentred,
                 kTiled})
    if (!BindControl(id, &bound)) return FALSE;
  SetCaption(TXResourceTexts::Get(20857));
  const std::pair<int, UINT> texts[] = {{1, 20811},       {2, 20812},      {kHelp, 20813},          {kInsert, 20859},
                                        {kOpen, 20860},   {kRemove, 20861}, {kPaste, 20862},        {kCentred, 20864},
                                        {kTiled, 20865}, {kObjectGroup, 20858}, {kPlacementGroup, 20863}};
  for (const auto& [id, text] : texts) (void)SetControlText(id, TXResourceTexts::Get(text));
  SetHelpContext(5688);
  Refresh();
  (void)GetControl(m_nFlag ? kCentred : kTiled)->SetCheck(1);
  return TRUE;
}

void TXOleObjectDlg::Refresh() {
  // Refresh is public and may be called while the dialog is not running; there are then no
  // controls to update.
  if (!IsRunning()) return;
  (void)EnableControl(kPaste, COleClientItem::CanPaste() != FALSE);
  (void)EnableControl(kInsert, m_pCurrent == nullptr);
  (void)EnableControl(kOpen, m_pCurrent != nullptr);
  (void)EnableControl(kRemove, m_pCurrent != nullptr);
  // Leaves early because the description below is read from the item.
  if (!m_pCurrent) {
    (void)SetControlText(kDescription, TXResourceTexts::Get(20866));
    return;
  }
  // An inert object knows one name, its type's, which serves as the full
  // and the short type name; no application serves it.
  const TXString& type = m_pCurrent->GetUserType();
  (void)SetControlText(kDescription, type + "\r\n" + type + "\r\n");
}

void TXOleObjectDlg::DropCurrent() {
  // The conditions run in order: Release is called only for an item made here, and the item is
  // deleted only when its count reaches zero. If the caller passed A and the user removed it and
  // inserted B, Cancel releases B while A stays with the report.
  if (m_pCurrent && m_pCurrent != m_pInitial && m_pCurrent->Release() == 0) m_pCurrent->DeleteWithStorage(TRUE);
  m_pCurrent = nullptr;
}

template <class Fill>
void TXOleObjectDlg::MakeItem(Fill fill) {
  TXBusyGuard busy;
  // The new item is filled while the current one is still held, so a failed insert or paste leaves
  // the dialog as it was.
  auto item = std::make_unique<CTXOleClientItem>(TXOleDocumentFor(m_pReport, false), m_pReport);
  if (!fill(item.get())) {
    item->DeleteWithStorage(FALSE);  // a failed creation goes silently
    return;
  }
  // Paste may replace an item made here before.
  DropCurrent();
  // The item leaves the unique_ptr and takes its one use here, the use that DropCurrent later
  // gives back. Without it the count would not match that release.
  m_pCurrent = item.release();
  m_pCurrent->AddUse();
}

void TXOleObjectDlg::Insert() {
  COleInsertDialog dialog(2, nullptr);
  if (dialog.DoModal() != IDOK) return;
  // Tested before MakeItem, so a refused choice creates no item and only shows the message.
  if (TXIsRefusedOleChoice(dialog)) {
    (void)TXMessageBoxById(21141, 0, MB_OK | MB_ICONERROR);
    return;
  }
  MakeItem([&](CTXOleClientItem* item) { return dialog.CreateItem(item) != FALSE; });
}

// When the clipboard yields no object, MakeItem changes nothing and no message appears.
void TXOleObjectDlg::Paste() {
  MakeItem([](CTXOleClientItem* item) { return item->CreateFromClipboard() != FALSE; });
}

BOOL TXOleObjectDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  if (code == TXNotify::kRadio && (control == kCentred || control == kTiled)) {
    // Kept only in the dialog; the caller decides by the result whether to use it.
    m_nFlag = control == kCentred ? 1 : 0;
    return TRUE;
  }
  // From here on only button presses are handled, so other codes cannot trigger an action through
  // a matching id.
  if (code != TXNotify::kButton) return TXDialog::OnNotify(id, code, item);
  switch (control) {
    // OK keeps the current item, so GetClientItem can hand it over until the dialog is destroyed.
    case 1: EndDialog(1); return TRUE;
    case 2:
      // Also clears the pointer when it is the caller's item. GetClientItem is therefore null
      // after Cancel, which does not mean that the user removed the object.
      DropCurrent();
      EndDialog(2);
      return TRUE;
    case kInsert: Insert(); break;
    case kOpen:
      if (m_pCurrent) (void)m_pCurrent->DoVerb(-2);  // recorded: inert objects do not run
      break;
    case kRemove: DropCurrent(); break;
    case kPaste: Paste(); break;
    default: return TXDialog::OnNotify(id, code, item);
  }
  // Reached by the four object buttons, also when their action failed; it asks again whether the
  // clipboard can be pasted.
  Refresh();
  return TRUE;
}
