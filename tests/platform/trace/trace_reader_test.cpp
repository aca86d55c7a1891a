// The trace reader over files the writer made and over hostile ones: every
// call kind comes back as written; a damaged byte anywhere, a crafted length,
// kind, blob number or data size ends reading with its own message at the
// record's offset; the kept fuzz findings end with theirs.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "read_all.h"
#include "trace_writer.h"

namespace r3d_test {
namespace {

namespace tf = r3d::tracefile;

// The smallest trace that opens: the magic, then the version's low byte at 8. The zero fill
// supplies its high byte and the rest of the header, so a test spoils the header by changing one
// byte.
std::vector<uint8_t> Header() {
    std::vector<uint8_t> bytes(tf::kHeaderSize, 0);
    memcpy(bytes.data(), tf::kMagic, sizeof tf::kMagic);
    bytes[8] = tf::kVersion;
    return bytes;
}

// Low byte first: 0x0102 in 2 bytes comes out as 02 01. Asking for fewer bytes than a field has
// writes only its start, which is how some cases below cut a record short.
void PutLittle(std::vector<uint8_t> &out, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A record with a correct check word around any body.
void PutRecord(std::vector<uint8_t> &out, uint8_t kind, const std::vector<uint8_t> &body) {
    // The length counts the body alone, not the kind or the check word, so a record takes its body
    // plus 9 bytes.
    PutLittle(out, body.size(), 4);
    out.push_back(kind);
    out.insert(out.end(), body.begin(), body.end());
    // The check covers the kind as well as the body. With a matching word, a crafted record is
    // refused for what it says and not as a damaged one.
    PutLittle(out, tf::RecordCheck(kind, body.data(), body.size()), 4);
}

// A block's body is its 4-byte number followed by its data. With 36 bytes of data the body is 40
// and the record 49, so it runs from offset 16 to 65.
void PutBlob(std::vector<uint8_t> &out, uint32_t id, size_t size) {
    std::vector<uint8_t> body;
    PutLittle(body, id, 4);
    // Growing the body keeps the number already in it; only the added bytes become 0x5A.
    body.resize(4 + size, 0x5A);
    PutRecord(out, static_cast<uint8_t>(tf::CallKind::Blob), body);
}

// The count and the stride of 12 decide how much data the call describes: a count of 3 gives the
// 36 bytes of the usual block, and 4 gives 48. Fields not set here stay zero.
tf::Call PrimitiveCall(int64_t blob, int64_t count) {
    tf::Call call{};
    call.kind = tf::CallKind::Primitive;
    call.values[tf::primitive::kContext] = 1;
    call.values[tf::primitive::kPrimitive] = 7;
    call.values[tf::primitive::kFormat] = 1;
    call.values[tf::primitive::kCount] = count;
    call.values[tf::primitive::kStride] = 12;
    call.values[tf::primitive::kData] = blob;
    return call;
}

TEST(TraceReader, EveryCallKindReadsBackAsWritten) {
    std::vector<uint8_t> bytes = Header();
    std::vector<tf::Call> written;
    // Walking the whole range of kinds takes in a new kind without a change here, as long as it
    // has a layout.
    for (uint8_t kind = tf::kFirstCallKind; kind <= tf::kLastCallKind; ++kind) {
        const tf::CallLayout *layout = tf::LayoutOf(kind);
        ASSERT_NE(layout, nullptr);
        tf::Call call{};
        call.kind = static_cast<tf::CallKind>(kind);
        // Values that fill each field's width, signed ones negative.
        for (uint8_t i = 0; i < layout->fieldCount; ++i) {
            // Adding or subtracting the field's index tells fields of one width apart, so two
            // swapped ones show. The U32 values lie above INT32_MAX and would come back negative
            // if read as signed; the I32 ones would come back positive if their sign were lost.
            switch (layout->fields[i].wire) {
            case tf::Wire::U8: call.values[i] = 0xA5; break;
            case tf::Wire::U16: call.values[i] = 0xBEEF - i; break;
            case tf::Wire::I32: call.values[i] = -1000 - kind * 10 - i; break;
            case tf::Wire::U32: call.values[i] = 0xF0000000u + i; break;
            case tf::Wire::U64:
                call.values[i] = static_cast<int64_t>(0x8000000000000001ull + i);
                break;
            }
            // This trace holds no blocks, and a call naming one it lacks ends the reading. Zero
            // names none.
            if (layout->fields[i].meaning == tf::Meaning::Blob) call.values[i] = 0;
        }
        tf::EncodeCall(call, bytes);
        written.push_back(call);
    }
    ReadBack back;
    ReadAll(bytes, back);
    ASSERT_TRUE(back.ended) << back.error.message << " at " << back.error.offset;
    ASSERT_EQ(back.calls.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(back.calls[i].call.kind, written[i].kind);
        // Comparing all kMaxFields slots, not just the layout's, also requires the reader to leave
        // the unused ones zero.
        for (int field = 0; field < tf::kMaxFields; ++field)
            EXPECT_EQ(back.calls[i].call.values[field], written[i].values[field])
                << tf::LayoutOf(written[i].kind)->name << " field " << field;
    }
}

TEST(TraceReader, TheWriterKeepsEachBlockOnceAndGathersRowsAtTheirStride) {
    std::string path = TempTracePath("writer.r3dtrace");
    FILE *file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    tf::TraceWriter writer;
    ASSERT_TRUE(tf::BeginTrace(writer, file));
    const uint8_t rows[] = {1, 2, 3, 9, 9, 4, 5, 6, 9, 9};
    const uint8_t packed[] = {1, 2, 3, 4, 5, 6};
    // Two rows of 3 bytes, 5 apart: the 9s between rows are skipped and 1 to 6 are stored as one
    // block.
    uint32_t gathered = tf::WriteBlob(writer, rows, 5, 3, 2);
    // The same six bytes given as a single row. Blocks are matched by their gathered content, not
    // by address or shape, so this returns the first number and adds no record.
    uint32_t again = tf::WriteBlob(writer, packed, 6, 6, 1);
    // All ten bytes, padding included, are different content and take the next number.
    uint32_t other = tf::WriteBlob(writer, rows, 10, 10, 1);
    EXPECT_EQ(gathered, 1u);
    EXPECT_EQ(again, gathered);
    EXPECT_EQ(other, 2u);
    tf::EndTrace(writer);
    ReadBack back;
    ASSERT_TRUE(ReadAllFile(path, back));
    EXPECT_TRUE(back.ended) << back.error.message;
    ASSERT_EQ(back.reader.blobs.size(), 2u);
    // The view points into back.bytes, so back has to outlive it.
    tf::BlobView view = tf::TraceBlob(back.reader, gathered);
    ASSERT_EQ(view.size, sizeof packed);
    EXPECT_EQ(memcmp(view.bytes, packed, sizeof packed), 0);
    std::remove(path.c_str());
}

TEST(TraceReader, ADamagedByteAnywhereInARecordStopsReadingThere) {
    std::vector<uint8_t> bytes = Header();
    PutBlob(bytes, 1, 36);
    const size_t call = bytes.size(); // 65: the call's record after the block's
    tf::EncodeCall(PrimitiveCall(1, 3), bytes);
    for (size_t at = tf::kHeaderSize; at < bytes.size(); ++at) {
        std::vector<uint8_t> damaged = bytes;
        // One flipped bit, which may fall in the length, the kind, the body or the check word. In
        // the call's length it turns 34 into 50, more than the trace has left; elsewhere the check
        // word may be what fails.
        damaged[at] ^= 0x10;
        ReadBack back;
        ReadAll(damaged, back);
        EXPECT_FALSE(back.ended) << "damage at " << at;
        // Zero even when the damage is in the call's own record: the block before it is no call,
        // and nothing follows it.
        EXPECT_EQ(back.calls.size(), 0u) << at;
        // Reading stops at the record holding the damage, whichever byte.
        EXPECT_EQ(back.error.offset, at < call ? tf::kHeaderSize : call)
            << at << ": " << back.error.message;
    }
}

// The header and the first records of a trace: a block of 36 bytes, then a
// primitive naming it (offsets 16 and 65, the next record at 108).
void TwoWholeRecords(std::vector<uint8_t> &b) {
    PutBlob(b, 1, 36);
    tf::EncodeCall(PrimitiveCall(1, 3), b);
}

struct CraftedCase {
    const char *name;
    // Receives a trace that already holds a good header, to spoil or append to. A plain function
    // pointer, so the lambdas in the table can capture nothing.
    void (*build)(std::vector<uint8_t> &bytes);
    // False when OpenTrace itself refuses the header; no record is read then, so callsBefore is 0.
    bool opens;
    size_t callsBefore;  // whole calls read before the error
    size_t offset;       // where reading stopped
    const char *message; // the whole message
};

// The offset is where the refused record starts: 16 right after the header, or 108 after
// TwoWholeRecords (16 + 49 for the block + 43 for the call). Cases of the second sort also show
// that the calls before the error are kept.
const CraftedCase kCrafted[] = {
    {"no_magic", [](std::vector<uint8_t> &b) { b[0] = 'X'; }, false, 0, 0,
     "not a trace: no trace header"},
    {"header_cut_short", [](std::vector<uint8_t> &b) { b.resize(tf::kHeaderSize - 1); }, false, 0,
     0, "not a trace: no trace header"},
    {"later_version", [](std::vector<uint8_t> &b) { b[8] = 2; }, false, 0, 8,
     "trace format version 2; this reader reads version 1"},
    {"version_0", [](std::vector<uint8_t> &b) { b[8] = 0; }, false, 0, 8,
     "trace format version 0; this reader reads version 1"},
    {"version_in_the_high_byte", [](std::vector<uint8_t> &b) { b[9] = 1; }, false, 0, 8,
     "trace format version 257; this reader reads version 1"},
    {"length_past_the_end",
     [](std::vector<uint8_t> &b) {
         // Added to the record's offset and its other 9 bytes, this length passes 32 bits and
         // would wrap to a small number. Of the 13 bytes written, 9 go to the length, kind and
         // check word, which leaves the 4 in the message.
         PutLittle(b, 0xFFFFFFF0u, 4), b.push_back(6), PutLittle(b, 0, 8);
     },
     true, 0, 16, "trace cut short: a record of 4294967280 bytes, 4 left"},
    {"length_past_the_end_after_a_call",
     [](std::vector<uint8_t> &b) {
         TwoWholeRecords(b);
         // The closest miss: 5 bytes claimed where 4 are left.
         PutLittle(b, 5, 4), b.push_back(3), PutLittle(b, 0, 8);
     },
     true, 1, 108, "trace cut short: a record of 5 bytes, 4 left"},
    {"unknown_kind",
     [](std::vector<uint8_t> &b) {
         PutRecord(b, 99, {1, 2, 3});
     },
     true, 0, 16, "unknown record kind 99"},
    {"kind_0_after_a_call",
     [](std::vector<uint8_t> &b) {
         TwoWholeRecords(b);
         PutRecord(b, 0, {});
     },
     true, 1, 108, "unknown record kind 0"},
    {"kind_past_the_last", [](std::vector<uint8_t> &b) { PutRecord(b, tf::kLastCallKind + 1, {}); },
     true, 0, 16, "unknown record kind 15"},
    {"call_of_the_wrong_size",
     [](std::vector<uint8_t> &b) {
         PutRecord(b, 3, {1, 2, 3});
     },
     true, 0, 16, "call record of 3 bytes where its kind has 8"},
    {"call_a_byte_too_long_after_a_call",
     [](std::vector<uint8_t> &b) {
         TwoWholeRecords(b);
         // One byte over the 34 of this kind: a body must match its layout's size exactly, so
         // extra bytes are not ignored.
         PutRecord(b, 6, std::vector<uint8_t>(35, 0));
     },
     true, 1, 108, "call record of 35 bytes where its kind has 34"},
    {"blob_out_of_order", [](std::vector<uint8_t> &b) { PutBlob(b, 2, 8); }, true, 0, 16,
     "data block 2 out of order (expected 1)"},
    {"blob_repeated",
     [](std::vector<uint8_t> &b) {
         TwoWholeRecords(b);
         // Blocks are numbered from 1 without gaps or repeats, so after block 1 only 2 is
         // accepted.
         PutBlob(b, 1, 8);
     },
     true, 1, 108, "data block 1 out of order (expected 2)"},
    {"blob_without_number",
     [](std::vector<uint8_t> &b) {
         // Too short to hold even the 4-byte block number.
         PutRecord(b, 1, {1, 0});
     },
     true, 0, 16, "blob record of 2 bytes"},
    {"call_names_a_missing_blob",
     [](std::vector<uint8_t> &b) { tf::EncodeCall(PrimitiveCall(7, 3), b); }, true, 0, 16,
     "call names data block 7, which the trace lacks"},
    {"call_names_the_next_blob",
     [](std::vector<uint8_t> &b) {
         TwoWholeRecords(b);
         // The first number past the blocks read so far. A call can name only a block that comes
         // before it in the trace.
         tf::EncodeCall(PrimitiveCall(2, 3), b);
     },
     true, 1, 108, "call names data block 2, which the trace lacks"},
    {"data_of_another_size",
     [](std::vector<uint8_t> &b) {
         TwoWholeRecords(b);
         tf::EncodeCall(PrimitiveCall(1, 4), b);
     },
     true, 1, 108, "call's data block holds 36 bytes where its arguments describe 48"},
    {"data_for_a_call_that_reads_none",
     [](std::vector<uint8_t> &b) {
         // The block's record is 4 + 4 + 9 = 17 bytes, which puts the call at offset 33.
         PutBlob(b, 1, 4);
         tf::Call call{};
         call.kind = tf::CallKind::LoadTexture;
         call.values[tf::load_texture::kWidth] = 1;
         call.values[tf::load_texture::kHeight] = 1;
         call.values[tf::load_texture::kPitch] = 2; // shorter than a row
         call.values[tf::load_texture::kData] = 1;
         tf::EncodeCall(call, b);
     },
     true, 0, 33, "call's data block holds 4 bytes where its arguments describe 0"},
    {"a_few_bytes_of_a_record", [](std::vector<uint8_t> &b) { PutLittle(b, 4, 3); }, true, 0, 16,
     "trace cut short: 3 bytes of a record"},
    {"a_record_without_its_check_word",
     [](std::vector<uint8_t> &b) {
         TwoWholeRecords(b);
         // 4 + 1 + 3 = 8 bytes, one short of the 9 that even a record with an empty body takes.
         PutLittle(b, 0, 4), b.push_back(2), PutLittle(b, 0, 3);
     },
     true, 1, 108, "trace cut short: 8 bytes of a record"},
    {"damaged_after_a_call",
     [](std::vector<uint8_t> &b) {
         TwoWholeRecords(b);
         tf::EncodeCall(PrimitiveCall(1, 3), b);
         // The last byte belongs to the second call's check word, so its body is intact and the
         // first call still reads.
         b.back() ^= 1;
     },
     true, 1, 108, "damaged record (kind 6): its check word does not match"},
};

// Failures name the case, not its bytes.
void PrintTo(const CraftedCase &c, std::ostream *os) { *os << c.name; }

class CraftedTraces : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(CraftedTraces, EndWithTheirErrorAtTheRecordsOffset) {
    const CraftedCase &c = GetParam();
    std::vector<uint8_t> bytes = Header();
    c.build(bytes);
    ReadBack back;
    ReadAll(bytes, back);
    EXPECT_EQ(back.opened, c.opens);
    EXPECT_FALSE(back.ended);
    EXPECT_EQ(back.calls.size(), c.callsBefore);
    // The whole text is compared, so rewording a reader message means changing the tables here
    // too.
    EXPECT_STREQ(back.error.message, c.message);
    EXPECT_EQ(back.error.offset, c.offset) << back.error.message;
}

INSTANTIATE_TEST_SUITE_P(Hostile, CraftedTraces, ::testing::ValuesIn(kCrafted),
                         [](const ::testing::TestParamInfo<CraftedCase> &info) {
                             // The case's name becomes part of the test's name, so it must be
                             // unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// What each kept finding ends with; a finding added to regressions/ comes
// with its line here.
struct KeptFinding {
    // The bare file name, without its directory.
    const char *file;
    size_t callsBefore;
    size_t offset;
    const char *message; // null: the file reads to its end
};

const KeptFinding kKeptFindings[] = {
    {"bad_check", 0, 16, "damaged record (kind 3): its check word does not match"},
    {"cut_record", 0, 16, "trace cut short: 6 bytes of a record"},
};

TEST(TraceReader, KeptFuzzFindingsEndWithTheirErrorAtItsOffset) {
    namespace fs = std::filesystem;
    size_t checked = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(R3D_TRACE_REGRESSIONS)) {
        // Notes kept beside the findings are passed over, and subdirectories are not searched.
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        std::string name = entry.path().filename().string();
        const KeptFinding *finding = nullptr;
        for (const KeptFinding &kept : kKeptFindings)
            if (name == kept.file) finding = &kept;
        // An assertion and not an expectation, because finding is dereferenced below.
        ASSERT_NE(finding, nullptr) << name << " has no expected result in kKeptFindings";
        ReadBack back;
        // This fails only if the file can't be read. A refused header still returns true, so
        // opened is checked on its own.
        ASSERT_TRUE(ReadAllFile(entry.path().string(), back)) << entry.path();
        EXPECT_TRUE(back.opened) << name;
        EXPECT_EQ(back.calls.size(), finding->callsBefore) << name;
        EXPECT_EQ(back.ended, finding->message == nullptr) << name;
        if (finding->message != nullptr) {
            EXPECT_STREQ(back.error.message, finding->message) << name;
            EXPECT_EQ(back.error.offset, finding->offset) << name;
        }
        ++checked;
    }
    // Each file has matched a line by now; an equal count shows that no line is left whose file is
    // gone.
    EXPECT_EQ(checked, std::size(kKeptFindings));
}

} // namespace
} // namespace r3d_test
