#pragma once
// TXSelectionController: the selection of one report view: selected
// entries, each a model object (cell or block format) with its rectangle.
//
// This first form keeps the entries in selection order; hit paths, drag
// trackers and the selection commands come with the interaction work.

#include <vector>

#include "fndkit/containers.h"
#include "fndkit/first.h"
#include "win32/win_types.h"

class CGUIView;

class TXSelectionController {
 public:
  TXSelectionController() = default;
  ~TXSelectionController();

  // Selects one more entry (a model object and its rectangle).
  void Add(TXFirst* object, const RECT& rect);
  // The number of selected entries.
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  // Empties `out` and appends the selected objects in order; true when at
  // least one entry is selected.
  bool CollectSelectedObjects(std::vector<TXFirst*>& out) const;
  // The entry's rectangle; a zero rectangle when there is no such entry.
  RECT GetEntryRect(int index) const;
  // True when the object is selected.
  bool IsSelected(const TXFirst* object) const;
  // Whether the entry of the object lies at the row and column positions;
  // entries do not keep positions yet, so any entry of the object does.
  bool QueryEntryOfObject(const TXFirst* object, int32_t /*row*/, int32_t /*column*/) const {
    return IsSelected(object);
  }
  // Empties the selection.
  void Clear() { m_entries.clear(); }
  // The marks of the current hit and of the selected blocks, after a
  // repaint; entries carry no hit paths yet, so there are none to draw.
  void DrawCurrentMarks(CGUIView*, const RECT&) {}
  void DrawSelectedBlockMarks(CGUIView*, const RECT&) {}

 private:
  struct Entry {
    TXFirst* object;
    RECT rect;
  };
  std::vector<Entry> m_entries;
};
