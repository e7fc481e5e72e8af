// The fixture writers. Field order follows the reader (platform/v3reader/
// README.md and report_reader.cpp); numbers are written as plain decimals.
#include "provhub/v31_writer.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "provhub/chart_layout.h"

namespace tx31w {

// Builds small report, query, chart, data and variables files in memory and writes them to a
// folder. Tagged files are a chain of fields made here: 0x1F, a tag, then the data, with no length
// and no escaping, so data must not contain 0x1F itself. A record is a field that Open starts and
// Close ends, and calls chain because the writer returns itself. Chart files are instead a zeroed
// image filled at fixed offsets. SalesSet joins the builders into one matching set, and WriteSet
// puts it on disk.
TagWriter& TagWriter::Field(char tag, std::string_view data) {
  m_bytes += '\x1F';
  m_bytes += tag;
  m_bytes += data;
  return *this;
}

TagWriter& TagWriter::Long(char tag, int64_t value) { return Field(tag, std::to_string(value)); }

// Ten significant digits hide the binary rounding of a double: 3.1 is written as 3.1 and 1.0 as 1.
TagWriter& TagWriter::Double(char tag, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return Field(tag, text);
}

// A record start is a field whose tag is a blank and whose data is the kind letter. Field appends
// that letter before this call returns, so the view of the argument does not outlive it.
TagWriter& TagWriter::Open(char kind) { return Field(' ', std::string_view(&kind, 1)); }

// Closes its own record, so the caller must not add a Close. The channels are 16 bits wide, with
// full red near 0xFFFF.
TagWriter& TagWriter::Colour(char kind, uint16_t r, uint16_t g, uint16_t b) {
  return Open(kind).Long('f', r).Long('g', g).Long('h', b).Close();
}

namespace {

// Writes nothing for the old coding; ReportFile then adds the version itself, so the version field
// appears once either way.
void Preamble(TagWriter& w, bool newCoding, double version, const std::string& codePage) {
  if (!newCoding) return;
  w.Field('#', "2").Double('"', version);
  if (!codePage.empty()) w.Field(')', codePage);
}

// Values at their default are left out instead of being written as 0 or -1. Variable 0 is a real
// position, so the test there is for a negative number, while codes of 0 count as unset.
void WriteCell(TagWriter& w, const Cell& c) {
  w.Open('8').Long('0', c.kind);
  if (c.variable >= 0) w.Long('1', c.variable);
  if (!c.formula.empty()) w.Field('2', c.formula);
  if (c.numberCode) w.Long('3', c.numberCode);
  if (c.breakIndex) w.Long('4', c.breakIndex);
  // A cell of kind 3 has neither frame nor format, so its record ends after the first fields.
  if (c.kind != 3) {
    w.Open('0').Long('0', c.width).Long('1', c.height);
    // Border colours are written only together with a border. Colour 0 is a valid index, and a
    // negative one means none.
    if (c.border) {
      for (char side : {'2', '3', '4', '5'}) w.Long(side, c.border);
      if (c.borderColour >= 0)
        for (char side : {'E', 'F', 'G', 'H'}) w.Long(side, c.borderColour);
    }
    // The font record lies inside the frame record, and the text colour inside the font. The two
    // Close calls below therefore end first the font, then the frame; moving a field past one of
    // them changes its owner.
    w.Open('e').Field('i', c.font).Long('j', c.size).Long('n', c.bold ? 2 : 1);
    if (c.italic) w.Long('o', 1);
    if (c.textColour) w.Colour('l', c.rgb[0], c.rgb[1], c.rgb[2]);
    w.Close();  // font
    w.Close();  // frame
    // An alignment or a format opens this record. documentFormat alone does not, so a cell that
    // uses it needs a format index as well.
    if (c.hAlign >= 0 || c.format >= 0) {
      w.Open('<');
      if (c.hAlign >= 0) w.Long('1', c.hAlign);
      if (c.documentFormat) w.Long('9', 1);
      if (c.format >= 0) w.Long('@', c.format);
      w.Close();
    }
  }
  w.Close();
}

// The cell count comes before the cells and is written even for an empty zone.
void WriteZone(TagWriter& w, char kind, const std::vector<Cell>& cells) {
  w.Open(kind).Long('0', static_cast<int64_t>(cells.size()));
  for (const Cell& c : cells) WriteCell(w, c);
  w.Close();
}

// Copies at most room - 1 bytes and stays clear of the image's last byte, so in a zeroed image the
// text keeps a terminating zero: a room of 32 takes 31 characters. An offset past the image writes
// nothing. The room must be at least 1, because room - 1 is unsigned and would wrap.
void PutText(std::string& image, size_t offset, std::string_view text, size_t room) {
  if (offset >= image.size()) return;
  const size_t n = std::min(std::min(text.size(), room - 1), image.size() - offset - 1);
  std::memcpy(&image[offset], text.data(), n);
}

// Callers name T, because the field's width comes from the file layout and not from the argument.
// memcpy copes with offsets that are not aligned, and a value that would not fit whole is dropped.
template <typename T>
void Put(std::string& image, size_t offset, T value) {
  if (offset + sizeof(T) <= image.size()) std::memcpy(&image[offset], &value, sizeof(T));
}

// The positions are those of the 16-bit Windows LOGFONT: height at 0, weight at 8, italic at 10
// and the face name at 18 with room for 32 bytes. The bytes between them stay zero.
void PutFont(std::string& image, size_t offset, const std::string& face, int16_t height, bool bold,
             bool italic = false) {
  Put<int16_t>(image, offset, height);
  Put<int16_t>(image, offset + 8, bold ? 700 : 400);
  Put<uint8_t>(image, offset + 10, italic ? 1 : 0);
  PutText(image, offset + 18, face, 32);
}

}  // namespace

std::string QueryFile(std::string_view domain, double version, const std::vector<Column>& columns) {
  TagWriter w;
  Preamble(w, true, version, "1252");
  w.Field('$', domain).Field('&');
  // Without columns the list record is missing altogether, rather than present and empty.
  if (!columns.empty()) {
    w.Open('3');
    for (const Column& c : columns) w.Open('C').Field('6', c.name).Long('7', c.type).Close();
    w.Close();
  }
  // This Close has no Open in the function: it ends the file's outermost level, after the last
  // record.
  w.Close();
  return w.Bytes();
}

std::string DomainQueryFile(std::string_view domain, const std::vector<std::string>& objects,
                            const std::vector<Condition>& conditions, const std::vector<std::string>& prompts) {
  TagWriter w;
  Preamble(w, true, 3.1, "1252");
  w.Field('$', domain).Field('&');
  // The object list is written even when empty, with a count of 0, unlike conditions and prompts.
  // Objects are numbered from 1.
  w.Open('R').Long('0', static_cast<int64_t>(objects.size()));
  for (size_t i = 0; i < objects.size(); ++i) w.Open('O').Field('1', objects[i]).Long('2', static_cast<int64_t>(i + 1)).Close();
  w.Close();
  if (!conditions.empty()) {
    w.Open('W');
    for (const Condition& c : conditions) {
      w.Open('K').Field('1', c.object).Long('2', c.op);
      // A condition compares with a constant or asks a prompt. A prompt that is not empty wins,
      // and the constant is then not written.
      if (c.prompt.empty()) w.Field('3', c.constant);
      else w.Field('4', c.prompt);
      w.Close();
    }
    w.Close();
  }
  if (!prompts.empty()) {
    w.Open('P');
    for (const std::string& p : prompts) w.Open('Q').Field('1', p).Long('2', 0).Long('3', 0).Close();
    w.Close();
  }
  w.Close();
  return w.Bytes();
}

std::string ReportFile(const Report& r) {
  TagWriter w;
  Preamble(w, r.newCoding, r.version, r.codePage);
  // The old coding has no preamble, but the version is still needed in the header, before the &
  // that ends it.
  if (!r.newCoding) w.Double('"', r.version);
  w.Field('$', r.name);
  if (r.styleField) w.Double('(', r.styleVersion);
  w.Field('&');
  // Counts the cells of the body zones alone, not those of break, page or template records. The
  // table in SalesSet gives 4 + 4 = 8.
  int64_t cells = 0;
  for (const auto& z : r.zones) cells += static_cast<int64_t>(z.size());
  w.Long('F', cells);
  if (r.titleLines >= 0) w.Long('E', r.titleLines);
  // A variable is known by its position in this list: cells and alerters refer to it by that
  // number, so inserting one shifts the numbers after it.
  for (const Variable& v : r.variables) {
    w.Open('7').Field('0', v.name).Long('1', v.mark).Long('2', v.kind);
    if (!v.formula.empty()) w.Field('4', v.formula);
    if (!v.placeholders.empty()) w.Field('>', v.placeholders);
    w.Close();
  }
  for (const Report::BreakDefinition& b : r.breakDefinitions)
    w.Open('=').Long('0', b.calculated ? 1 : 0).Long('5', b.pageBreak ? 1 : 0).Long('2', b.headerLines).Long(
        '3', b.footerLines).Close();
  // The formats travel as one field, a line per format, and the last line ends in a newline too.
  if (!r.numberFormats.empty()) {
    std::string text;
    for (const std::string& f : r.numberFormats) text += f + "\n";
    w.Open('T').Field('0', text).Close();
  }
  // Break records stand between zones, so n zones give n - 1 of them. Zone i is preceded by header
  // and footer i - 1: the two zones of the sales table get one break record with entry 0 of both
  // lists. Further entries are not written.
  for (size_t i = 0; i < r.zones.size(); ++i) {
    if (i > 0) {
      w.Open('5');
      if (i - 1 < r.breakHeaders.size()) WriteZone(w, '4', r.breakHeaders[i - 1]);
      if (i - 1 < r.breakFooters.size()) WriteZone(w, '5', r.breakFooters[i - 1]);
      w.Close();
    }
    WriteZone(w, '1', r.zones[i]);
  }
  if (r.droppedRecords) {
    w.Long('P', 1).Long('R', 2).Long('C', 7);
    w.Open('Q').Field('0', "q").Close().Open('x').Field('0', "skipped").Close();
    // Records inside records: a skip that stopped at the first Close would lose the level, so the
    // nesting has to be followed.
    w.Open('S').Close().Open('y').Close().Open('z').Open('n').Close().Close();
    w.Open('O').Long('0', 1);
    WriteCell(w, Cell{});
    w.Close();
    w.Open('W').Field('0', "a").Field('0', "b").Close();
    w.Open('\'').Field('0', "one field");
    w.Open(';').Close();
    w.Open('~').Field('0', "unknown").Open('n').Close().Close();
  }
  // The link flag has no data; its presence is the information.
  for (const Report::Picture& p : r.pictures) {
    w.Open(':').Long('0', p.left).Long('1', p.top).Long('2', p.right).Long('3', p.bottom);
    if (p.linked) w.Field('9');
    w.Field('?', p.document).Field('@', p.className).Field('A', p.item).Field('B').Long('C', 0).Long('E', 0).Close();
  }
  if (!r.pageHeader.empty()) WriteZone(w, '2', r.pageHeader);
  if (!r.pageFooter.empty()) WriteZone(w, '3', r.pageFooter);
  for (const Usage& u : r.usages) {
    w.Open('G').Field('0', u.name).Long('1', u.role).Long('2', u.breakLevel).Long('3', u.sortIndex).Long(
        '4', u.sortOrder);
    if (u.flagColon) w.Field(':', "1");
    // An operator takes precedence over a value list. K is a plain field in the first case and a
    // record in the second, and the list itself is nested one level deeper, in record 2.
    if (u.filterOperator) {
      w.Long('K', 1);
      w.Open('I').Long('0', u.filterOperator).Field('1', u.filterValue).Long('5', u.filterKind).Close();
    } else if (!u.filterValues.empty()) {
      w.Open('K').Long('0', 1).Close();
      w.Open('I').Long('5', u.filterKind).Open('2');
      for (const std::string& v : u.filterValues) w.Field('0', v);
      w.Close().Close();
    }
    if (u.optionL) {
      w.Open('L');
      // Unpacks the option word into seven fields: two bits each for 0 to 5, then the top four
      // bits for 6. For 0x2104 the fields are 0, 1, 0, 0, 1, 0, 2.
      for (int i = 0; i < 7; ++i) w.Long(static_cast<char>('0' + i), (u.optionL >> (2 * i)) & (i == 6 ? 0xF : 0x3));
      w.Close();
    }
    if (u.blocks) {
      // Nine different values, so that a mix-up of two fields can be seen in what is read back.
      w.Open('J').Long('0', 1).Long('1', 2).Long('2', 3).Long('3', 4).Long('4', 5).Long('5', 6).Close();
      w.Open('H').Long('0', 7).Long('1', 8).Long('2', 9).Close();
    }
    w.Close();
  }
  // Written even without templates, with a count of 0. An alerter picks its template by position
  // in this list.
  w.Open('\\').Long('0', static_cast<int64_t>(r.templates.size()));
  for (const Cell& c : r.templates) {
    w.Open('1');
    WriteCell(w, c);
    w.Field('2', r.templateFlags).Close();
  }
  w.Close();
  if (!r.alerters.empty()) {
    w.Open('[').Long('0', static_cast<int64_t>(r.alerters.size())).Long('3', 1);
    for (size_t i = 0; i < r.alerters.size(); ++i) {
      const Alerter& a = r.alerters[i];
      // An alerter takes two records: this one names it, and the next holds its condition and
      // template. The index i in both ties them together.
      w.Open('4').Long('0', static_cast<int64_t>(i)).Long('5', a.variable).Field('9', a.name).Close();
      w.Open('2').Long('0', 1).Long('2', a.templateIndex).Long('3', 0).Long('4', static_cast<int64_t>(i));
      w.Open('Z').Long('0', 1).Field('1', "<" + a.variableName + ">").Long('2', a.op).Field('3', a.value).Close();
      w.Close();
    }
    w.Close();
  }
  w.Close();
  return w.Bytes();
}

// Fields before the titles sit at the same offsets in both layouts; titles and fonts take theirs
// from the chosen one. The zeroed image also supplies the end of each text.
std::string ChartFile(const Chart& c) {
  using namespace tx31chart;
  std::string image(c.large ? kLargeLayoutSize : kSmallLayoutSize, '\0');
  const Layout& l = c.large ? kLarge : kSmall;
  Put<int16_t>(image, kKind, c.kind);
  // The room is the distance to the next field, so a long name is cut before it reaches the
  // minimum.
  PutText(image, kValueVariable, c.valueVariable, kValueMin - kValueVariable);
  Put<double>(image, kValueMin, c.valueMin);
  Put<double>(image, kValueMax, c.valueMax);
  Put<double>(image, kValueUnit, c.valueUnit);
  Put<int16_t>(image, kValueScale, c.valueScale ? 1 : 0);
  Put<double>(image, kCategoryMin, c.categoryMin);
  Put<double>(image, kCategoryMax, c.categoryMax);
  Put<double>(image, kCategoryUnit, c.categoryUnit);
  Put<int32_t>(image, kCategoryScale, c.categoryScale ? 1 : 0);
  Put<int16_t>(image, kFormulas, c.formulas ? 1 : 0);
  // A count of 0 or more replaces the real number of series, which lets a file claim more or fewer
  // than it holds.
  Put<int16_t>(image, kSeriesCount,
               static_cast<int16_t>(c.seriesCount >= 0 ? c.seriesCount : static_cast<int32_t>(c.series.size())));
  for (size_t i = 0; i < c.series.size(); ++i) {
    const size_t at = kSeries + kSeriesStride * i;
    // Series that would run into the titles are dropped, while the count written above stays as it
    // was.
    if (at + kSeriesStride > l.title1) break;
    Put<int16_t>(image, at + kSeriesShape, c.series[i].shape);
    Put<int16_t>(image, at + kSeriesColour, c.series[i].colour);
    Put<int16_t>(image, at + kSeriesFunction, c.series[i].function);
    PutText(image, at + kSeriesVariable, c.series[i].variable, kSeriesName - kSeriesVariable);
    PutText(image, at + kSeriesName, c.series[i].name, kSeriesStride - kSeriesName);
  }
  PutText(image, l.title1, c.title[0], l.title2 - l.title1);
  PutText(image, l.title2, c.title[1], l.title3 - l.title2);
  PutText(image, l.title3, c.title[2], l.titleFont - l.title3);
  PutFont(image, l.titleFont, c.titleFont, c.titleHeight, true);
  PutFont(image, l.legendFont, c.legendFont, -10, false);
  PutFont(image, l.axisFont, c.axisFont, c.axisHeight, false, c.axisItalic);
  return image;
}

// Cells are joined by tabs and each row ends in CR LF, with no quoting, so a tab inside a cell
// would split it.
std::string AsciiFile(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
    text += "\r\n";
  }
  return text;
}

// Names and values alternate line by line after the two opening lines, so a line break in either
// would shift the pairs that follow.
std::string VariablesFile(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string text = "DESKAPP31VARS\n1\n";
  for (const auto& [name, value] : pairs) text += name + "\n" + value + "\n";
  return text;
}

namespace {

Cell Header(const char* text, int32_t width) {
  Cell c;
  c.kind = 2;
  c.formula = std::string("=\"") + text + "\"";
  c.width = width;
  c.bold = true;
  c.border = 1;
  c.borderColour = 0;
  c.hAlign = 3;
  return c;
}

Cell Value(int32_t variable, int32_t width, int16_t format = -1) {
  Cell c;
  c.variable = variable;
  c.width = width;
  c.format = format;
  return c;
}

Cell Formula(const char* text, int32_t width) {
  Cell c;
  c.kind = 2;
  c.formula = text;
  c.width = width;
  c.bold = true;
  return c;
}

Variable Plain(const char* name) {
  Variable v;
  v.name = name;
  return v;
}

Variable Computed(const char* name, const char* formula, const char* placeholders = "") {
  Variable v = Plain(name);
  v.kind = 2;
  v.formula = formula;
  v.placeholders = placeholders;
  return v;
}

Usage Use(const char* name, int32_t role, int16_t breakLevel = 0, int16_t sortIndex = 0, int32_t order = 0) {
  Usage u;
  u.name = name;
  u.role = role;
  u.breakLevel = breakLevel;
  u.sortIndex = sortIndex;
  u.sortOrder = order;
  return u;
}

}  // namespace

std::vector<NamedFile> SalesSet() {
  std::vector<NamedFile> files;
  files.push_back({"SALES.REQ", QueryFile("SALES", 3.1, {{"Region", 3}, {"Product", 3}, {"Revenue", 1}, {"Units", 1}})});
  // The values follow the column order of the query file above. The bytes 0xE9 are e-acute in code
  // page 1252, and the last row's revenue of 0 makes the > 0 filter below drop it.
  files.push_back({"SALES.ASC", AsciiFile({{"North", "Chairs", "1200", "10"},
                                           {"North", "Lamps", "800", "20"},
                                           {"North", "Tables", "3000", "5"},
                                           {"South", "Chairs", "900", "8"},
                                           {"South", "Lamps", "1500", "30"},
                                           {"South", "Tables", "2100", "3"},
                                           {"Sud-Est \xE9t\xE9", "Lamps", "0", "0"}})});
  Report table;
  // Positions matter below: Revenue is 2, Margin 5 and Subtotal 6.
  table.variables = {Plain("Region"), Plain("Product"), Plain("Revenue"), Plain("Units"),
                     // "Sum" comes from the 3.1 token table (entry 0).
                     Computed("Total", "XXX(Revenue, 0)", "0,3,0,"), Computed("Margin", "Revenue * 0.1"),
                     Computed("Subtotal", "XXX(Revenue, 1)", "0,3,0,")};
  table.zones = {{Header("Region", 288), Header("Product", 288), Header("Revenue", 288), Header("Margin", 288)},
                 {Value(0, 288), Value(1, 288), Value(2, 288, 3), Value(5, 288, 3)}};
  Cell subtotal = Value(6, 288, 3);
  subtotal.bold = true;
  // Each region's rows under a line that names it, and its total after them.
  Cell region = Value(-1, 576);
  region.breakIndex = 1;
  region.bold = true;
  table.breakHeaders = {{region}};
  table.breakFooters = {{Value(0, 288), Formula("=\"Total\"", 288), subtotal}};
  table.breakDefinitions = {{true, false, 1, 1}};
  table.pageHeader = {Formula("=\"Sales by region\"", 576)};
  // The first cell is the text Total; the second, without the equals sign and quotes, refers to
  // the variable of that name.
  table.pageFooter = {Formula("=\"Total\"", 288), Formula("Total", 288)};
  Usage positive = Use("Revenue", 0);
  positive.filterOperator = 5;  // > 0
  positive.filterValue = "0";
  positive.filterKind = 1;
  // Regions kept by a list of values (what the Revenue filter keeps too).
  Usage byRegion = Use("Region", 0, 1, 1, 0);
  byRegion.filterValues = {"North", "South"};
  table.usages = {byRegion, Use("Product", 0, 0, 2, 1), positive};
  table.titleLines = 1;
  table.templates = {Value(2, 288)};
  // The rgb values are written only when this flag is set.
  table.templates[0].textColour = true;
  table.templates[0].rgb[0] = 0xFF00;
  table.alerters = {{2, "Revenue", "Big sale", 5, "2000", 0}};
  files.push_back({"SALES.E01", ReportFile(table)});

  Report crosstab;
  // A name in the old macro form: the conversion knows it as Region.
  crosstab.variables = {Plain("{Dim:Region}"), Plain("Product"), Plain("Revenue"),
                        Computed("Margin", "Revenue - Units")};
  crosstab.zones = {{Value(2, 288, 0)}};
  crosstab.zones[0][0].documentFormat = true;  // the file's own "Money"
  // The column variable's record also holds an option word "L" and the
  // range and calculation blocks.
  Usage columns = Use("Product", 11);
  columns.optionL = 0x2104;
  columns.blocks = true;
  crosstab.usages = {Use("Region", 10), columns};
  // A number format written with a blank thousands and a comma decimal separator.
  crosstab.numberFormats = {"1,Money, ,F///# ##0,00"};
  crosstab.droppedRecords = true;
  crosstab.pictures = {{1152, 14, 1440, 86, "LOGO.BMP", "PBrush", "", false}};
  files.push_back({"SALES.M02", ReportFile(crosstab)});

  Chart chart;
  chart.kind = 3;
  chart.valueVariable = "Product";
  chart.series = {{"Revenue", "Revenue", 1, 9, 1}};
  chart.title[0] = "Revenue";
  chart.title[1] = "by product";
  files.push_back({"SALES.G01", ChartFile(chart)});
  files.push_back({"SALES.VAR", VariablesFile({{"Region", "'North'"}, {"Threshold", "1000"}})});
  return files;
}

// An error from creating the folder is not checked, as it shows up when the first file cannot be
// written; an empty list therefore succeeds regardless. Binary mode keeps the bytes unchanged. The
// first failure ends the run, and files written before it stay.
TXSuccess WriteSet(const std::vector<NamedFile>& files, const TXString& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder.str(), ec);
  for (const NamedFile& f : files) {
    std::ofstream out(folder.str() + "/" + f.name, std::ios::binary | std::ios::trunc);
    out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    if (!out) return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

}  // namespace tx31w
