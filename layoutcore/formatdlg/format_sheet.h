#pragma once
// TXFormatSheet: the one property sheet through which the user formats
// whatever is selected. It knows nothing of report objects: it asks its
// format target (format_target.h) which of its seventeen pages exist, shows
// them in a fixed order and turns OK, Apply and Cancel into calls on the
// pages and the target. TXFormatPage is the base of its pages.
//
//   TXFormatSheet sheet;                        // no parent, no owner, flag 0
//   (void)sheet.BuildPages(caption, &target);   // the pages the target asks for
//   if (sheet.DoModal() == 1) ...               // 1 OK, 2 Cancel
//
// Openers go through TXRunFormatSheet (format_opener.h), which also runs the
// user action around the sheet.
//
// Pages are made by the factories their classes register for their kind:
//
//   namespace {
//   const bool kRegistered = TXRegisterFormatPage<TXFontPage>(TXFormatPageKind::Font);
//   }
//
// (a page class takes the sheet in its constructor). A kind nobody
// registered is left out, as a page that could not be made. The sheet
// registers the tab titles of the kinds (TXGetFormatPageInfo); a page that
// changes a control calls EnableApply(1) on its sheet.
//
// Buttons (notification 300): OK asks CanClose of the contents page and the
// chart data page (when they exist; a veto keeps the sheet open and writes
// nothing), then BeginApply, OnApply(1) to every created page,
// ApplyChanges(0), and ends with 1. Apply does the same with 12321 and
// ApplyChanges(1) and stays open with Apply disabled. Cancel passes 2 to the
// pages and ends with 2; nothing reaches the target.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "widgetkit/property_sheet.h"

class TXFormatSheet;
class TXFormatTarget;

// The page kinds, in the order the sheet creates them and shows their tabs.
enum class TXFormatPageKind : int {
  Block,
  Items,
  ChartOptions,
  ChartData,
  BlockContents,
  Number,
  Alignment,
  Font,
  Border,
  Shading,
  Size,
  Legend,
  Scale,
  Lines,
  Area,
  Axis,
  Marker,
};
inline constexpr int kTXFormatPageKinds = 17;

// What the sheet knows of each kind: the page's dialog template, its tab
// title text and its help id.
struct TXFormatPageInfo {
  const char* className;
  int templateId;
  uint32_t titleTextId;
  int helpId;
};
const TXFormatPageInfo& TXGetFormatPageInfo(TXFormatPageKind kind);

class TXFormatPage : public TXPropertyPage {
 public:
  // Template, title and help id of the kind; the target is read from the
  // sheet now and kept.
  TXFormatPage(TXFormatSheet* sheet, TXFormatPageKind kind);
  // The same with another dialog template than the kind's.
  TXFormatPage(TXFormatSheet* sheet, TXFormatPageKind kind, int templateId);
  ~TXFormatPage() override;

  TXFormatSheet* GetFormatSheet() const { return m_formatSheet; }
  TXFormatTarget* GetTarget() const { return m_target; }
  TXFormatPageKind GetKind() const { return m_kind; }

  // A veto before OK and Apply (only the contents page and the chart data
  // page are asked); 1 lets the sheet go on.
  virtual int CanClose() { return 1; }
  // The chart data page receives the chart options page (or null) right
  // after its construction; other pages ignore it.
  virtual void SetLinkedPage(TXFormatPage* page) { (void)page; }

 private:
  TXFormatSheet* m_formatSheet;
  TXFormatTarget* m_target;
  TXFormatPageKind m_kind;
};

using TXFormatPageFactory = std::function<TXFormatPage*(TXFormatSheet*)>;

class TXFormatSheet : public TXPropertySheet {
 public:
  // The sheet is set up with an empty caption, help command 57670, no
  // parent, the owner; all page slots empty. unsetAllowed goes to the
  // shading page (the alerter style sheet lets a colour be removed).
  explicit TXFormatSheet(HWND parent = nullptr, HWND owner = nullptr, int unsetAllowed = 0);
  // Deletes every page; the target is left alone.
  ~TXFormatSheet() override;

  // Keeps the target (it must outlive the sheet) and the caption, and makes
  // each page whose query answers non-zero, in the order of the kinds; then
  // hands the target's dialog key to the sheet. Always succeeds.
  TXSuccess BuildPages(const TXString& caption, TXFormatTarget* target);

  // Adds the pages to the sheet, sets the caption, shows Apply only when the
  // target allows it (disabled: nothing changed yet). Answers 1.
  BOOL OnInitDialog() override;
  // Handles code 300 of the ids 1, 2 and 12321 (see the file comment); a
  // handled id with another code does nothing; other ids answer 0.
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  // Enables or disables Apply when the target allows Apply and the button
  // shows. Pages call it with 1 as soon as the user changes a control.
  void EnableApply(int flag);

  TXFormatTarget* GetTarget() const { return m_target; }
  int GetUnsetAllowed() const { return m_unsetAllowed; }
  const TXString& GetCaptionText() const { return m_caption; }
  bool IsKeyed() const { return m_keyed; }
  // The page of a kind, null when the sheet has none.
  TXFormatPage* GetFormatPage(TXFormatPageKind kind) const { return m_pages[static_cast<size_t>(kind)].get(); }

  // Registers the factory of a page kind (a later registration replaces
  // it); answers true so that it can initialise a static.
  static bool RegisterPage(TXFormatPageKind kind, TXFormatPageFactory factory);
  // This sheet makes the kind's pages with `factory` instead of the
  // registered one (tests use recording pages); set before BuildPages.
  void UsePageFactory(TXFormatPageKind kind, TXFormatPageFactory factory);

 protected:
  // A page that could not bind its controls stays, uninitialised (it then
  // ignores OnApply); the sheet runs on.
  bool KeepPageAfterFailedInit(TXPropertyPage*) override { return true; }

 private:
  // Both vetoes asked before OK and Apply; false keeps the sheet open.
  bool PagesAllowClosing();
  std::array<std::unique_ptr<TXFormatPage>, kTXFormatPageKinds> m_pages;
  std::array<TXFormatPageFactory, kTXFormatPageKinds> m_factories;
  TXFormatTarget* m_target = nullptr;
  TXString m_caption;
  int m_unsetAllowed;
  bool m_keyed = false;
};

template <class Page>
bool TXRegisterFormatPage(TXFormatPageKind kind) {
  return TXFormatSheet::RegisterPage(kind, [](TXFormatSheet* sheet) -> TXFormatPage* { return new (std::nothrow) Page(sheet); });
}
