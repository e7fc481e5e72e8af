#pragma once
// The structure of a chart as its structure dialog edits it: the chart
// (TXGraphModel: name, two 3-D percentages, groups), its groups
// (TXGraphModelGroup: kind, options, flags, the chart group it stands for,
// entries) and their series (TXGraphModelEntry: name, variable, the chart
// series it stands for). The chart block fills a model, the dialog edits it
// and the chart block rebuilds itself from it; a model is never stored.
//
//   TXGraphModel model;
//   auto* group = new TXGraphModelGroup(nullptr);   // a new group
//   group->AddEntry(new TXGraphModelEntry(nullptr));
//   model.AddGroup(group);                          // the model owns it
//   model.RemoveGroup(group);                       // handed back, alive
//
// The model owns its groups and a group its entries; the owner pointers and
// variables are references only. Inserting at an index of count - 1 or more
// appends (the chart dialogs rely on it: an index of the last element
// appends after it rather than before it).

#include <cstdint>

#include "dataforge/dictionary/variable.h"
#include "fndkit/first.h"
#include "fndkit/tx_string.h"
#include "utilkit/ptr_array.h"

class TXGraphGroup;
class TXGraphSerie;

class TXGraphModelEntry : public TXFirst {
 public:
  explicit TXGraphModelEntry(TXGraphSerie* owner = nullptr) : m_owner(owner) {}

  const TXString& GetName() const { return m_name; }
  void SetName(const TXString& name) { m_name = name; }
  TXVariable GetVariable() const { return m_variable; }
  void SetVariableId(TXVariable variable) { m_variable = variable; }
  TXGraphSerie* GetSeries() const { return m_owner; }
  void SetOwner(TXGraphSerie* owner) { m_owner = owner; }

 private:
  TXString m_name;
  TXVariable m_variable = kTXNoVariable;
  TXGraphSerie* m_owner;
};

class TXGraphModelGroup : public TXFirst {
 public:
  explicit TXGraphModelGroup(TXGraphGroup* owner = nullptr) : m_owner(owner) {}

  // Takes ownership of the entry.
  void AddEntry(TXGraphModelEntry* entry);
  void InsertEntryAt(TXGraphModelEntry* entry, int index);
  TXGraphModelEntry* GetEntry(int index) const;
  // Index of the last occurrence, or -1.
  int IndexOf(const TXGraphModelEntry* entry) const;
  int GetCount() const { return m_entries.GetCount(); }
  // Hands the last occurrence back to the caller; nothing when absent.
  void RemoveEntry(TXGraphModelEntry* entry);
  // Deletes every entry.
  void RemoveAll() { m_entries.RemoveAll(); }

  // Each setter stores its value and answers it.
  int32_t GetKind() const { return m_kind; }
  int32_t SetKind(int32_t v) { return m_kind = v; }
  int32_t GetSubType() const { return m_subType; }
  int32_t SetSubType(int32_t v) { return m_subType = v; }
  // 0 or 1, or -1.
  int32_t GetAxis() const { return m_axis; }
  int32_t SetAxis(int32_t v) { return m_axis = v; }
  int16_t GetFirstOption() const { return m_firstOption; }
  int16_t SetFirstOption(int16_t v) { return m_firstOption = v; }
  int16_t GetSecondOption() const { return m_secondOption; }
  int16_t SetSecondOption(int16_t v) { return m_secondOption = v; }
  int32_t GetFlagWord() const { return m_flagWord; }
  int32_t SetFlagWord(int32_t v) { return m_flagWord = v; }
  int32_t GetThirdOption() const { return m_thirdOption; }
  int32_t SetThirdOption(int32_t v) { return m_thirdOption = v; }
  TXGraphGroup* GetOwner() const { return m_owner; }
  TXGraphGroup* SetOwner(TXGraphGroup* owner) { return m_owner = owner; }
  // The chart data page's tick of the group's tree item (the chart ignores it).
  int32_t GetTickFlag() const { return m_reserved; }
  void SetTickFlag(int32_t flag) { m_reserved = flag; }

  // Bits 1, 2 and 3 of the flag word; a setter sets its bit for 1 and
  // clears it for any other value.
  bool GetFlag1() const { return GetFlagBit(1); }
  bool GetFlag2() const { return GetFlagBit(2); }
  bool GetFlag3() const { return GetFlagBit(3); }
  void SetFlag1(int value) { SetFlagBit(1, value); }
  void SetFlag2(int value) { SetFlagBit(2, value); }
  void SetFlag3(int value) { SetFlagBit(3, value); }

 private:
  bool GetFlagBit(int bit) const { return (m_flagWord >> bit & 1) != 0; }
  void SetFlagBit(int bit, int value);

  TXOwnedPtrArray m_entries;
  int32_t m_kind = 1;
  int32_t m_subType = 0;
  int32_t m_axis = 0;
  int16_t m_firstOption = 0;
  int16_t m_secondOption = 0;
  int32_t m_flagWord = 0;
  int32_t m_thirdOption = 0;
  TXGraphGroup* m_owner;
  int32_t m_reserved = 0;  // the data page's tick flag
};

class TXGraphModel : public TXFirst {
 public:
  TXGraphModel() = default;
  // Deletes every group (and so every entry).
  ~TXGraphModel() override { RemoveAll(); }

  // Takes ownership of the group.
  void AddGroup(TXGraphModelGroup* group);
  void InsertGroupAt(TXGraphModelGroup* group, int index);
  // Index of the last occurrence, or -1.
  int GetGroupIndex(const TXGraphModelGroup* group) const;
  TXGraphModelGroup* GetGroup(int index) const;
  int GetCount() const { return m_groups.GetCount(); }
  // Hands the last occurrence back to the caller; nothing when absent.
  void RemoveGroup(TXGraphModelGroup* group);
  // Deletes every group, the last first.
  void RemoveAll() { m_groups.RemoveAll(); }

  int16_t GetFirstPercentage() const { return m_firstPercentage; }
  void SetFirstPercentage(int16_t v) { m_firstPercentage = v; }
  int16_t GetSecondPercentage() const { return m_secondPercentage; }
  void SetSecondPercentage(int16_t v) { m_secondPercentage = v; }
  void SetName(const TXString& name) { m_name = name; }
  void GetName(TXString& name) const { name = m_name; }

 private:
  TXString m_name;
  // Zero until the chart block fills them (the chart's own default is 100).
  int16_t m_firstPercentage = 0;
  int16_t m_secondPercentage = 0;
  TXOwnedPtrArray m_groups;
};
