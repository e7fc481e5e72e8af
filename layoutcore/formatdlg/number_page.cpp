/*
 * Lets the user choose, type, add and delete number formats and hands the result to the sheet's
 * format target. A category fills the format list, a chosen format fills the section edits, and
 * each edit has a sample drawn from its text. The current mode decides which edits are visible,
 * how samples are made and how BuildTypedFormat reads the edits back. Formats come from the global
 * context and from the document's own list. Deletions from the document's list are held by the
 * page until OnApply either restores them or makes them final.
 */
#include "layoutcore/formatdlg/number_page.h"

#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/formatdlg/format_page_resources.h"
#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/formatdlg/page_controls.h"
#include "utilkit/date_time.h"
#include "utilkit/number_formatter.h"
#include "widgetkit/message_box.h"
#include "widgetkit/resource_texts.h"

using txformatdlg::BindAll;

namespace {

// Registration happens while statics are initialised; nothing reads the constant afterwards.
[[maybe_unused]] const bool kRegistered = TXRegisterFormatPage<TXNumberPage>(TXFormatPageKind::Number);

enum : int {
  kCategories = 1038,
  kFormats = 1081,
  kAdd = 1067,
  kDelete = 1072,
};

// The category list's entries; an entry's position is its format type.
constexpr UINT kCategoryTexts[11] = {20556, 20547, 20548, 20553, 20550, 20551, 20555, 20554, 20549, 20552, 20557};
// Sections 1-4, then date sections 1 and 2 (label, edit, sample).
constexpr int kSections[6][3] = {{1040, 1042, 1069}, {1044, 1047, 1075}, {1056, 1059, 1077},
                                 {1062, 1065, 1078}, {1085, 1087, 1089}, {1096, 1091, 1093}};
constexpr UINT kMessageUnread = 20583;

// The mode picks the edit rows: 0 shows the two date rows, 1 and 2 the first four, 3 the first
// four without the third, 4 and 5 none. Types without a case of their own, such as 3 or 7, use
// mode 1.
int ModeOf(int type) {
  switch (type) {
    case 0: return 4;
    case 5: return 0;
    case 8: return 2;
    case 9: return 3;
    case 10: return 5;
    default: return 1;
  }
}

// A single ampersand in a label's text marks a shortcut letter and is not shown, so R&D has to be
// set as R&&D.
TXString Doubled(const TXString& text) {
  std::string out;
  for (char ch : text.str()) {
    out.push_back(ch);
    if (ch == '&') out.push_back('&');
  }
  return TXString(out);
}

}  // namespace

TXNumberPage::TXNumberPage(TXFormatSheet* sheet) : TXFormatPage(sheet, TXFormatPageKind::Number) {
  TXRegisterFormatPageResources();
}

TXNumberPage::~TXNumberPage() = default;

// Brackets are accepted only around one colour name: if none is found, or a bracket is left once
// it is taken out, the section does not read. Outside quotes a backslash takes the next character
// with it, so 0\" reads although it has one quote, while a backslash at the very end does not.
// Inside quotes a backslash is an ordinary character. An empty text reads.
bool TXNumberPage::SectionReads(const TXString& text) {
  TXString left = text;
  const bool bracketed = left.str().find('[') != std::string::npos || left.str().find(']') != std::string::npos;
  const int colour = ExtractColorName(left);
  if (bracketed && (colour < 0 || left.str().find_first_of("[]") != std::string::npos)) return false;
  bool quoted = false;
  const std::string& s = left.str();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && !quoted) {
      if (i + 1 == s.size()) return false;
      ++i;
    } else if (s[i] == '"') {
      quoted = !quoted;
    }
  }
  return !quoted;
}

TXColor TXNumberPage::GetSampleColor(int sampleId) const {
  for (int i = 0; i < 6; ++i)
    if (kSections[i][2] == sampleId) return m_sampleColors[i];
  return TXColor{};
}

const TXPtrArray* TXNumberPage::ContextList() const {
  TXNumberFormatContext* context = Get_GblNumberFormatContext();
  return context ? &context->GetList() : nullptr;
}

BOOL TXNumberPage::OnInitDialog() {
  if (!BindAll(*this, {kCategories, kFormats, kAdd, kDelete, 1098, 1083, 1052})) return FALSE;
  for (const auto& section : kSections)
    if (!BindAll(*this, {section[0], section[1], section[2]})) return FALSE;
  TXControl* categories = GetControl(kCategories);
  categories->ResetContent();
  for (UINT text : kCategoryTexts) categories->AddString(TXResourceTexts::Get(text));
  EnableControl(kAdd, false);
  EnableControl(kDelete, false);
  // OnNotify and OnApply do nothing until this is set, so notifications sent while the controls
  // are being bound and filled find no half-built page.
  m_initialised = 1;
  SetMode(1);
  UpdateButtons();
  DrawSamples();

  TXFormatTarget* target = GetTarget();
  TXNumberFormatIndex index;
  m_documentList = nullptr;
  const TXNumberFormat* current = nullptr;
  if (!target || target->GetNumberFormat(index, m_documentList) != kTXValueOne) {
    // Without one common format the index is unset and no category is chosen; the edits stay
    // empty.
    m_index.SetUnset();
  } else {
    m_index = index;
    if (!index.IsBuiltin() && m_documentList && m_documentList->GetAt(index.GetIndex()))
      current = m_documentList->GetAt(index.GetIndex());
    else if (TXNumberFormatContext* context = Get_GblNumberFormatContext())
      current = context->GetBuiltinAt(index);
    if (current) {
      (void)categories->SetCurSel(current->GetKind());
      FillCategory(current->GetKind());
      const int at = m_shown.Find(current);
      if (at >= 0) (void)GetControl(kFormats)->SetCurSel(at);
    }
  }
  // Comes after FillCategory, which empties the edits. With no current format it clears them all.
  ShowFormat(current);
  m_removalsPending = 0;
  SetHelpContext(5665);
  return TRUE;
}

void TXNumberPage::SetMode(int mode) {
  m_mode = mode;
  const bool numbers = mode == 1 || mode == 2 || mode == 3;
  for (int i = 0; i < 4; ++i) {
    // Mode 3 has no third section, so that row is hidden, and the first two labels get other texts
    // below.
    const bool shown = numbers && !(mode == 3 && i == 2);
    for (int id : kSections[i]) ShowControl(id, shown);
  }
  for (int i = 4; i < 6; ++i)
    for (int id : kSections[i]) ShowControl(id, mode == 0);
  SetControlText(kSections[0][0], TXResourceTexts::Get(mode == 3 ? 20545 : 20541));
  SetControlText(kSections[1][0], TXResourceTexts::Get(mode == 3 ? 20546 : 20542));
}

// Rows of the list and entries of m_shown are added in the same order, and ChosenFormat relies on
// a row number being valid in both. A type outside 0 to 10, such as -1 for no selection, empties
// the list but leaves the mode and the edits as they are.
void TXNumberPage::FillCategory(int type) {
  TXControl* list = GetControl(kFormats);
  list->ResetContent();
  m_shown.RemoveAll();
  if (type == 0) {
    SetMode(4);
  } else if (type >= 1 && type <= 10) {
    const TXPtrArray* context = ContextList();
    // Category 2 gathers formats without passing a type; the others merge only by their own type.
    // In both cases the context's formats come before the document's.
    if (type == 2) {
      if (context) _TXNumberFmtManager::AddMissingFormats(m_shown, *context);
      if (m_documentList) _TXNumberFmtManager::AddMissingFormats(m_shown, *m_documentList);
    } else {
      if (context) _TXNumberFmtManager::MergeFormats(m_shown, type, *context);
      if (m_documentList) _TXNumberFmtManager::MergeFormats(m_shown, type, *m_documentList);
    }
    for (TXFirst* entry : m_shown) {
      TXString text;
      BuildNumberFormatString(*static_cast<TXNumberFormat*>(entry), text);
      list->AddString(text);
    }
    SetMode(ModeOf(type));
  }
  if (type >= 0 && type <= 10) {
    // Only the rows the category uses are emptied: 4 and 5 for type 5, otherwise 0 to 3.
    for (int i = type == 5 ? 4 : 0; i < (type == 5 ? 6 : 4); ++i) SetControlText(kSections[i][1], TXString());
  }
  UpdateButtons();
  DrawSamples();
}

void TXNumberPage::ShowFormat(const TXNumberFormat* format) {
  TXString texts[4];
  if (format) {
    SetMode(ModeOf(format->GetKind()));
    TXNumberFormat::AppendFirstSection(*format, texts[0]);
    TXNumberFormat::AppendSecondSection(*format, texts[1]);
    TXNumberFormat::AppendThirdSection(*format, texts[2]);
    TXNumberFormat::AppendTextSection(texts[3], format->GetColor(4), format->GetEmptyText());
  }
  for (int i = 0; i < 4; ++i) SetControlText(kSections[i][1], texts[i]);
  // The date rows get the first and the fourth section as well. The mode decides which set is
  // visible, so filling both does no harm.
  SetControlText(kSections[4][1], texts[0]);
  SetControlText(kSections[5][1], texts[3]);
  UpdateButtons();
  DrawSamples();
}

void TXNumberPage::DrawSample(int index) {
  const int sampleId = kSections[index][2];
  const TXString text = GetControl(kSections[index][1])->GetText();
  // Kind 0 a value formatted by the section, 1 the time now, 2 the text.
  int kind = 2;
  double value = 0;
  // In mode 1 the first three rows format a positive number, a negative one and zero, one for each
  // section. Other rows show their own text, except the first date row, which formats the present
  // time.
  if (m_mode == 1 && index < 3) {
    kind = 0;
    value = index == 0 ? 12345.6789 : index == 1 ? -12345.6789 : 0;
  } else if (m_mode == 0 && index == 4) {
    kind = 1;
  }
  const bool shown = (m_mode == 0) ? index >= 4 : (m_mode >= 1 && m_mode <= 3 && index < 4);
  TXString out;
  int colour = -1;
  // A hidden or unreadable section leaves `out` empty and the colour at -1, so an old sample is
  // cleared instead of staying beside a text it no longer matches.
  if (shown && SectionReads(text)) {
    if (kind == 2) {
      TXNumberFormat::ParseTextSection(text, colour, out);
    } else {
      std::unique_ptr<TXNumberFormatter> formatter;
      TXNumberFormat::ParseNumericSection(text, colour, formatter);
      if (formatter && kind == 0) (void)TXFormattingService::FormatDouble(formatter.get(), value, out);
      if (formatter && kind == 1) (void)TXFormattingService::FormatDateTime(formatter.get(), TXDateTime::Now(), out);
    }
  }
  GetPaletteColor(colour, m_sampleColors[index]);
  SetControlText(sampleId, Doubled(out));
}

void TXNumberPage::DrawSamples() {
  for (int i = 0; i < 6; ++i) DrawSample(i);
}

TXNumberFormat* TXNumberPage::ChosenFormat() const {
  TXControl* list = const_cast<TXNumberPage*>(this)->GetControl(kFormats);
  const int at = list ? list->GetCurSel() : -1;
  return at >= 0 ? static_cast<TXNumberFormat*>(m_shown.GetAt(at)) : nullptr;
}

// Returns null when the mode has no edits or all of them are empty. A format may come back even
// though a section does not read, so callers must test `unread` too. It holds the row in kSections
// of the first such edit, or -1.
std::unique_ptr<TXNumberFormat> TXNumberPage::BuildTypedFormat(int* unread) {
  *unread = -1;
  const int c = GetControl(kCategories)->GetCurSel();
  if (c == 10) return std::make_unique<TXNumberFormat>(10, TXResourceTexts::Get(20582), 1);
  int type = c;
  // These categories do not fix a type, so the mode supplies it. With category 2 chosen and a date
  // format shown, the mode is 0 and the type becomes 5.
  if (c == 1 || c == 2 || c == 11 || c < 0) type = m_mode == 0 ? 5 : m_mode == 2 ? 8 : m_mode == 3 ? 9 : 3;
  // The edits gathered as sections 1-4.
  int from[4] = {-1, -1, -1, -1};
  if (m_mode == 1 || m_mode == 2) {
    from[0] = 0, from[1] = 1, from[2] = 2, from[3] = 3;
  } else if (m_mode == 3) {
    from[0] = 0, from[1] = 1, from[3] = 3;
  } else if (m_mode == 0) {
    // The two date edits are sections 1 and 4; sections 2 and 3 stay empty.
    from[0] = 4, from[3] = 5;
  } else {
    return nullptr;
  }
  TXString texts[4];
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    if (from[i] < 0) continue;
    texts[i] = GetControl(kSections[from[i]][1])->GetText();
    any |= !texts[i].IsEmpty();
    if (*unread < 0 && !SectionReads(texts[i])) *unread = from[i];
  }
  if (!any) return nullptr;
  return std::make_unique<TXNumberFormat>(type, texts[0], texts[1], texts[2], texts[3], 0);
}

// Add needs a typed format that reads and that the context does not hold yet. Delete needs a
// chosen format that is not built in. Both depend on the edits and the list, so this runs after
// either changes.
void TXNumberPage::UpdateButtons() {
  int unread = -1;
  std::unique_ptr<TXNumberFormat> typed = BuildTypedFormat(&unread);
  const TXPtrArray* context = ContextList();
  const bool known = typed && context && _TXNumberFmtManager::FindFormatIndex(*typed, *context) >= 0;
  EnableControl(kAdd, typed && unread < 0 && !known);
  TXNumberFormat* chosen = ChosenFormat();
  EnableControl(kDelete, chosen && chosen->GetBuiltIn() == 0);
}

void TXNumberPage::ChosenFormatChanged() {
  TXNumberFormat* chosen = ChosenFormat();
  ShowFormat(chosen);
  if (chosen && GetFormatSheet()) GetFormatSheet()->EnableApply(1);
}

void TXNumberPage::AddFormat() {
  int unread = -1;
  std::unique_ptr<TXNumberFormat> typed = BuildTypedFormat(&unread);
  TXNumberFormatContext* context = Get_GblNumberFormatContext();
  if (!typed || unread >= 0 || !context) return;
  // The pointer is kept after ownership has passed on, because the search in m_shown below needs
  // it.
  TXNumberFormat* added = typed.release();
  context->AddFormat(added);  // the context takes it
  FillCategory(GetControl(kCategories)->GetCurSel());
  // The new format is chosen when its category shows it.
  const int at = m_shown.Find(added);
  if (at >= 0) (void)GetControl(kFormats)->SetCurSel(at);
  ChosenFormatChanged();
}

void TXNumberPage::DeleteFormat() {
  TXNumberFormat* chosen = ChosenFormat();
  if (!chosen || chosen->GetBuiltIn() != 0) return;
  if (m_documentList) {
    // The search is by content, so the format found may be the chosen object itself or an equal
    // one while the chosen object belongs to the context.
    const int at = _TXNumberFmtManager::FindFormatIndex(*chosen, *m_documentList);
    if (at >= 0) {
      TXNumberFormat* kept = m_documentList->DetachAt(at);
      // Cells refer to document formats by position. Closing the gap would shift every later
      // index: with formats at 0 to 4, deleting 2 would make index 3 mean the old 4.
      m_documentList->InsertAt(at, nullptr);  // the slot stays, empty
      m_removed.emplace_back(kept);
      m_removedPositions.push_back(static_cast<int16_t>(at));
      m_removalsPending = 1;
      if (kept == chosen) chosen = nullptr;  // the document's own object: kept, not deleted
    }
  }
  if (chosen)
    if (TXNumberFormatContext* context = Get_GblNumberFormatContext()) context->RemoveFormat(chosen);
  // Rebuilds the list and m_shown, so that neither still points to the deleted format.
  FillCategory(GetControl(kCategories)->GetCurSel());
  ChosenFormatChanged();
}

BOOL TXNumberPage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return FALSE;
  const int cid = static_cast<int>(id);
  if (cid == kCategories && code == 602) {
    FillCategory(GetControl(kCategories)->GetCurSel());
    return TRUE;
  }
  if (cid == kFormats && code == 602) {
    ChosenFormatChanged();
    return TRUE;
  }
  if (cid == kAdd && code == 300) {
    AddFormat();
    return TRUE;
  }
  if (cid == kDelete && code == 300) {
    DeleteFormat();
    return TRUE;
  }
  // A typed change affects only its own row's sample, but the buttons depend on all sections
  // together.
  if (code == 200)
    for (int i = 0; i < 6; ++i)
      if (kSections[i][1] == cid) {
        DrawSample(i);
        UpdateButtons();
        return TRUE;
      }
  return FALSE;
}

void TXNumberPage::OnApply(UINT commandId) {
  if (!m_initialised) return;
  // Command 2 puts each removed format back into the slot left empty for it. The two vectors run
  // in parallel, and ownership returns to the list before they are cleared.
  if (commandId == 2) {
    for (size_t i = 0; i < m_removed.size(); ++i)
      if (m_documentList) m_documentList->SetAt(m_removedPositions[i], m_removed[i].release());
    m_removed.clear();
    m_removedPositions.clear();
    m_removalsPending = 0;
    return;
  }
  if (commandId != 1 && commandId != 12321) return;
  TXFormatTarget* target = GetTarget();
  if (!target) return;
  if (m_removalsPending) {
    // The target is told first, since clearing m_removed destroys the formats and they can no
    // longer be restored.
    target->NumberFormatsChanged();
    m_removed.clear();
    m_removedPositions.clear();
    m_removalsPending = 0;
  }
  TXNumberFormatIndex index;
  // The general category has no sections to type: choosing it means the
  // general format (built-in position 0), which would otherwise be out of
  // reach once a cell has another format.
  if (GetControl(kCategories)->GetCurSel() == 0) {
    if (!(index == m_index)) {
      target->SetNumberFormat(index);
      m_index = index;
    }
    return;
  }
  int unread = -1;
  std::unique_ptr<TXNumberFormat> typed = BuildTypedFormat(&unread);
  if (!typed) return;
  // Nothing is set while a section does not read. The message names the section by its label and
  // quotes the typed text, and the edits stay for correction.
  if (unread >= 0) {
    TXString text = TXResourceTexts::Get(kMessageUnread);
    text.Replace("%1", GetControl(kSections[unread][0])->GetText());
    text.Replace("%2", GetControl(kSections[unread][1])->GetText());
    (void)TXMessageBoxByIdWithText(kMessageUnread, text);
    return;
  }
  const TXPtrArray* context = ContextList();
  TXNumberFormatContext* owner = Get_GblNumberFormatContext();
  const int inContext = context ? _TXNumberFmtManager::FindFormatIndex(*typed, *context) : -1;
  // Built-in formats come first in the context, so a position below their count is stored as a
  // built-in index. With 20 of them, a match at 5 gives built-in 5, while a match at 23 is a
  // user's format and goes through the document's list.
  if (inContext >= 0 && owner && inContext < owner->GetBuiltinCount()) {
    index.SetIndex(inContext, true);
  } else if (m_documentList) {
    // An equal format already in the document is used again, so applying the same text twice adds
    // no second entry.
    int at = _TXNumberFmtManager::FindFormatIndex(*typed, *m_documentList);
    if (at < 0) at = m_documentList->Add(typed.release());  // the list owns it now
    index.SetIndex(at, false);
  } else {
    index.SetIndex(inContext, false);
  }
  // The target is called only for a real change, and the new index is remembered, so a second
  // Apply with the same format does nothing.
  if (!(index == m_index)) {
    target->SetNumberFormat(index);
    m_index = index;
  }
}
