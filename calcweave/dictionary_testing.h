#pragma once
// Test support: a fixture holding a counting dictionary (the dataforge
// dictionary counts every use) with a few variables, registered as the
// process's loading dictionary, and helpers to store and read objects in
// header-less archives of a chosen version.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"
#include "fndkit/stream.h"

class CountingDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXVariableDictionnary::ResetForTests();
    country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    city = dict.AddProviderVariable("City", kTXRoleDimension, kTXDataText, "DP1");
    year = dict.AddProviderVariable("Year", kTXRoleDimension, kTXDataNumber, "DP1");
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    stock = dict.AddProviderVariable("Stock", kTXRoleMeasure, kTXDataNumber, "DP2");
    TXSetVariableDictionary(&dict);
  }
  void TearDown() override {
    TXSetVariableDictionary(nullptr);
    // Every holder made by the test is gone: its uses must be too.
    EXPECT_EQ(dict.GetTotalUseCount(), 0);
    TXVariableDictionnary::ResetForTests();
  }

  // The bytes of `object` written as an object in an archive of `version`.
  static std::vector<uint8_t> Store(const TXFirst* object, double version) {
    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out, version);
      ar.WriteObject(object);
      EXPECT_TRUE(ar.Flush());
    }
    return out.TakeData();
  }
  // The object read back with a typed read; null when the read failed.
  template <class T>
  static T* Load(const std::vector<uint8_t>& bytes, double version) {
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in, version);
    T* p = nullptr;
    ar >> p;
    if (!ar.IsValid()) {
      delete p;
      return nullptr;
    }
    return p;
  }

  TXVariableDictionnary dict;
  TXVariable country = 0, city = 0, year = 0, revenue = 0, stock = 0;
  static constexpr TXVariable kUnknown = 9999;
};
