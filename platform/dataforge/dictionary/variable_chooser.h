#pragma once
// TXVariableChooser: the calculation engine's variable chooser, a dialog of
// another stand-in that the user agent answers (outside dialog
// "TXVariableChooser"): 1 with the chosen variable's name as the text, or 2
// (cancelled). A name the dictionary does not know, or one not offered, counts as
// cancelled.
//
//   TXVariableChooser chooser(dict, current);
//   if (chooser.DoModal() == 1 && chooser.IsChanged()) use(chooser.GetVariable());
//   TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableChooser", 1, "Region"});  // tests

#include <vector>

#include "dataforge/dictionary/variable.h"

class TXVariableDictionnary;

class TXVariableChooser {
 public:
  // The dictionary stays its owner's; `current` is the variable shown as chosen.
  TXVariableChooser(const TXVariableDictionnary* dictionary, TXVariable current);

  // Only these variables count as a choice (every one of the dictionary
  // when never called).
  void Offer(std::vector<TXVariable> offered) { m_offered = std::move(offered); m_limited = true; }
  // 1 when the user chose a variable of the dictionary, else 2.
  int DoModal();
  // The chosen variable (the current one until a choice).
  TXVariable GetVariable() const { return m_variable; }
  // Whether the choice differs from the variable the chooser started with.
  bool IsChanged() const { return m_variable != m_start; }

 private:
  const TXVariableDictionnary* m_dictionary;
  TXVariable m_start;
  TXVariable m_variable;
  std::vector<TXVariable> m_offered;
  bool m_limited = false;
};
