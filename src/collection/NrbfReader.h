#pragma once

#include "collection/CategoriesData.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace beadloom {

// A strict, bounded reader of the collection file (MS-NRBF). It loads no type by name: it knows
// the two record layouts (CategoriesData, CollectionImageData) and the two lists of them
// (List<CategoriesData>, List<CollectionImageData>), and accepts every encoding the .NET
// serializer may choose for such a graph: class records with their member metadata or by id
// referring to earlier metadata, system-class or library-class records for the lists, string
// records or references to an earlier string, objects written inline or referred to before they
// are defined, single and run-length nulls, library records anywhere before their use, with any
// library id and name. Members are matched by name, so their order is free.
//
// Everything else is rejected with a reason: unknown record kinds or types, missing or extra
// members, members of the wrong type, lengths past the end of the data, more records, objects,
// categories or pictures, or deeper nesting than the limits below, duplicate ids, references to
// ids that are never defined, reference cycles, strings that are not valid UTF-8, list sizes that
// do not match their arrays, non-null padding, trailing bytes. No allocation is sized from a
// number in the data before that number has been checked against the bytes that remain or a limit.
class NrbfReader {
public:
    static constexpr size_t kMaxBytes = 4u << 20;
    static constexpr int kMaxRecords = 1 << 18;
    static constexpr int kMaxDepth = 12;
    static constexpr int kMaxCategories = 10'000;
    static constexpr int kMaxPictures = 50'000;

    // True and `out` filled when `data` is a collection file; false with `error` set otherwise
    // (`out` is then left empty).
    static bool Read(std::span<const std::byte> data, std::vector<CategoriesData>& out, std::string& error);

    // The reader's own UTF-8 rule (shortest forms only, no surrogates, nothing past U+10FFFF): a
    // string the writer is given must pass it, or the file written could not be read back.
    static bool IsValidUtf8(std::string_view s);
};

} // namespace beadloom
