#pragma once

#include <cstdint>
#include <string_view>

namespace beadloom::nrbf {

// The pieces of the MS-NRBF binary object-graph format that the collection file uses. Numbers are
// little-endian; strings are UTF-8 with a length prefix of 7 bits per byte (low groups first).

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Int32 = 8,
};

enum class BinaryArrayType : uint8_t {
    Single = 0,
};

// The type and library identities this game writes. A reader accepts any library id and name.
inline constexpr std::string_view kLibraryName =
    "Beadloom, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kCategoryClass = "CategoriesData";
inline constexpr std::string_view kImageClass = "CollectionImageData";
inline constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

} // namespace beadloom::nrbf
