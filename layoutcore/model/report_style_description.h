#pragma once
// TXReportStyleDescription: the cell styles a report gives the cells the
// system creates (title, section titles, page header and footer cells), and
// TXReportBlockStyleDescription: those of the parts of a block's grid.
//
// Style codes: 0 page footer (list by position), 1 page header (list by
// position), 2 title, 7 section titles (list in order of use) live in the
// report's description; 3-6 crosstab corners, 8-11 header and footer bands
// (lists by depth) and 12 body cells in the block descriptions.
//
//   auto styles = std::make_unique<TXReportStyleDescription>();
//   (void)styles->Load();                 // the styles file, else defaults
//   auto* style = new TXCellStyle(*styles->GetStyle(7, level));
//
// Styles handed out stay owned by the description (or, for a code it has no
// style for, by a process-wide table of defaults); callers copy them, and
// the answer is never null.
//
// Stored form: each list is a 32-bit count and that many style objects
// (null allowed); the block description writes the reserved list, the
// lists of codes 8-11, the styles of codes 12, 3, 4, 5, 6, then its back
// and fore colours; the report description the title style, the page
// header, page footer and section-title lists and the block descriptions.
// A read fills in the parts it lacks with their defaults.

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/first.h"
#include "layoutaid/cell_style.h"
#include "layoutaid/rpt_color.h"

class TXStorage;

// A fresh style with the defaults of `code` (a plain style above 12).
void BuildDefaultStyle(int code, TXCellStyle& style);

class TXReportBlockStyleDescription : public TXFirst {
  TX_DECLARE_DYNCREATE(TXReportBlockStyleDescription)
 public:
  TXReportBlockStyleDescription() = default;
  ~TXReportBlockStyleDescription() override;
  TXReportBlockStyleDescription(const TXReportBlockStyleDescription&) = delete;
  TXReportBlockStyleDescription& operator=(const TXReportBlockStyleDescription&) = delete;

  // Codes 3-6 and 12: the single style; 8-11: the entry at `index`, else the
  // list's last; null for other codes and empty lists.
  const TXCellStyle* GetStyle(int code, int index) const;
  // Takes `style` (owned): codes 3-6 and 12 replace the style, 8-11 store at
  // `index` (growing the list); other codes delete it and change nothing.
  void SetStyle(int code, int index, TXCellStyle* style);

  const TXRptColor& GetBackColor() const { return m_backColor; }
  void SetBackColor(const TXRptColor& color) { m_backColor = color; }
  const TXRptColor& GetForeColor() const { return m_foreColor; }
  void SetForeColor(const TXRptColor& color) { m_foreColor = color; }

  // Empties every list and single style.
  void Clear();
  // Automatic colours and the default of every code. Success.
  TXSuccess BuildDefaults();
  // The default of every code that has no style. Success.
  TXSuccess FillDefaults();

  TXReportBlockStyleDescription* Clone() const;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  using StyleList = std::vector<std::unique_ptr<TXCellStyle>>;
  std::unique_ptr<TXCellStyle>* Single(int code);
  StyleList* List(int code);

  StyleList m_reserved;  // stored and copied, never asked for
  std::unique_ptr<TXCellStyle> m_corner3, m_corner5, m_corner4, m_corner6;
  StyleList m_rowHeaders, m_rowFooters, m_columnHeaders, m_columnFooters;  // codes 8, 9, 10, 11
  std::unique_ptr<TXCellStyle> m_body;                                    // code 12
  TXRptColor m_backColor;
  TXRptColor m_foreColor;
};

class TXReportStyleDescription : public TXFirst {
  TX_DECLARE_DYNCREATE(TXReportStyleDescription)
 public:
  TXReportStyleDescription() = default;
  ~TXReportStyleDescription() override;
  TXReportStyleDescription(const TXReportStyleDescription&) = delete;
  TXReportStyleDescription& operator=(const TXReportStyleDescription&) = delete;

  // The application's styles file (`<data root>/report-styles.cfb`, its
  // "StylesContainer"): what it holds completed with defaults; the defaults
  // alone when it is missing, not a container or its styles cannot be read.
  // The file is only read. Success.
  TXSuccess Load();
  TXSuccess LoadStyles() { return Load(); }
  // The stream "Styles" of `storage` with the report-format header. A
  // missing or damaged stream is a failure and leaves the description as it
  // was.
  TXSuccess ReadStyles(TXStorage* storage);
  // Writes the stream "Styles" (made when missing); failure when it cannot
  // be written.
  TXSuccess WriteStyles(TXStorage* storage);

  // Never null (see the file comment). Codes 0, 1, 7: the list's entry at
  // `index`, else its last; 2: the title; 3-12: the first block
  // description's; a code with no style answers its default.
  const TXCellStyle* GetStyle(int code, int index = 0) const;
  const TXCellStyle* GetTitleStyle() const { return GetStyle(2, 0); }
  // The section-title style at `index`, else the last one, else the default.
  const TXCellStyle* NextSectionTitleStyle(int index) const { return GetStyle(7, index); }
  // The code-7 entry at `index` (the index then advanced) or the last one
  // (the index kept); null for an empty list.
  const TXCellStyle* NextSectionTitleStyle(uint16_t& index) const;
  // The same over the block descriptions.
  const TXReportBlockStyleDescription* NextBlockStyle(uint16_t& index) const;

  // The Add and Set operations take what they are given (owned).
  void AddSectionTitleStyle(TXCellStyle* style);
  void AddBlockStyle(TXReportBlockStyleDescription* block);
  void SetTitleStyle(TXCellStyle* style);
  void SetPageHeaderStyle(TXCellStyle* style, int position);
  void SetPageFooterStyle(TXCellStyle* style, int position);
  // The entry at `position`; null outside the list.
  const TXCellStyle* GetPageHeaderStyle(int position) const;
  const TXCellStyle* GetPageFooterStyle(int position) const;
  int GetBlockStyleCount() const { return static_cast<int>(m_blocks.size()); }

  // Empties every list, the title and the block descriptions.
  void Clear();
  // Title, page header 0, page footer 0, one section title and one block
  // description with their defaults. Success.
  TXSuccess BuildDefaults();
  // The defaults of the parts that are empty; every block description
  // completed. Success.
  TXSuccess FillDefaults();

  // A copy, owned by the caller.
  TXReportStyleDescription* Clone() const;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  // Report streams written before the description had a stored body hold it
  // empty; while one of these lives on a thread, descriptions read there
  // expect that empty body (and build their defaults).
  class EmptyStoredForm {
   public:
    explicit EmptyStoredForm(bool active);
    ~EmptyStoredForm();
    EmptyStoredForm(const EmptyStoredForm&) = delete;
    EmptyStoredForm& operator=(const EmptyStoredForm&) = delete;

   private:
    bool m_previous;
  };

  // A plain style (for callers without a description).
  static const TXCellStyle* DefaultStyle() { return DefaultStyleOf(13); }
  // The process's default style of `code` (a plain style above 12).
  static const TXCellStyle* DefaultStyleOf(int code);

 private:
  using StyleList = std::vector<std::unique_ptr<TXCellStyle>>;
  const StyleList* List(int code) const;

  StyleList m_sectionTitles;                  // code 7
  std::unique_ptr<TXCellStyle> m_title;       // code 2
  StyleList m_pageHeaders;                    // code 1
  StyleList m_pageFooters;                    // code 0
  std::vector<std::unique_ptr<TXReportBlockStyleDescription>> m_blocks;
};
