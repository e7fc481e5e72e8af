/*
 * Asks for an export folder and writes a script that publishes the document there. DoModal stores
 * the folder and the confirmation that GetScript depends on, so it has to run first.
 */
#include "jobpublish/web_dlg.h"

#include "appframe/doc_engine.h"
#include "dataforge/script_quote.h"
#include "widgetkit/user_agent.h"

bool TXIsConfinedFolder(const TXString& folder) {
  const std::string& s = folder.str();
  if (s.empty() || s[0] == '/') return false;
  size_t start = 0;
  // The bound is <= so that an empty part after a final '/' is seen: for "a/" the second pass
  // starts at 2, finds "" and refuses the folder.
  while (start <= s.size()) {
    size_t end = s.find('/', start);
    if (end == std::string::npos) end = s.size();
    std::string part = s.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  // Bytes are compared unsigned; as signed values, those of UTF-8 letters would fall below 0x20
  // and be refused.
  for (unsigned char c : s)
    if (c < 0x20 || c == '\\' || c == 0x7F) return false;
  return true;
}

int TXWebDlg::DoModal() {
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = "TXWebDlg";
  q.defaultAnswer = 2;
  q.choices = {1, 2};
  TXString folder;
  int answer = TXUserAgent::Get().Ask(q, nullptr, &folder);
  if (answer != 1 || !TXIsConfinedFolder(folder)) return 2;
  m_folder = folder;
  m_confirmed = true;
  return 1;
}

TXString TXWebDlg::GetScript() const {
  if (!m_confirmed) return {};
  TXString document = m_engine ? m_engine->GetDocumentName() : TXString();
  TXString s("sub WebPublisher\r\n dim doc as TXDocument\r\n set doc = Application.Documents.Item(1)\r\n");
  if (m_refresh) s += " doc.Refresh\r\n";
  if (m_print) s += " doc.Print\r\n";
  s += " doc.ExportHtml " + TXQuoteScriptText(m_folder) + ", " + TXQuoteScriptText(document) + ", " +
       TXQuoteScriptText(m_userName) + "\r\n end sub\r\n";
  s += "sub main\r\n WebPublisher\r\n end sub\r\n";
  return s;
}
