/*
 * Implements a chained hash map over 8-byte keys. Both KeyOf forms lay a value's bits into the key
 * lowest byte first; HashOf puts them together again, and the remainder by the table size picks
 * the bucket. GetValueRef is what adds entries: it searches the chain, makes the table on first
 * use, takes an association from the free list and links it at the head of its bucket. Lookup and
 * GetNextAssoc only read. Table and free list both point into the blocks, so RemoveAll drops them
 * together.
 */
#include "layoutcore/charts/map_double_lpvoid.h"

#include <cstring>

TX_IMPLEMENT_DYNCREATE(TXMapDoubleLPVoid, TXFirst)

bool TXMapDoubleLPVoid::Key::operator==(const Key& o) const { return std::memcmp(bytes, o.bytes, 8) == 0; }

TXMapDoubleLPVoid::Key TXMapDoubleLPVoid::KeyOf(double value) {
  Key k;
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  for (int i = 0; i < 8; ++i) k.bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  return k;
}

TXMapDoubleLPVoid::Key TXMapDoubleLPVoid::KeyOf(uint32_t first, uint32_t second) {
  Key k;
  const uint64_t bits = (uint64_t{second} << 32) | first;
  for (int i = 0; i < 8; ++i) k.bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  return k;
}

uint16_t TXMapDoubleLPVoid::HashOf(const Key& key) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t{key.bytes[i]} << (8 * i);
  const uint32_t low = static_cast<uint32_t>(bits), high = static_cast<uint32_t>(bits >> 32);
  // The high half's bits 0 to 3 move to the top and the low half's bits 20 to 31 go below them.
  // 1.0 has the halves 0x3FF00000 and 0, so it hashes to 0, as does 2.0.
  return static_cast<uint16_t>(((high & 0xF) << 12) | ((low >> 20) & 0xFFF));
}

TXMapDoubleLPVoid::TXMapDoubleLPVoid(int blockSize) : m_nBlockSize(blockSize > 0 ? blockSize : 10) {}

TXMapDoubleLPVoid::~TXMapDoubleLPVoid() { RemoveAll(); }

void TXMapDoubleLPVoid::RemoveAll() {
  m_pTable.reset();
  m_nCount = 0;
  m_pFreeList = nullptr;
  m_blocks.clear();
}

void TXMapDoubleLPVoid::InitHashTable(uint16_t size) {
  if (size == 0) size = 1;
  m_pTable = std::make_unique<Assoc*[]>(size);
  for (uint16_t i = 0; i < size; ++i) m_pTable[i] = nullptr;
  m_nTableSize = size;
}

// The bucket is set even on a miss or without a table; GetValueRef links the new association
// there.
TXMapDoubleLPVoid::Assoc* TXMapDoubleLPVoid::GetAssocAt(const Key& key, uint16_t& bucket) const {
  bucket = BucketOf(key);
  if (!m_pTable) return nullptr;
  for (Assoc* a = m_pTable[bucket]; a; a = a->next)
    if (a->key == key) return a;
  return nullptr;
}

bool TXMapDoubleLPVoid::Lookup(const Key& key, void*& value) const {
  uint16_t bucket;
  const Assoc* a = GetAssocAt(key, bucket);
  if (!a) return false;
  value = a->value;
  return true;
}

TXMapDoubleLPVoid::Assoc* TXMapDoubleLPVoid::NewAssoc() {
  if (!m_pFreeList) {
    auto block = std::make_unique<Assoc[]>(static_cast<size_t>(m_nBlockSize));
    // Pushed last first, so that the block's first association is taken first.
    for (int i = m_nBlockSize - 1; i >= 0; --i) {
      block[static_cast<size_t>(i)].next = m_pFreeList;
      m_pFreeList = &block[static_cast<size_t>(i)];
    }
    m_blocks.push_back(std::move(block));
  }
  Assoc* a = m_pFreeList;
  m_pFreeList = a->next;
  ++m_nCount;
  a->key = Key{};
  a->value = nullptr;
  return a;
}

void*& TXMapDoubleLPVoid::GetValueRef(const Key& key) {
  uint16_t bucket;
  if (Assoc* a = GetAssocAt(key, bucket)) return a->value;
  // The size is passed on unchanged, because the bucket was already computed with it.
  if (!m_pTable) InitHashTable(m_nTableSize);
  Assoc* a = NewAssoc();
  a->bucket = bucket;
  a->key = key;
  a->next = m_pTable[bucket];
  m_pTable[bucket] = a;
  return a->value;
}

intptr_t TXMapDoubleLPVoid::FirstFrom(uint16_t bucket) const {
  for (uint32_t b = bucket; m_pTable && b < m_nTableSize; ++b)
    if (m_pTable[b]) return reinterpret_cast<intptr_t>(m_pTable[b]);
  return 0;
}

void TXMapDoubleLPVoid::GetNextAssoc(intptr_t& position, Key& key, void*& value) const {
  const Assoc* a = position == -1 ? reinterpret_cast<const Assoc*>(FirstFrom(0)) : reinterpret_cast<const Assoc*>(position);
  if (!a) {
    position = 0;
    return;
  }
  key = a->key;
  value = a->value;
  // At the end of a chain the stored bucket number lets the search go on one bucket further
  // without hashing the key again.
  position = a->next ? reinterpret_cast<intptr_t>(a->next)
                     : (a->bucket + 1 < m_nTableSize ? FirstFrom(static_cast<uint16_t>(a->bucket + 1)) : 0);
}
