/*
 * Puts the job dialogs' questions to the user agent and returns its answer; the schedule dialog
 * also parses the text that comes back.
 */
#include "jobwire/job_dialogs.h"

#include <cstdio>

#include "widgetkit/user_agent.h"

namespace {

int AskOutside(const char* className, int defaultAnswer, TXString* text) {
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = className;
  q.defaultAnswer = defaultAnswer;
  q.choices = {1, 2};
  return TXUserAgent::Get().Ask(q, nullptr, text);
}

}  // namespace

int TXCliDlg::DoModal() { return m_client ? AskOutside("TXCliDlg", 2, nullptr) : 2; }

int TXClientSrvScheduleDlg::DoModal() {
  TXString text;
  int answer = AskOutside("TXClientSrvScheduleDlg", 2, &text);
  if (answer != 1) return answer;
  TXScheduleRecord r;
  char tail = 0;
  // The final %c catches trailing text: "1 20000 3600 0 x" converts five items, not four, and
  // leaves the record untouched.
  if (sscanf(text.c_str(), "%d %d %d %d %c", &r.frequency, &r.startDate, &r.startTime, &r.fourth, &tail) == 4)
    m_record = r;
  return answer;
}
