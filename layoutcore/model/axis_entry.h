#pragma once
// TXAxisEntry: names something on an axis of a block for the interaction,
// the dialogs and the block classes: a level of an axis (a break variable,
// a crosstab header variable), an object of an axis (a table column, a body
// variable), or a variable not placed yet. Blocks make entries
// (MakeLevelEntry, MakeObjectEntry, MakeVariableEntry) and answer questions
// about them; the caller owns an entry and gives it back with ReleaseEntry.
//
//   TXAxisEntry* e = block->MakeLevelEntry(0, 1);   // level 1 of axis 0
//   block->SetVariableHidden(e, false, true);       // hide and remove it
//   block->ReleaseEntry(e);
//
// An entry does not take a use of its variable.

#include <cstdint>

#include "fndkit/first.h"

class TXAxisEntry : public TXFirst {
 public:
  TXAxisEntry() = default;
  TXAxisEntry(int32_t levelAxis, int32_t objectAxis, int32_t position, uint32_t variable)
      : m_nLevelAxis(levelAxis), m_nObjectAxis(objectAxis), m_nPosition(position), m_nVariable(variable) {}
  ~TXAxisEntry() override = default;

  // Stores the four values; success.
  virtual TXSuccess Init(int32_t levelAxis, int32_t objectAxis, int32_t position, uint32_t variable) {
    *this = TXAxisEntry(levelAxis, objectAxis, position, variable);
    return TXSuccess::Success();
  }
  virtual uint32_t GetVariable() const { return m_nVariable; }
  // Axis of the level the entry names; -1 when it is not a level.
  virtual int32_t GetLevelAxis() const { return m_nLevelAxis; }
  // Axis of the object the entry names; -1 when it is not an object.
  virtual int32_t GetObjectAxis() const { return m_nObjectAxis; }
  // Level or object index; -1 when none.
  virtual int32_t GetPosition() const { return m_nPosition; }

  bool IsLevel() const { return m_nLevelAxis >= 0; }
  bool IsObject() const { return m_nObjectAxis >= 0; }

 private:
  TXAxisEntry& operator=(const TXAxisEntry&) = default;

  int32_t m_nLevelAxis = -1;
  int32_t m_nObjectAxis = -1;
  int32_t m_nPosition = -1;
  uint32_t m_nVariable = 0;
};
