// The record loop of table and crosstab report files. Each record reader
// reads its fields up to its end field "!" and fails on a value that does
// not convert; nested records it does not know are skipped whole. What the
// records describe is collected in the conversion context and built by
// Run31Passes once the variables are known.
#include "provhub/report_reader.h"

#include <algorithm>
#include <iterator>
#include <cstdio>

#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable.h"

#include "fndkit/file_descriptor.h"
#include "layoutaid/number_format_index.h"
#include "layoutaid/rpt_color.h"
#include "provhub/conversion_context.h"
#include "provhub/file_header.h"
#include "provhub/migration_texts.h"
#include "textpool/text_pool.h"
#include "utilkit/date_time.h"
#include "utilkit/number_formatter.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "v3reader/read_string.h"
#include "widgetkit/progress_window.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/number_format.h"

namespace {

// Sizes read from the file are 1/144 inch; anything beyond this is damage.
constexpr int32_t kMaxSize = 144 * 1000;
// One bound for three collections: the cells of one zone, the usages and the style templates.
// Reaching it fails the record, so damaged data cannot grow them without end.
constexpr size_t kMaxCells = 1'000'000;
// Formula positions are 16-bit.
constexpr int kMaxFormula = 65535;
// Bounds the values gathered for one usage's in-list condition; one more fails the whole usage.
constexpr size_t kMaxListValues = 100000;

// Holds references only, so the reader and the context must outlive it. The parse position lives
// in the reader: each method starts just after a record kind was read and must leave the reader
// just past that record's end field, or the caller's loop reads the wrong fields.
class RecordReader {
 public:
  RecordReader(TXReadString& reader, TX31ConversionContext& ctx) : r(reader), c(ctx) {}

  // Converts the field's bytes from the file's code page to UTF-8. The code page must be in the
  // context before the first record is read; a failed conversion counts as a failed field.
  bool Text(TXString& out) {
    const TXString raw = r.GetData();
    return TX31ToUtf8(raw.str(), c.m_codePage, out);
  }
  bool Long(int32_t& out) { return TXReadLong(r, out); }
  bool Short(int16_t& out) { return TXReadShort(r, out); }

  // Walks the fields of the record just opened: `field` for each plain
  // field, `nested` for each nested record (false: skipped); answers at
  // its "!" or fails at the end of the data.
  template <typename Field, typename Nested>
  bool Walk(Field field, Nested nested) {
    // The tag is local to each level of nesting, so a nested Walk does not disturb the one that
    // called it.
    char tag = 0;
    while (TXNextField(r, tag)) {
      if (tag == '!') return true;
      if (tag == ' ') {
        // A blank as the tag announces a nested record, and its kind has to be read before
        // anything else. A kind of 0 fails the walk.
        const char kind = TXRecordKind(r);
        if (!kind) return false;
        // Three answers are possible: negative fails the whole walk, 0 means nothing was read and
        // the record is skipped here, positive means the handler has already read up to the nested
        // end field. Answering 0 after reading part of a record, or 1 without reading it, would
        // put the walk out of step.
        int handled = nested(kind);
        if (handled < 0) return false;
        if (handled == 0 && !SearchNextFinObj(r)) return false;
        continue;
      }
      // A handler that answers true without reading simply ignores the field; that is how unknown
      // tags pass.
      if (!field(tag)) return false;
    }
    return false;
  }
  bool Skip() { return SearchNextFinObj(r); }

  // A colour record ("f", "g", "h" or "b", "c", "d").
  bool Colour(uint16_t rgb[3]) {
    return Walk(
        [&](char tag) {
          // Both letterings lead to the same channel: "g" and "c" each give index 1. A channel the
          // record leaves out keeps what the caller put in, so callers that use the result set the
          // array to zero first.
          const int i = (tag == 'f' || tag == 'b') ? 0 : (tag == 'g' || tag == 'c') ? 1 : (tag == 'h' || tag == 'd') ? 2 : -1;
          return i < 0 || ReadUShort(r, rgb[i]);
        },
        [](char) { return 0; });
  }

  bool Font(TXCellStyle& style) {
    return Walk(
        [&](char tag) {
          int32_t n = 0;
          uint16_t u = 0;
          TXString text;
          switch (tag) {
            case 'i':
              if (!Text(text)) return false;
              style.SetTextFontName(text);
              return true;
            case 'j':
              if (!ReadUShort(r, u)) return false;
              style.SetTextFontSize(std::min<uint16_t>(u, 1638));
              return true;
            case 'n':
              if (!Long(n)) return false;
              // Only the value 2 means bold; 0 and 1 both turn it off. The three flags below
              // differ: there any value but 0 turns the attribute on.
              style.SetTextFontBold(n == 2);
              return true;
            case 'o':
            case 'p':
            case 'q':
              if (!Long(n)) return false;
              (tag == 'o'   ? style.SetTextFontItalic(n != 0)
               : tag == 'p' ? style.SetTextFontUnderline(n != 0)
                            : style.SetTextFontStrikeOut(n != 0));
              return true;
            default:
              return true;
          }
        },
        [&](char kind) {
          // Every nested record of a font is read as a colour: kind "l" gives the text colour,
          // another kind the background. Channels left out stay 0.
          uint16_t rgb[3] = {0, 0, 0};
          if (!Colour(rgb)) return -1;
          if (kind == 'l')
            style.SetTextColor(TXRptColor(rgb[0], rgb[1], rgb[2]));
          else
            style.SetBackColor(TXRptColor(rgb[0], rgb[1], rgb[2]));
          return 1;
        });
  }

  // Creates the border on demand, so a side that is never named gets none. Here a missing border
  // fails the record, while BorderColour lets it pass.
  bool Border(TXCellStyle& style, TXBorderSide side, int level, int32_t code) {
    TXBorder* b = style.GetBorderGroup()->CreateIfMissingBorder(side, level);
    if (!b) return false;
    b->SetStyle(Map31BorderStyle(code));
    return true;
  }
  void BorderColour(TXCellStyle& style, TXBorderSide side, int level, int16_t index) {
    uint16_t rgb[3];
    // An index without a colour leaves the border as it is and does not fail the record; it also
    // creates no border.
    if (!Map31ColourIndex(index, rgb)) return;
    if (TXBorder* b = style.GetBorderGroup()->CreateIfMissingBorder(side, level))
      b->SetColor(TXRptColor(rgb[0], rgb[1], rgb[2]));
  }

  bool Frame(TX31Cell& cell) {
    return Walk(
        [&](char tag) {
          int32_t n = 0;
          int16_t s = 0;
          // Each tag is tied to a side and a level, 0 for the outer border and 1 for the inner
          // one: "4" styles the outer bottom and "G" colours it. The inner tags do not follow the
          // order of the outer ones (top, bottom, left, right), so look a tag up here rather than
          // computing it.
          static constexpr struct {
            char tag;
            TXBorderSide side;
            int level;
          } kStyles[] = {{'2', kTXBorderTop, 0},    {'3', kTXBorderLeft, 0},  {'4', kTXBorderBottom, 0},
                         {'5', kTXBorderRight, 0},  {'C', kTXBorderTop, 1},   {'D', kTXBorderBottom, 1},
                         {'K', kTXBorderLeft, 1},   {'L', kTXBorderRight, 1}},
            kColours[] = {{'E', kTXBorderTop, 0},   {'F', kTXBorderLeft, 0},  {'G', kTXBorderBottom, 0},
                          {'H', kTXBorderRight, 0}, {'I', kTXBorderTop, 1},   {'J', kTXBorderBottom, 1},
                          {'M', kTXBorderLeft, 1},  {'N', kTXBorderRight, 1}};
          if (tag == '0' || tag == '1') {
            // The range is checked before the conversion: at most 144000 * 10 = 1440000 twips, far
            // inside 32 bits.
            if (!Long(n) || n < 0 || n > kMaxSize) return false;
            (tag == '0' ? cell.width : cell.height) = n * 10;  // 1/144 inch to twips
            return true;
          }
          for (const auto& e : kStyles)
            if (e.tag == tag) return Long(n) && Border(cell.style, e.side, e.level, n);
          for (const auto& e : kColours)
            if (e.tag == tag) {
              // Only a value that cannot be read fails here; what BorderColour makes of the index
              // does not matter.
              if (!Short(s)) return false;
              BorderColour(cell.style, e.side, e.level, s);
              return true;
            }
          if (tag == '@') cell.style.SetTextWrapStatus(TXTrue);
          if (tag == 'A') {
            const char p = TXReadChar(r);
            // The character "0" gives pattern 1 and "3" gives pattern 4. A lower character leaves
            // the pattern 1 that Cell has set beforehand.
            if (p >= 48) cell.style.SetPattern(p - 47);
          }
          return true;
        },
        [&](char kind) {
          if (kind == 'e') return Font(cell.style) ? 1 : -1;
          if (kind == 'B') {
            uint16_t rgb[3] = {0, 0, 0};
            if (!Colour(rgb)) return -1;
            cell.style.SetForeColor(TXRptColor(rgb[0], rgb[1], rgb[2]));
            return 1;
          }
          return 0;
        });
  }

  bool Alignment(TX31Cell& cell) {
    // These values hold when the record leaves a field out. All fields are gathered first and
    // applied after the walk, because the meaning of the format code depends on another field that
    // may come later.
    int32_t h = 2, v = 3, document = 0;
    // Stays -1 when there is no format field; the style's number format is then not touched.
    int16_t code = -1;
    const bool ok = Walk(
        [&](char tag) {
          if (tag == '1') return Long(h);
          if (tag == '8') return Long(v);
          if (tag == '9') return Long(document);
          if (tag == '@') return Short(code);
          return true;
        },
        [](char) { return 0; });
    if (!ok) return false;
    cell.style.SetHAlignment(Map31HAlign(h));
    cell.style.SetVAlignment(Map31VAlign(v));
    if (code >= 0) {
      int32_t index = 0;
      bool builtin = true;
      if (document) {
        builtin = false;
        // The code is a position in the list that NumberFormats fills, so that record has to come
        // before the cells that use it. A position past the end and an entry that could not be
        // made both give -1.
        index = static_cast<size_t>(code) < c.m_documentFormats.size() ? c.m_documentFormats[static_cast<size_t>(code)] : -1;
        // Falls back to built-in format 0, so a missing document format costs the cell its format
        // but not the file.
        if (index < 0) index = 0, builtin = true;
      } else if (code == 7 && c.m_percentFormat >= 0) {
        index = c.m_percentFormat;
        builtin = false;
      } else {
        index = Map31BuiltinFormat(code);
      }
      cell.style.SetNumberFormat(TXNumberFormatIndex(index, builtin));
    }
    return true;
  }

  // A cell record " 8".
  bool Cell(TX31Cell& cell) {
    // Starting values for a cell whose record brings no frame or font. They must be set before the
    // walk, since the nested records overwrite them.
    cell.style.SetTextFontBold(false);
    cell.style.SetTextFontItalic(false);
    cell.style.SetTextFontUnderline(false);
    cell.style.SetTextFontStrikeOut(false);
    cell.style.SetPattern(1);
    return Walk(
        [&](char tag) {
          switch (tag) {
            case '0': return Long(cell.kind);
            // -1 is let through besides the registry's own index range; anything else would be an
            // index no variable can have.
            case '1': return Long(cell.variable) && cell.variable >= -1 && cell.variable <= TX31VariableRegistry::kMaxIndex;
            case '2': {
              TXString f;
              // The length is checked on the text as converted, before macro names are handled.
              if (!Text(f) || f.GetLength() > kMaxFormula) return false;
              cell.formula = Handle31MacroObjectName(f);
              return true;
            }
            case '3': return Long(cell.numberCode);
            case '4': return Long(cell.breakIndex);
            default: return true;
          }
        },
        [&](char kind) {
          if (kind == '0') return Frame(cell) ? 1 : -1;
          if (kind == '<') return Alignment(cell) ? 1 : -1;
          return 0;
        });
  }

  // A zone: cells in lines, a cell of kind 3 ending a line.
  bool Zone(std::deque<TX31Cell>* out, bool absolute) {
    // The running place outlives the single cell: line and position count cells, x and y add up
    // sizes in twips. Both pairs are kept up to date and the absolute flag picks which one a cell
    // stores.
    int32_t line = 0, position = 0, x = 0, y = 0, lineHeight = 0;
    return Walk(
        [&](char tag) {
          int32_t n = 0;
          if (tag != '0') return true;
          if (!Long(n)) return false;
          // The sum is made in 64 bits and then clamped, so a huge or negative count from the file
          // can neither overflow the progress position nor push it below 0.
          c.m_cellsRead = std::clamp<int64_t>(int64_t{c.m_cellsRead} + n, 0, INT32_MAX);
          if (c.m_status) c.m_status->SetPos(c.m_cellsRead);
          return true;
        },
        [&](char kind) {
          if (kind != '8') return 0;
          // Read in place: a cell's style is too heavy to copy per cell.
          TX31Cell scratch;
          // The bound is tested before the cell is added. With no target list the cells are still
          // read in full into the scratch cell, which keeps the reader in step, and are then
          // dropped.
          if (out && out->size() >= kMaxCells) return -1;
          TX31Cell& cell = out ? out->emplace_back() : scratch;
          const bool read = Cell(cell);
          if (!read || cell.kind == 3) {
            // Must be worked out before the pop: the cell is a reference into the list, and
            // removing the last element ends its life. The line-ending cell and a cell that failed
            // to read are both taken out again.
            const bool ended = read && cell.kind == 3;
            if (out) out->pop_back();
            if (!ended) return -1;
            ++line;
            position = 0;
            x = 0;
            y += lineHeight;
            lineHeight = 0;
            return 1;
          }
          cell.line = absolute ? y : line;
          cell.position = absolute ? x : position;
          ++position;
          x += cell.width;
          // The tallest cell sets how far the next line moves down; an empty line moves it by 0.
          lineHeight = std::max(lineHeight, cell.height);
          return 1;
        });
  }

  bool Variable() {
    TX31VariableRegistry* registry = TX31Registries::Variables();
    // Filled apart from the registry, so a record that fails half way leaves no variable behind.
    TX31Variable record;
    const bool ok = Walk(
        [&](char tag) {
          switch (tag) {
            case '0': return Text(record.name);
            case '1': return Long(record.mark);
            case '2': return Long(record.kind);
            case '4': return Text(record.formula) && record.formula.GetLength() <= kMaxFormula;
            case '5': return Long(record.oldArguments);
            case '>': return Text(record.second);
            case '3':
            case '6': {
              // Read only to check that it converts; the value is dropped.
              int16_t s = 0;
              return Short(s);
            }
            default: return true;
          }
        },
        [](char) { return 0; });
    if (!ok || !registry) return false;
    // Each record takes the next free index, so the order of the records in the file decides a
    // variable's number. Skipping or reordering records here would shift the ones after it.
    TX31Variable* slot = registry->GetOrCreate(registry->NextIndex());
    if (!slot) return false;
    *slot = std::move(record);
    // Works on the slot, as the local record has been moved from. Only kind 2 has its formula
    // treated: translated for old files when the keywords are there, otherwise given its token
    // names.
    if (slot->kind == 2) {
      if (c.m_oldFile && TX31Registries::Keywords())
        Translate31OldFormula(*slot, *TX31Registries::Keywords());
      else
        Insert31TokenNames(*slot);
    }
    if (c.m_status) c.m_status->SetMessage(TXTextPool::Format(tx31::kMsgVariablesRead, {TXString::FromLong(registry->GetCount())}));
    return true;
  }

  // A packed option word: a field holding the word, or a record whose
  // fields "0"-"5" take two bits each from bit 0 and "6" four bits from
  // bit 12.
  bool OptionWord(uint32_t& word) {
    // Cleared first, so the record form replaces the whole word, including one read earlier from a
    // plain field.
    word = 0;
    return Walk(
        [&](char tag) {
          if (tag < '0' || tag > '6') return true;
          int32_t v = 0;
          if (!Long(v)) return false;
          const int shift = (tag - '0') * 2;
          const uint32_t mask = tag == '6' ? 0xFu : 0x3u;
          // The old bits are cleared before the new ones go in, so a repeated field replaces its
          // value. Field "4" with 3 gives 3 << 8 = 0x300, and field "6" with 9 gives 9 << 12 =
          // 0x9000. A value too large for its bits is cut: 5 in a two-bit field becomes 1.
          word = (word & ~(mask << shift)) | ((static_cast<uint32_t>(v) & mask) << shift);
          return true;
        },
        [](char) { return 0; });
  }

  // Fields "0", "1", ... of a block into `out`: the first `longs` as longs,
  // the rest as shorts.
  bool Numbers(int32_t* out, int count, int longs) {
    return Walk(
        [&](char tag) {
          // The tag's distance from "0" is the index; tags outside the block are ignored, and
          // entries without a field keep the caller's values.
          const int i = tag - '0';
          if (i < 0 || i >= count) return true;
          if (i < longs) return Long(out[i]);
          int16_t v = 0;
          if (!Short(v)) return false;
          out[i] = v;
          return true;
        },
        [](char) { return 0; });
  }

  // A variable-usage record: the variable's sort, break and filter.
  bool Usage() {
    // The parts may come in any order, so the name, the option word and the condition's pieces are
    // kept apart until the walk has ended and only then joined.
    TX31Usage u;
    int16_t op1 = 0, op2 = 0, connective = 0, kind = 0;
    TXString value1, value2;
    std::vector<TXString> items;
    int32_t option = 0;
    // The condition block: its operators, values and kind, and in a nested
    // record " 2" the values of an in-list condition (fields "0").
    auto condition = [&]() {
      // Writes to the variables of the enclosing method and builds nothing itself. Its kind value
      // also decides later how the list items are converted.
      return Walk(
          [&](char tag) {
            switch (tag) {
              case '0': return Short(op1);
              case '1': return Text(value1);
              case '2': return Short(connective);
              case '3': return Short(op2);
              case '4': return Text(value2);
              case '5': return Short(kind);
              default: return true;
            }
          },
          [&](char nested) {
            if (nested != '2') return 0;
            return Walk(
                       [&](char tag) {
                         if (tag != '0') return true;
                         if (items.size() >= kMaxListValues) return false;
                         // The item is added first and read in place. A failed read fails the
                         // whole usage, so the half-filled item is never used.
                         return Text(items.emplace_back());
                       },
                       [](char) { return 0; })
                       ? 1
                       : -1;
          });
    };
    const bool ok = Walk(
        [&](char tag) {
          switch (tag) {
            case '0': {
              TXString name;
              if (!Text(name)) return false;
              u.name = Handle31MacroObjectName(name);
              return true;
            }
            case '1': return Long(u.role);
            // Checked here because the value is kept as a level from 0 to 9.
            case '2': return Short(u.breakLevel) && u.breakLevel >= 0 && u.breakLevel <= 9;
            case '3': return Short(u.sortIndex);
            case '4': return Long(u.sortOrder);
            case 'K':
            case 'L':
              if (!Long(option)) return false;
              (tag == 'K' ? u.option : u.optionL) = static_cast<uint32_t>(option);
              return true;
            case '8':
            case ':':
              // A display flag: set unless its data is "0".
              (tag == '8' ? u.flag8 : u.flagColon) = r.GetData().str() != "0";
              return true;
            default: return true;
          }
        },
        [&](char nestedKind) {
          bool read = true;
          switch (nestedKind) {
            case 'I': read = condition(); break;
            // Six numbers, "0" to "2" as longs and "3" to "5" as shorts. The calculation block
            // below has one long and two shorts.
            case 'J': read = Numbers(u.range, 6, 3); break;
            case 'H': read = Numbers(u.calculation, 3, 1); break;
            case 'K': read = OptionWord(u.option); break;
            case 'L': read = OptionWord(u.optionL); break;
            default: return 0;
          }
          return read ? 1 : -1;
        });
    if (!ok) return false;
    // Both are needed: a condition whose option word is 0 is read but not used. The result may
    // still be empty, when a value does not suit its kind.
    if (u.option != 0 && op1 != 0) u.condition = Build31Condition(u.name, op1, value1, connective, op2, value2, kind);
    for (const TXString& item : items)
      if (TXTypedValue value; Make31ListValue(item, kind, value)) u.values.push_back(value);  // others match nothing
    // Done at the first usage only. Alignment looks for this format, so cells read before this
    // point do not get it.
    if (c.m_usages.empty()) MakePercentFormat();
    if (c.m_usages.size() >= kMaxCells) return false;
    c.m_usages.push_back(std::move(u));
    return true;
  }

  // Grows the list up to the level asked for. Growing can move the elements, so a reference from
  // an earlier call must not be used after a call with a higher level.
  TX31BreakLevel& BreakLevel(size_t level) {
    if (c.m_breaks.size() <= level) c.m_breaks.resize(level + 1);
    return c.m_breaks[level];
  }

  // A break definition ("="), for the next level: all display flags but
  // bit 2 cleared, then those its fields give, and the lines its header and
  // footer take.
  bool BreakDefinition() {
    // Further definitions are passed over without failing the file. The counter is raised before
    // use below, so the first definition does not take the slot that the old count names.
    if (c.m_breakDefinitions >= 9) return Skip();  // a table has at most nine breaks
    TX31BreakLevel& level = BreakLevel(static_cast<size_t>(++c.m_breakDefinitions));
    uint32_t flags = 1u << 2;
    int16_t header = 0, footer = 0;
    const bool ok = Walk(
        [&](char tag) {
          int32_t on = 0;
          switch (tag) {
            case '0':
            case '4':
            case '5':
            case '6': {
              if (!Long(on)) return false;
              const uint32_t bit = tag == '0' ? 1u << 3 : tag == '4' ? 1u << 2 : tag == '5' ? 1u << 5 : 1u << 6;
              const bool sets = tag == '0' || tag == '5';
              // A field of 0 changes nothing. The start value is 4: "0" set to 1 makes it 4 | 8 =
              // 12, and "4" set to 1 then takes bit 2 away, leaving 8.
              if (on) flags = sets ? flags | bit : flags & ~bit;
              return true;
            }
            case '2': return Short(header) && header >= 0 && header <= 100;
            case '3': return Short(footer) && footer >= 0 && footer <= 100;
            default: return true;
          }
        },
        [](char) { return 0; });
    if (!ok) return false;
    // Written only after the whole record was read. All display bits count as given, so this
    // replaces what an earlier break section set for the level, while a later section can still
    // change single bits.
    level.flags = flags;
    level.given = TX31BreakLevel::kDisplayBits;
    level.headerLines = header;
    level.footerLines = footer;
    return true;
  }

  // A picture or embedded object (":"): its rectangle in 1/144 inch, the
  // names of its document, class and item, and the descriptor's values.
  bool Picture() {
    TX31Picture p;
    int32_t edges[4] = {0, 0, 0, 0};
    const bool ok = Walk(
        [&](char tag) {
          int16_t value = 0;
          switch (tag) {
            case '0':
            case '1':
            case '2':
            case '3': {
              // The tag picks the edge: "0" and "2" are the horizontal pair, "1" and "3" the
              // vertical one. The check keeps the conversion to twips below within 1440000.
              int32_t& edge = edges[tag - '0'];
              return Long(edge) && edge >= 0 && edge <= kMaxSize;
            }
            // The field's presence is enough; its data is not looked at.
            case '9': p.linked = true; return true;
            case '?': return Text(p.document) && p.document.GetLength() < 1024;
            case '@': return Text(p.className) && p.className.GetLength() < 1024;
            case 'A': return Text(p.item) && p.item.GetLength() < 1024;
            case 'C':
            case 'E':
              if (!Short(value)) return false;
              (tag == 'C' ? p.descriptorC : p.descriptorE) = value;
              return true;
            case '6':
            // Checked for a readable number and dropped, like field "7" below.
            case 'D': return Short(value);
            case '7': {
              int32_t n = 0;
              return Long(n);
            }
            default: return true;
          }
        },
        [](char) { return 0; });
    if (!ok || c.m_pictures.size() >= 10000) return false;
    // Edges given either way round make the same rectangle.
    p.left = std::min(edges[0], edges[2]) * 10;
    // Edges 1440 and 144 give left 1440 and right 14400 in twips, the same as 144 and 1440.
    p.right = std::max(edges[0], edges[2]) * 10;
    p.top = std::min(edges[1], edges[3]) * 10;
    p.bottom = std::max(edges[1], edges[3]) * 10;
    c.m_pictures.push_back(std::move(p));
    return true;
  }

  // Null when there is no report or no sheet. Callers then go on without formats: the percent
  // format stays unset and document formats are recorded as -1.
  _TXNumberFmtManager* Formats() const {
    TXReportSheetInterface* sheet = c.m_report ? c.m_report->GetReportSheet() : nullptr;
    return sheet ? sheet->GetNumberFmtManager() : nullptr;
  }

  void MakePercentFormat() {
    // A percent kind, as the built-in format it stands for: kind 3 would
    // show a ratio of 0.125 as "0.13 %".
    if (_TXNumberFmtManager* formats = Formats())
      c.m_percentFormat = Add31NumberFormat(*formats, TXNumberFormat::kPercent, " ,F///", "0,00 %");
  }

  // Record "T": "kind,name,six separators,format" entries, one a line.
  bool NumberFormats() {
    TXString text;
    char tag = 0;
    // Read by hand instead of with Walk, because exactly one field followed by the end field is
    // accepted. An empty record fails, and so does a second field.
    if (!TXNextField(r, tag) || tag == '!') return false;
    if (!Text(text)) return false;
    if (!TXNextField(r, tag) || tag != '!') return false;
    _TXNumberFmtManager* formats = Formats();
    const std::string& s = text.str();
    size_t from = 0;
    // Stops at 10000 entries and leaves the rest of the text unread. A newline at the very end
    // adds no entry, but an empty line in between does take a number.
    while (from < s.size() && c.m_documentFormats.size() < 10000) {
      size_t end = s.find('\n', from);
      if (end == std::string::npos) end = s.size();
      const std::string entry = s.substr(from, end - from);
      from = end + 1;
      const size_t a = entry.find(',');
      // Without a first comma there is no second search; the missing position is passed on and the
      // entry is treated as unusable.
      const size_t b = a == std::string::npos ? a : entry.find(',', a + 1);
      int32_t index = -1;
      if (b != std::string::npos && entry.size() >= b + 8) {
        bool okKind = false;
        const int32_t kind = static_cast<int32_t>(TXString(entry.substr(0, a)).ToLong(&okKind));
        const int32_t mapped = okKind ? Map31NumberFormatKind(kind) : -1;
        if (mapped >= 0 && formats)
          index = Add31NumberFormat(*formats, mapped, entry.substr(b + 1, 6), entry.substr(b + 7));
      }
      // Added even when the entry is unusable. Cells name formats by position, so leaving one out
      // would give all later codes the wrong format.
      c.m_documentFormats.push_back(index);
    }
    return true;
  }

  // Two kinds of nested record meet in one list entry by their number: "4" brings the variable and
  // the name, "2" the template, the operator and the value.
  bool Alerters() {
    return Walk([](char) { return true; },
                [&](char kind) {
                  if (kind == '4') {
                    TX31AlerterRead a;
                    int32_t number = -1;
                    const bool ok = Walk(
                        [&](char tag) {
                          if (tag == '0') return Long(number);
                          if (tag == '5') return Long(a.variable);
                          if (tag == '9') return Text(a.name);
                          return true;
                        },
                        [](char) { return 0; });
                    // The number starts at -1, so a record without one fails. The upper bound is
                    // checked before the list grows, or a damaged number could ask for a huge
                    // list.
                    if (!ok || number < 0 || number >= 10000) return -1;
                    if (c.m_alerters.size() <= static_cast<size_t>(number)) c.m_alerters.resize(static_cast<size_t>(number) + 1);
                    TXString keepValue = c.m_alerters[static_cast<size_t>(number)].value;
                    const int32_t keepOp = c.m_alerters[static_cast<size_t>(number)].op;
                    c.m_alerters[static_cast<size_t>(number)] = a;
                    c.m_alerters[static_cast<size_t>(number)].value = keepValue;
                    c.m_alerters[static_cast<size_t>(number)].op = keepOp;
                    return 1;
                  }
                  if (kind == '2') {
                    int32_t number = -1, templ = -1, op = 0;
                    TXString value;
                    const bool ok = Walk(
                        [&](char tag) {
                          if (tag == '2') return Long(templ);
                          if (tag == '4') return Long(number);
                          return true;
                        },
                        [&](char k) {
                          if (k != 'Z') return 0;
                          // The operator and the value are one level deeper, in record "Z".
                          // Without it the operator is still 0 when it is mapped, and the value is
                          // empty.
                          return Walk(
                                     [&](char tag) {
                                       if (tag == '2') return Long(op);
                                       if (tag == '3') return Text(value);
                                       return true;
                                     },
                                     [](char) { return 0; })
                                     ? 1
                                     : -1;
                        });
                    if (!ok || number < 0 || number >= 10000) return -1;
                    if (c.m_alerters.size() <= static_cast<size_t>(number)) c.m_alerters.resize(static_cast<size_t>(number) + 1);
                    TX31AlerterRead& a = c.m_alerters[static_cast<size_t>(number)];
                    a.op = Map31AlerterCondition(op);
                    a.value = value;
                    a.templateIndex = templ;
                    return 1;
                  }
                  return 0;
                });
  }

  // The style table: templates by number, each a cell and the text of the
  // attributes its style defines.
  bool StyleTable() {
    int32_t count = 0;
    return Walk([&](char tag) { return tag != '0' || (Long(count) && count >= 0 && count <= 1'000'000); },
                [&](char kind) {
                  if (kind != '1') return 0;
                  TX31Cell templ;
                  TXString defined;
                  // Tells a missing field from an empty text. An empty text marks the attributes
                  // as not defined, while without the field the template keeps what reading its
                  // cell gave.
                  bool flags = false;
                  const bool ok = Walk(
                      [&](char tag) {
                        if (tag != '2') return true;
                        flags = true;
                        return Text(defined);
                      },
                      [&](char k) {
                        if (k != '8') return 0;
                        return Cell(templ) ? 1 : -1;
                      });
                  if (!ok || c.m_templates.size() >= kMaxCells) return -1;
                  // Has to wait until the walk is over: the text may come before the cell, and
                  // reading the cell sets attributes again.
                  if (flags) Apply31DefinedAttributes(templ.style, defined.str());
                  // Kept in order even when empty: alerters name templates by number.
                  c.m_templates.push_back(std::move(templ));
                  return 1;
                });
  }

  TXReadString& r;
  TX31ConversionContext& c;
};

// A value as the formula language reads it, through the literal writer: a
// text quoted with its quotes doubled; a date (kind 2, in the 3.1 date
// format) in single quotes; a number only when it is one. False when the
// value is not of its kind: no condition.
bool Literal(const TXString& value, int16_t kind, std::string& out) {
  TXString literal;
  if (kind == 0) {
    if (!TXWriteFormulaLiteral(kTXDataText, value.str(), literal)) return false;
    out = literal.str();
    return true;
  }
  if (kind == 2) {
    // The date is read in the format from the text pool and handed on as year, month, day, so the
    // literal does not depend on how the file writes dates.
    const std::string date = Read31Date(value.str(), TXTextPool::Get(tx31::kMsgDateFormat).str());
    if (date.empty() || !TXWriteFormulaLiteral(kTXDataDate, date, literal)) return false;
    out = literal.str();
    return true;
  }
  bool ok = false;
  const double d = value.ToDouble(&ok);
  if (!ok) return false;
  // Written anew from the parsed number rather than copied, so no other text from the file gets
  // into the formula.
  out = TXString::FromDouble(d).str();
  return true;
}

// An empty result means no condition: the operator is outside 1 to 9, or the value does not suit
// its kind. Operators 1 to 6 compare, and 5 picks entry 4, " > ". The kind is not used for 7 to 9,
// which treat the value as text.
std::string Condition(const TXString& name, int16_t op, const TXString& value, int16_t kind) {
  static constexpr const char* kOps[] = {" < ", " <= ", " = ", " != ", " > ", " >= "};
  const std::string ref = "<" + name.str() + "> ";
  if (op >= 1 && op <= 6) {
    std::string v;
    if (!Literal(value, kind, v)) return std::string();
    return "( " + ref + std::string(kOps[op - 1]).substr(0) + v + " )";
  }
  if (op >= 7 && op <= 9) {
    // begins with, contains, ends with: a pattern of the text, its own
    // quotes doubled and its pattern marks written as they are.
    std::string quoted;
    // For the text ab, operator 7 gives the pattern ab*, 8 gives *ab* and 9 gives *ab, each in
    // double quotes. A quote inside the text is doubled so that it does not end the pattern early.
    for (char ch : value.str()) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    const std::string pattern = std::string("\"") + (op == 7 ? "" : "*") + quoted + (op == 9 ? "" : "*") + "\"";
    return TXTextPool::Get(28400).str() + "(" + ref + "," + pattern + ")";
  }
  return std::string();
}

}  // namespace

// A date value read by `pattern` (%d day, %m month, %Y four-digit year, %y
// two-digit year of 1900-1999, other characters as they are), optionally
// followed by a blank and "hh:mm" or "hh:mm:ss"; "YYYY-MM-DD" (with
// " HH:MM:SS" when a time was given) as the literal writer reads dates, or
// empty when the text names no day or time.
std::string Read31Date(const std::string& text, const std::string& pattern) {
  // The position moves through the text while the pattern is worked off. With "%d.%m.%Y" the text
  // "3.4.1996" becomes "1996-04-03".
  size_t at = 0;
  // Takes as many digits as there are, up to the limit, so "3" and "03" both do for a day. At
  // least one is needed.
  auto digits = [&](size_t most, int& out) {
    size_t n = 0;
    out = 0;
    while (n < most && at < text.size() && text[at] >= '0' && text[at] <= '9') out = out * 10 + (text[at++] - '0'), ++n;
    return n > 0;
  };
  int day = -1, month = -1, year = -1;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      const char field = pattern[++i];
      int v = 0;
      // An unknown letter after the percent sign fails the whole text, as does a field without
      // digits. Two-digit years get 1900 added, so 96 becomes 1996 and 05 becomes 1905.
      const bool ok = field == 'd' || field == 'm' ? digits(2, v) : field == 'Y' ? digits(4, v) : field == 'y' && digits(2, v);
      if (!ok) return std::string();
      (field == 'd' ? day : field == 'm' ? month : year) = field == 'y' ? 1900 + v : v;
    } else if (at >= text.size() || text[at++] != pattern[i]) {
      return std::string();
    }
  }
  const TXDate date = TXDate::FromYMD(year, month, day);
  TXString out;
  if (!date.IsValid() || !date.Format("yyyy-mm-dd", out).Succeeded()) return std::string();
  // The text is used up: a date alone. Past this point at least one more character is there, which
  // the next test reads without asking.
  if (at == text.size()) return out.str();
  int hour = 0, minute = 0, second = 0;
  // The order of the tests matters: each part is read only when the one before it fitted, and the
  // end is checked before the colon is read.
  if (text[at++] != ' ' || !digits(2, hour) || at >= text.size() || text[at++] != ':' || !digits(2, minute))
    return std::string();
  if (at < text.size() && (text[at++] != ':' || !digits(2, second))) return std::string();
  // Anything left after the time makes the text invalid, and so does a time out of range such as
  // 25:00.
  if (at != text.size() || !TXTime::FromHMS(hour, minute, second).IsValid()) return std::string();
  char time[16];
  // Always written with seconds, 0 if none were given: "9:05" becomes " 09:05:00".
  std::snprintf(time, sizeof time, " %02d:%02d:%02d", hour, minute, second);
  return out.str() + time;
}

// False means the text is no value of this kind, or the kind is unknown; out is then left alone
// and the caller drops the item.
bool Make31ListValue(const TXString& text, int16_t kind, TXTypedValue& out) {
  switch (kind) {
    case 0: out = TXTypedValue::FromString(text.str()); return true;
    case 1: {
      bool ok = false;
      const double d = text.ToDouble(&ok);
      if (ok) out = TXTypedValue::FromDouble(d);
      return ok;
    }
    case 2: {
      // The day, then six characters of a time of no use here.
      const std::string& s = text.str();
      // Guards the subtraction below, which would wrap around for a shorter text.
      if (s.size() < 6) return false;
      const std::string day = Read31Date(s.substr(0, s.size() - 6), TXTextPool::Get(tx31::kMsgDateFormat).str());
      // Exactly ten characters means a day without a time. The fixed positions cut out below
      // depend on that: 0 to 3, 5 to 6 and 8 to 9.
      if (day.size() != 10) return false;
      out = TXTypedValue::FromDate(
          TXMakeDateNumber(std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)), std::stoi(day.substr(8, 2))));
      return true;
    }
    case 3: out = TXTypedValue::Empty(); return true;
    // Everything but an empty text and "0" counts as true.
    case 4: out = TXTypedValue::FromBoolean(!text.IsEmpty() && text.str() != "0"); return true;
    default: return false;
  }
}

void Apply31DefinedAttributes(TXCellStyle& style, const std::string& flags) {
  // Only "1" means defined. A text too short for a position counts as not defined there, so a
  // short one needs no special case.
  auto defined = [&](size_t position) { return position < flags.size() && flags[position] == '1'; };
  static constexpr struct {
    size_t position;
    TXStyleAttribute attribute;
  } kAttributes[] = {{0, kTXAttrFontName},    {1, kTXAttrFontSize},   {2, kTXAttrFont},
                     {21, kTXAttrUnderline},  {22, kTXAttrStrikeOut}, {23, kTXAttrTextColor},
                     {24, kTXAttrForeColor},  {25, kTXAttrBackColor}, {26, kTXAttrPattern},
                     {28, kTXAttrHAlignment}, {29, kTXAttrVAlignment}, {30, kTXAttrNumberFormat}};
  // Sets each attribute both ways: one marked as defined while the cell was read is unmarked when
  // its position does not say "1".
  for (const auto& a : kAttributes) style.SetDefined(a.attribute, defined(a.position));
  // Border sides in the frame record's order: the outer top, left, bottom
  // and right, then the inner top, bottom, left and right.
  static constexpr struct {
    TXBorderSide side;
    int level;
  } kSides[] = {{kTXBorderTop, 0}, {kTXBorderLeft, 0},   {kTXBorderBottom, 0}, {kTXBorderRight, 0},
                {kTXBorderTop, 1}, {kTXBorderBottom, 1}, {kTXBorderLeft, 1},   {kTXBorderRight, 1}};
  TXBorderGroup* borders = style.GetBorderGroup();
  // Two blocks of eight positions run in step with this table: 3 to 10 for the lines, 11 to 18 for
  // their colours. The inner top is entry 4, so it looks at 7 and 15. Reordering the table would
  // move the flags to other sides.
  for (size_t i = 0; borders && i < std::size(kSides); ++i) {
    TXBorder* b = borders->GetPtrBorder(kSides[i].side, kSides[i].level);
    if (!b && defined(3 + i)) {
      // A side the template defines without a line: it takes the line away.
      b = borders->CreateIfMissingBorder(kSides[i].side, kSides[i].level);
      if (b) b->SetStyle(0);
    }
    // A side that has no border and is not defined stays without one.
    if (!b) continue;
    b->SetDefined(defined(3 + i));
    b->SetColorDefined(defined(11 + i));
  }
}

int32_t Add31NumberFormat(_TXNumberFmtManager& formats, int32_t kind, const std::string& separators,
                          const std::string& format) {
  // The format text is written with the file's separators: it is read with
  // them in effect, and the process's own come back whatever happens.
  struct Kept {
    // Taken when the object is made, before the settings change below, and put back when the
    // method is left, also through an exception.
    TXFormatSettings settings = TXFormattingService::GetSettings();
    ~Kept() { TXFormattingService::SetSettings(settings); }
  } kept;
  TXFormatSettings file = kept.settings;
  // Only the first three characters are used: thousands, decimal, currency. With fewer than three,
  // the process's own settings are used.
  if (separators.size() >= 3) {
    file.thousandsSeparator = separators[0];
    file.decimalSeparator = separators[1];
    file.currencySymbol = TXString(std::string(1, separators[2]));
  }
  TXFormattingService::SetSettings(file);
  return formats.AddFormatString(kind, TXString(format));
}

TXString Build31Condition(const TXString& name, int16_t op1, const TXString& v1, int16_t connective,
                                        int16_t op2, const TXString& v2, int16_t kind) {
  std::string first = Condition(name, op1, v1, kind);
  // The first comparison carries the formula: without it there is none, even if the second would
  // do.
  if (first.empty()) return TXString();
  std::string text = "=" + first;
  if (op2 != 0) {
    const std::string second = Condition(name, op2, v2, kind);
    // An unusable second comparison drops the whole condition. Keeping the first alone would
    // filter by something the file does not say.
    if (second.empty()) return TXString();
    text += " " + TXTextPool::Get(connective == 2 ? 28459 : 28458).str() + " " + second;
  }
  return TXString(std::move(text));
}

// Returns 1 only when the report's own end field is reached; every failure and an early end of the
// data give 0. The context lives for this call alone, so what was collected has to be built before
// returning.
int Read31Report(TXReadString& reader, TXReportInterface* report, TXProgressWindow* status,
                 std::vector<uint16_t>* shared, bool newCoding, double version, const TXString& codePage) {
  (void)newCoding;
  TX31ConversionContext ctx(report, nullptr, status, shared);
  ctx.m_codePage = codePage;
  // Compared as whole thousandths: 3.0 gives 3000 and counts as old, 3.1 gives 3100 and does not.
  // Set before any record is read, because Variable chooses its formula handling by it.
  ctx.m_oldFile = TX31Thousandths(version) < 3100;
  RecordReader rr(reader, ctx);
  double styleVersion = 0;
  int32_t skipQ = 0, skipS = 0;
  reader.InitParse();
  char tag = 0;
  while (TXNextField(reader, tag)) {
    int32_t n = 0;
    int16_t s = 0;
    switch (tag) {
      case '(':
        if (!TXReadDouble(reader, styleVersion)) return 0;
        continue;
      case '?':
        if (!TXReadShort(reader, s)) return 0;
        ctx.m_footerCount = s;
        continue;
      case 'C':
      case 'F':
      case 'P':
      case 'R':
        if (!TXReadLong(reader, n)) return 0;
        if (tag == 'F' && status) {
          status->SetTitle(TXTextPool::Get(tx31::kMsgCellsTitle));
          status->SetMessage(TXTextPool::Get(tx31::kMsgCellsText));
          // The range for the progress position that Zone moves on; a negative count becomes 0.
          status->SetRange(0, std::max(n, 0));
        }
        // How many records follow the next "Q" record; "R" does the same for "S". They must be
        // announced before the record they belong to, and the clamp bounds the loop that skips
        // them.
        if (tag == 'P') skipQ = std::clamp(n, 0, 1'000'000);
        if (tag == 'R') skipS = std::clamp(n, 0, 1'000'000);
        continue;
      case 'E':
        // A caption request for the first section: the lines of its header.
        if (!TXReadShort(reader, s)) return 0;
        ctx.m_titleLines = std::clamp<int16_t>(s, -1, 100);
        continue;
      case '!':
        Finish31Report(ctx);
        return 1;
      case ' ':
        break;
      default:
        continue;  // header fields and fields of no use here
    }
    const char kind = TXRecordKind(reader);
    // No record is accepted before the "(" field has given version 1.000: the value starts at 0,
    // so a file without that field fails at its first record.
    if (!kind || TX31Thousandths(styleVersion) != 1000) return 0;
    bool ok = true;
    switch (kind) {
      case '1':
        // The break sections read so far decide where these cells go, so the order of the records
        // matters. A second zone at the same level is added to the same list.
        if (ctx.m_zones.size() <= static_cast<size_t>(ctx.m_breakLevel))
          ctx.m_zones.resize(static_cast<size_t>(ctx.m_breakLevel) + 1);
        ok = rr.Zone(&ctx.m_zones[static_cast<size_t>(ctx.m_breakLevel)], false);
        break;
      // Page zones keep offsets in twips instead of line and position, unlike the table zones.
      case '2': ok = rr.Zone(&ctx.m_pageHeader, true); break;
      case '3': ok = rr.Zone(&ctx.m_pageFooter, true); break;
      case '5': {
        // A break section: its display flags, its header (" 4") and footer
        // (" 5") cells.
        const size_t level = static_cast<size_t>(ctx.m_breakLevel) + 1;
        if (ctx.m_breakHeaders.size() <= level) ctx.m_breakHeaders.resize(level + 1);
        if (ctx.m_breakFooters.size() <= level) ctx.m_breakFooters.resize(level + 1);
        // This reference is held during the walk below. That works because the nested records read
        // only zones and never grow the list of break levels.
        TX31BreakLevel& flags = rr.BreakLevel(level);
        ok = rr.Walk(
            [&](char field) {
              static constexpr struct {
                char field;
                uint32_t bit;
              } kBits[] = {{'0', 1u << 3}, {'1', 1u << 5}, {'3', 1u << 6}, {'4', 1u << 2}};
              for (const auto& b : kBits)
                if (b.field == field) {
                  int32_t on = 0;
                  if (!TXReadLong(reader, on)) return false;
                  // Changes one bit and marks it as given, leaving the others as they were. Unlike
                  // in a break definition, a value of 0 clears the bit here.
                  flags.flags = on ? flags.flags | b.bit : flags.flags & ~b.bit;
                  flags.given |= b.bit;
                }
              return true;
            },
                     [&](char nested) {
                       if (nested != '4' && nested != '5') return 0;
                       return rr.Zone(nested == '4' ? &ctx.m_breakHeaders[level] : &ctx.m_breakFooters[level], false)
                                  ? 1
                                  : -1;
                     });
        if (ctx.m_breakLevel < 9) ++ctx.m_breakLevel;
        break;
      }
      case '7': ok = rr.Variable(); break;
      case '=': ok = rr.BreakDefinition(); break;
      case ':': ok = rr.Picture(); break;
      case 'G': ok = rr.Usage(); break;
      // Read for the sake of the reader's position and the progress count; the cells are not kept.
      case 'O': ok = rr.Zone(nullptr, false); break;
      case 'Q':
      case 'S': {
        // A reference, so the loop uses the count up: a later record of the same kind skips only
        // itself unless a new count was announced.
        int32_t& count = kind == 'Q' ? skipQ : skipS;
        ok = rr.Skip();
        for (; ok && count > 0; --count) {
          char t = 0;
          // The announced records follow this one: each a record of its own.
          if (!TXNextField(reader, t) || t != ' ' || !TXRecordKind(reader)) return 0;
          ok = rr.Skip();
        }
        break;
      }
      case 'T': ok = rr.NumberFormats(); break;
      case '[': ok = rr.Alerters(); break;
      case '\\':
        ok = rr.StyleTable();
        // The passes start from the first style table, when the templates are there; the flag is
        // asked so that another style table does not start them again.
        if (ok && !ctx.m_passesDone) Run31Passes(ctx);
        break;
      case '\'':
        // This kind is followed by a single field rather than read up to an end field. The tag is
        // overwritten, which does no harm as the loop reads a new one.
        ok = TXNextField(reader, tag);
        break;
      default: ok = rr.Skip(); break;
    }
    if (!ok) return 0;
  }
  return 0;  // the data ended before the end field
}

TXSuccess Read31TableReportBytes(std::span<const uint8_t> bytes, TXReportInterface* report,
                                 TXProgressWindow* status, std::vector<uint16_t>* shared) {
  const TXSuccess failed = tx31::Make31Error(tx31::kMsgBadReportFile);
  (void)TX31Registries::NextFile();
  TXReadString reader(60000);
  reader.OpenBytes(bytes);
  // Both this call and the preamble work on the same reader ahead of the record loop, so their
  // order is part of reading the file.
  const bool newCoding = IsNewCodage(reader);
  TX31Preamble preamble;
  Read31Preamble(reader, preamble);
  if (!TX31IsKnownCodePage(preamble.codePage)) return failed;
  // Comes after the code page check, so that failure has nothing to tidy up. From here to the
  // Delete call there must be no return, or the registries would stay and outlive this file.
  if (!TX31Registries::Create()) return tx31::Make31Error(tx31::kMsgBusy);
  TX31Registries::Variables()->Clear();
  // Only for version 3.1 exactly, and before the record loop, since formulas are handled while the
  // variables are read.
  if (TX31Thousandths(preamble.version) == 3100) TX31Registries::Vocabulary()->SetMode(1);
  const int read = Read31Report(reader, report, status, shared, newCoding, preamble.version, preamble.codePage);
  TX31Registries::Delete();
  return read == 1 ? TXSuccess::Success() : failed;
}

TXSuccess Read31TableReportFile(const TXString& path, TXReportInterface* report, TXProgressWindow* status,
                                std::vector<uint16_t>* shared) {
  std::vector<uint8_t> bytes;
  // A file that cannot be read never gets to the call below, so NextFile is called here instead:
  // once for each file either way.
  if (TXFileDescriptor(path).ReadAll(bytes, kTX31MaxFileBytes).Failed()) {
    (void)TX31Registries::NextFile();
    return tx31::Make31Error(tx31::kMsgBadReportFile);
  }
  return Read31TableReportBytes(bytes, report, status, shared);
}
