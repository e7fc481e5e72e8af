#pragma once
// TX31ConversionContext: what the reader of one table or crosstab report
// file collects for the passes that finish it, and the process-wide objects
// of one read (the variable registry and the two formula tables).
//
//   TX31Registries::Scope scope;                 // fails while another read runs
//   TX31ConversionContext ctx(report, block, status, shared);
//   ... records fill ctx ...
//   Run31Passes(ctx);                            // variables, cells, structures

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "cubestore/typed_value.h"
#include "fndkit/tx_string.h"
#include "layoutaid/cell_style.h"
#include "provhub/formula_translator.h"
#include "provhub/variable_registry.h"

class TXBlockFmt;
class TXProgressWindow;
class TXReportInterface;
class TXVariableDictionnary;

// The registries of the read in progress (one at a time in a process).
class TX31Registries {
 public:
  static TX31VariableRegistry* Variables();
  static TX31FormulaVocabulary* Vocabulary();
  static TX31FormulaKeywords* Keywords();
  // Report files read in this process (the counter of generated names).
  static int32_t GetFileCount();
  static int32_t NextFile();
  // Creates the three registries; false (nothing made) while they exist.
  static bool Create();
  static void Delete();
  static void ResetForTests();
};

// One cell read from a zone or the style table.
struct TX31Cell {
  int32_t kind = 1;  // 1 value, 2 formula, 3 end of line
  int32_t variable = -1;
  TXString formula;
  int32_t numberCode = 0;
  int32_t breakIndex = 0;
  int32_t width = 0;  // twips
  int32_t height = 0;
  TXCellStyle style;
  int32_t line = 0;
  int32_t position = 0;
  std::vector<int32_t> alerters;  // indexes of the file's alerters
};

struct TX31Usage {
  TXString name;
  int32_t role = 0;
  int16_t breakLevel = 0;
  int16_t sortIndex = 0;
  int32_t sortOrder = 0;
  // The packed option words "K" (not 0: the variable is filtered) and "L".
  uint32_t option = 0;
  uint32_t optionL = 0;
  TXString condition;  // the filter's formula text ("" none)
  // The values of an in-list condition, each of the condition's kind.
  std::vector<TXTypedValue> values;
  // The range block ("J": three longs, three shorts) and the calculation
  // block ("H": a long, two shorts), kept as read.
  int32_t range[6] = {0, 0, 0, 0, 0, 0};
  int32_t calculation[3] = {0, 0, 0};
  // Display flags "8" and ":": a break made from this record without a
  // definition of its level has bit 2 unless "8" is set, bit 3 unless ":".
  bool flag8 = false;
  bool flagColon = false;
};

// What a file says of the break of one level: its definition record
// ("=") and its section record's display flags.
struct TX31BreakLevel {
  // The flag bits the file sets among kDisplayBits, and those it gives.
  static constexpr uint32_t kDisplayBits = (1u << 2) | (1u << 3) | (1u << 5) | (1u << 6);
  uint32_t flags = 0;
  uint32_t given = 0;
  // Lines of the level's header and footer asked by its definition (-1:
  // no definition).
  int16_t headerLines = -1;
  int16_t footerLines = -1;
};

// A picture or embedded object of the report: its rectangle (twips), the
// names of its document, class and item, and the descriptor's values.
struct TX31Picture {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool linked = false;
  TXString document, className, item;
  int16_t descriptorC = 0, descriptorE = 0;
};

struct TX31AlerterRead {
  int32_t variable = -1;
  TXString name;
  int32_t op = 0;
  TXString value;
  int32_t templateIndex = -1;
};

class TX31ConversionContext {
 public:
  TX31ConversionContext(TXReportInterface* report, TXBlockFmt* block, TXProgressWindow* status,
                        std::vector<uint16_t>* shared);

  TXReportInterface* m_report;
  TXBlockFmt* m_block;
  TXProgressWindow* m_status;
  std::vector<uint16_t>* m_shared;
  TXString m_codePage;
  bool m_oldFile = false;

  // Zones of the body by break level, the page header and footer.
  // Deques: cells are read in place and never move.
  std::vector<std::deque<TX31Cell>> m_zones;
  // Header and footer cells of the break sections, by level (from 1).
  std::vector<std::deque<TX31Cell>> m_breakHeaders;
  std::vector<std::deque<TX31Cell>> m_breakFooters;
  // By level (from 1).
  std::vector<TX31BreakLevel> m_breaks;
  int32_t m_breakDefinitions = 0;
  std::deque<TX31Cell> m_pageHeader;
  std::deque<TX31Cell> m_pageFooter;
  std::deque<TX31Cell> m_templates;
  std::vector<TX31Usage> m_usages;
  std::vector<TX31AlerterRead> m_alerters;
  std::vector<TX31Picture> m_pictures;
  int32_t m_breakLevel = 0;
  // The lines the file asks of the block's first section header ("E"; -1
  // none asked). The count "?" repeats the last section's footer only in a
  // block with sections of report level, which the conversion never makes.
  int16_t m_titleLines = -1;
  int16_t m_footerCount = 0;
  int32_t m_percentFormat = -1;
  // File code -> index in the document's number formats.
  std::vector<int32_t> m_documentFormats;
  bool m_passesDone = false;
  int32_t m_cellsRead = 0;
};

// The built-in number format of a 3.1 code (codes above 17: 0).
int32_t Map31BuiltinFormat(int32_t code);
// The tables of the builders.
int32_t Map31HAlign(int32_t code);
int32_t Map31VAlign(int32_t code);
int32_t Map31BorderStyle(int32_t code);
// The colour of a border colour index; false for an index outside 0-15.
bool Map31ColourIndex(int32_t index, uint16_t rgb[3]);
// The series colour of a chart colour code; false for 14 and other codes.
bool Map31ChartColour(int32_t code, uint16_t rgb[3]);
int32_t Map31AlerterCondition(int32_t code);
int32_t Map31NumberFormatKind(int32_t code);

// A 3.1 date value read by `pattern` (%d, %m, %Y, %y), with an optional
// "hh:mm[:ss]" after a blank, as "YYYY-MM-DD[ HH:MM:SS]"; empty when the
// text names no day or time.
std::string Read31Date(const std::string& text, const std::string& pattern);

// A value of an in-list condition by its kind: 0 a text, 1 a number, 2 a
// date (the text in the 3.1 date format and six characters more), 3 the
// empty value, 4 a boolean ("0" or empty false). False for a value that is
// not of its kind.
bool Make31ListValue(const TXString& text, int16_t kind, TXTypedValue& out);

// The filter condition of a variable-usage record: "=" and the first
// condition, and with a second operator the connective and the second.
// Operators 1-6 compare, 7-9 match the start, the middle or the end of a
// text. Values are written as literals (a text quoted, its quotes doubled;
// a date of kind 2, read in the 3.1 date format, in single quotes; a number
// only when it is one); empty when a value is not of its kind.
TXString Build31Condition(const TXString& name, int16_t op1, const TXString& v1, int16_t connective, int16_t op2,
                          const TXString& v2, int16_t kind);

// The attributes a template of the style table defines, one character a
// position ('1' defined): 0-2 the font's name, size and weight, 3-10 the
// presence and 11-18 the colour of the borders (outer top, left, bottom,
// right, inner top, bottom, left, right), 21-26 underline, strike-out, text,
// fore and back colours and pattern, 28-30 the alignments and the number
// format. A side defined without a line takes the line away.
void Apply31DefinedAttributes(TXCellStyle& style, const std::string& flags);

class _TXNumberFmtManager;
// Adds a number format whose text is written with the separators of a 3.1
// file: `separators` holds the thousands separator, the decimal separator,
// the currency symbol and three date and time separators (ours keep none of
// those). The index in the manager, or -1.
int32_t Add31NumberFormat(_TXNumberFmtManager& formats, int32_t kind, const std::string& separators,
                          const std::string& format);

// The object's stored bytes: a link block (four 16-bit offsets: 8, then
// those of the three NUL-terminated names that follow) and a 148-byte
// descriptor (32-bit words: its size, kind 1039, flags 2 for a linked
// object else 1, the value C, the extent in hundredths of millimetres,
// the value E; zeros after).
std::vector<uint8_t> Make31ObjectBytes(const TX31Picture& picture);

// The passes and the building of the block from what was read.
void Run31Passes(TX31ConversionContext& ctx);
// At the end field: the passes when they have not run, then the alerters.
void Finish31Report(TX31ConversionContext& ctx);
