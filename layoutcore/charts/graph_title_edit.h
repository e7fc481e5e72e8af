#pragma once
// TXGraphTitleEdit: the chart title edited in place, over the title's
// frame in the title's font, alignment and colours. The typed text becomes
// the title (a text, never a formula) when the edit is committed, in one
// user action; the formula bar mirrors the title's formula meanwhile, and
// after the commit the view is told to apply the bar (33097), which then
// finds the title already showing it.
//
//   auto edit = std::make_unique<TXGraphTitleEdit>(selection, title);
//   selection->RunInPlaceEdit(std::move(edit));   // returns after the edit
//
// The rectangle is the "Chart Title" frame of the chart view that is the
// selection's current item, placed by the selection's first entry.

#include "layoutcore/interact/eip_edit.h"

class TXGraphEngine;
class TXGraphTitleFormat;

class TXGraphTitleEdit : public TXEIPEdit {
 public:
  static constexpr uint32_t kActionTitle = 21091;

  TXGraphTitleEdit(TXSelectionController* selection, TXGraphTitleFormat* title);

  // The title as it is drawn; false without a title frame.
  bool GetInitialText(TXString& text) override;
  bool GetFont(TXEIPFont& font) override;
  int GetAlignment() override;
  bool GetTextColor(COLORREF& colour) override;
  // The title's fill colour; false when the title has no fill.
  bool GetBackColor(COLORREF& colour) override;
  bool GetEditRect(RECT& rect) override;
  // The formula bar shows the title formula of the typed text.
  void MirrorText() override;
  // The typed text becomes the title; then AfterEdit.
  int Commit() override;
  // Posts 33097 (flag 1) to the view's window.
  virtual void AfterEdit();

  // The engine of the chart view that is the selection's current item.
  static TXGraphEngine* FindEngine(const TXSelectionController* selection);

 private:
  TXGraphTitleFormat* m_pTitle;
};
