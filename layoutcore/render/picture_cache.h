#pragma once
// TXPictureCache: the pictures that cell drawing keeps between two draws of
// a report (the report's drawing aid list), at most `limit` of them.
//
// This first form holds its settings; caching comes with the drawing work.

class TXPictureCache {
 public:
  TXPictureCache(int limit, int flag) : m_nLimit(limit), m_nFlag(flag) {}
  ~TXPictureCache();

  int GetLimit() const { return m_nLimit; }
  int GetFlag() const { return m_nFlag; }

 private:
  int m_nLimit;
  int m_nFlag;
};
