#pragma once
// TXValueCreator: where a cell's shown value comes from: a variable's name
// (kind 1), a variable's computed value (3), a constant text (5), a picture
// file (2 and 4), nothing (6) or an embedded object (7).
//
//   TXValueCreator vc(cell);
//   vc.Init(&dictionary);
//   vc.SetVariable(revenue);        // takes a use of it in the dictionary
//   vc.SetType(TXValueCreator::kVariableValue);
//
// While a variable is held, one use of it is registered with the dictionary;
// changing to a kind other than 1 or 3, taking another variable and
// destruction release it.
//
// Stored form: kind (16), text, variable (32; reading takes a use of it in
// the process's current dictionary), then for kinds 2 and 4 the picture
// file name; for kind 7 the text is the item's name and a byte block follows
// holding a class-library archive of the item (read into the current OLE
// document and told the report being loaded).
//
// An embedded item (kind 7) is shared: every value creator holding it counts
// one use, and the one that takes the last use off deletes it.

#include <cstdint>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"

class CTXOleClientItem;
class TXCellFmt;
class TXVariableDictionnary;

class TXValueCreator : public TXFirst {
  TX_DECLARE_DYNCREATE(TXValueCreator)
 public:
  static constexpr int kVariableName = 1;
  static constexpr int kPicture = 2;
  static constexpr int kVariableValue = 3;
  static constexpr int kPicture2 = 4;
  static constexpr int kConstantText = 5;
  static constexpr int kEmpty = 6;
  static constexpr int kOleObject = 7;

  explicit TXValueCreator(TXCellFmt* owner = nullptr) : m_pOwner(owner) {}
  // Releases the variable's use.
  ~TXValueCreator() override;
  TXValueCreator(const TXValueCreator&) = delete;
  TXValueCreator& operator=(const TXValueCreator&) = delete;

  // Remembers the dictionary; success.
  TXSuccess Init(TXVariableDictionnary* dictionary);

  int GetType() const { return static_cast<int>(m_nKind); }
  // Leaving kind 7 releases the embedded item; a kind other than 1 or 3
  // drops the held variable (and its use).
  void SetType(int kind);
  // Takes `variable` (0 for none) in place of the held one. Answers true
  // when the dictionary refused the use; the variable is then dropped.
  bool SetVariable(uint32_t variable);
  // Sets variable and dictionary without releasing the previous use; a
  // variable other than 0xFFFFFFFF takes a use (dropped when refused).
  void Bind(uint32_t variable, TXVariableDictionnary* dictionary);
  // The variable for kinds 1 and 3, else 0.
  uint32_t GetVariable() const;
  uint32_t GetHeldVariable() const { return m_nVariable; }

  const TXString& GetText() const { return m_text; }
  void SetText(const TXString& text) { m_text = text; }
  int32_t GetIndex() const { return m_nIndex; }
  void SetIndex(int32_t index) { m_nIndex = index; }
  TXCellFmt* GetOwner() const { return m_pOwner; }
  void SetOwner(TXCellFmt* owner) { m_pOwner = owner; }
  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }
  void SetDictionary(TXVariableDictionnary* dictionary) { m_pDictionary = dictionary; }
  const TXString& GetPictureFile() const { return m_pictureFile; }
  // Stores the file name (the picture itself is drawn by the layout).
  void SetPictureFile(const TXString& file) { m_pictureFile = file; }

  // Releases the held item, counts one use on `item` (may be null) and holds it.
  void SetOleItem(CTXOleClientItem* item);
  // Takes one use off the held item, deleting it when none is left.
  void ReleaseOleItem();
  CTXOleClientItem* GetOleItem() const { return m_pOleItem; }
  // For an embedded object: the held item is replaced by a new item of the
  // cell's report holding a clone of it, in the document of a load in
  // progress (`useLoadDocument`) or else of the report's document engine;
  // one use is taken off the old item. Holds none when the clone fails.
  void RebindOleItem(TXCellFmt* cell, bool useLoadDocument);

  // A new creator for `owner` with this one's dictionary, kind, text,
  // variable (a use taken anew), index, picture file and embedded item (one
  // more use of the same item); null on failure.
  TXValueCreator* Copy(TXCellFmt* owner) const;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  void ReleaseVariable();

  uint32_t m_nKind = 0;
  TXString m_text;
  TXVariableDictionnary* m_pDictionary = nullptr;
  uint32_t m_nVariable = 0;
  bool m_bUseTaken = false;  // a stored variable the dictionary refused holds none
  int32_t m_nIndex = -1;
  TXCellFmt* m_pOwner = nullptr;
  TXString m_pictureFile;
  CTXOleClientItem* m_pOleItem = nullptr;  // shared, counted
};
