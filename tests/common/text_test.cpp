/*
 * Checks that the bounded string helpers cut to the array's size yet still terminate, and that the
 * letter test is ASCII-only.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace kep {
namespace {

TEST(StrcopyTest, CopiesWithTerminatorAndCutsToCapacity) {
  // Filled without a zero byte, so the terminator must come from strcopy.
  char small[4] = {'x', 'x', 'x', 'x'};
  strcopy("kot", small);
  EXPECT_STREQ(small, "kot");
  strcopy("kotek", small);
  EXPECT_STREQ(small, "kot");
  strcopy("", small);
  EXPECT_STREQ(small, "");
}

TEST(StrappendTest, AppendsWithinCapacity) {
  char buf[6] = "ab";
  strappend("cd", buf);
  EXPECT_STREQ(buf, "abcd");
  // Four letters and the terminator leave one of six bytes free, so only 'e' fits.
  strappend("efgh", buf);
  EXPECT_STREQ(buf, "abcde");
}

TEST(JestliteraTest, AsciiLettersOnly) {
  EXPECT_TRUE(jestlitera('a'));
  EXPECT_TRUE(jestlitera('Z'));
  EXPECT_FALSE(jestlitera('1'));
  // '[' directly follows 'Z' in ASCII.
  EXPECT_FALSE(jestlitera('['));
  EXPECT_FALSE(jestlitera(0xB1));  // ą is not an ASCII letter
}

}  // namespace
}  // namespace kep
