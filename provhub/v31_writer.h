#pragma once
// Writers of small version 3.1 document sets, in the formats the reader
// takes: the tagged query and report files, the binary chart files (both
// layouts), the personal data (.ASC) and the variables file. Tests build
// their fixtures with them, the fuzz target its seeds, and
// TX31WriteSalesSet the sample under samples/v31/.
//
//   tx31w::Report r;
//   r.variables.push_back({"Revenue"});
//   r.zones.push_back({{.kind = 1, .variable = 0}});
//   std::string bytes = tx31w::ReportFile(r);

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

namespace tx31w {

// Fields and records of the tag syntax.
class TagWriter {
 public:
  TagWriter& Field(char tag, std::string_view data = {});
  TagWriter& Long(char tag, int64_t value);
  TagWriter& Double(char tag, double value);
  TagWriter& Open(char kind);
  TagWriter& Close() { return Field('!'); }
  // A colour record of that kind: "b", "c", "d".
  TagWriter& Colour(char kind, uint16_t r, uint16_t g, uint16_t b);
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

struct Column {
  std::string name;
  int32_t type = 3;  // 1 number, 3 text
};

// A query file: "$" the domain (empty for personal data), version; with
// columns, the column list of a personal-data query.
std::string QueryFile(std::string_view domain, double version, const std::vector<Column>& columns);

// A query on a domain: result objects, conditions (object, operator 1-6,
// a constant or a prompt's name) and prompts (name, kind 0 text).
struct Condition {
  std::string object;
  int16_t op = 3;
  std::string constant;
  std::string prompt;
};
std::string DomainQueryFile(std::string_view domain, const std::vector<std::string>& objects,
                            const std::vector<Condition>& conditions, const std::vector<std::string>& prompts);

struct Cell {
  int32_t kind = 1;        // 1 value, 2 formula, 3 end of line
  int32_t variable = -1;   // registry index of a value cell
  std::string formula;     // of a formula cell (1252 bytes)
  int32_t width = 216;     // 1/144 inch
  int32_t height = 36;
  int32_t border = 0;      // outer border style, every side (0: none written)
  int16_t borderColour = -1;
  std::string font = "Arial";
  uint16_t size = 10;
  bool bold = false;
  bool italic = false;
  bool textColour = false;
  uint16_t rgb[3] = {0, 0, 0};
  int32_t hAlign = -1;     // 3.1 code; -1 not written
  int16_t format = -1;     // built-in code; -1 not written
  bool documentFormat = false;
  int32_t breakIndex = 0;
  int32_t numberCode = 0;  // field "3"
};

struct Variable {
  std::string name;
  int32_t kind = 1;          // 1 plain, 2 formula
  std::string formula{};
  std::string placeholders{};  // ">" of a 3.1 formula: "distance,length,index," triples
  int32_t mark = 0;
};

struct Usage {
  std::string name;
  int32_t role = 0;   // 10 rows, 11 columns
  int16_t breakLevel = 0;
  int16_t sortIndex = 0;
  int32_t sortOrder = 0;
  // A filter: operator 1-9, value and its kind (0 text); 0 none.
  int16_t filterOperator = 0;
  std::string filterValue{};
  int16_t filterKind = 0;
  // Display flag ":" (a break of its own without bit 3).
  bool flagColon = false;
  // An in-list filter: its values (of the kind filterKind), the option word
  // "K" then written as a record of its fields.
  std::vector<std::string> filterValues{};
  // The option word "L" (a record of fields "0"-"6"), and the range and
  // calculation blocks, written when set.
  uint32_t optionL = 0;
  bool blocks = false;
};

struct Alerter {
  int32_t variable = 0;  // registry index
  std::string variableName;
  std::string name;
  int32_t op = 5;        // 3.1 condition code
  std::string value;
  int32_t templateIndex = 0;
};

struct Report {
  bool newCoding = true;
  double version = 3.1;
  // The "(" field: the header's second number and the style-block version.
  double styleVersion = 1.0;
  bool styleField = true;
  std::string codePage = "1252";
  std::string name = "SALES";
  std::vector<Variable> variables;
  // Zones of the body, one per break level (a break section record
  // between two).
  std::vector<std::vector<Cell>> zones;
  // Header and footer cells of the break section before zone i + 1.
  std::vector<std::vector<Cell>> breakHeaders;
  std::vector<std::vector<Cell>> breakFooters;
  // Break definitions, one per level from 1: field "0" (bit 3) and the
  // lines of the level's header and footer.
  struct BreakDefinition {
    bool calculated = true;
    bool pageBreak = false;  // field "5" (bit 5)
    int16_t headerLines = 0;
    int16_t footerLines = 0;
  };
  std::vector<BreakDefinition> breakDefinitions;
  // Field "E": the lines of the first section's header (-1 not written).
  int16_t titleLines = -1;
  std::vector<Cell> pageHeader;
  std::vector<Cell> pageFooter;
  std::vector<Usage> usages;
  // Document number formats, "kind,name,six separators,format" entries.
  std::vector<std::string> numberFormats;
  std::vector<Cell> templates;  // style table
  // The attributes each template defines ('1' a position).
  std::string templateFlags = std::string(31, '1');
  std::vector<Alerter> alerters;
  // Pictures: the rectangle's edges (1/144 inch) and the object's names.
  struct Picture {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::string document, className, item;
    bool linked = false;
  };
  std::vector<Picture> pictures;
  // The records the reader reads and drops: counts "P" and "R" with the
  // records "Q" and "S" that skip them, a cell list "O", fields "W", a
  // one-field record "'", ";" and a kind of no use.
  bool droppedRecords = false;
};

std::string ReportFile(const Report& report);

struct Series {
  std::string variable;
  std::string name;
  int16_t shape = 1;
  int16_t colour = 1;
  int16_t function = 1;
};

struct Chart {
  bool large = false;
  int16_t kind = 3;
  std::string valueVariable = "Revenue";
  bool valueScale = false;
  double valueMin = 0, valueMax = 0, valueUnit = 0;
  bool formulas = false;
  // Number of series written in the count field; -1 writes series.size().
  int32_t seriesCount = -1;
  std::vector<Series> series;
  std::string title[3];
  std::string titleFont = "Arial";
  int16_t titleHeight = -16;
  std::string legendFont = "Arial";
  std::string axisFont = "Arial";
  int16_t axisHeight = -8;
  bool axisItalic = false;
  bool categoryScale = false;
  double categoryMin = 0, categoryMax = 0, categoryUnit = 0;
};

// The zero-filled image of the layout's size.
std::string ChartFile(const Chart& chart);



// Tab-separated rows in 1252.
std::string AsciiFile(const std::vector<std::vector<std::string>>& rows);
// The two header lines and the name / value pairs.
std::string VariablesFile(const std::vector<std::pair<std::string, std::string>>& pairs);

// The sample: SALES.REQ (personal data), SALES.ASC, SALES.E01 (a table with
// a break on Region, totals and a formula variable), SALES.M02 (a
// crosstab), SALES.G01 (a bar chart) and SALES.VAR.
struct NamedFile {
  std::string name;
  std::string bytes;
};
std::vector<NamedFile> SalesSet();
TXSuccess WriteSet(const std::vector<NamedFile>& files, const TXString& folder);

}  // namespace tx31w
