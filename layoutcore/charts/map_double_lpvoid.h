#pragma once
// TXMapDoubleLPVoid: a hash map from an 8-byte key (a double, or two 32-bit
// values in the same bytes) to an untyped pointer the map does not own.
// Keys are compared as bytes, never as numbers: 0.0 and -0.0 differ.
//
//   TXMapDoubleLPVoid map;
//   map.GetValueRef(TXMapDoubleLPVoid::KeyOf(7, 9)) = page;
//   void* p = nullptr;
//   map.Lookup(TXMapDoubleLPVoid::KeyOf(7, 9), p);   // true
//
// The map only grows; RemoveAll empties it. Associations come from blocks
// of `block size` entries that stay allocated until RemoveAll.

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/first.h"

class TXMapDoubleLPVoid : public TXFirst {
  TX_DECLARE_DYNCREATE(TXMapDoubleLPVoid)
 public:
  struct Key {
    uint8_t bytes[8] = {};
    bool operator==(const Key& o) const;
  };
  // The key of a double's bytes, and of two 32-bit values (first in the
  // low half, second in the high half).
  static Key KeyOf(double value);
  static Key KeyOf(uint32_t first, uint32_t second);
  // Bits 20 to 35 of the key's little-endian value.
  static uint16_t HashOf(const Key& key);

  TXMapDoubleLPVoid() : TXMapDoubleLPVoid(10) {}
  explicit TXMapDoubleLPVoid(int blockSize);
  ~TXMapDoubleLPVoid() override;

  void RemoveAll();
  // Frees the old table and makes `size` empty buckets.
  void InitHashTable(uint16_t size);
  bool Lookup(const Key& key, void*& value) const;
  // The value slot of the key, made (null) when missing.
  void*& GetValueRef(const Key& key);
  int GetCount() const { return m_nCount; }
  uint16_t GetTableSize() const { return m_nTableSize; }
  // Iteration: start with -1 when the count is not 0; 0 ends it.
  void GetNextAssoc(intptr_t& position, Key& key, void*& value) const;
  // The bucket a key falls in.
  uint16_t BucketOf(const Key& key) const { return static_cast<uint16_t>(HashOf(key) % m_nTableSize); }

  // Nothing is stored.
  TXSuccess SerializeIn(TXArchiveIn&) override { return TXSuccess::Success(); }
  TXSuccess SerializeOut(TXArchiveOut&) override { return TXSuccess::Success(); }

 private:
  struct Assoc {
    Assoc* next;
    uint16_t bucket;
    Key key;
    void* value;
  };
  Assoc* GetAssocAt(const Key& key, uint16_t& bucket) const;
  Assoc* NewAssoc();
  intptr_t FirstFrom(uint16_t bucket) const;

  std::unique_ptr<Assoc*[]> m_pTable;
  uint16_t m_nTableSize = 17;
  int m_nCount = 0;
  Assoc* m_pFreeList = nullptr;
  std::vector<std::unique_ptr<Assoc[]>> m_blocks;
  int m_nBlockSize;
};
