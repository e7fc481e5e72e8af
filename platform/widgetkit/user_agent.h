#pragma once
// The user agent: the one place where every question the program puts to
// the user is answered: message boxes, question boxes, modal dialogs,
// property sheets, popup menus and the dialogs of outside components.
//
// Three ways an answer comes:
//  - scripted: a test queues answers; a question takes the first queued
//    answer that matches its kind and template id (or class name). A dialog's
//    answer may be a driver function that works the live dialog through its
//    controls (dialog_driver.h); it runs when the modal run starts, so answers
//    for nested modals are simply queued after it.
//  - front end: a display front end installed with SetFrontEnd (widgetkit's
//    show/shown_front_end.h shows the question in windows).
//  - default: with neither, the question takes its default answer and one
//    line describing it goes to the log sink (standard error unless set).
// Every question is recorded in the call log with its answer and how it was
// answered, so tests can assert what was asked.
//
//   TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, IDYES);
//   TXUserAgent::Get().ScriptDialog(20540, [](TXDialogDriver& d) {
//     d.Click(1000);
//     d.PressOK();
//   });
//
// win32's MessageBox is routed here as soon as this library is loaded.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXDialogDriver;
class TXFileDialog;
class TXPopupMenu;

enum class TXQuestionKind {
  MessageBox,     // also question boxes
  Dialog,
  PropertySheet,
  PopupMenu,
  FileDialog,
  OutsideDialog,  // a dialog of another stand-in, named by class
  ColorChooser,   // 1 and a colour (TXChooseColor), or 2
};

const char* TXQuestionKindName(TXQuestionKind kind);

struct TXQuestion {
  TXQuestionKind kind = TXQuestionKind::MessageBox;
  int templateId = 0;   // dialog or sheet template, menu id, text id of a box
  TXString className;   // the dialog's class, or the outside dialog's name
  TXString text;
  TXString caption;
  UINT style = 0;       // message-box style bits
  int defaultAnswer = 0;
  std::vector<int> choices;  // the answers that are possible (empty: any)
  // What a display front end needs to show the question: the window that
  // asked, where a popup menu opens (screen), the menu itself and the file
  // chooser (not owned; null for other kinds).
  HWND owner = nullptr;
  POINT at{};
  const TXPopupMenu* menu = nullptr;
  const TXFileDialog* fileDialog = nullptr;
};

enum class TXAnswerSource { Scripted, FrontEnd, Default };

struct TXAnswerRecord {
  TXQuestion question;
  int answer = 0;
  TXString textAnswer;
  TXAnswerSource source = TXAnswerSource::Default;
};

// A queued answer. templateId 0 and an empty class name match any question
// of the kind; a class name may leave out the namespaces ("Dlg" matches
// "ns::Dlg").
struct TXScriptedAnswer {
  TXQuestionKind kind = TXQuestionKind::MessageBox;
  int templateId = 0;
  TXString className{};
  int answer = 0;
  TXString textAnswer{};                         // file dialogs: the chosen path
  std::function<void(TXDialogDriver&)> drive{};  // dialogs and sheets
};

// A display front end: shows the question and answers it.
class TXUserAgentFrontEnd {
 public:
  virtual ~TXUserAgentFrontEnd() = default;
  // `live` is the running dialog for dialogs and sheets, else null.
  virtual int Ask(const TXQuestion& question, TXDialogDriver* live, TXString* textAnswer) = 0;
};

class TXUserAgent {
 public:
  // Answer of Ask when a scripted driver (or the front end) worked the live
  // dialog itself: the dialog's own state tells how it ended.
  static constexpr int kDriven = -0x10000;

  static TXUserAgent& Get();

  void Script(TXScriptedAnswer answer);
  void ScriptAnswer(TXQuestionKind kind, int answer, int templateId = 0);
  void ScriptDialog(int templateId, std::function<void(TXDialogDriver&)> drive);
  void ScriptDialogClass(const TXString& className, std::function<void(TXDialogDriver&)> drive);
  // The next colour chooser answers 1 with this colour (color_chooser.h).
  void ScriptColor(const struct TXColor& colour);
  size_t PendingScriptCount() const;

  // Answers the question (see the file comment) and records it; `logIndex`
  // receives the record's index so a dialog can store its final result.
  int Ask(const TXQuestion& question, TXDialogDriver* live = nullptr, TXString* textAnswer = nullptr,
          size_t* logIndex = nullptr);
  void SetLoggedAnswer(size_t logIndex, int answer);

  std::vector<TXAnswerRecord> GetLog() const;
  void ClearLog();

  // Not owned; null removes it.
  void SetFrontEnd(TXUserAgentFrontEnd* frontEnd);
  // Whether a display front end is set (windows that only inform the user,
  // such as progress, show only then).
  bool HasFrontEnd() const;
  void SetLogSink(std::function<void(const TXString&)> sink);
  // One line to the log sink (what went wrong with a scripted answer).
  void Report(const TXString& line);

  // Drops scripts, the call log and the front end; the log sink goes back to
  // standard error.
  static void ResetForTests();

 private:
  TXUserAgent();
  mutable std::mutex m_mu;
  std::vector<TXScriptedAnswer> m_script;
  std::vector<TXAnswerRecord> m_log;
  TXUserAgentFrontEnd* m_frontEnd = nullptr;
  std::function<void(const TXString&)> m_sink;
};
