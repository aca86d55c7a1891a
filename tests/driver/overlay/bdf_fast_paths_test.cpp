// Every fast path of the BDF reader against its plain reference, over the
// inputs that decide between them: rows of 1 to 6 bytes made of hex digits
// of both cases, the bytes next to them that are no digit, the four
// delimiters and the bytes that only look like one, the end of the text at
// every place; five one-byte rows with each of their 16 places changed; the
// keywords and words that nearly are keywords at every place of the search's
// 16-byte steps. Fast path and reference must give the same answer, move the
// position as far, store the same bytes (the bytes left alone count too) and
// zero the same delimiters in the text.
#include <gtest/gtest.h>

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "overlay/bdf_font.h"
#include "overlay/bdf_keyword_search.h"
#include "overlay/bdf_keywords.h"
#include "overlay/bdf_rows.h"

using namespace r3ddrv;

namespace {

// The bytes that decide a row reader's path, apart from the zero byte.
const std::string kRowBytes = "079acfACF"      // hex digits of both cases
                              "gG@`/:\x80\xff" // next to a digit, but none
                              " \t\r\n"        // the delimiters
                              "\v\f";          // word bytes that look like delimiters

// What a destination byte holds until a reader writes it.
constexpr uint8_t kUnwritten = 0xA5;

std::string Visible(const std::string &text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x21 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

// What one reader did to one text.
struct Outcome {
    int32_t answer;              // rows taken, or 1/0 for a single row
    ptrdiff_t consumed;          // how far the position moved
    std::vector<uint8_t> stored; // the destination afterwards
    std::vector<char> text;      // the text afterwards, its zero byte included
    bool operator==(const Outcome &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Outcome &outcome) {
    out << "answer " << outcome.answer << ", consumed " << outcome.consumed << ", stored";
    for (uint8_t byte : outcome.stored)
        out << ' ' << std::hex << int(byte) << std::dec;
    return out << ", text \"" << Visible(std::string(outcome.text.begin(), outcome.text.end()))
               << '"';
}

// Runs reader over input held as the loader holds a text: its bytes and a
// zero byte, in a block of exactly that size, so that AddressSanitizer
// reports any read past the end. The destination is exactly storedBytes.
template <typename Reader>
Outcome RunReader(const std::string &input, size_t storedBytes, Reader reader) {
    std::vector<char> text(input.begin(), input.end());
    text.push_back('\0');
    std::vector<uint8_t> stored(storedBytes, kUnwritten);
    BdfWords words = StartBdfWords(text.data());
    int32_t answer = reader(&words, stored.data());
    return Outcome{answer, words.position - text.data(), stored, text};
}

// What a reader that declines leaves: everything as it was.
Outcome Untouched(const std::string &input, size_t storedBytes) {
    return RunReader(input, storedBytes, [](BdfWords *, uint8_t *) { return 0; });
}

// The text itself, each place changed to each byte of kRowBytes and to a
// zero byte, and the text cut at each place (its end then the block's end).
std::vector<std::string> Variants(const std::string &base) {
    std::vector<std::string> variants{base};
    for (size_t at = 0; at < base.size(); ++at) {
        for (char c : kRowBytes + std::string(1, '\0')) {
            std::string changed = base;
            changed[at] = c;
            variants.push_back(changed);
        }
        variants.push_back(base.substr(0, at));
    }
    return variants;
}

// A word of count hex digits, both cases mixed.
std::string Digits(size_t count) {
    static const char kCycle[] = "3cF0a9eB7d1A";
    std::string digits;
    for (size_t i = 0; i < count; ++i)
        digits += kCycle[i % (sizeof kCycle - 1)];
    return digits;
}

// A run of one-byte rows, each two digits and one of the four delimiters.
std::string ShortRows(int32_t rows) {
    static const char kDelimiters[] = "\n \t\r";
    std::string text;
    for (int32_t row = 0; row < rows; ++row)
        text += Digits(2 * (row + 1)).substr(2 * row) + kDelimiters[row % 4];
    return text;
}

// Whether the three bytes at at are a one-byte row in the usual form: two
// hex digits and a delimiter.
bool IsUsualShortRow(const std::string &text, size_t at) {
    const char *row = text.c_str() + at;
    auto isHex = [](char c) { return c != '\0' && strchr("0123456789abcdefABCDEF", c) != nullptr; };
    return at + 3 <= text.size() && isHex(row[0]) && isHex(row[1]) && row[2] != '\0' &&
           strchr(" \t\r\n", row[2]) != nullptr;
}

// Compares and reports the first difference only, so that one fault does
// not flood the output; false when they differ.
bool Same(const Outcome &fast, const Outcome &reference, const std::string &input,
          const char *what) {
    EXPECT_EQ(fast, reference) << what << " on \"" << Visible(input) << '"';
    return fast == reference;
}

TEST(BdfRowFastPaths, TakeRowMatchesItsPlainReaderOnRowsOfEveryWidth) {
    for (uint32_t bytesPerRow = 1; bytesPerRow <= 6; ++bytesPerRow) {
        for (size_t digits = 0; digits <= 2 * bytesPerRow + 2; ++digits) {
            for (const char *lead : {"", " \t"}) {
                for (const std::string &input :
                     Variants(lead + Digits(digits) + "\n" + Digits(2 * bytesPerRow) + "\n")) {
                    auto reader = [bytesPerRow](auto take) {
                        return [bytesPerRow, take](BdfWords *words, uint8_t *stored) {
                            return int32_t{take(&words->position, stored, bytesPerRow)};
                        };
                    };
                    if (!Same(RunReader(input, bytesPerRow, reader(TakeRow)),
                              RunReader(input, bytesPerRow, reader(TakeRowPlain)), input,
                              "TakeRow"))
                        return;
                }
            }
        }
    }
}

TEST(BdfRowFastPaths, ShortRowTakesWhatThePlainReaderTakesOrLeavesAllAlone) {
    // Every three bytes of kRowBytes and the zero byte, then a row; and each
    // of those cut short at the end of the block.
    const std::string bytes = kRowBytes + std::string(1, '\0');
    std::vector<std::string> inputs;
    for (char a : bytes)
        for (char b : bytes)
            for (char c : bytes) {
                std::string head{a, b, c};
                inputs.push_back(head + "5A\n");
                inputs.push_back(head);
                inputs.push_back(head.substr(0, 2));
            }
    for (char a : bytes)
        inputs.push_back(std::string(1, a));
    inputs.push_back("");

    for (const std::string &input : inputs) {
        Outcome fast = RunReader(input, 1, [](BdfWords *words, uint8_t *stored) {
            return int32_t{TakeShortRow(&words->position, stored)};
        });
        // It takes every usual row, so that the rows it leaves are the others.
        EXPECT_EQ(fast.answer != 0, IsUsualShortRow(input, 0)) << Visible(input);
        Outcome expected =
            fast.answer != 0
                ? RunReader(input, 1,
                            [](BdfWords *words, uint8_t *stored) {
                                return int32_t{TakeRowPlain(&words->position, stored, 1)};
                            })
                : Untouched(input, 1);
        if (!Same(fast, expected, input, "TakeShortRow")) return;
    }
}

// The five-row readers: the SSE2 one and its plain reference, which must
// agree with the row-by-row reader too.
struct FiveRowReader {
    const char *name;
    bool (*take)(char *text, uint8_t *destination, int32_t rowBytes);
};

constexpr FiveRowReader kFiveRowReaders[] = {
    {"TakeFiveShortRows", TakeFiveShortRows},
    {"TakeFiveShortRowsPlain", TakeFiveShortRowsPlain},
};

constexpr int32_t kRowBytesOfShortRows = 4;
constexpr size_t kFiveRowsStored = 5 * kRowBytesOfShortRows;

Outcome RunFiveRows(const FiveRowReader &reader, const std::string &input) {
    return RunReader(input, kFiveRowsStored, [&reader](BdfWords *words, uint8_t *stored) {
        if (!reader.take(words->position, stored, kRowBytesOfShortRows)) return 0;
        words->position += 15;
        return 5;
    });
}

TEST(BdfRowFastPaths, FiveShortRowsMatchTheirPlainReaderAndFiveSingleRows) {
    // Five rows and the 16th byte the step reads, each of the 16 places
    // changed in turn; the text goes on, so the 16 bytes lie before its end.
    std::vector<std::string> inputs;
    for (const char *sixteenth : {"7", "\n", "x", "\xff"}) {
        std::string base = ShortRows(5) + sixteenth + "1\nENDCHAR\n";
        for (size_t at = 0; at < 16; ++at)
            for (char c : kRowBytes + std::string(1, '\0')) {
                std::string changed = base;
                changed[at] = c;
                inputs.push_back(changed);
            }
        inputs.push_back(base);
    }

    for (const std::string &input : inputs) {
        // The readers ask for 16 bytes before the end of the text.
        if (strlen(input.c_str()) < 16) continue;
        Outcome reference = RunFiveRows(kFiveRowReaders[std::size(kFiveRowReaders) - 1], input);
        bool usual = true;
        for (size_t row = 0; row < 5; ++row)
            usual = usual && IsUsualShortRow(input, 3 * row);
        EXPECT_EQ(reference.answer != 0, usual) << Visible(input);
        for (const FiveRowReader &reader : kFiveRowReaders)
            if (!Same(RunFiveRows(reader, input), reference, input, reader.name)) return;
        Outcome expected = reference.answer != 0
                               ? RunReader(input, kFiveRowsStored,
                                           [](BdfWords *words, uint8_t *stored) {
                                               return ReadGlyphRowsPlain(words, stored, 1, 5,
                                                                         kRowBytesOfShortRows);
                                           })
                               : Untouched(input, kFiveRowsStored);
        if (!Same(reference, expected, input, "five rows against TakeRowPlain")) return;
    }
}

TEST(BdfRowFastPaths, GlyphRowsMatchTheRowByRowReader) {
    // Glyphs of one to several rows, with a row missing or one to spare,
    // every place changed and the text cut at every place: the five-row
    // step, the single-row path and TakeRow meet every kind of row at every
    // place of a glyph, and with fewer than 16 bytes left.
    struct Shape {
        uint32_t bytesPerRow;
        int32_t maxHeight;
    };
    for (Shape shape : {Shape{1, 12}, Shape{2, 4}, Shape{3, 3}, Shape{5, 3}}) {
        int32_t rowBytes = RowBytesFor(static_cast<int32_t>(8 * shape.bytesPerRow));
        for (int32_t height = 1; height <= shape.maxHeight; ++height) {
            for (int32_t rows = height - 1; rows <= height + 1; ++rows) {
                std::string text;
                for (int32_t row = 0; row < rows; ++row)
                    text += shape.bytesPerRow == 1
                                ? ShortRows(row + 1).substr(3 * row)
                                : Digits(2 * shape.bytesPerRow + row) + (row % 2 ? "\r\n" : "\n");
                text += "ENDCHAR\n";
                size_t storedBytes = static_cast<size_t>(height * rowBytes);
                auto reader = [&](auto read) {
                    return [&, read](BdfWords *words, uint8_t *stored) {
                        return read(words, stored, shape.bytesPerRow, height, rowBytes);
                    };
                };
                for (const std::string &input : Variants(text))
                    if (!Same(RunReader(input, storedBytes, reader(ReadGlyphRows)),
                              RunReader(input, storedBytes, reader(ReadGlyphRowsPlain)), input,
                              "ReadGlyphRows"))
                        return;
            }
        }
    }
}

// The keyword search.

struct Found {
    const BdfKeyword *keyword;
    ptrdiff_t at; // from the text's start; -1 when nothing was found
    bool operator==(const Found &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Found &found) {
    return out << (found.keyword != nullptr ? found.keyword->keyword : "nothing") << " at "
               << found.at;
}

using Search = const BdfKeyword *(*)(const BdfKeyword *, char *, char *, char **);

Found RunSearch(Search search, const BdfKeyword *chain, const std::string &input, size_t from) {
    std::vector<char> text(input.begin(), input.end());
    text.push_back('\0');
    char *end = text.data() + strlen(text.data());
    char *word = nullptr;
    const BdfKeyword *keyword = search(chain, text.data() + from, end, &word);
    return Found{keyword, keyword != nullptr ? word - text.data() : -1};
}

// Each state's chain, and how the search is told where to start: at the
// text's start, or on the word it is to look at.
constexpr int32_t kStatesWithChains[] = {ExpectBoundingBox, ExpectEncoding, ExpectBitmap};

bool SameFound(const BdfKeyword *chain, const std::string &input, size_t from) {
    Found fast = RunSearch(FindKeyword, chain, input, from);
    Found plain = RunSearch(FindKeywordPlain, chain, input, from);
    EXPECT_EQ(fast, plain) << "chain " << chain->keyword << " from " << from << " on \""
                           << Visible(input) << '"';
    return fast == plain;
}

TEST(BdfKeywordSearch, FindsWhatTheByteLoopFindsAtEveryPlaceOfItsSteps) {
    // Every keyword whole, and nearly: in a longer word, short of its last
    // byte, with a letter of the other case, only its first two bytes,
    // before and after word bytes that look like delimiters, straight after
    // another keyword. Before it, spaces or words that nearly are keywords,
    // long enough to move it over three 16-byte steps; after it, the text
    // ends at once, or goes on short of a step, or past the next one.
    struct Probe {
        std::string text;
        const char *keyword; // the keyword that stands whole at its start, or null
    };
    std::vector<Probe> probes;
    for (const char *name : {"FONTBOUNDINGBOX", "ENCODING", "BITMAP", "ENDCHAR"}) {
        std::string keyword = name;
        std::string otherCase = keyword;
        otherCase.back() = static_cast<char>(otherCase.back() + ('a' - 'A'));
        for (const char *delimiter : {" ", "\n", "\t", "\r"})
            probes.push_back({keyword + delimiter, name});
        for (const std::string &nearly :
             {"x" + keyword + " ", keyword + "S ", keyword.substr(0, keyword.size() - 1) + " ",
              otherCase + " ", keyword.substr(0, 2) + " ", keyword + "\v ", "\f" + keyword + " ",
              "ENDCHAR" + keyword + " "})
            probes.push_back({nearly, nullptr});
        probes.push_back({keyword, nullptr}); // whole only where the text ends behind it
    }
    const std::string nearMisses = "BI EN\vBITMAPS xENCODING ENDCHA FO FONTBOUNDINGBO BIBITMAP\t"
                                   "ENENCODINGx ENDCHARBITMAP ";
    const std::string tails[] = {"", " ", std::string(15, 'x'),
                                 " BITMAP ENDCHAR ENCODING " + std::string(17, ' ') + "ENDCHAR"};

    for (int32_t state : kStatesWithChains) {
        const BdfKeyword *chain = kBdfChains[state];
        for (size_t shift = 0; shift < 48; ++shift) {
            const std::string spaces(shift, ' ');
            const std::string words = nearMisses.substr(0, shift);
            for (const Probe &probe : probes) {
                for (const std::string &tail : tails) {
                    for (const std::string &before : {spaces, words}) {
                        std::string input = before + probe.text + tail;
                        for (size_t from : {size_t{0}, shift, shift + 1})
                            if (!SameFound(chain, input, from)) return;
                    }
                    // The reference itself, where the answer is plain: a keyword
                    // of the chain standing whole after spaces is found there.
                    const BdfKeyword *whole = nullptr;
                    for (const BdfKeyword *entry = chain; entry != nullptr; entry = entry->next)
                        if (probe.keyword != nullptr && strcmp(entry->keyword, probe.keyword) == 0)
                            whole = entry;
                    if (whole != nullptr) {
                        Found expected{whole, static_cast<ptrdiff_t>(shift)};
                        EXPECT_EQ(RunSearch(FindKeywordPlain, chain, spaces + probe.text + tail, 0),
                                  expected)
                            << Visible(spaces + probe.text + tail);
                    }
                }
            }
        }
    }
}

TEST(BdfKeywordSearch, FindsWhatTheByteLoopFindsInTextsOfKeywordLetters) {
    // Texts of the keywords' letters, delimiters and look-alikes, drawn by a
    // fixed sequence so that every run sees the same texts.
    const std::string letters = "BITMAPENCODGHRFUXS \n\t\r\v\f";
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int32_t i = 0; i < 20000; ++i) {
        std::string input;
        size_t length = next() % 80;
        while (input.size() < length) {
            uint32_t pick = next() % 8;
            // Now and then a whole keyword, so that matches are common.
            if (pick == 0)
                input += kBdfChains[next() % 3]->keyword;
            else if (pick == 1)
                input += "ENDCHAR";
            else
                input += letters[next() % letters.size()];
        }
        size_t from = input.empty() ? 0 : next() % (input.size() + 1);
        for (int32_t state : kStatesWithChains)
            for (size_t start : {size_t{0}, from})
                if (!SameFound(kBdfChains[state], input, start)) return;
    }
}

} // namespace
