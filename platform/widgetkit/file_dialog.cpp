/*
 * Turns the chooser into a question for the user agent, then derives the selected file type from
 * the path that comes back.
 */
#include "widgetkit/file_dialog.h"

#include "widgetkit/user_agent.h"
#include "win32/win_messages.h"

int TXFileDialog::DoModal() {
  TXQuestion q;
  q.kind = TXQuestionKind::FileDialog;
  q.templateId = m_id;
  q.className = m_open ? "open" : "save";
  q.caption = m_title;
  q.fileDialog = this;
  // The text lists what the chooser offers: folder, name, then the entries.
  q.text = m_folder + "|" + m_fileName;
  for (const Entry& e : m_entries) q.text += ("|" + e.label + " (" + e.type + ")").str();
  q.defaultAnswer = IDCANCEL;
  q.choices = {IDOK, IDCANCEL};
  TXString path;
  int answer = TXUserAgent::Get().Ask(q, nullptr, &path);
  if (answer != IDOK || path.IsEmpty()) {
    m_path.Empty();
    return IDCANCEL;
  }
  m_path = path;
  m_selectedType = m_initialType;
  // The first typed entry steps in only when no initial type was set.
  for (const Entry& e : m_entries)
    if (m_selectedType < 0 && e.fileType >= 0) m_selectedType = e.fileType;
  const int dot = path.ReverseFind('.');
  const int slash = path.ReverseFind('/');
  // A dot before the last slash belongs to a folder: in "/a.b/file" the dot is at 2 and the slash
  // at 4, so no extension is matched.
  if (dot > slash) {
    const TXString ext = "*" + path.Mid(dot);
    for (const Entry& e : m_entries)
      if (e.fileType >= 0 && e.type.CompareNoCase(ext.str()) == 0) {
        m_selectedType = e.fileType;
        break;
      }
  }
  return IDOK;
}
