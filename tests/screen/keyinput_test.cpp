// Key assembly over scripted key codes: Alt chords and unknown escape
// sequences, codes curses assigns at run time, and typed UTF-8 characters
// turned into their CP437 bytes, with invalid and cut-short sequences.
#include <gtest/gtest.h>

#include <clocale>
#include <curses.h>
#include <string>
#include <vector>

#include "screen/keyinput.h"
#include "screen/terminal.h"

namespace {

// Key codes in bursts: the codes of one burst are ready at once, and the
// next burst comes only to a read that waits.
class ScriptedSource {
  public:
    // The source takes the bursts by value, so each test's script is private to it.
    explicit ScriptedSource(std::vector<std::vector<int>> bursts) : bursts_(std::move(bursts)) {}
    int operator()(bool wait) {
        // Moves to the next burst only when the current one is used up and the caller waits. A
        // read that does not wait at the end of a burst sees NO_KEY, as if the next input had not
        // arrived.
        if (pos_ < bursts_.size() && next_ == bursts_[pos_].size() && wait) ++pos_, next_ = 0;
        if (pos_ >= bursts_.size() || next_ == bursts_[pos_].size()) return NO_KEY;
        return bursts_[pos_][next_++];
    }

  private:
    std::vector<std::vector<int>> bursts_;
    size_t pos_ = 0, next_ = 0;
};

// Every key read, waiting for each, until the script runs out.
std::vector<TypedKey> readAll(std::vector<std::vector<int>> bursts) {
    ScriptedSource source(std::move(bursts));
    std::vector<TypedKey> keys;
    // KeyReader asks its source for one code at a time, saying whether that read may wait.
    KeyReader reader([&](bool wait) { return source(wait); });
    // Every key is read waiting, so each burst is reached. The loop ends at the first NO_KEY, once
    // the script is used up.
    for (TypedKey k; (k = reader.read(true)).code != NO_KEY;) keys.push_back(k);
    return keys;
}

// The codes of `keys`, in order.
std::vector<int> codes(const std::vector<TypedKey>& keys) {
    std::vector<int> out;
    for (const TypedKey& k : keys) out.push_back(k.code);
    return out;
}

class KeyReaderTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8")); }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

struct KeyCase {
    const char* what;
    std::vector<std::vector<int>> bursts;
    std::vector<int> keys;
};

// IGNORED_KEY is what the reader returns for input it consumed but that the viewer has no key for.
constexpr int X = IGNORED_KEY;

TEST_F(KeyReaderTest, EscAloneIsEscAndEscWithInputBehindItIsNoKeyTheViewerKnows) {
    // Codes in the same burst as ESC join it into one ignored key. A CSI or SS3 sequence is
    // consumed up to its final byte, and anything after that is a key of its own. An ESC followed
    // by a resize or by a later burst stays the Esc key. After ESC O, a control byte is no final
    // byte, so it stays a separate key.
    const KeyCase cases[] = {
        {"ESC alone", {{27}}, {27}},
        {"ESC, then a key later", {{27}, {'x'}}, {27, 'x'}},
        {"Alt+x", {{27, 'x'}}, {X}},
        {"Alt+x, then a key later", {{27, 'x'}, {'p'}}, {X, 'p'}},
        {"Alt+] is no step", {{27, ']'}}, {X}},
        {"Alt+ESC", {{27, 27}}, {X}},
        {"Alt+é", {{27, 0xC3, 0xA9}}, {X}},
        {"ESC before a function key", {{27, KEY_UP}}, {X}},
        {"ESC, then a resize at once", {{27, KEY_RESIZE}}, {27, KEY_RESIZE}},
        {"Alt+[ with nothing behind it", {{27, '['}}, {X}},
        {"an unknown CSI sequence is taken whole", {{27, '[', '1', ';', '6', 'F', 'p'}}, {X, 'p'}},
        {"a CSI sequence ends at its final byte", {{27, '[', '2', '0', '0', '~', ']'}}, {X, ']'}},
        {"an unknown SS3 sequence is taken whole", {{27, 'O', 'w', '['}}, {X, '['}},
        {"Alt+O before a control byte", {{27, 'O', '\n'}}, {X, '\n'}},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(codes(readAll(c.bursts)), c.keys) << c.what;
}

TEST_F(KeyReaderTest, CodesAssignedAtRunTimeAreNoKeyWhateverTheirLowByte) {
    // Codes beyond KEY_MAX are ignored whole, so a code such as 0x21B, whose low byte is ESC, is
    // never read as ESC. The keypad codes listed and every code up to KEY_MAX pass through.
    const KeyCase cases[] = {
        {"kEND6 under tmux-256color, low byte ESC", {{0x21B}}, {X}},
        {"low byte ]", {{0x25D}}, {X}},
        {"low byte 0xE0", {{0x2E0}}, {X}},
        {"just above curses' range", {{KEY_MAX + 1}}, {X}},
        {"our keypad codes are kept", {{0x11C1}, {0x11CB}}, {0x11C1, 0x11CB}},
        {"curses' own codes are kept", {{KEY_END}, {KEY_F(19)}, {KEY_MAX}}, {KEY_END, KEY_F(19), KEY_MAX}},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(codes(readAll(c.bursts)), c.keys) << c.what;
}

TEST_F(KeyReaderTest, ATypedCharacterIsOneKeyItsCp437ByteOrNone) {
    // A typed UTF-8 character becomes one key whose code is its CP437 byte, or IGNORED_KEY when it
    // has none. Glyphs that stand for control bytes are ignored too, so typing them cannot act as
    // ESC or a Ctrl key.
    const KeyCase cases[] = {
        {"é", {{0xC3, 0xA9}}, {0x82}},
        {"é twice", {{0xC3, 0xA9}, {0xC3, 0xA9}}, {0x82, 0x82}},
        {"█ (three bytes)", {{0xE2, 0x96, 0x88}}, {0xDB}},
        {"no-break space", {{0xC2, 0xA0}}, {0xFF}},
        {"€ has no CP437 glyph", {{0xE2, 0x82, 0xAC}}, {X}},
        {"an emoji (four bytes)", {{0xF0, 0x9F, 0x98, 0x80}}, {X}},
        {"← is the glyph of ESC but no ESC", {{0xE2, 0x86, 0x90}}, {X}},
        {"☺ is the glyph of byte 1 but no control key", {{0xE2, 0x98, 0xBA}}, {X}},
        {"ASCII", {{'a', 'b'}}, {'a', 'b'}},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(codes(readAll(c.bursts)), c.keys) << c.what;
    // The typed bytes stay in text even when the code is ignored, as with the € key here.
    std::vector<TypedKey> keys = readAll({{0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {'a'}});
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].text, "é") << "the typed bytes stay with the key";
    EXPECT_EQ(keys[1].text, "€");
    EXPECT_EQ(keys[2].text, "a");
}

TEST_F(KeyReaderTest, BytesThatStartNoCharacterAreKeysOfTheirOwn) {
    // A byte that starts no complete, valid character becomes a key whose code is the byte itself.
    // A character split across bursts is never joined, because only a key's first code is waited
    // for. After a stray lead byte, decoding starts over at the next byte, so C3 C3 A9 gives 0xC3
    // and then 0x82. Overlong forms and surrogates are rejected one byte at a time.
    const KeyCase cases[] = {
        {"a lone 0xE0", {{0xE0}}, {0xE0}},
        {"a lone 0xE0, then keys later", {{0xE0}, {'a'}, {0xC3, 0xA9}, {'b'}}, {0xE0, 'a', 0x82, 'b'}},
        {"cut short after two of three bytes", {{0xE2, 0x82}}, {0xE2, 0x82}},
        {"cut short, the rest comes later", {{0xE2, 0x82}, {0xAC}}, {0xE2, 0x82, 0xAC}},
        {"a lead byte before ASCII", {{0xE0, 'a'}}, {0xE0, 'a'}},
        {"a lead byte before another character", {{0xC3, 0xC3, 0xA9}}, {0xC3, 0x82}},
        {"a lead byte before a function key", {{0xC3, KEY_UP}}, {0xC3, KEY_UP}},
        {"a continuation byte alone", {{0xA9}}, {0xA9}},
        {"bytes never valid in UTF-8", {{0xC0, 0xFF}}, {0xC0, 0xFF}},
        {"an overlong encoding", {{0xC0, 0x80}}, {0xC0, 0x80}},
        {"a surrogate", {{0xED, 0xA0, 0x80}}, {0xED, 0xA0, 0x80}},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(codes(readAll(c.bursts)), c.keys) << c.what;
    // Stray bytes carry no text, unlike the ignored € above.
    for (const TypedKey& k : readAll({{0xE2, 0x82}})) EXPECT_EQ(k.text, "") << "a stray byte is no text";
}

TEST(KeyReaderLocale, InASingleByteLocaleEveryHighByteIsItsOwnKey) {
    // No fixture here; C is also what KeyReaderTest's TearDown leaves, so nothing needs restoring.
    ASSERT_TRUE(std::setlocale(LC_ALL, "C"));
    EXPECT_EQ(codes(readAll({{0xC3, 0xA9}})), (std::vector<int>{0xC3, 0xA9}));
}

TEST_F(KeyReaderTest, OnlyTheFirstCodeOfAKeyIsWaitedFor) {
    std::vector<bool> waits;
    // The script is three bytes of one character, then ESC and 'x'. It is read by one waiting read
    // and one non-waiting read.
    std::vector<int> script = {0xE2, 0x96, 0x88, 27, 'x'};
    size_t next = 0;
    KeyReader reader([&](bool wait) {
        waits.push_back(wait);
        return next < script.size() ? script[next++] : NO_KEY;
    });
    EXPECT_EQ(reader.read(true).code, 0xDB);
    EXPECT_EQ(reader.read(false).code, X);
    // Five calls, and only the first waits. The rest of the character and both codes of the Alt
    // chord are taken without waiting.
    EXPECT_EQ(waits, (std::vector<bool>{true, false, false, false, false}));
}

TEST(EscapeDelay, ComesFromEscdelayWhenItIsANumberElse25) {
    struct Case {
        const char* env;
        int ms;
    };
    // Only a plain string of digits from 0 to 10000 is used. A null or empty value, a sign, a
    // suffix, leading space, a value above 10000 or an overflowing number all give the 25 ms
    // default.
    for (auto c : {Case{nullptr, 25}, Case{"", 25}, Case{"0", 0}, Case{"100", 100}, Case{"10000", 10000},
                   Case{"10001", 25}, Case{"-5", 25}, Case{"12ms", 25}, Case{" 7", 25},
                   Case{"99999999999999999999", 25}})
        EXPECT_EQ(escapeDelayMs(c.env), c.ms) << (c.env ? c.env : "unset");
}

} // namespace
