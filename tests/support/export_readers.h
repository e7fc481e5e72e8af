#pragma once
// Tests' readers of the export formats: the rows and fields of a text
// export, and what a reader of an RTF or HTML export finds in it (rows,
// cells and their texts, and whether the markup is balanced), so that each
// export can be checked against the text export of the same view.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The rows of a text export and their tab-separated fields.
inline std::vector<std::vector<std::string>> TXTextRows(std::string_view t) {
  std::vector<std::vector<std::string>> rows;
  for (size_t at = 0; at < t.size();) {
    const size_t end = t.find("\r\n", at);
    std::vector<std::string> fields;
    size_t p = at;
    for (size_t tab; (tab = t.find('\t', p)) != std::string::npos && tab < end; p = tab + 1)
      fields.emplace_back(t.substr(p, tab - p));
    fields.emplace_back(t.substr(p, end - p));
    rows.push_back(fields);
    if (end == std::string_view::npos) break;  // a last line without its CRLF
    at = end + 2;
  }
  return rows;
}

namespace export_testing {

// What a reader of an RTF text sees: balanced groups, and per table row
// its \cellx count and cell texts (Unicode escapes decoded to UTF-8).
struct RtfRead {
  bool balanced = true;
  struct Row {
    int cellx = 0;
    std::vector<std::string> cells;
  };
  std::vector<Row> rows;
};

inline void PutUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

inline RtfRead ReadRtf(const std::string& s) {
  RtfRead r;
  int depth = 0, tableDepth = -1;  // inside \fonttbl or \colortbl
  RtfRead::Row row;
  std::string cell;
  uint32_t high = 0;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '{') {
      ++depth;
      ++i;
    } else if (c == '}') {
      if (depth == tableDepth) tableDepth = -1;
      if (--depth < 0) r.balanced = false;
      ++i;
    } else if (c == '\\') {
      ++i;
      if (i < s.size() && !std::isalpha(static_cast<unsigned char>(s[i]))) {
        cell += s[i++];  // \\ \{ \}
        continue;
      }
      std::string word;
      while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) word += s[i++];
      std::string number;
      while (i < s.size() && (s[i] == '-' || std::isdigit(static_cast<unsigned char>(s[i])))) number += s[i++];
      if (i < s.size() && s[i] == ' ') ++i;
      if (word == "fonttbl" || word == "colortbl") tableDepth = depth;
      if (word == "u") {
        if (i < s.size() && s[i] == '?') ++i;
        uint32_t unit = static_cast<uint16_t>(std::stoi(number));
        if (unit >= 0xD800 && unit < 0xDC00) {
          high = unit;
        } else if (unit >= 0xDC00 && unit < 0xE000 && high) {
          PutUtf8(cell, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
          high = 0;
        } else {
          PutUtf8(cell, unit);
        }
      }
      if (word == "cellx") ++row.cellx;
      if (word == "cell") {
        row.cells.push_back(cell);
        cell.clear();
      }
      if (word == "row") {
        r.rows.push_back(row);
        row = {};
      }
      if (word == "trowd") cell.clear();
    } else {
      if (tableDepth < 0) cell += c;
      ++i;
    }
  }
  if (depth != 0) r.balanced = false;
  return r;
}

// The elements and attributes of an HTML text, checked for nesting: TABLE,
// TR, TD close in order; B, I, U, STRIKE close inside their TD; FONT is
// ended by its TD. Collects the texts of each TD per TR.
struct HtmlRead {
  bool wellFormed = true;
  std::set<std::string> elements, attributes;
  std::vector<std::vector<std::string>> rows;  // innermost table rows with text cells
};

inline std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '&') {
      out += s[i++];
      continue;
    }
    const size_t end = s.find(';', i);
    const std::string entity = s.substr(i + 1, end - i - 1);
    i = end + 1;
    if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "amp") out += '&';
    else if (entity == "quot") out += '"';
    else if (entity == "nbsp") out += "";
    else if (entity[0] == '#') {
      PutUtf8(out, static_cast<uint32_t>(std::stoul(entity.substr(1))));
    }
  }
  return out;
}

inline HtmlRead ReadHtml(const std::string& s) {
  HtmlRead r;
  std::vector<std::string> open;
  std::vector<std::vector<std::string>> rowStack;
  std::string text;
  bool inCell = false, cellHasTable = false;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '<') {
      text += s[i++];
      continue;
    }
    const size_t end = s.find('>', i);
    if (end == std::string::npos) {
      r.wellFormed = false;
      break;
    }
    std::string tag = s.substr(i + 1, end - i - 1);
    i = end + 1;
    const bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag = tag.substr(1);
    // Name, then attributes (name=value, values quoted or bare).
    size_t p = 0;
    std::string name;
    while (p < tag.size() && tag[p] != ' ') name += tag[p++];
    r.elements.insert(name);
    while (p < tag.size()) {
      while (p < tag.size() && tag[p] == ' ') ++p;
      std::string attribute;
      while (p < tag.size() && tag[p] != '=' && tag[p] != ' ') attribute += tag[p++];
      if (!attribute.empty()) r.attributes.insert(attribute);
      if (p < tag.size() && tag[p] == '=') {
        ++p;
        while (p < tag.size() && tag[p] == ' ') ++p;
        if (p < tag.size() && tag[p] == '"') {
          const size_t q = tag.find('"', p + 1);
          if (q == std::string::npos) r.wellFormed = false;
          p = q == std::string::npos ? tag.size() : q + 1;
        } else {
          while (p < tag.size() && tag[p] != ' ') ++p;
        }
      }
    }
    if (name == "META" || name == "IMG") continue;
    if (!closing) {
      if (name == "TABLE" && inCell) cellHasTable = true;
      if (name == "TD") {
        inCell = true;
        cellHasTable = false;
        text.clear();
      }
      if (name == "TR") rowStack.emplace_back();
      open.push_back(name);
      continue;
    }
    // FONT has no end tag of its own: the TD ends it. B, I, U and STRIKE
    // close in the order they opened (<B><I>..</B></I>), over FONT and
    // each other, inside their TD.
    auto styling = [](const std::string& e) { return e == "FONT" || e == "B" || e == "I" || e == "U" || e == "STRIKE"; };
    if (name == "TD")
      while (!open.empty() && open.back() == "FONT") open.pop_back();
    auto last = open.rbegin();
    if (styling(name) && name != "FONT")
      while (last != open.rend() && *last != name && styling(*last)) ++last;
    if (last == open.rend() || *last != name) {
      r.wellFormed = false;
      continue;
    }
    open.erase(std::next(last).base());
    if (name == "TD") {
      std::string t = text;
      while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
      while (!t.empty() && (t.front() == '\n' || t.front() == ' ')) t.erase(0, 1);
      if (!cellHasTable && !rowStack.empty()) rowStack.back().push_back(Unescape(t));
      inCell = false;
      text.clear();
    }
    if (name == "TR" && !rowStack.empty()) {
      const std::vector<std::string> row = rowStack.back();
      rowStack.pop_back();
      if (!std::all_of(row.begin(), row.end(), [](const std::string& c) { return c.empty(); })) r.rows.push_back(row);
    }
  }
  if (!open.empty()) r.wellFormed = false;
  return r;
}

}  // namespace export_testing
