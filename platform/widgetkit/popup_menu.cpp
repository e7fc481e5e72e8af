/*
 * Holds a menu's items and shows them by asking the user agent, whose answer is the chosen command
 * id.
 */
#include "widgetkit/popup_menu.h"

#include "widgetkit/user_agent.h"

void TXPopupMenu::AppendItem(UINT commandId, const TXString& text, UINT flags) {
  m_items.push_back(Item{commandId, text, flags, false});
}

void TXPopupMenu::AppendSeparator() { m_items.push_back(Item{0, {}, 0, true}); }

UINT TXPopupMenu::GetItemId(int index) const {
  if (index < 0 || index >= GetItemCount()) return 0;
  return m_items[static_cast<size_t>(index)].id;
}

bool TXPopupMenu::IsChecked(UINT commandId) const {
  for (auto& i : m_items)
    if (!i.separator && i.id == commandId) return (i.flags & kChecked) != 0;
  return false;
}

int TXPopupMenu::Track(HWND owner, POINT at) {
  TXQuestion q;
  q.kind = TXQuestionKind::PopupMenu;
  q.owner = owner;
  q.at = at;
  q.menu = this;
  q.templateId = m_menuId;
  q.defaultAnswer = 0;
  // 0 stands for a dismissed menu and is also the default answer.
  q.choices.push_back(0);
  for (auto& i : m_items) {
    if (i.separator) continue;
    if (!q.text.IsEmpty()) q.text += "|";
    q.text += i.text.str();
    // A disabled item stays in the text but not in the choices: "Copy" and a disabled "Paste" give
    // "Copy|Paste" and only 0 and Copy's id.
    if (!(i.flags & kDisabled)) q.choices.push_back(static_cast<int>(i.id));
  }
  return TXUserAgent::Get().Ask(q);
}
