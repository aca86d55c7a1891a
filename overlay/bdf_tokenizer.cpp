// The driver-wide word stream of the font loader: its one position, and the
// word bits of a block of the text.
#include "bdf_tokenizer.h"

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

BdfTokenStream gBdfTokens;

namespace {

constexpr size_t kBlockBytes = 64;

bool IsWordByte(char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\0'; }

// The word bits of the block at start, every byte of which lies in the text.
uint64_t WholeBlockWordBits(const char *start) {
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n'), carriageReturn = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    uint64_t gaps = 0;
    for (size_t at = 0; at < kBlockBytes; at += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(start + at));
        __m128i gap =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, tab)),
                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed),
                                                   _mm_cmpeq_epi8(bytes, carriageReturn)),
                                      _mm_cmpeq_epi8(bytes, zero)));
        gaps |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(gap))} << at;
    }
    return ~gaps;
#else
    uint64_t bits = 0;
    for (size_t at = 0; at < kBlockBytes; ++at)
        bits |= uint64_t{IsWordByte(start[at])} << at;
    return bits;
#endif
}

// The word bits of the block that holds offset at; bytes past the text's end
// belong to no word.
uint64_t WordBitsAt(BdfTokenStream &stream, size_t at) {
    size_t blockStart = at & ~(kBlockBytes - 1);
    if (blockStart != stream.blockStart) {
        const char *start = stream.text + blockStart;
        uint64_t bits = 0;
        if (stream.size - blockStart >= kBlockBytes) {
            bits = WholeBlockWordBits(start);
        } else {
            for (size_t i = 0; i < stream.size - blockStart; ++i)
                bits |= uint64_t{IsWordByte(start[i])} << i;
        }
        stream.blockStart = blockStart;
        stream.wordBits = bits;
    }
    return stream.wordBits;
}

} // namespace

void BeginBdfTokens(char *text) {
    gBdfTokens = BdfTokenStream{};
    gBdfTokens.text = text;
    gBdfTokens.size = strlen(text);
}

void EndBdfTokens() { gBdfTokens = BdfTokenStream{}; }

char *NextBdfTokenAcrossBlocks(uint32_t *length) {
    BdfTokenStream &stream = gBdfTokens;
    *length = 0;
    if (stream.text == nullptr) return nullptr;

    size_t at = stream.position;
    for (;;) {
        if (at >= stream.size) {
            stream.position = stream.size; // stays on the end: every later request is null too
            return nullptr;
        }
        uint64_t ahead = WordBitsAt(stream, at) >> (at & (kBlockBytes - 1));
        if (ahead != 0) {
            at += std::countr_zero(ahead);
            break;
        }
        at = (at | (kBlockBytes - 1)) + 1;
    }

    size_t start = at;
    for (;;) {
        uint64_t gaps = ~WordBitsAt(stream, at) >> (at & (kBlockBytes - 1));
        if (gaps != 0) {
            at += std::countr_zero(gaps);
            break;
        }
        at = (at | (kBlockBytes - 1)) + 1;
        if (at >= stream.size) {
            at = stream.size;
            break;
        }
    }

    if (at < stream.size) {
        stream.text[at] = '\0';
        stream.position = at + 1;
    } else {
        stream.position = stream.size;
    }
    *length = static_cast<uint32_t>(at - start);
    return stream.text + start;
}
