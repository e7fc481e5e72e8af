/*
 * Answers each question from the first matching script, else from the front end, else with the
 * question's default, and logs the result. Ask is the centre: the Script functions fill the queue
 * it consumes, and win32 message boxes reach it through a handler installed at load time. One
 * mutex guards the queue, log, front end and sink, but drivers, front ends and sinks are called
 * with it released, because they may call back into the agent.
 */
#include "widgetkit/user_agent.h"

#include <algorithm>
#include <cstdio>

#include "widgetkit/color_chooser.h"
#include "widgetkit/dialog_driver.h"
#include "win32/message_box.h"

namespace {

int AgentMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  TXQuestion q;
  q.owner = owner;
  q.kind = TXQuestionKind::MessageBox;
  q.text = text;
  q.caption = caption;
  q.style = type;
  q.defaultAnswer = TXMessageBoxDefaultAnswer(type);
  // The buttons become the possible answers, so Matches can pass over a script that names a button
  // this box lacks.
  q.choices = TXMessageBoxButtons(type);
  return TXUserAgent::Get().Ask(q);
}

// Routes win32's boxes here when the library loads.
const bool g_installed = [] {
  TXSetMessageBoxHandler(AgentMessageBox);
  return true;
}();

// A script may name a class without its namespaces.
bool SameClass(const TXString& scripted, const TXString& asked) {
  if (scripted == asked) return true;
  const std::string& a = asked.str();
  const std::string tail = "::" + scripted.str();
  // "Dlg" gives the tail "::Dlg", which ends "ns::Dlg" but not "ns::MyDlg". The size test comes
  // first so that the subtraction cannot wrap around.
  return a.size() > tail.size() && a.compare(a.size() - tail.size(), tail.size(), tail) == 0;
}

bool Matches(const TXScriptedAnswer& a, const TXQuestion& q) {
  if (a.kind != q.kind) return false;
  if (a.templateId != 0 && a.templateId != q.templateId) return false;
  if (!a.className.IsEmpty() && !SameClass(a.className, q.className)) return false;
  // With choices 6 and 7, a scripted 1 is passed over and stays queued for a later question. A
  // driver is exempt because its answer field is not what ends the dialog.
  if (!a.drive && !q.choices.empty() && std::find(q.choices.begin(), q.choices.end(), a.answer) == q.choices.end())
    return false;  // an answer the question cannot give never matches
  return true;
}

void StderrSink(const TXString& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace

const char* TXQuestionKindName(TXQuestionKind kind) {
  switch (kind) {
    case TXQuestionKind::MessageBox:
      return "message box";
    case TXQuestionKind::Dialog:
      return "dialog";
    case TXQuestionKind::PropertySheet:
      return "property sheet";
    case TXQuestionKind::PopupMenu:
      return "popup menu";
    case TXQuestionKind::FileDialog:
      return "file dialog";
    case TXQuestionKind::OutsideDialog:
      return "outside dialog";
    case TXQuestionKind::ColorChooser:
      return "colour chooser";
  }
  // Reached only by a value outside the enumerators.
  return "question";
}

TXUserAgent::TXUserAgent() : m_sink(StderrSink) { (void)g_installed; }

TXUserAgent& TXUserAgent::Get() {
  // Allocated once and never deleted, so the agent can still be used while other static objects
  // are being destroyed.
  static auto* agent = new TXUserAgent();
  return *agent;
}

void TXUserAgent::Script(TXScriptedAnswer answer) {
  std::lock_guard lk(m_mu);
  m_script.push_back(std::move(answer));
}

void TXUserAgent::ScriptAnswer(TXQuestionKind kind, int answer, int templateId) {
  TXScriptedAnswer a;
  a.kind = kind;
  a.answer = answer;
  a.templateId = templateId;
  Script(std::move(a));
}

void TXUserAgent::ScriptDialog(int templateId, std::function<void(TXDialogDriver&)> drive) {
  TXScriptedAnswer a;
  a.kind = TXQuestionKind::Dialog;
  a.templateId = templateId;
  a.drive = std::move(drive);
  Script(std::move(a));
}

void TXUserAgent::ScriptDialogClass(const TXString& className, std::function<void(TXDialogDriver&)> drive) {
  TXScriptedAnswer a;
  a.kind = TXQuestionKind::Dialog;
  a.className = className;
  a.drive = std::move(drive);
  Script(std::move(a));
}

void TXUserAgent::ScriptColor(const TXColor& colour) {
  TXScriptedAnswer a;
  a.kind = TXQuestionKind::ColorChooser;
  a.answer = 1;
  a.textAnswer = TXFormatColorAnswer(colour);
  Script(std::move(a));
}

size_t TXUserAgent::PendingScriptCount() const {
  std::lock_guard lk(m_mu);
  return m_script.size();
}

int TXUserAgent::Ask(const TXQuestion& question, TXDialogDriver* live, TXString* textAnswer, size_t* logIndex) {
  TXAnswerRecord rec;
  rec.question = question;
  std::function<void(TXDialogDriver&)> drive;
  TXUserAgentFrontEnd* frontEnd = nullptr;
  bool scripted = false;
  {
    std::lock_guard lk(m_mu);
    // Property sheets also take answers scripted as dialogs of their id.
    auto it = std::find_if(m_script.begin(), m_script.end(), [&](const TXScriptedAnswer& a) {
      if (Matches(a, question)) return true;
      if (question.kind == TXQuestionKind::PropertySheet) {
        // The kind is changed on a copy, so a script that does not match stays queued as it was.
        // Both forms are tried on each entry, so queue order alone decides between them.
        TXScriptedAnswer asDialog = a;
        if (asDialog.kind == TXQuestionKind::Dialog) asDialog.kind = TXQuestionKind::PropertySheet;
        return Matches(asDialog, question);
      }
      return false;
    });
    if (it != m_script.end()) {
      scripted = true;
      rec.source = TXAnswerSource::Scripted;
      rec.answer = it->answer;
      rec.textAnswer = it->textAnswer;
      // The driver is moved out and its entry erased before it runs, so a question asked from
      // inside the driver cannot pick the same script again.
      drive = std::move(it->drive);
      m_script.erase(it);
    } else {
      frontEnd = m_frontEnd;
    }
  }
  if (scripted && drive) {
    if (live) {
      drive(*live);
      // A marker rather than a button: the caller reads the outcome from the dialog and can store
      // it with SetLoggedAnswer.
      rec.answer = kDriven;
    } else {
      rec.answer = question.defaultAnswer;  // nothing to drive: the script cannot apply
    }
  } else if (!scripted && frontEnd) {
    rec.source = TXAnswerSource::FrontEnd;
    // The pointer was copied under the lock but is used without it, so the front end must stay
    // alive until its Ask returns.
    rec.answer = frontEnd->Ask(question, live, &rec.textAnswer);
  } else if (!scripted) {
    rec.source = TXAnswerSource::Default;
    rec.answer = question.defaultAnswer;
    TXString line;
    line.Format("no display: %s %d \"%s\": \"%s\" -> %d", TXQuestionKindName(question.kind), question.templateId,
                question.caption.c_str(), question.text.c_str(), rec.answer);
    std::function<void(const TXString&)> sink;
    {
      std::lock_guard lk(m_mu);
      // The sink is copied so that it can run unlocked and may itself replace the sink.
      sink = m_sink;
    }
    if (sink) sink(line);
  }
  if (textAnswer) *textAnswer = rec.textAnswer;
  int answer = rec.answer;
  std::lock_guard lk(m_mu);
  // Records are added once answered, so a message box raised while a driver works a dialog is
  // logged before that dialog. The index is the size before the push: the first record gets 0.
  if (logIndex) *logIndex = m_log.size();
  m_log.push_back(std::move(rec));
  return answer;
}

void TXUserAgent::SetLoggedAnswer(size_t logIndex, int answer) {
  std::lock_guard lk(m_mu);
  // An index past the end, as after ClearLog, is ignored.
  if (logIndex < m_log.size()) m_log[logIndex].answer = answer;
}

std::vector<TXAnswerRecord> TXUserAgent::GetLog() const {
  std::lock_guard lk(m_mu);
  // Returns a copy, which the caller can read without the lock.
  return m_log;
}

void TXUserAgent::ClearLog() {
  std::lock_guard lk(m_mu);
  m_log.clear();
}

void TXUserAgent::SetFrontEnd(TXUserAgentFrontEnd* frontEnd) {
  std::lock_guard lk(m_mu);
  m_frontEnd = frontEnd;
}

bool TXUserAgent::HasFrontEnd() const {
  std::lock_guard lk(m_mu);
  return m_frontEnd != nullptr;
}

void TXUserAgent::SetLogSink(std::function<void(const TXString&)> sink) {
  std::lock_guard lk(m_mu);
  m_sink = std::move(sink);
}

void TXUserAgent::Report(const TXString& line) {
  std::function<void(const TXString&)> sink;
  {
    std::lock_guard lk(m_mu);
    sink = m_sink;
  }
  if (sink) sink(line);
}

void TXUserAgent::ResetForTests() {
  TXUserAgent& a = Get();
  std::lock_guard lk(a.m_mu);
  a.m_script.clear();
  a.m_log.clear();
  a.m_frontEnd = nullptr;
  a.m_sink = StderrSink;
}
