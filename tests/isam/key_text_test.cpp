// Number keys and the byte-wise key order.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "isam/key_text.hpp"

namespace termello::isam {
namespace {

std::string Bytes(std::initializer_list<unsigned> b) {
  std::string s;
  for (unsigned c : b) s.push_back(static_cast<char>(c));
  return s;
}

TEST(LongToKeyTest, EncodesTheDocumentedExamples) {
  struct Case {
    std::int32_t value;
    std::string bytes;
  };
  const Case cases[] = {
      {0, Bytes({0x81, 0x80, 0x80, 0x80, 0x80})},
      {1, Bytes({0x81, 0x80, 0x80, 0x80, 0x81})},
      {1000, Bytes({0x81, 0x80, 0x80, 0x87, 0xE8})},
      {-1, Bytes({0x71, 0xFF, 0xFF, 0xFF, 0xFF})},
      {INT32_MAX, Bytes({0xF1, 0xFF, 0xFF, 0xFF, 0xFF})},
      {INT32_MIN, Bytes({0x01, 0x80, 0x80, 0x80, 0x80})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LongToKey(c.value), c.bytes) << c.value;
    EXPECT_EQ(KeyToLong(c.bytes), c.value) << c.value;
  }
}

TEST(LongToKeyTest, ByteOrderIsTheOrderOfTheSignedValuesAndNoByteIsZero) {
  EXPECT_GT(CompareTexts(LongToKey(INT32_MAX), LongToKey(1)), 0);
  EXPECT_LT(CompareTexts(LongToKey(INT32_MIN), LongToKey(-1)), 0);
  std::mt19937 rng(7);
  std::vector<std::int32_t> values = {INT32_MIN, INT32_MIN + 1, -65536, -256, -129, -128, -1, 0,
                                      1, 127, 128, 255, 256, 65535, 65536, INT32_MAX - 1, INT32_MAX};
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<std::int32_t>(rng()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string a = LongToKey(values[i]);
    EXPECT_EQ(a.find('\0'), std::string::npos) << values[i];
    EXPECT_EQ(KeyToLong(a), values[i]);
    const std::string b = LongToKey(values[(i + 1) % values.size()]);
    const std::int32_t va = values[i], vb = values[(i + 1) % values.size()];
    EXPECT_EQ(CompareTexts(a, b) < 0, va < vb) << va << " " << vb;
  }
}

TEST(LongToKeyTest, KeyToLongReadsOnlyTheFirstFiveCharacters) {
  EXPECT_EQ(KeyToLong(LongToKey(4711) + "tail"), 4711);
  EXPECT_EQ(KeyToLong(""), KeyToLong(std::string(5, '\0')));  // short input: no read past it
}

TEST(KeyCompareTest, BytesAreUnsignedShorterIsSmallerDuplicatesOrderByReference) {
  EXPECT_LT(CompareTexts("a", "\x81"), 0);  // 81h is above 'a' as an unsigned byte
  EXPECT_LT(CompareTexts("ab", "abc"), 0);
  EXPECT_EQ(CompareTexts("", ""), 0);
  EXPECT_LT(CompareTexts("", "a"), 0);
  EXPECT_EQ(CompareEntries("ab", 5, "ab", 3, false), 0);
  EXPECT_GT(CompareEntries("ab", 5, "ab", 3, true), 0);
  EXPECT_LT(CompareEntries("ab", -5, "ab", 3, true), 0);  // references compare signed
  EXPECT_LT(CompareEntries("aa", 9, "ab", 1, true), 0);  // the text decides first
}

// The word-wise comparison must agree with a byte-wise one wherever the first difference lies
// (inside an 8-byte word, in the tail, or nowhere but the length), with bytes above 7Fh.
TEST(KeyCompareTest, AgreesWithByteWiseOrderForEveryLengthAndDifferencePosition) {
  std::mt19937 rng(11);
  const unsigned char alphabet[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
  auto reference = [](const std::string& a, const std::string& b) {
    const auto ua = std::vector<unsigned char>(a.begin(), a.end());
    const auto ub = std::vector<unsigned char>(b.begin(), b.end());
    if (ua == ub) return 0;
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end()) ? -1 : 1;
  };
  auto sign = [](int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
  for (int round = 0; round < 20000; ++round) {
    std::string a(rng() % 31, '\0');
    for (char& c : a) c = static_cast<char>(alphabet[rng() % 5]);
    // b: a copy of a with one byte changed and/or a different length, so that long common
    // prefixes are frequent.
    std::string b = a;
    if (!b.empty() && rng() % 4 != 0) b[rng() % b.size()] = static_cast<char>(alphabet[rng() % 5]);
    if (rng() % 3 == 0) b.resize(rng() % 31, static_cast<char>(alphabet[rng() % 5]));
    ASSERT_EQ(sign(CompareTexts(a, b)), reference(a, b)) << round;
    ASSERT_EQ(sign(CompareTexts(b, a)), reference(b, a)) << round;
  }
}

}  // namespace
}  // namespace termello::isam
