/*
 * Encodes one small object graph as a binary record stream in many equivalent ways, so that a
 * reader can be tested on encodings a single writer would not produce. EncodeVariant builds
 * lambdas that append records or values to a Bytes buffer and composes them from the pictures up
 * to the root list. Object ids are fixed by hand: 1 root list, 3 its array, 4 the category, 7 and
 * 8 the picture list and array, 9 and 10 the pictures, the rest strings. References and the
 * records they name must agree on these numbers under all switches.
 */
#pragma once

// A second, hand-written encoder of one small graph (category "Food"/"food" with pictures "a"
// (completed) and "b"), with switches for every encoding choice the reader must understand.

#include "NrbfTestSupport.h"

#include <algorithm>
#include <functional>

namespace collection_test {

struct Variant {
    // The object ids in the stream skip 2, so the default does not coincide with one of them.
    int32_t libraryId = 2;
    std::string libraryName = "Some.Game, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null";
    bool listsAsLibraryClasses = false; // lists as ClassWithMembersAndTypes with a library
    bool inlineObjects = false;         // objects written where they are referred to
    // Together with inlineObjects and reversedMembers this gives a forward reference: the pictures
    // are then written before string 6.
    bool sharedStrings = false;         // the pictures' categoryID refers to the category's string
    bool reversedMembers = false;       // members in reverse declaration order
    int nullStyle = 1; // padding: 0 single nulls, 1 ObjectNullMultiple256, 2 ObjectNullMultiple
    // The array of categories is padded too. The lists still say _size 1 and 2 while the arrays
    // are 3 and 4 long by default, so a reader has to go by _size.
    int padding = 2;   // nulls after the pictures
    // Takes effect only while inlineObjects is off, because nested objects leave no gap between
    // top-level records.
    bool extraLibraryMidStream = false; // an unused library record between objects
    bool qualifiedNames = false;        // namespace-qualified class names
    bool repeatedMetadata = false;      // the second picture with its own full metadata
};

inline Bytes EncodeVariant(const Variant& v) {
    const std::string ns = v.qualifiedNames ? "Game.Data." : "";
    const std::string category = ns + "CategoriesData";
    const std::string image = ns + "CollectionImageData";
    const std::string lib = ", " + v.libraryName;
    // The element's library is part of the list's type name, as in List`1[[CategoriesData,
    // Some.Game, ...]], even when the list itself is written as a system class.
    const auto listName = [&](const std::string& e) {
        return "System.Collections.Generic.List`1[[" + e + lib + "]]";
    };

    Bytes out;
    // Stream header: root object 1, header id -1, format version 1.0. The root id has to match the
    // id of the list written first below.
    out.U8(0).I32(1).I32(-1).I32(1).I32(0);
    out.U8(12).I32(v.libraryId).Str(v.libraryName);

    struct Member {
        std::string name;
        int type; // 0 primitive int, 9 primitive bool, 1 string, 3 system class, 4 class
        std::string className;
        // Deferred because a class record lists all names and types before the first value.
        std::function<void(Bytes&)> value;
    };
    // Writes a class record and then its values. The members come in by value, so the reversal
    // changes this copy alone, and it reorders names, types and values together.
    const auto classRecord = [&](Bytes& b, int32_t id, const std::string& name, bool system,
                                 std::vector<Member> m, int32_t metadataId) {
        if (v.reversedMembers) {
            std::reverse(m.begin(), m.end());
        }
        if (metadataId != 0) {
            // Refers to the names and types of an earlier object, so that object must already be
            // in the stream and have the same member order.
            b.U8(1).I32(id).I32(metadataId);
        } else {
            b.U8(system ? 4 : 5).I32(id).Str(name).I32(static_cast<int32_t>(m.size()));
            for (const Member& x : m) {
                b.Str(x.name);
            }
            for (const Member& x : m) {
                // 9 is a marker local to this function; on the wire both primitives have type 0
                // and differ in the extra byte below, 8 for int and 1 for bool.
                b.U8(x.type == 9 ? 0 : x.type);
            }
            for (const Member& x : m) {
                if (x.type == 0) {
                    b.U8(8);
                } else if (x.type == 9) {
                    b.U8(1);
                } else if (x.type == 3) {
                    b.Str(x.className);
                } else if (x.type == 4) {
                    b.Str(x.className).I32(v.libraryId);
                }
            }
            if (!system) {
                b.I32(v.libraryId);
            }
        }
        for (const Member& x : m) {
            x.value(b);
        }
    };
    // The returned writers run after these parameters are gone, so they capture by value.
    const auto str = [](int32_t id, std::string s) { return [id, s](Bytes& b) { b.U8(6).I32(id).Str(s); }; };
    const auto ref = [](int32_t id) { return [id](Bytes& b) { b.U8(9).I32(id); }; };
    const auto i32 = [](int32_t x) { return [x](Bytes& b) { b.I32(x); }; };
    const auto nulls = [&](Bytes& b, int n) {
        if (n <= 0) {
            return;
        }
        if (v.nullStyle == 0) {
            for (int k = 0; k < n; ++k) {
                b.U8(10);
            }
        } else if (v.nullStyle == 1) {
            // The count is a single byte here, so this style can hold at most 255 nulls.
            b.U8(13).U8(n);
        } else {
            b.U8(14).I32(n);
        }
    };
    const auto list = [&](Bytes& b, int32_t id, const std::string& element, std::function<void(Bytes&)> items,
                          int32_t size) {
        classRecord(b, id, listName(element), !v.listsAsLibraryClasses,
                    {{"_items", 4, element + "[]", items},
                     {"_size", 0, "", i32(size)},
                     {"_version", 0, "", i32(size)}},
                    0);
    };
    const auto array = [&](Bytes& b, int32_t id, const std::string& element,
                           std::vector<std::function<void(Bytes&)>> e) {
        // The length counts the padding: two pictures and two nulls give 4.
        b.U8(7)
            .I32(id)
            .U8(0)
            .I32(1)
            .I32(static_cast<int32_t>(e.size()) + v.padding)
            .U8(4)
            .Str(element)
            .I32(v.libraryId);
        for (auto& x : e) {
            x(b);
        }
        nulls(b, v.padding);
    };
    const auto picture = [&](Bytes& b, int32_t id, int32_t firstString, const char* imageId, const char* name,
                             int price, bool done, int32_t metadata) {
        // A picture owns three consecutive string ids, 11 to 13 or 14 to 16; with sharedStrings
        // the third stays unused.
        std::function<void(Bytes&)> cat = str(firstString + 2, "food");
        if (v.sharedStrings) {
            cat = ref(6);
        }
        classRecord(b, id, image, false,
                    {{"imageID", 1, "", str(firstString, imageId)},
                     {"imageName", 1, "", str(firstString + 1, name)},
                     {"categoryID", 1, "", cat},
                     {"price", 0, "", i32(price)},
                     {"isCompleted", 9, "", [done](Bytes& x) { x.U8(done ? 1 : 0); }}},
                    metadata);
    };
    // Metadata id 9 is the first picture, which is written before the second with or without
    // inlining.
    const int32_t secondMetadata = v.repeatedMetadata ? 0 : 9;
    const auto pictureA = [&](Bytes& b) { picture(b, 9, 11, "a", "A", 10, true, 0); };
    const auto pictureB = [&](Bytes& b) { picture(b, 10, 14, "b", "B", 20, false, secondMetadata); };
    const auto imageArray = [&](Bytes& b) {
        if (v.inlineObjects) {
            array(b, 8, image, {pictureA, pictureB});
        } else {
            array(b, 8, image, {ref(9), ref(10)});
        }
    };
    const auto imageList = [&](Bytes& b) {
        list(b, 7, image, v.inlineObjects ? std::function<void(Bytes&)>(imageArray) : ref(8), 2);
    };
    const auto categoryRecord = [&](Bytes& b) {
        classRecord(b, 4, category, false,
                    {{"categoryName", 1, "", str(5, "Food")},
                     {"categoryID", 1, "", str(6, "food")},
                     {"collectionData", 3, listName(image),
                      v.inlineObjects ? std::function<void(Bytes&)>(imageList) : ref(7)}},
                    0);
    };
    const auto rootArray = [&](Bytes& b) {
        if (v.inlineObjects) {
            array(b, 3, category, {categoryRecord});
        } else {
            array(b, 3, category, {ref(4)});
        }
    };
    list(out, 1, category, v.inlineObjects ? std::function<void(Bytes&)>(rootArray) : ref(3), 1);
    if (!v.inlineObjects) {
        rootArray(out);
        categoryRecord(out);
        if (v.extraLibraryMidStream) {
            out.U8(12).I32(v.libraryId + 40).Str("Unused, Version=1.0.0.0");
        }
        imageList(out);
        imageArray(out);
        pictureA(out);
        pictureB(out);
    }
    out.U8(11);
    return out;
}

} // namespace collection_test
