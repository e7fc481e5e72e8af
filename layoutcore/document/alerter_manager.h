#pragma once
// _TXAlerterManager: the alerters of one document, in the order of their
// creation. Served on the bus by "ALERTERMGR"; stored with the document in
// the stream "AlerterManager" and with a template in "AlertItemCont".
//
// Ids come only from the manager's counter: AddAlerter and CloneWithNewId
// give counter + 1 and advance it; the counter is stored, so ids stay unique
// across saves; Clear resets it. Copies (CopyTo, operator=, TXAlerter's
// Assign and Clone) keep ids, so the cells' id lists stay valid. Cells keep
// ids, never positions:
//
//   int position = manager.AddAlerter(alerter);      // alerter->GetId() == 1
//   const TXAlerter* a = manager.FindById(1);
//
// Reports compare the counter with the one they saw at their last layout.
//
// Stored form (an archive without a format header): id counter (32), active
// (16), name, then the alerters as a pointer array of "TXAlerter" objects.

#include <cstdint>

#include "fndkit/bus_side_object.h"
#include "layoutcore/document/alerter.h"
#include "tx/manager_interfaces.h"
#include "utilkit/ptr_array.h"

class _TXAlerterManager : public TXAlerterManagerInterface {
  TX_DECLARE_DYNCREATE(_TXAlerterManager)
 public:
  // Counter 0, no dictionary, active.
  _TXAlerterManager();
  explicit _TXAlerterManager(const TXBusClient* owner);
  // Deletes every alerter.
  ~_TXAlerterManager() override;
  _TXAlerterManager(const _TXAlerterManager&) = delete;
  // The copy of CopyTo, onto this manager.
  _TXAlerterManager& operator=(const _TXAlerterManager& other);

  // Keeps a non-null dictionary (the general data manager's).
  void InitDictionary(TXVariableDictionnary* dictionary) override;
  TXVariableDictionnary* GetDictionary() const { return m_dictionary; }

  // -1 for null; otherwise the alerter gets id counter + 1, is appended
  // (the manager takes it) and its position is answered.
  int AddAlerter(TXAlerter* alerter);
  // Position by identity; -1 when absent or null.
  int GetAlerterIndex(const TXAlerter* alerter) const;
  // The first alerter with that id / name; null when none.
  TXAlerter* FindById(int32_t id) const;
  TXAlerter* FindByName(const TXString& name) const;
  TXAlerter* GetAt(int position) const { return m_alerters.GetAt(position); }
  // Deletes the alerter at the position and closes the gap.
  void RemoveAt(int position);
  // Removes the alerter when listed, deletes it in any case, nulls the
  // caller's pointer.
  void Remove(TXAlerter*& alerter);
  // A copy with id counter + 1 (the counter advances); not added.
  TXAlerter* CloneWithNewId(const TXAlerter* alerter);
  // Deletes every alerter; the counter goes back to 0.
  void Clear();
  // Clears the target, gives it this manager's dictionary, copies active,
  // counter and name, and appends a clone of every alerter (ids kept).
  TXSuccess CopyTo(_TXAlerterManager& target) const;

  void SetActive(int active) { m_active = active; }
  int IsActive() const { return m_active; }
  const TXString& GetName() const { return m_name; }
  void SetName(const TXString& name) { m_name = name; }
  // The last id given out.
  int32_t GetIdCounter() const { return m_counter; }
  // One more on the counter, so that reports lay out again after the
  // alerters changed (the next id skips one).
  void MarkChanged() { ++m_counter; }

  _TXAlerterManager* GetManager() override { return this; }
  // The stream "AlerterManager". Saving answers failure when the archive or
  // the stream fails. Loading answers failure without a dictionary (nothing
  // read) and for a damaged stream, which then changes nothing.
  TXSuccess SaveToStorage(TXVirtualOutputStream& stream) override;
  TXSuccess LoadFromStorage(TXVirtualInputStream& stream) override;
  int GetAlerterCount() override { return m_alerters.GetSize(); }
  int GetAlerterCount() const { return m_alerters.GetSize(); }
  bool DescribeAlerter(int position, int32_t& id, TXString& name, TXString& formula) override;
  int AddConditionAlerter(const TXString& name, uint32_t variable, int comparison, const TXString& value,
                          const TXString& formula, const uint16_t (&backColor)[3]) override;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  int32_t m_counter = 0;
  TXOwnedPtrArrayOf<TXAlerter> m_alerters;
  TXVariableDictionnary* m_dictionary = nullptr;
  int m_active = 1;
  TXString m_name;
};
