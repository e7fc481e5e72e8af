#pragma once
// The General pages of the Format sheet. TXBlockGeneralPage edits the
// selected blocks' name, seven on/off options, the copies across the page
// (a count of 1 to 10) and their spacing (0 to 5000 in the user's
// measurement units, as the size page converts them), with a picture of
// the block's kind. TXItemsGeneralPage edits four of the options of the
// selected break sections and their variable, chosen through the
// calculation engine's variable chooser.
//
// An option the target answers mixed (1) shows an undecided box and is
// written only when the user changes it; one that does not apply (2) is
// disabled. A blank name is refused with a message and the name stays.

#include <array>
#include <cstdint>

#include "dataforge/dictionary/variable.h"
#include "layoutcore/formatdlg/format_sheet.h"
#include "widgetkit/draw/picture_control.h"

class TXVariableDictionnary;

class TXBlockGeneralPage : public TXFormatPage {
 public:
  // The message of a refused blank name.
  static constexpr uint32_t kTextNameNeeded = 20698;

  explicit TXBlockGeneralPage(TXFormatSheet* sheet);
  ~TXBlockGeneralPage() override;

  BOOL OnInitDialog() override;
  void OnApply(UINT commandId) override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  // The bitmap shown for the block kind.
  static uint16_t KindPicture(int32_t kind);

  // One tri-state option: its control and its target operations.
  struct Option {
    int control;
    uint32_t text;
    int32_t (TXFormatTarget::*get)(int32_t&);
    void (TXFormatTarget::*set)(int32_t);
  };

 protected:
  TXBlockGeneralPage(TXFormatSheet* sheet, TXFormatPageKind kind);
  // Reads the option into its box; false when the control is missing.
  bool ShowOption(const Option& option, int& stored, bool plain = false);
  // Writes the option when its box changed.
  void ApplyOption(const Option& option, int& stored);
  void EnableApply();

  int m_initialised = 0;

 private:
  // The keep flag takes a second argument: its own pair of operations.
  bool ShowKeep();
  void ApplyKeep();

  TXString m_name;
  std::array<int, 7> m_states{};
  int m_count = 0;
  int m_distance = 0;  // in display units
  int m_units = 1;
  TXPictureControl m_picture;
};

class TXItemsGeneralPage : public TXBlockGeneralPage {
 public:
  explicit TXItemsGeneralPage(TXFormatSheet* sheet);
  ~TXItemsGeneralPage() override;

  BOOL OnInitDialog() override;
  void OnApply(UINT commandId) override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  TXVariable GetChosenVariable() const { return m_chosen; }

 private:
  void ShowVariableName(TXVariable variable);

  TXVariableDictionnary* m_dictionary = nullptr;
  TXVariable m_variable = kTXNoVariable;
  TXVariable m_chosen = kTXNoVariable;
  std::array<int, 4> m_states{};
  TXPictureControl m_itemsPicture;
};

// Registers templates 20523 and 20534, the pages' texts and pictures (once;
// also done when the library loads).
void TXRegisterGeneralPageResources();
