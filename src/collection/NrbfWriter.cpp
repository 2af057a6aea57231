/*
 * Turns a list of categories into one byte vector in a single forward pass, with nothing patched
 * afterwards. Write takes object ids from a running counter, often well before the object itself
 * is written, so a reference can come ahead of its target; the later loops must therefore emit
 * objects under exactly the ids reserved earlier. Out encodes the basic values, WriteList and
 * WriteArray emit the two objects that make up a List<T>, and the metadata ids kept in Write
 * decide whether a record spells out its members or points back to an earlier one.
 */
#include "collection/NrbfWriter.h"

#include "collection/NrbfFormat.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace beadloom {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Class and array records name this id after their type information, so it must match the id in
// the library record. The object counter in Write starts at 3 to keep clear of it.
constexpr int32_t kLibraryId = 2;

class Out {
public:
    std::vector<std::byte> bytes;

    void U8(uint8_t v) { bytes.push_back(static_cast<std::byte>(v)); }
    void Record(RecordType type) { U8(static_cast<uint8_t>(type)); }
    // Goes through uint32_t so that the shifts work on plain bits, least significant byte first:
    // 256 becomes 00 01 00 00 and -1 becomes FF FF FF FF.
    void I32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) {
            U8(static_cast<uint8_t>(u >> shift));
        }
    }
    // The length prefix counts bytes, not characters, and holds seven bits per byte, low bits
    // first, with the high bit set while more follow. A length of 300 gives AC 02. The do loop
    // runs at least once, so an empty string still gets its single 00 byte.
    void String(std::string_view s) {
        auto length = static_cast<uint32_t>(s.size());
        do {
            const auto low = static_cast<uint8_t>(length & 0x7Fu);
            length >>= 7;
            U8(length != 0 ? static_cast<uint8_t>(low | 0x80u) : low);
        } while (length != 0);
        for (const char c : s) {
            U8(static_cast<uint8_t>(c));
        }
    }
    void ObjectString(int32_t id, std::string_view s) {
        Record(RecordType::BinaryObjectString);
        I32(id);
        String(s);
    }
    void Reference(int32_t id) {
        Record(RecordType::MemberReference);
        I32(id);
    }
    // Null entries of an array, run-length coded as the serializer does.
    void Nulls(int count) {
        // A count of 0 matches no branch and writes nothing, which is what a full array needs.
        // From 2 to 255 the count fits one byte; from 256 on it takes four.
        if (count == 1) {
            Record(RecordType::ObjectNull);
        } else if (count > 1 && count < 256) {
            Record(RecordType::ObjectNullMultiple256);
            U8(static_cast<uint8_t>(count));
        } else if (count >= 256) {
            Record(RecordType::ObjectNullMultiple);
            I32(count);
        }
    }
};

std::string QualifiedName(std::string_view type) {
    return std::string(type) + ", " + std::string(nrbf::kLibraryName);
}

// The two closing brackets end the generic argument list, so kListPrefix has to end with the
// matching opening pair.
std::string ListName(std::string_view element) {
    return std::string(nrbf::kListPrefix) + QualifiedName(element) + "]]";
}

// A List<T>: the first one written carries the metadata, later ones refer to it.
void WriteList(Out& out, int32_t id, int32_t& metadataId, std::string_view element, int32_t itemsId,
               int size) {
    // Zero means that no list of this element type has been written yet; object ids start at 1, so
    // 0 is free for that. The caller needs one such variable per element type, because the root
    // list and the picture lists are different classes.
    if (metadataId != 0) {
        out.Record(RecordType::ClassWithId);
        out.I32(id);
        out.I32(metadataId);
    } else {
        metadataId = id;
        out.Record(RecordType::SystemClassWithMembersAndTypes);
        out.I32(id);
        out.String(ListName(element));
        out.I32(3);
        out.String("_items");
        out.String("_size");
        out.String("_version");
        // One type byte per member in the order of the names, then the extra details in that same
        // order: element type and library for _items, Int32 for each of the two numbers. Adding a
        // member means extending the count, the names, the types and the values together.
        out.U8(static_cast<uint8_t>(BinaryType::Class));
        out.U8(static_cast<uint8_t>(BinaryType::Primitive));
        out.U8(static_cast<uint8_t>(BinaryType::Primitive));
        out.String(std::string(element) + "[]");
        out.I32(kLibraryId);
        out.U8(static_cast<uint8_t>(PrimitiveType::Int32));
        out.U8(static_cast<uint8_t>(PrimitiveType::Int32));
    }
    // Both branches continue here: the member values follow in the order declared by the metadata,
    // whether that was just written or is referred to.
    out.Reference(itemsId);
    out.I32(size);
    out.I32(size); // _version: one change per addition
}

// Refers to `count` consecutive ids, so the caller must have reserved an unbroken block from
// firstElementId. With 5 elements the capacity is 8: five references, then one null record
// standing for the remaining 3. With none, the array has length 0 and no entries.
void WriteArray(Out& out, int32_t id, std::string_view element, int32_t firstElementId, int count) {
    const int capacity = NrbfWriter::ListCapacity(count);
    out.Record(RecordType::BinaryArray);
    out.I32(id);
    out.U8(static_cast<uint8_t>(nrbf::BinaryArrayType::Single));
    out.I32(1); // rank
    out.I32(capacity);
    out.U8(static_cast<uint8_t>(BinaryType::Class));
    out.String(element);
    out.I32(kLibraryId);
    for (int i = 0; i < count; ++i) {
        out.Reference(firstElementId + i);
    }
    out.Nulls(capacity - count);
}

} // namespace

int NrbfWriter::ListCapacity(int count) {
    if (count <= 0) {
        return 0;
    }
    // A growing List<T> starts at 4 and doubles, hence the next power of two above that: 5 to 8
    // give 8, and 9 gives 16.
    return count <= 4 ? 4 : static_cast<int>(std::bit_ceil(static_cast<unsigned>(count)));
}

std::vector<std::byte> NrbfWriter::Write(const std::vector<CategoriesData>& categories) {
    Out out;
    size_t pictures = 0;
    for (const CategoriesData& c : categories) {
        pictures += c.collectionData.size();
    }
    // A rough estimate that spares reallocations; a wrong guess changes nothing in the output.
    out.bytes.reserve(256 + categories.size() * 96 + pictures * 80);

    out.Record(RecordType::SerializedStreamHeader);
    out.I32(1);  // root id
    out.I32(-1); // header id
    out.I32(1);  // major version
    out.I32(0);  // minor version

    out.Record(RecordType::BinaryLibrary);
    out.I32(kLibraryId);
    out.String(nrbf::kLibraryName);

    // Ids in the order the serializer hands them out: root 1, library 2, then each object when it
    // is first referred to (strings when they are written, inline).
    const auto categoryCount = static_cast<int>(categories.size());
    int32_t next = 3;
    const int32_t rootItems = next++;
    int32_t rootListMetadata = 0;
    WriteList(out, 1, rootListMetadata, nrbf::kCategoryClass, rootItems, categoryCount);

    // The categories get their ids as one block before the first is written, so the array can
    // refer to them. With two categories the root array is 3, the categories are 4 and 5, and
    // `next` moves on to 6.
    const int32_t firstCategory = next;
    next += categoryCount;
    WriteArray(out, rootItems, nrbf::kCategoryClass, firstCategory, categoryCount);

    // The categories, each followed by its two strings; their lists get ids as they are referred to.
    std::vector<int32_t> listIds(categories.size());
    int32_t categoryMetadata = 0;
    for (int i = 0; i < categoryCount; ++i) {
        const CategoriesData& c = categories[static_cast<size_t>(i)];
        const int32_t id = firstCategory + i;
        if (categoryMetadata != 0) {
            out.Record(RecordType::ClassWithId);
            out.I32(id);
            out.I32(categoryMetadata);
        } else {
            categoryMetadata = id;
            out.Record(RecordType::ClassWithMembersAndTypes);
            out.I32(id);
            out.String(nrbf::kCategoryClass);
            out.I32(3);
            out.String("categoryName");
            out.String("categoryID");
            out.String("collectionData");
            out.U8(static_cast<uint8_t>(BinaryType::String));
            out.U8(static_cast<uint8_t>(BinaryType::String));
            out.U8(static_cast<uint8_t>(BinaryType::SystemClass));
            out.String(ListName(nrbf::kImageClass));
            out.I32(kLibraryId);
        }
        // The strings are defined in the place of the member values and take their ids now. In the
        // example with two categories, the first uses 6 and 7 for its strings and 8 for its list;
        // the second uses 9, 10 and 11.
        out.ObjectString(next++, c.categoryName);
        out.ObjectString(next++, c.categoryID);
        // The list is written in the next loop, after the last category, so its id has to be
        // remembered here.
        listIds[static_cast<size_t>(i)] = next++;
        out.Reference(listIds[static_cast<size_t>(i)]);
    }

    // The picture lists. Every empty list shares the one empty array, as List<T> does.
    std::vector<int32_t> arrayIds(categories.size());
    int32_t emptyArray = 0;
    std::vector<bool> writesArray(categories.size(), false);
    int32_t imageListMetadata = 0;
    for (int i = 0; i < categoryCount; ++i) {
        const auto size = static_cast<int>(categories[static_cast<size_t>(i)].collectionData.size());
        int32_t items = 0;
        // The first empty list reserves an array id and is marked as the one that writes it. Later
        // empty lists reuse that id unmarked, since writing the array again would define the same
        // id twice.
        if (size == 0 && emptyArray != 0) {
            items = emptyArray;
        } else {
            items = next++;
            writesArray[static_cast<size_t>(i)] = true;
            if (size == 0) {
                emptyArray = items;
            }
        }
        arrayIds[static_cast<size_t>(i)] = items;
        WriteList(out, listIds[static_cast<size_t>(i)], imageListMetadata, nrbf::kImageClass, items, size);
    }

    // The arrays, each referring to its pictures, which get their ids here.
    std::vector<int32_t> firstImage(categories.size());
    for (int i = 0; i < categoryCount; ++i) {
        // A list that shares the empty array has nothing to write. Its firstImage entry stays 0,
        // which does no harm because it has no pictures to number below.
        if (!writesArray[static_cast<size_t>(i)]) {
            continue;
        }
        const auto size = static_cast<int>(categories[static_cast<size_t>(i)].collectionData.size());
        // Reserves a block of ids for the pictures of this category before the array refers to
        // them; the pictures themselves come after the last array.
        firstImage[static_cast<size_t>(i)] = next;
        next += size;
        WriteArray(out, arrayIds[static_cast<size_t>(i)], nrbf::kImageClass,
                   firstImage[static_cast<size_t>(i)], size);
    }

    int32_t imageMetadata = 0;
    for (int i = 0; i < categoryCount; ++i) {
        const auto& images = categories[static_cast<size_t>(i)].collectionData;
        for (size_t k = 0; k < images.size(); ++k) {
            const CollectionImageData& image = images[k];
            // Rebuilds the id that the array already referred to, so the picture order must be the
            // same in both places.
            const int32_t id = firstImage[static_cast<size_t>(i)] + static_cast<int32_t>(k);
            if (imageMetadata != 0) {
                out.Record(RecordType::ClassWithId);
                out.I32(id);
                out.I32(imageMetadata);
            } else {
                imageMetadata = id;
                out.Record(RecordType::ClassWithMembersAndTypes);
                out.I32(id);
                out.String(nrbf::kImageClass);
                out.I32(5);
                out.String("imageID");
                out.String("imageName");
                out.String("categoryID");
                out.String("price");
                out.String("isCompleted");
                out.U8(static_cast<uint8_t>(BinaryType::String));
                out.U8(static_cast<uint8_t>(BinaryType::String));
                out.U8(static_cast<uint8_t>(BinaryType::String));
                out.U8(static_cast<uint8_t>(BinaryType::Primitive));
                out.U8(static_cast<uint8_t>(BinaryType::Primitive));
                out.U8(static_cast<uint8_t>(PrimitiveType::Int32));
                out.U8(static_cast<uint8_t>(PrimitiveType::Boolean));
                out.I32(kLibraryId);
            }
            out.ObjectString(next++, image.imageID);
            out.ObjectString(next++, image.imageName);
            out.ObjectString(next++, image.categoryID);
            // Price and completion flag are bare values without a record or an id, because the
            // metadata already declares their primitive types.
            out.I32(image.price);
            out.U8(image.isCompleted ? 1 : 0);
        }
    }

    out.Record(RecordType::MessageEnd);
    // The vector is a member of a local object, so a plain return would copy it; the move hands
    // over the buffer.
    return std::move(out.bytes);
}

} // namespace beadloom
