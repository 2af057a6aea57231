/*
 * Tests the writer and reader of the collection's binary format against each other and against
 * fixed data. A golden file pins the exact bytes, variants encode one graph in many ways, and
 * damaged copies of the golden file must be refused without large allocations. Random collections
 * then go through writer and reader and must come back equal. The last two tests replay stored
 * fuzz inputs through their harnesses.
 */
#include "AllocationCounter.h"
#include "NrbfTestSupport.h"
#include "NrbfVariants.h"

#include "collection/NrbfReader.h"
#include "collection/NrbfWriter.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

namespace {

using beadloom::CategoriesData;
using beadloom::NrbfReader;
using beadloom::NrbfWriter;
using collection_test::Bytes;
using collection_test::Variant;

std::vector<std::byte> Golden() {
    return collection_test::ReadHexFixture(std::filesystem::path(BEADLOOM_TEST_FIXTURES) / "collection" /
                                           "small.nrbf.txt");
}

bool Read(const std::vector<std::byte>& bytes, std::vector<CategoriesData>& out, std::string& error) {
    return NrbfReader::Read(bytes, out, error);
}

TEST(NrbfWriter, WritesTheDocumentedLayoutByteForByte) {
    const std::vector<std::byte> golden = Golden();
    // A fixture that is empty or cut short fails here, before it is used for comparison.
    ASSERT_GT(golden.size(), 500u);
    const std::vector<std::byte> written = NrbfWriter::Write(collection_test::SmallCollection());
    ASSERT_EQ(written.size(), golden.size());
    // Compared one by one, so that a failure names the first differing offset and does not print
    // both files.
    for (size_t i = 0; i < golden.size(); ++i) {
        ASSERT_EQ(written[i], golden[i]) << "first difference at byte " << i;
    }
}

// An empty list has capacity 0; otherwise it starts at 4 and doubles until the count fits, so 5
// gives 8, 9 gives 16 and 1000 gives 1024.
TEST(NrbfWriter, ListCapacityGrowsAsAListDoes) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {1000, 1024}};
    for (const auto& [count, capacity] : cases) {
        EXPECT_EQ(NrbfWriter::ListCapacity(count), capacity) << count;
    }
}

TEST(NrbfReader, ReadsTheGoldenFile) {
    std::vector<CategoriesData> out;
    std::string error;
    ASSERT_TRUE(Read(Golden(), out, error)) << error;
    EXPECT_EQ(out, collection_test::SmallCollection());
}

TEST(NrbfReader, UnderstandsEveryEncodingOfTheSameGraph) {
    // The single graph that every variant below encodes; the variants change its bytes but never
    // its content.
    std::vector<CategoriesData> expected(1, CategoriesData("Food", "food"));
    expected[0].AddCollectionData("a", "A", "food", 10);
    expected[0].collectionData[0].isCompleted = true;
    expected[0].AddCollectionData("b", "B", "food", 20);

    // Starts from the default Variant and applies one change, so each case lists just what sets it
    // apart.
    const auto with = [](auto change) {
        Variant v;
        change(v);
        return v;
    };
    const std::pair<const char*, Variant> cases[] = {
        {"plain", Variant{}},
        {"library id 77 and another name", with([](Variant& v) {
             v.libraryId = 77;
             v.libraryName = "X";
         })},
        {"negative library id", with([](Variant& v) { v.libraryId = -5; })},
        {"lists as library classes", with([](Variant& v) { v.listsAsLibraryClasses = true; })},
        {"objects inline", with([](Variant& v) { v.inlineObjects = true; })},
        {"objects inline, members reversed", with([](Variant& v) {
             v.inlineObjects = true;
             v.reversedMembers = true;
             v.sharedStrings = true;
         })},
        {"string references", with([](Variant& v) { v.sharedStrings = true; })},
        {"members reversed", with([](Variant& v) { v.reversedMembers = true; })},
        {"single nulls", with([](Variant& v) { v.nullStyle = 0; })},
        {"ObjectNullMultiple", with([](Variant& v) { v.nullStyle = 2; })},
        {"no padding", with([](Variant& v) { v.padding = 0; })},
        {"300 nulls of padding", with([](Variant& v) {
             v.padding = 300;
             v.nullStyle = 2;
         })},
        {"library record mid-stream", with([](Variant& v) { v.extraLibraryMidStream = true; })},
        {"namespace-qualified names", with([](Variant& v) { v.qualifiedNames = true; })},
        {"metadata repeated", with([](Variant& v) { v.repeatedMetadata = true; })},
    };
    for (const auto& [name, variant] : cases) {
        std::vector<CategoriesData> out;
        std::string error;
        EXPECT_TRUE(Read(collection_test::EncodeVariant(variant).b, out, error)) << name << ": " << error;
        EXPECT_EQ(out, expected) << name;
    }
}

// Overwrites 4 bytes at `at` with a little-endian number.
std::vector<std::byte> Patch32(std::vector<std::byte> b, size_t at, int32_t value) {
    // Lowest byte first: 999 is 0x3E7 and is written as E7 03 00 00, and -1 as four FF bytes. The
    // vector is taken by value, so the caller's golden bytes stay intact, and `at` throws on an
    // offset past the end.
    for (int k = 0; k < 4; ++k) {
        b.at(at + static_cast<size_t>(k)) =
            static_cast<std::byte>((static_cast<uint32_t>(value) >> (8 * k)) & 0xFFu);
    }
    return b;
}

// Offset of the first occurrence of `text`, for patching the golden bytes near a known string.
size_t Find(const std::vector<std::byte>& b, std::string_view text) {
    // Adding to i, not subtracting from the size, keeps a text longer than the data from wrapping
    // the unsigned bound.
    for (size_t i = 0; i + text.size() <= b.size(); ++i) {
        if (std::equal(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(i),
                       [](char c, std::byte x) { return static_cast<std::byte>(c) == x; })) {
            return i;
        }
    }
    // Marks the test as failed but lets it run on, with offset 0 as the answer.
    ADD_FAILURE() << "no \"" << text << "\" in the file";
    return 0;
}

// Each case damages one thing in otherwise well-formed bytes or builds a bad stream from scratch.
// All go through the same loop at the end, which wants a refusal, a message, no output and little
// memory used.
TEST(NrbfReader, RejectsHostileFilesWithinABoundedAllocation) {
    const std::vector<std::byte> g = Golden();
    // The root list's array: kind 7, id 3; its length at +10, its three references from +34.
    const size_t arrayRecord = Find(g, std::string_view("\x07\x03\x00\x00\x00", 5));
    // Confirms the offset before the cases rely on it: length at 10, then 4 bytes of length, 1 of
    // type, 1 + 14 of class name and 4 of library id make 34. The byte 9 starts a reference, and
    // its id follows at +35.
    ASSERT_EQ(g[arrayRecord + 34], std::byte{9});
    const size_t lemon = Find(g, "lemon");
    const size_t lemonRecord = lemon - 1 - 4 - 1; // BinaryObjectString: kind, id, length

    std::vector<std::pair<std::string, std::vector<std::byte>>> cases;
    cases.emplace_back("empty", std::vector<std::byte>{});
    // The header is one kind byte and four 32-bit numbers, 1 + 4 * 4 = 17.
    cases.emplace_back("header only", std::vector<std::byte>(g.begin(), g.begin() + 17));
    cases.emplace_back("cut in half",
                       std::vector<std::byte>(g.begin(), g.begin() + static_cast<long>(g.size() / 2)));
    cases.emplace_back("no message end", std::vector<std::byte>(g.begin(), g.end() - 1));
    {
        auto b = g;
        b.back() = std::byte{0x30};
        cases.emplace_back("unknown record kind", b);
    }
    {
        auto b = g;
        b.push_back(std::byte{0});
        cases.emplace_back("trailing byte", b);
    }
    // Offset 9 is the major version, after the kind byte, the root id and the header id.
    cases.emplace_back("version 2.0", Patch32(g, 9, 2));
    {
        auto b = g;
        // The length now claims 127 bytes, while the resize leaves only 20 from the start of the
        // text.
        b[lemon - 1] = std::byte{0x7F};
        b.resize(lemon + 20);
        cases.emplace_back("string past the end", b);
    }
    {
        auto b = g;
        // Cut just before the length byte. FF FF FF FF 07 carries 7 bits a byte, lowest first: 28
        // set bits and 3 more make 2^31 - 1, with no text behind it.
        b.resize(lemon - 1);
        for (int k = 0; k < 4; ++k) {
            b.push_back(std::byte{0xFF});
        }
        b.push_back(std::byte{0x07});
        cases.emplace_back("string length of 2 GB", b);
    }
    cases.emplace_back("array length 2^31-1", Patch32(g, arrayRecord + 10, 0x7FFFFFFF));
    cases.emplace_back("negative array length", Patch32(g, arrayRecord + 10, -1));
    // Offset 1 of the string record is its id; 4 is already the id of a category.
    cases.emplace_back("duplicate id", Patch32(g, lemonRecord + 1, 4));
    cases.emplace_back("reference to an undefined id", Patch32(g, arrayRecord + 35, 999));
    cases.emplace_back("cycle: a category's list is the root", [&] {
        auto b = g;
        const size_t ref = Find(b, "food") + 4; // the collectionData reference of category 4
        EXPECT_EQ(b[ref], std::byte{9});
        // Byte `ref` is the reference's kind, so its id starts one further on; 1 is the id of the
        // root list.
        return Patch32(b, ref + 1, 1);
    }());
    {
        auto b = g;
        b[lemon] = std::byte{0xC0}; // overlong
        cases.emplace_back("invalid UTF-8", b);
    }
    {
        auto b = g;
        // ED A0 80 would decode to U+D800, which has the shape of a three-byte character but is
        // not allowed in UTF-8.
        b[lemon + 1] = std::byte{0xED};
        b[lemon + 2] = std::byte{0xA0}; // a surrogate half
        b[lemon + 3] = std::byte{0x80};
        cases.emplace_back("UTF-8 surrogate", b);
    }
    // Steps from the last member name to the value of `_size`: 8 for the name itself, 3 type
    // bytes, 21 for the array's class name with its length byte and library id, 2 primitive types
    // and 5 for the `_items` reference.
    cases.emplace_back("list size larger than its array",
                       Patch32(g, Find(g, "_version") + 8 + 3 + 21 + 2 + 5, 9));
    {
        auto b = g;
        // A boolean byte may be 0 or 1; any other value must be refused, not taken as true.
        b[Find(g, "Twin Cherries") + 13 + 4 + 1 + 4 + 1 + 4] = std::byte{2};
        cases.emplace_back("boolean 2", b);
    }
    {
        auto b = g;
        // The \x03 is the low byte of the member count and picks the class record out of the other
        // places that spell this name.
        const size_t name = Find(b, "CategoriesData\x03");
        b[name + 5] = std::byte{'X'};
        cases.emplace_back("unknown type name", b);
    }
    {
        auto b = g;
        // Offset 18 is past the record's kind byte, so the library is declared under another id
        // than the one the classes refer to.
        b = Patch32(b, 18, 9); // the library record follows the 17-byte header
        cases.emplace_back("unknown library", b);
    }
    {
        auto b = g;
        // Three references of 5 bytes each take up 15.
        const size_t firstNull = arrayRecord + 34 + 15; // after the three references
        EXPECT_EQ(b[firstNull], std::byte{10});
        // Kind 10 is a single null; kind 13 takes a count byte, here 5, which is more than the
        // slots left in the array.
        b[firstNull] = std::byte{13};
        b.insert(b.begin() + static_cast<long>(firstNull) + 1, std::byte{5});
        cases.emplace_back("run of nulls past the array's length", b);
    }
    {
        auto b = g;
        const size_t firstNull = arrayRecord + 34 + 15;
        std::vector<std::byte> ref{std::byte{9}, std::byte{4}, std::byte{0}, std::byte{0}, std::byte{0}};
        // The one-byte null gives way to a five-byte reference to category 4, placed behind the
        // entries that the list's size covers.
        b.erase(b.begin() + static_cast<long>(firstNull));
        b.insert(b.begin() + static_cast<long>(firstNull), ref.begin(), ref.end());
        cases.emplace_back("padding that is not null", b);
    }
    {
        // Categories nested inside each other's name, far deeper than the limit.
        Bytes b;
        b.U8(0).I32(1).I32(-1).I32(1).I32(0).U8(12).I32(2).Str("L");
        // Each class record ends where the value of its first member should start, and the next
        // record begins there. None is ever completed, so a reader that recurses would be 20,000
        // levels down. Ids start at 10 to keep clear of the root and the library.
        for (int k = 0; k < 20'000; ++k) {
            b.U8(5)
                .I32(k + 10)
                .Str("CategoriesData")
                .I32(3)
                .Str("categoryName")
                .Str("categoryID")
                .Str("collectionData");
            b.U8(1).U8(1).U8(3).Str("System.Collections.Generic.List`1[[CollectionImageData, L]]").I32(2);
        }
        cases.emplace_back("deep nesting", b.b);
    }
    {
        Bytes b;
        b.U8(0).I32(1).I32(-1).I32(1).I32(0);
        // Six bytes a record: kind 6, an id of its own and a zero length. The ids never clash, and
        // the count runs 10 past kMaxRecords.
        for (int k = 0; k < NrbfReader::kMaxRecords + 10; ++k) {
            b.U8(6).I32(k + 10).U8(0);
        }
        b.U8(11);
        cases.emplace_back("too many records", b.b);
    }
    {
        cases.emplace_back("missing member", [&] {
            Bytes x;
            x.U8(0).I32(1).I32(-1).I32(1).I32(0).U8(12).I32(2).Str("L");
            // A list class that declares `_items` and `_size` but no `_version`. The rest agrees
            // with itself: size 0, and an array of length 0 under the id that `_items` refers to.
            x.U8(4)
                .I32(1)
                .Str("System.Collections.Generic.List`1[[CategoriesData, L]]")
                .I32(2)
                .Str("_items")
                .Str("_size");
            x.U8(4).U8(0).Str("CategoriesData[]").I32(2).U8(8).U8(9).I32(3).I32(0);
            x.U8(7).I32(3).U8(0).I32(1).I32(0).U8(4).Str("CategoriesData").I32(2).U8(11);
            return x.b;
        }());
    }

    for (const auto& [name, bytes] : cases) {
        std::vector<CategoriesData> out;
        std::string error;
        bool accepted = false;
        size_t total = 0;
        size_t largest = 0;
        {
            // The scope holds just the read. The totals are copied out before it ends, so what the
            // checks and their messages allocate is not counted.
            collection_test::AllocationCounter counter;
            accepted = Read(bytes, out, error);
            total = counter.Total();
            largest = counter.Largest();
        }
        EXPECT_FALSE(accepted) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_TRUE(out.empty()) << name;
        // The bounds grow with the input, plus a fixed allowance: for the 17-byte header 1,088 +
        // 1,048,576 bytes in total and 272 + 65,536 in one piece. Memory reserved for a claimed
        // length of 2^31 - 1 would go far beyond them.
        const size_t bound = 64 * bytes.size() + (1u << 20);
        EXPECT_LE(total, bound) << name << ": " << error;
        EXPECT_LE(largest, 16 * bytes.size() + (64u << 10)) << name << ": " << error;
    }
}

TEST(NrbfReader, RoundTripsRandomCollections) {
    // A fixed seed, so that a failing round can be run again with the same collections.
    engine::Random::InitState(77);
    const auto text = [](int maxLength) {
        // Holds characters of one, two, three and four bytes in UTF-8, so a text's length in bytes
        // differs from its number of characters.
        static const std::string alphabet[] = {
            "a", "Z", "0", " ", "_", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xA8"};
        std::string s;
        // The upper end of Range is exclusive, hence the + 1; a length of 0 gives empty names and
        // ids as well.
        const int n = engine::Random::Range(0, maxLength + 1);
        for (int i = 0; i < n; ++i) {
            s += alphabet[engine::Random::Range(0, 8)];
        }
        return s;
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<CategoriesData> c;
        const int categories = engine::Random::Range(0, 7);
        for (int i = 0; i < categories; ++i) {
            c.emplace_back(text(12), text(6));
            // Up to 9 pictures in a category for the first 50 rounds and up to 299 in the last
            // ten, so that longer lists and larger ids are covered too. Zero categories or
            // pictures can come up as well.
            const int pictures = engine::Random::Range(0, round < 50 ? 10 : 300);
            for (int k = 0; k < pictures; ++k) {
                c.back().AddCollectionData(text(8), text(30), text(6), engine::Random::Range(-1000, 1000));
                c.back().collectionData.back().isCompleted = engine::Random::Range(0, 2) == 1;
            }
        }
        std::vector<CategoriesData> out;
        std::string error;
        ASSERT_TRUE(NrbfReader::Read(NrbfWriter::Write(c), out, error)) << round << ": " << error;
        ASSERT_EQ(out, c) << round;
    }
}

} // namespace

#include "../../fuzz/CollectionFileHarness.h"

#include <fstream>
#include <iterator>

// Returning from the harness for every stored input is the check; its result is not looked at. A
// missing folder makes the directory iterator throw, which fails the test.
TEST(FuzzCorpus, CollectionFileReplaysWithoutCrashing) {
    const std::filesystem::path dir =
        std::filesystem::path(BEADLOOM_TEST_FIXTURES) / ".." / ".." / "fuzz" / "corpus" / "collection_file";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fuzzing::RunCollectionFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    // Keeps the test from passing on an empty or nearly empty corpus folder.
    EXPECT_GE(replayed, 5);
}

#include "../../fuzz/CollectionsDocumentHarness.h"

// The same replay for the collections document, with its own corpus folder and harness.
TEST(FuzzCorpus, CollectionsDocumentReplaysWithoutCrashing) {
    const std::filesystem::path dir = std::filesystem::path(BEADLOOM_TEST_FIXTURES) / ".." / ".." / "fuzz" /
                                      "corpus" / "collections_document";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fuzzing::RunCollectionsDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    // Here too, fewer than five inputs count as a failure, so the loop cannot pass by doing
    // nothing.
    EXPECT_GE(replayed, 5);
}
