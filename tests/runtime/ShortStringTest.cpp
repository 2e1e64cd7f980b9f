/*
 * Checks ShortString, a byte string of at most 255 code page 850 bytes. It covers conversion from
 * UTF-8 and QString and back, the cut at 255 on construction, concatenation and append, and the
 * one-based Pos, Copy and Delete helpers. Values are built from UTF-8 literals or from raw bytes
 * through fromCp850. The checks compare bytes() directly, so each expectation fixes the exact
 * stored encoding and not only a round trip.
 */
#include "ShortString.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ShortString, UmlautsAreSingleCodePage850Bytes) {
    const ShortString text("Übertragung äöüß");
    // Each umlaut and ß is stored as one byte, so 16 characters give 16 bytes. The literal is
    // split because 'b' is a hex digit and would otherwise run into the escape before it.
    EXPECT_EQ(text.bytes(), "\x9a"
                            "bertragung \x84\x94\x81\xe1");
    EXPECT_EQ(text.toUtf8(), "Übertragung äöüß");
    EXPECT_EQ(text.toQString(), QString::fromUtf8("Übertragung äöüß"));
}

TEST(ShortString, RawCodePage850BytesRoundTrip) {
    std::string all;
    // Starting at 1 leaves out the zero byte; the 255 remaining bytes exactly fill the limit, so
    // no cut disturbs the round trip.
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    const ShortString raw = ShortString::fromCp850(all);
    // Goes from raw bytes to UTF-8 and back through the UTF-8 constructor. This holds only if each
    // of the 255 bytes maps to a character that converts back to that same byte.
    EXPECT_EQ(ShortString(raw.toUtf8()).bytes(), all);
}

TEST(ShortString, CharacterMissingFromCodePage850BecomesQuestionMark) {
    // A character with no code page 850 byte becomes a single '?', whatever its UTF-8 length, so
    // the three characters stay three bytes.
    EXPECT_EQ(ShortString("a€b").bytes(), "a?b");
}

// One concatenation: the two operand lengths and the expected result length, which is the smaller
// of their sum and 255.
struct CutCase {
    std::size_t left;
    std::size_t right;
    std::size_t joined;
};

class ShortStringCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(ShortStringCut, JoiningCutsAt255) {
    const CutCase c = GetParam();
    const ShortString left(std::string(c.left, 'a'));
    const ShortString right(std::string(c.right, 'b'));
    const ShortString joined = left + right;
    EXPECT_EQ(joined.length(), c.joined);
    EXPECT_EQ(joined.bytes(),
              (std::string(c.left, 'a') + std::string(c.right, 'b')).substr(0, c.joined));
    ShortString appended = left;
    appended += right;
    // operator+= must cut exactly like operator+.
    EXPECT_EQ(appended, joined);
}

// The cases sit around the limit: a sum of exactly 255, one over it, a full left operand that
// leaves no room, and short sums with no cut.
INSTANTIATE_TEST_SUITE_P(Lengths, ShortStringCut,
                         ::testing::Values(CutCase{0, 0, 0}, CutCase{100, 155, 255},
                                           CutCase{100, 156, 255}, CutCase{255, 1, 255},
                                           CutCase{254, 10, 255}, CutCase{10, 20, 30}));

TEST(ShortString, AssigningLongTextCutsAt255) {
    EXPECT_EQ(ShortString(std::string(300, 'x')).length(), 255u);
    // The cut applies to raw bytes from fromCp850 as well as to UTF-8 input.
    EXPECT_EQ(ShortString::fromCp850(std::string(256, '\x9a')).length(), 255u);
    // Two UTF-8 bytes per umlaut, one code page 850 byte each: 200 umlauts fit.
    std::string umlauts;
    for (int i = 0; i < 200; ++i)
        umlauts += "Ü";
    // The limit counts stored bytes, not input bytes, so 400 UTF-8 bytes still fit as 200.
    EXPECT_EQ(ShortString(umlauts).length(), 200u);
}

struct PosCase {
    const char* needle;
    const char* text;
    int position;
};

class ShortStringPos : public ::testing::TestWithParam<PosCase> {};

TEST_P(ShortStringPos, FirstOccurrenceCountedFromOne) {
    const PosCase c = GetParam();
    // Pos takes the needle first and the searched text second. It returns the one-based start of
    // the first match, or 0 when there is none.
    EXPECT_EQ(Pos(c.needle, c.text), c.position);
}

// An empty needle gives 0, not 1, and a needle longer than the text gives 0. 'ü' in 'Grüße' is at
// 3 because the umlaut is one stored byte.
INSTANTIATE_TEST_SUITE_P(Cases, ShortStringPos,
                         ::testing::Values(PosCase{"a", "abc", 1}, PosCase{"c", "abc", 3},
                                           PosCase{"bc", "abcbc", 2}, PosCase{"x", "abc", 0},
                                           PosCase{"abcd", "abc", 0}, PosCase{"", "abc", 0},
                                           PosCase{"ü", "Grüße", 3}));

// Copy and Delete get the same one-based index and count. copied is what Copy returns, and
// afterDelete is what Delete leaves.
struct CopyCase {
    const char* text;
    int index;
    int count;
    const char* copied;
    const char* afterDelete;
};

class ShortStringCopyDelete : public ::testing::TestWithParam<CopyCase> {};

TEST_P(ShortStringCopyDelete, OutOfRangePartsAreLeftOut) {
    const CopyCase c = GetParam();
    EXPECT_EQ(Copy(c.text, c.index, c.count), ShortString(c.copied));
    ShortString text(c.text);
    Delete(text, c.index, c.count);
    EXPECT_EQ(text, ShortString(c.afterDelete));
}

// An index past the six bytes, or a count of 0 or less, takes nothing. A count that runs past the
// end stops at the end. Index 0 makes Copy start at the first byte, but Delete then removes
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ShortStringCopyDelete,
                         ::testing::Values(CopyCase{"abcdef", 2, 3, "bcd", "aef"},
                                           CopyCase{"abcdef", 1, 6, "abcdef", ""},
                                           CopyCase{"abcdef", 4, 100, "def", "abc"},
                                           CopyCase{"abcdef", 7, 1, "", "abcdef"},
                                           CopyCase{"abcdef", 3, 0, "", "abcdef"},
                                           CopyCase{"abcdef", 3, -2, "", "abcdef"},
                                           CopyCase{"abcdef", 0, 2, "ab", "abcdef"},
                                           CopyCase{"", 1, 1, "", ""},
                                           CopyCase{"Grüße", 3, 2, "üß", "Gre"}));

} // namespace
