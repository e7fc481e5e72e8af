#pragma once
// TXNumberPage: the Format sheet's page of the number format: a category
// (the format types 0-10), a format of that category (built-in or the
// user's own), or a format typed section by section, each section with a
// live sample. The page reads and writes one TXNumberFormatIndex of the
// target: a built-in position of the process's formats, or a position in
// the document's list.
//
// Add puts the typed format among the user's formats (saved in the
// preferences at once); Delete takes the chosen user format away (also at
// once), and out of the document's list until OK or Apply; Cancel puts it
// back there. OK and Apply store the built-in index when the typed format
// equals a built-in one, else the document position (appending it the
// first time); the general category stores the general format.
//
// A section that does not read (an unclosed quote or bracket, a colour that
// does not exist, a trailing backslash) shows no sample, keeps Add disabled
// and is never applied: OK and Apply show one message naming it.

#include <cstdint>
#include <memory>
#include <vector>

#include "layoutaid/number_format_index.h"
#include "layoutcore/document/number_format.h"
#include "layoutcore/formatdlg/format_sheet.h"
#include "utilkit/ptr_array.h"
#include "widgetkit/color.h"

class TXNumberFormatList;

class TXNumberPage : public TXFormatPage {
 public:
  explicit TXNumberPage(TXFormatSheet* sheet);
  ~TXNumberPage() override;

  BOOL OnInitDialog() override;
  void OnApply(UINT commandId) override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  // The section mode (0 dates, 1 numbers, 2 texts, 3 booleans, 4 general,
  // 5 pictures).
  int GetMode() const { return m_mode; }
  // The colour a sample control shows its text in.
  TXColor GetSampleColor(int sampleId) const;
  // Whether a section text reads (see the file comment).
  static bool SectionReads(const TXString& text);

 private:
  struct Section {
    int label, edit, sample;
  };
  void SetMode(int mode);
  void FillCategory(int type);
  void ShowFormat(const TXNumberFormat* format);
  void DrawSample(int index);
  void DrawSamples();
  void UpdateButtons();
  void ChosenFormatChanged();
  // The format the section edits describe (owned by the caller), null when
  // none; `unread` receives the first section that does not read (-1: none).
  std::unique_ptr<TXNumberFormat> BuildTypedFormat(int* unread);
  TXNumberFormat* ChosenFormat() const;
  const TXPtrArray* ContextList() const;
  void AddFormat();
  void DeleteFormat();

  int m_initialised = 0;
  TXNumberFormatList* m_documentList = nullptr;
  TXNumberFormatIndex m_index;
  int m_mode = 1;
  TXPtrArray m_shown;  // the formats of the list box, in order (not owned)
  std::vector<std::unique_ptr<TXNumberFormat>> m_removed;
  std::vector<int16_t> m_removedPositions;
  int m_removalsPending = 0;
  TXColor m_sampleColors[6];
};
