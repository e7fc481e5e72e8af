/*
 * Turns lines of text into scripted answers for dialogs, message boxes, menus and colour choosers,
 * and hands them to TXUserAgent. TXQueueAnswers parses the whole text before it scripts anything,
 * so a bad line queues nothing. Consecutive lines with the same key become one dialog answer,
 * which carries its own copy of the steps. When that answer is used, Drive plays the steps through
 * a TXDialogDriver and reports those that fail by line number. The file and environment loaders
 * both end in this parser.
 */
#include "widgetkit/answer_file.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "widgetkit/color.h"
#include "widgetkit/color_chooser.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/property_sheet.h"
#include "widgetkit/tree_items.h"
#include "widgetkit/user_agent.h"

namespace {

// One parsed line. The line number is kept because a step can still fail when the dialog runs,
// long after parsing.
struct Step {
  int line = 0;
  std::string action;  // lower case
  int id = 0;
  std::string argument;
};

// One run of one dialog: the steps of consecutive lines with its key.
struct DialogAnswer {
  std::string key;
  std::vector<Step> steps;
  bool closed = false;  // ended by OK or Cancel
};

// The whole text has to be the number, and it must lie within a billion either way, which fits an
// int even where long is wider. stol throws when there are no digits or the value overflows, hence
// the catch. `out` is written only on success.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  size_t used = 0;
  try {
    long v = std::stol(s, &used, 10);
    if (used != s.size() || v < -1000000000L || v > 1000000000L) return false;
    out = static_cast<int>(v);
  } catch (...) {
    return false;
  }
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The next word of `rest` (leading blanks skipped); `rest` keeps what
// follows it, without the one blank after.
std::string NextWord(std::string& rest) {
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) {
    rest.clear();
    return {};
  }
  size_t end = rest.find_first_of(" \t", start);
  std::string word = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Dropping exactly one blank matters for "type": after the id in "5  abc" the rest is " abc", so
  // a leading blank can be typed.
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return word;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

void Report(const Step& step, const std::string& what) {
  TXUserAgent::Get().Report(TXString("answer file line " + std::to_string(step.line) + ": " + what));
}

int FindTab(TXDialogDriver& d, const std::string& title) {
  // The cast gives null for a dialog that is no property sheet; the loop then does not run and the
  // result is -1.
  auto* sheet = dynamic_cast<TXPropertySheet*>(&d.GetDialog());
  for (int i = 0; sheet && i < sheet->GetPageCount(); ++i)
    if (sheet->GetPage(i)->GetTitle() == title) return i;
  return -1;
}

// The item of the control with the text, else the one the text numbers; -1.
int ItemIndex(TXDialogDriver& d, int id, const std::string& item) {
  TXControl* c = d.Find(id);
  int index = c ? c->FindStringExact(-1, TXString(item)) : -1;
  if (const TXTreeItems* tree = c ? c->GetTree() : nullptr)  // a tree's items in tree order
    for (int i = 0; i < tree->GetCount() && index < 0; ++i)
      if (tree->GetItemText(tree->ItemAt(i)) == TXString(item)) index = i;
  // The number is tried only when no text matched, so an item whose text is "3" wins over the item
  // with index 3.
  if (index < 0 && !ParseInt(item, index)) return -1;
  return index;
}

bool RunStep(TXDialogDriver& d, const Step& s) {
  if (s.action == "ok") return d.PressOK();
  if (s.action == "cancel") return d.PressCancel();
  if (s.action == "apply") return d.PressApply();
  if (s.action == "click") return d.Click(s.id);
  if (s.action == "type") return d.SetText(s.id, s.argument);
  if (s.action == "check") {
    // "<state> <item>" ticks one item of a list; "<state>" alone sets a box.
    std::string item = s.argument;
    // stoi throws on a text without a number; TXQueueAnswers has already held the state to 0, 1 or
    // 2. For "1 Sales" this takes 1 and leaves "Sales" as the item.
    const int state = std::stoi(NextWord(item));
    if (item.empty()) return d.SetCheck(s.id, state);
    return d.CheckItem(s.id, ItemIndex(d, s.id, item), state);
  }
  if (s.action == "tab") {
    int index = FindTab(d, s.argument);
    // A title match comes first, so a page titled "2" is preferred to page index 2.
    if (index < 0 && !ParseInt(s.argument, index)) return false;
    return d.SelectPage(index);
  }
  if (s.action == "pick" || s.action == "also") {
    const int index = ItemIndex(d, s.id, s.argument);
    if (index < 0) return false;
    if (s.action == "pick") return d.Select(s.id, index);
    const TXControl* c = d.Find(s.id);
    // "also" goes through SelectMore for a control with a tree and through ToggleSelect for the
    // others.
    return c && c->GetTree() ? d.SelectMore(s.id, index) : d.ToggleSelect(s.id, index);
  }
  return false;
}

// A step that fails is reported and the next one still runs. Once the dialog has ended, the first
// step left over is reported and the rest are dropped.
void Drive(TXDialogDriver& d, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (d.IsEnded()) {
      Report(s, "the dialog had already ended");
      return;
    }
    if (!RunStep(d, s)) Report(s, s.action + " could not be done in the dialog");
  }
}

std::string Fail(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

TXSuccess TXQueueAnswers(const TXString& text, TXString& why) {
  // `answers` and `dialogSlot` grow together, one entry each per answer. A menu, a dialog and a
  // message box in that order give the slots -1, 0, -1.
  std::vector<TXScriptedAnswer> answers;
  std::vector<DialogAnswer> dialogs;  // in the order of `answers`, one per dialog answer
  std::vector<int> dialogSlot;        // answers[i] is dialogs[dialogSlot[i]] (or -1)
  std::istringstream in(text.str());
  std::string raw;
  int line = 0;
  int open = -1;  // the dialog answer the previous line added to
  while (std::getline(in, raw)) {
    ++line;
    // Lines that end in CR LF still carry the CR here, and it would become part of the last word.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string rest = raw;
    const std::string key = NextWord(rest);
    // Blank and "#" lines leave `open` alone, so they do not split the steps of one dialog.
    if (key.empty() || key[0] == '#') continue;
    // Only the action ignores case; the key is compared exactly as written.
    const std::string action = Lower(NextWord(rest));
    if (action.empty()) {
      why = Fail(line, "no action after \"" + key + "\"");
      return TXSuccess::Failure();
    }
    if (key == "ColorChooser" || key == "MessageBox" || key == "Menu") {
      TXScriptedAnswer a;
      a.kind = key == "ColorChooser" ? TXQuestionKind::ColorChooser
               : key == "Menu"       ? TXQuestionKind::PopupMenu
                                     : TXQuestionKind::MessageBox;
      std::string argument = NextWord(rest);
      TXColor colour;
      if (a.kind == TXQuestionKind::PopupMenu) {
        // A menu answers the chosen item's command, 0 when cancelled.
        if (action == "cancel") {
          a.answer = 0;
        } else if (action != "pick" || !ParseInt(argument, a.answer)) {
          why = Fail(line, "\"" + action + "\" is no answer to a menu (pick <item id> or Cancel)");
          return TXSuccess::Failure();
        }
      } else if (action == "cancel") {
        // Message boxes and colour choosers use 2 for cancel, where a menu uses 0.
        a.answer = 2;
      } else if (action == "ok" && a.kind == TXQuestionKind::MessageBox) {
        a.answer = 1;
      } else if (action == "click" && a.kind == TXQuestionKind::MessageBox && ParseInt(argument, a.answer)) {
      } else if (action == "pick" && a.kind == TXQuestionKind::ColorChooser &&
                 TXParseColorAnswer(TXString(argument), colour)) {
        // The colour was parsed only to check the text; the answer carries the text itself.
        a.answer = 1;
        a.textAnswer = TXString(argument);
      } else {
        why = Fail(line, "\"" + action + "\" is no answer to a " + (a.kind == TXQuestionKind::ColorChooser
                                                                         ? "colour chooser (pick #rrggbb or Cancel)"
                                                                         : "message box (OK, Cancel or click <button>)"));
        return TXSuccess::Failure();
      }
      answers.push_back(std::move(a));
      dialogSlot.push_back(-1);
      // Ends the current run, so later lines with the same dialog key start a second dialog
      // answer.
      open = -1;
      continue;
    }
    Step step;
    step.line = line;
    step.action = action;
    if (action == "click" || action == "type" || action == "pick" || action == "also" || action == "check") {
      if (!ParseInt(NextWord(rest), step.id)) {
        why = Fail(line, action + " needs a control id");
        return TXSuccess::Failure();
      }
      // Text to type keeps its trailing blanks and may be empty. Elsewhere they are cut, as they
      // would spoil the exact match with an item.
      step.argument = action == "type" ? rest : TrimRight(rest);
      int state = 0;
      // NextWord consumes what it reads, so the state is checked on a copy and step.argument keeps
      // state and item together for RunStep.
      std::string stateWord = step.argument;
      stateWord = NextWord(stateWord);
      if (action == "check" && (!ParseInt(stateWord, state) || state < 0 || state > 2)) {
        why = Fail(line, "check needs a state 0, 1 or 2");
        return TXSuccess::Failure();
      }
      if ((action == "pick" || action == "also") && step.argument.empty()) {
        why = Fail(line, action + " needs an item");
        return TXSuccess::Failure();
      }
    } else if (action == "tab") {
      step.argument = TrimRight(rest);
      if (step.argument.empty()) {
        why = Fail(line, "tab needs an index or a title");
        return TXSuccess::Failure();
      }
    } else if (action != "ok" && action != "cancel" && action != "apply") {
      why = Fail(line, "unknown action \"" + action + "\"");
      return TXSuccess::Failure();
    }
    // A new answer starts when no run is open, the key changes or the run was closed. "100 ok"
    // followed by "100 cancel" therefore answers two dialogs, one after the other. `open` is
    // tested first because it must not index the vector while it is -1.
    if (open < 0 || dialogs[static_cast<size_t>(open)].key != key || dialogs[static_cast<size_t>(open)].closed) {
      dialogs.push_back({key, {}, false});
      open = static_cast<int>(dialogs.size()) - 1;
      TXScriptedAnswer a;
      a.kind = TXQuestionKind::Dialog;
      int id = 0;
      // A numeric key names the dialog by template id, any other by class name.
      if (ParseInt(key, id))
        a.templateId = id;
      else
        a.className = TXString(key);
      answers.push_back(std::move(a));
      dialogSlot.push_back(open);
    }
    // The reference is taken after the push_back above, which may move the vector's elements.
    DialogAnswer& d = dialogs[static_cast<size_t>(open)];
    d.steps.push_back(step);
    // "apply" leaves the run open, so more steps may follow it.
    if (action == "ok" || action == "cancel") d.closed = true;
  }
  for (size_t i = 0; i < answers.size(); ++i) {
    if (dialogSlot[i] >= 0) {
      std::vector<Step> steps = dialogs[static_cast<size_t>(dialogSlot[i])].steps;
      // The steps are captured by value because `dialogs` is gone by the time the function runs.
      answers[i].drive = [steps](TXDialogDriver& d) { Drive(d, steps); };
    }
    TXUserAgent::Get().Script(std::move(answers[i]));
  }
  return TXSuccess::Success();
}

TXSuccess TXLoadAnswerFile(const TXString& path, TXString& why) {
  // Binary mode passes line ends through unchanged; the parser removes the CR itself.
  std::ifstream in(path.str(), std::ios::binary);
  if (!in) {
    why = "cannot read the answer file " + path.str();
    return TXSuccess::Failure();
  }
  std::ostringstream text;
  text << in.rdbuf();
  TXString inner;
  if (TXQueueAnswers(TXString(text.str()), inner).Failed()) {
    why = path.str() + ", " + inner.str();
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

TXSuccess TXLoadAnswerFileFromEnvironment(TXString& why) {
  const char* path = std::getenv(kTXAnswersVariable);
  // A variable that is unset or empty is not an error: nothing is queued and `why` stays as it
  // was.
  if (!path || !*path) return TXSuccess::Success();
  return TXLoadAnswerFile(TXString(path), why);
}
