/*
 * Carries out the state changes of a dialog control and keeps the two-way link between a control
 * and its hook. List contents live in a vector of items, next to two row indexes, the caret and
 * the row being renamed, which insertions and deletions shift so that they stay on their item.
 * What counts as selected comes from the caret in single selection and from the items' own flags
 * in multiple selection. Bad indexes are answered with false, -1, 0 or empty text.
 */
#include "widgetkit/control.h"

#include <strings.h>

#include <algorithm>

#include "widgetkit/tree_items.h"

TXControl::TXControl(int id, TXControlKind kind, TXString text) : m_id(id), m_kind(kind), m_text(std::move(text)) {
  if (kind == TXControlKind::Tree) m_tree = std::make_unique<TXTreeItems>();
}

// Defined here, where tree_items.h makes TXTreeItems a complete type, as the unique_ptr member
// needs to delete it. Clearing the hook's pointer keeps GetHookedControl from answering a
// destroyed control.
TXControl::~TXControl() {
  if (m_hook) m_hook->m_hooked = nullptr;
}

TXControlHook::~TXControlHook() { HookControl(nullptr); }

void TXControlHook::HookControl(TXControl* control) {
  // The old link goes first. Hooking the same control again then finds its m_hook already null, so
  // the step below does not clear the m_hooked just set.
  if (m_hooked) m_hooked->m_hook = nullptr;
  m_hooked = control;
  if (!control) return;
  // A control has one hook at most, so the hook it had before loses it.
  if (control->m_hook) control->m_hook->m_hooked = nullptr;
  control->m_hook = this;
}

bool TXControl::HasItems() const {
  switch (m_kind) {
    case TXControlKind::Combo:
    case TXControlKind::List:
    case TXControlKind::CheckList:
    case TXControlKind::ListView:
    case TXControlKind::Tab:
      return true;
    default:
      return false;
  }
}

bool TXControl::SetCheck(int state) {
  if (m_kind != TXControlKind::Check && m_kind != TXControlKind::Radio && m_kind != TXControlKind::Picture)
    return false;
  if (state < 0 || state > 2 || (state == 2 && !m_threeState)) return false;
  m_check = state;
  return true;
}

TXString TXControl::FilterTyped(const TXString& typed) const {
  std::string out;
  // Filtering comes before the limit, so refused characters use up no room: with digits and a
  // point allowed and a limit of 4, "1a2.3b45" becomes "12.345" and then "12.3". The limit counts
  // bytes of the string.
  for (char c : typed.str()) {
    if (!m_allowed.IsEmpty() && m_allowed.str().find(c) == std::string::npos) continue;
    out.push_back(c);
  }
  if (m_limit > 0 && static_cast<int>(out.size()) > m_limit) out.resize(static_cast<size_t>(m_limit));
  return TXString(out);
}

void TXControl::SetSel(int start, int end) {
  int len = m_text.GetLength();
  // A negative or too large position means the end of the text, so (0, -1) selects everything;
  // reversed ends are swapped, (5, 2) giving 2 to 5.
  auto clamp = [&](int v) { return (v < 0 || v > len) ? len : v; };
  m_selStart = std::min(clamp(start), clamp(end));
  m_selEnd = std::max(clamp(start), clamp(end));
}

void TXControl::GetSel(int* start, int* end) const {
  if (start) *start = m_selStart;
  if (end) *end = m_selEnd;
}

int TXControl::AddString(const TXString& text) { return InsertString(-1, text); }

int TXControl::InsertString(int index, const TXString& text) {
  if (!HasItems()) return -1;
  if (index < 0 || index > GetCount()) index = GetCount();
  m_items.insert(m_items.begin() + index, Item{text});
  // Rows at or after the insertion point moved down by one. An index of -1 stays as it is, since
  // index is at least 0 here.
  if (m_curSel >= index) ++m_curSel;
  if (m_editingRow >= index) ++m_editingRow;
  return index;
}

bool TXControl::DeleteString(int index) {
  if (!ValidIndex(index)) return false;
  m_items.erase(m_items.begin() + index);
  // A deleted row leaves its index at -1; a row further down moves up, so deleting row 0 turns a
  // caret of 2 into 1.
  for (int* row : {&m_curSel, &m_editingRow}) {
    if (*row == index)
      *row = -1;
    else if (*row > index)
      --*row;
  }
  return true;
}

void TXControl::ResetContent() {
  m_items.clear();
  m_curSel = -1;
  m_editingRow = -1;
}

bool TXControl::SetItemText(int index, const TXString& text) {
  if (!ValidIndex(index)) return false;
  m_items[static_cast<size_t>(index)].text = text;
  return true;
}

bool TXControl::EditLabel(int row) {
  if (!m_labelEdit || !ValidIndex(row)) return false;
  m_editingRow = row;
  return true;
}

TXString TXControl::GetItemText(int index) const { return ValidIndex(index) ? m_items[index].text : TXString(); }

bool TXControl::SetItemData(int index, intptr_t data) {
  if (!ValidIndex(index)) return false;
  m_items[index].data = data;
  return true;
}

intptr_t TXControl::GetItemData(int index) const { return ValidIndex(index) ? m_items[index].data : 0; }

bool TXControl::SetCurSel(int index) {
  if (!HasItems() || (index != -1 && !ValidIndex(index))) return false;
  m_curSel = index;
  if (m_multiSelect)
    for (int i = 0; i < GetCount(); ++i) m_items[i].selected = i == index;
  // A combo's own text follows the choice, and clearing the choice empties it.
  if (m_kind == TXControlKind::Combo) m_text = index >= 0 ? m_items[index].text : TXString();
  return true;
}

void TXControl::SetMultiSelect(bool on) {
  m_multiSelect = on && (m_kind == TXControlKind::List || m_kind == TXControlKind::ListView);
  // Old flags are dropped on every switch; the caret's item then starts the new multiple
  // selection.
  for (Item& item : m_items) item.selected = false;
  if (m_multiSelect && ValidIndex(m_curSel)) m_items[m_curSel].selected = true;
}

bool TXControl::SetItemSelected(int index, bool on) {
  if (!m_multiSelect || !ValidIndex(index)) return false;
  m_items[index].selected = on;
  // The caret moves to the item even when it is being deselected.
  m_curSel = index;
  return true;
}

bool TXControl::IsItemSelected(int index) const {
  if (!ValidIndex(index)) return false;
  return m_multiSelect ? m_items[index].selected : index == m_curSel;
}

std::vector<int> TXControl::GetSelectedItems() const {
  std::vector<int> out;
  for (int i = 0; i < GetCount(); ++i)
    if (IsItemSelected(i)) out.push_back(i);
  return out;
}

int TXControl::FindString(int start, const TXString& prefix) const {
  int n = GetCount();
  for (int k = 1; k <= n; ++k) {
    // Starts after `start` and wraps, trying `start` itself last: with 3 items and start 1 the
    // order is 2, 0, 1. With no items the loop never runs, so there is no division by zero.
    int i = ((start < 0 ? -1 : start) + k) % n;
    const std::string& t = m_items[i].text.str();
    if (t.size() >= prefix.str().size() && strncasecmp(t.c_str(), prefix.c_str(), prefix.str().size()) == 0)
      return i;
  }
  return -1;
}

int TXControl::FindStringExact(int start, const TXString& text) const {
  int n = GetCount();
  for (int k = 1; k <= n; ++k) {
    int i = ((start < 0 ? -1 : start) + k) % n;
    if (strcasecmp(m_items[i].text.c_str(), text.c_str()) == 0) return i;
  }
  return -1;
}

bool TXControl::SetItemCheck(int index, int state) {
  if (!ValidIndex(index) || state < 0 || state > 2) return false;
  m_items[index].check = state;
  return true;
}

int TXControl::GetItemCheck(int index) const { return ValidIndex(index) ? m_items[index].check : 0; }

void TXControl::SetRange(double low, double high) {
  m_low = std::min(low, high);
  m_high = std::max(low, high);
  // Brings the present value into the new range. The ends are ordered above because std::clamp
  // requires low <= high.
  SetValue(m_value);
}

void TXControl::GetRange(double* low, double* high) const {
  if (low) *low = m_low;
  if (high) *high = m_high;
}

void TXControl::SetValue(double value) { m_value = std::clamp(value, m_low, m_high); }

bool TXControl::SetItemImage(int index, int image) {
  if (!ValidIndex(index)) return false;
  m_items[static_cast<size_t>(index)].image = image;
  return true;
}

int TXControl::GetItemImage(int index) const { return ValidIndex(index) ? m_items[static_cast<size_t>(index)].image : -1; }

