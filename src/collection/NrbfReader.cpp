/*
 * Turns a serialized object graph into category structs in two passes. The first walks the bytes
 * once: each object, array or string becomes a Node found through its id, while links between them
 * stay plain ids. Once the end record is reached, the second pass starts at the root id from the
 * header and follows those ids through lists, categories and pictures, copying into the result.
 * The order matters, because a link may name an object defined later and the second pass holds
 * pointers into the node vector. A failure in either pass stops the work, and the first message is
 * the one reported.
 */
#include "collection/NrbfReader.h"

#include "collection/NrbfFormat.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace beadloom {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// The four classes a collection file holds.
enum class Kind : uint8_t { CategoryList, ImageList, Category, Image };
// Must be at least the size of the longest layout table below (kImageMembers, five): it sizes the
// fixed arrays that ClassRecord indexes by member.
constexpr int kMaxSlots = 5;

// One member slot as read: unset, a null (in an array: a run of `v` nulls), a reference to an
// object by id, or a primitive.
struct Value {
    enum class Tag : uint8_t { Unset, Null, Ref, Int, Bool };
    Tag tag = Tag::Unset;
    // Depends on the tag: the object id for Ref, the run length for Null, the number itself for
    // Int, 0 or 1 for Bool.
    int32_t v = 0;
};

// How a member is stored: a reference-like value (string, class), or a primitive.
enum class Storage : uint8_t { Object, Int32, Boolean };

// An entry's position in its table is the member's canonical slot. ListItems and Parse fetch
// values by literal slot number, so reordering a table means changing those indices too.
struct MemberLayout {
    std::string_view name;
    Storage storage;
    BinaryType type; // String, or Class for a class-valued member (SystemClass also accepted)
    int classCheck;  // for class-valued members: 0 none, 1 array of categories, 2 array of
                     // images, 3 list of images
};

// Resolution takes the array from slot 0 and the element count from slot 1. Slot 2 has to be
// present with the right type, but its value is not consulted.
constexpr std::array<MemberLayout, 3> kListMembersOfCategories{{
    {"_items", Storage::Object, BinaryType::Class, 1},
    {"_size", Storage::Int32, BinaryType::Primitive, 0},
    {"_version", Storage::Int32, BinaryType::Primitive, 0},
}};
constexpr std::array<MemberLayout, 3> kListMembersOfImages{{
    {"_items", Storage::Object, BinaryType::Class, 2},
    {"_size", Storage::Int32, BinaryType::Primitive, 0},
    {"_version", Storage::Int32, BinaryType::Primitive, 0},
}};
constexpr std::array<MemberLayout, 3> kCategoryMembers{{
    {"categoryName", Storage::Object, BinaryType::String, 0},
    {"categoryID", Storage::Object, BinaryType::String, 0},
    {"collectionData", Storage::Object, BinaryType::Class, 3},
}};
constexpr std::array<MemberLayout, 5> kImageMembers{{
    {"imageID", Storage::Object, BinaryType::String, 0},
    {"imageName", Storage::Object, BinaryType::String, 0},
    {"categoryID", Storage::Object, BinaryType::String, 0},
    {"price", Storage::Int32, BinaryType::Primitive, 0},
    {"isCompleted", Storage::Boolean, BinaryType::Primitive, 0},
}};

// The spans point at namespace-scope constant tables, so they stay valid for as long as the
// program runs.
std::span<const MemberLayout> LayoutsOf(Kind kind) {
    switch (kind) {
    case Kind::CategoryList: return kListMembersOfCategories;
    case Kind::ImageList: return kListMembersOfImages;
    case Kind::Category: return kCategoryMembers;
    case Kind::Image: return kImageMembers;
    }
    return {};
}

// The member layout of a class as one record described it.
struct Meta {
    Kind kind = Kind::Image;
    int memberCount = 0;
    // If a file writes categoryID, categoryName, collectionData, this holds {1, 0, 2}, and values
    // read in file order still land in their canonical slots.
    std::array<int, kMaxSlots> slot{}; // canonical slot of the i-th member as written
};

// One struct serves all three shapes; which fields mean something depends on `type`. Links to
// other nodes are kept as ids inside `values`, never as pointers, because the vector holding the
// nodes grows during reading.
struct Node {
    enum class Type : uint8_t { String, Object, Array };
    Type type = Type::String;
    Kind kind = Kind::Image;   // Object: its class; Array: its element class (Category or Image)
    int32_t length = 0;        // Array: declared length
    std::string text;          // String
    std::vector<Value> values; // Object: canonical slots; Array: elements (null runs kept as runs)
};

// A class name as written, optionally namespace-qualified.
bool NameIs(std::string_view name, std::string_view expected) {
    if (name == expected) {
        return true;
    }
    // The character before the suffix must be a dot: "A.CategoriesData" has 16 characters against
    // 14, so index 1 is tested and matches, while "MyCategoriesData" is refused. The size test
    // comes first and keeps that index from wrapping.
    return name.size() > expected.size() && name.ends_with(expected) &&
           name[name.size() - expected.size() - 1] == '.';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

// "System.Collections.Generic.List`1[[T, Library...]]": true when T is `element`.
bool IsListOf(std::string_view name, std::string_view element) {
    // The prefix ends in "[[", so a closing "]]" cannot overlap it. A name that passes both tests
    // is therefore at least two characters longer than the prefix, and the subtraction below
    // cannot wrap.
    if (!name.starts_with(nrbf::kListPrefix) || !name.ends_with("]]")) {
        return false;
    }
    std::string_view inner =
        name.substr(nrbf::kListPrefix.size(), name.size() - nrbf::kListPrefix.size() - 2);
    // What follows the first comma is the library identity, which is ignored; a name without a
    // comma is compared whole.
    const size_t comma = inner.find(',');
    if (comma != std::string_view::npos) {
        inner = inner.substr(0, comma);
    }
    return NameIs(Trim(inner), element);
}

bool IsArrayOf(std::string_view name, std::string_view element) {
    return name.ends_with("[]") && NameIs(name.substr(0, name.size() - 2), element);
}

// Decodes each sequence to its code point, since overlong forms and surrogates can be recognised
// only from the value. An empty string is valid.
bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t cp = 0;
        // 0xC0 and 0xC1 could only begin overlong two-byte forms, so they fall through to the
        // rejection along with stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // The last continuation byte must lie inside the string: a three-byte lead at index 0 of a
        // two-byte string gives 0 + 2 >= 2 and fails before anything is read past the end.
        if (i + static_cast<size_t>(extra) >= s.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0u) != 0x80u) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // The lower bounds refuse values that would have fitted a shorter form, for example E0 80
        // 80, which decodes to 0.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Good for one Parse call, since the cursor, the id tables and the counters are not reset. It
// views the caller's bytes without copying them, so they must outlive it.
class Parser {
public:
    explicit Parser(std::span<const std::byte> data) : _data(data) {}

    bool Parse(std::vector<CategoriesData>& out);
    const std::string& Error() const { return _error; }

private:
    // Returns false so that callers can fail in one statement. Later messages are dropped, which
    // lets an outer check call it again without hiding the more precise inner reason. The position
    // is where the cursor stands, so errors found while resolving the graph show the end of the
    // data.
    bool Fail(std::string message) {
        if (_error.empty()) {
            _error = std::move(message) + " (at byte " + std::to_string(_pos) + ")";
        }
        return false;
    }
    // Cannot wrap: each advance of _pos is preceded by a check against this value.
    size_t Remaining() const { return _data.size() - _pos; }
    bool U8(uint8_t& v) {
        if (Remaining() < 1) {
            return Fail("unexpected end of data");
        }
        v = static_cast<uint8_t>(_data[_pos++]);
        return true;
    }
    // Assembled byte by byte, so the host's byte order does not matter: 01 02 00 00 gives 0x0201,
    // or 513. The shifts are done unsigned to keep the top byte out of a signed shift.
    bool I32(int32_t& v) {
        if (Remaining() < 4) {
            return Fail("unexpected end of data");
        }
        uint32_t u = 0;
        for (int k = 0; k < 4; ++k) {
            u |= static_cast<uint32_t>(static_cast<uint8_t>(_data[_pos++])) << (8 * k);
        }
        v = static_cast<int32_t>(u);
        return true;
    }
    bool String(std::string& s);
    bool CountRecord() {
        // Incremented before the comparison, so exactly kMaxRecords records are still accepted.
        if (++_records > NrbfReader::kMaxRecords) {
            return Fail("more than " + std::to_string(NrbfReader::kMaxRecords) + " records");
        }
        return true;
    }
    // Only checks the id. The caller enters it in _ids together with its node, and must do so
    // before reading nested records, or a nested object could take the same id. Negative ids are
    // accepted.
    bool NewObjectId(int32_t id) {
        if (id == 0) {
            return Fail("object id 0");
        }
        if (_ids.contains(id)) {
            return Fail("duplicate object id " + std::to_string(id));
        }
        return true;
    }

    bool Library();
    bool TypeName(BinaryType type, std::string& name);
    bool ClassRecord(RecordType type, int depth, int32_t& id);
    bool ArrayRecord(int depth, int32_t& id);
    bool StringRecord(int32_t& id);
    // Reads one value record (libraries before it skipped): a null, a reference or an object
    // defined in place. In arrays, runs of nulls too.
    bool ValueRecord(int depth, bool inArray, Value& value);
    bool ObjectRecord(RecordType type, int depth, int32_t& id);
    bool MemberValue(Storage storage, int depth, Value& value);

    // Resolution of the graph from the root.
    const Node* Object(const Value& v, Node::Type type, const char* what);
    bool StringOf(const Value& v, std::string& out);
    bool ListItems(const Value& listRef, Kind listKind, std::vector<const Node*>& items);

    std::span<const std::byte> _data;
    size_t _pos = 0;
    int _records = 0;
    std::string _error;
    std::unordered_set<int32_t> _libraries;
    std::unordered_map<int32_t, Meta> _metas; // by the object id of the record that carried them
    // Indices rather than pointers, because _nodes may reallocate as it grows.
    std::unordered_map<int32_t, size_t> _ids; // object id -> index in _nodes
    std::vector<Node> _nodes;
    // Ids of the lists being expanded. The root list stays here throughout resolution; Parse
    // removes each picture list once its items are collected.
    std::unordered_set<int32_t> _resolving;
    // Counts pictures as they are output, so a list shared by two categories counts twice. This
    // bounds the result, not just the number of nodes.
    int _pictures = 0;
};

bool Parser::String(std::string& s) {
    uint32_t length = 0;
    // Seven bits per byte, lowest group first, with the high bit meaning that more follow: AC 02
    // is 0x2C + (2 << 7) = 300.
    for (int k = 0;; ++k) {
        uint8_t b = 0;
        if (!U8(b)) {
            return false;
        }
        // The fifth byte starts at bit 28, so only its low three bits may be set. That keeps the
        // length within 31 bits and also refuses a sixth byte.
        if (k == 4 && (b & 0xF8u) != 0) {
            return Fail("string length out of range");
        }
        length |= static_cast<uint32_t>(b & 0x7Fu) << (7 * k);
        if ((b & 0x80u) == 0) {
            break;
        }
        if (k == 4) {
            return Fail("string length out of range");
        }
    }
    // Must precede the copy: it keeps both the allocation and the read within the bytes that are
    // left.
    if (length > Remaining()) {
        return Fail("string of " + std::to_string(length) + " bytes past the end of the data");
    }
    s.assign(reinterpret_cast<const char*>(_data.data() + _pos), length);
    _pos += length;
    if (!ValidUtf8(s)) {
        return Fail("string that is not valid UTF-8");
    }
    return true;
}

// Expects the record's kind byte to be consumed already. It counts the record itself, so callers
// that have counted it take one off first. The name is read to move past it and to check its
// encoding, then dropped.
bool Parser::Library() {
    int32_t id = 0;
    std::string name;
    if (!CountRecord() || !I32(id) || !String(name)) {
        return false;
    }
    if (!_libraries.insert(id).second) {
        return Fail("duplicate library id " + std::to_string(id));
    }
    return true;
}

bool Parser::TypeName(BinaryType type, std::string& name) {
    if (!String(name)) {
        return false;
    }
    // Only a library class is followed by a library id; a system class is a name alone. Reading
    // the wrong shape would shift everything after it by four bytes.
    if (type == BinaryType::Class) {
        int32_t library = 0;
        if (!I32(library)) {
            return false;
        }
        if (!_libraries.contains(library)) {
            return Fail("type refers to unknown library " + std::to_string(library));
        }
    }
    return true;
}

// Obtains the member layout, either from an earlier record or from this one, then registers the
// object and reads its member values in the order the layout gives. `depth` is this object's own
// nesting level.
bool Parser::ClassRecord(RecordType type, int depth, int32_t& id) {
    const Meta* meta = nullptr;
    if (type == RecordType::ClassWithId) {
        int32_t metadata = 0;
        if (!I32(id) || !I32(metadata) || !NewObjectId(id)) {
            return false;
        }
        // Only records that spell out their members are entered here, so the id must be that of
        // such an object and not of one that itself borrowed its layout.
        const auto it = _metas.find(metadata);
        if (it == _metas.end()) {
            return Fail("class record refers to unknown metadata " + std::to_string(metadata));
        }
        meta = &it->second;
    } else {
        std::string name;
        int32_t count = 0;
        if (!I32(id) || !NewObjectId(id) || !String(name) || !I32(count)) {
            return false;
        }
        Meta m;
        if (IsListOf(name, nrbf::kCategoryClass)) {
            m.kind = Kind::CategoryList;
        } else if (IsListOf(name, nrbf::kImageClass)) {
            m.kind = Kind::ImageList;
        } else if (NameIs(name, nrbf::kCategoryClass)) {
            m.kind = Kind::Category;
        } else if (NameIs(name, nrbf::kImageClass)) {
            m.kind = Kind::Image;
        } else {
            return Fail("unknown type \"" + name + "\"");
        }
        const std::span<const MemberLayout> layouts = LayoutsOf(m.kind);
        // Must come before the loops below, which use `count` to index arrays of kMaxSlots
        // entries.
        if (count != static_cast<int32_t>(layouts.size())) {
            return Fail("type \"" + name + "\" with " + std::to_string(count) + " members");
        }
        m.memberCount = count;
        std::array<bool, kMaxSlots> seen{};
        for (int i = 0; i < count; ++i) {
            std::string member;
            if (!String(member)) {
                return false;
            }
            int slot = -1;
            for (size_t k = 0; k < layouts.size(); ++k) {
                if (layouts[k].name == member) {
                    slot = static_cast<int>(k);
                }
            }
            // With the count already equal to the layout's size, refusing unknown and repeated
            // names is enough to prove that each member is present once.
            if (slot < 0 || seen[static_cast<size_t>(slot)]) {
                return Fail("unexpected member \"" + member + "\" of \"" + name + "\"");
            }
            seen[static_cast<size_t>(slot)] = true;
            m.slot[static_cast<size_t>(i)] = slot;
        }
        // All the type bytes come first and the extra details follow in the same member order, so
        // this takes two loops; merging them would read details as type bytes.
        std::array<BinaryType, kMaxSlots> types{};
        for (int i = 0; i < count; ++i) {
            uint8_t t = 0;
            if (!U8(t)) {
                return false;
            }
            types[static_cast<size_t>(i)] = static_cast<BinaryType>(t);
        }
        for (int i = 0; i < count; ++i) {
            const MemberLayout& layout = layouts[static_cast<size_t>(m.slot[static_cast<size_t>(i)])];
            const BinaryType t = types[static_cast<size_t>(i)];
            const std::string wrongType =
                "member \"" + std::string(layout.name) + "\" of \"" + name + "\" has the wrong type";
            if (layout.type == BinaryType::Primitive) {
                uint8_t primitive = 0;
                if (t != BinaryType::Primitive) {
                    return Fail(wrongType);
                }
                if (!U8(primitive)) {
                    return false;
                }
                const auto expected =
                    layout.storage == Storage::Boolean ? PrimitiveType::Boolean : PrimitiveType::Int32;
                if (primitive != static_cast<uint8_t>(expected)) {
                    return Fail(wrongType);
                }
            } else if (layout.type == BinaryType::String) {
                if (t != BinaryType::String) {
                    return Fail(wrongType);
                }
            } else {
                if (t != BinaryType::Class && t != BinaryType::SystemClass) {
                    return Fail(wrongType);
                }
                std::string typeName;
                if (!TypeName(t, typeName)) {
                    return false;
                }
                const bool fits = (layout.classCheck == 1 && IsArrayOf(typeName, nrbf::kCategoryClass)) ||
                                  (layout.classCheck == 2 && IsArrayOf(typeName, nrbf::kImageClass)) ||
                                  (layout.classCheck == 3 && IsListOf(typeName, nrbf::kImageClass));
                if (!fits) {
                    return Fail(wrongType);
                }
            }
        }
        // Only this record kind ends its description with a library id; the system-class kind goes
        // straight on to the member values.
        if (type == RecordType::ClassWithMembersAndTypes) {
            int32_t library = 0;
            if (!I32(library)) {
                return false;
            }
            if (!_libraries.contains(library)) {
                return Fail("class refers to unknown library " + std::to_string(library));
            }
        }
        // Stored before the member values are read, so that an object nested among them can
        // already refer to this layout. The id was checked as new, so the insertion cannot meet an
        // existing entry.
        meta = &_metas.emplace(id, m).first->second;
    }

    const Meta m = *meta; // the map may rehash while members are read
    const std::span<const MemberLayout> layouts = LayoutsOf(m.kind);
    Node node;
    node.type = Node::Type::Object;
    node.kind = m.kind;
    node.values.resize(layouts.size());
    // Registered before its members are read: a member may refer back to it (and is then caught
    // as a cycle when the graph is resolved).
    const size_t index = _nodes.size();
    _ids.emplace(id, index);
    _nodes.push_back(std::move(node));
    for (int i = 0; i < m.memberCount; ++i) {
        const int slot = m.slot[static_cast<size_t>(i)];
        Value value;
        if (!MemberValue(layouts[static_cast<size_t>(slot)].storage, depth, value)) {
            return false;
        }
        // Looked up by index again each time: reading the member may have appended nodes and moved
        // the vector's storage, which would leave a held reference dangling.
        _nodes[index].values[static_cast<size_t>(slot)] = value;
    }
    return true;
}

bool Parser::MemberValue(Storage storage, int depth, Value& value) {
    switch (storage) {
    case Storage::Int32: value.tag = Value::Tag::Int; return I32(value.v);
    case Storage::Boolean: {
        uint8_t b = 0;
        if (!U8(b)) {
            return false;
        }
        // Stricter than treating any nonzero byte as true; a misaligned read tends to be noticed
        // here.
        if (b > 1) {
            return Fail("boolean of value " + std::to_string(b));
        }
        value.tag = Value::Tag::Bool;
        value.v = b;
        return true;
    }
    // One level deeper than the owner. Written fully inline, the root list is at 1, its array 2, a
    // category 3, its picture list 4, that array 5, a picture 6 and its strings 7, below the limit
    // of kMaxDepth.
    case Storage::Object: return ValueRecord(depth + 1, false, value);
    }
    return false;
}

// Registers the array before its elements, then reads value records until they cover the declared
// length. Null runs stay single entries, so `values` can be shorter than `length`.
bool Parser::ArrayRecord(int depth, int32_t& id) {
    uint8_t arrayType = 0;
    int32_t rank = 0;
    int32_t length = 0;
    uint8_t elementType = 0;
    if (!I32(id) || !NewObjectId(id) || !U8(arrayType) || !I32(rank)) {
        return false;
    }
    if (arrayType != static_cast<uint8_t>(nrbf::BinaryArrayType::Single) || rank != 1) {
        return Fail("array that is not single-dimensional");
    }
    if (!I32(length) || !U8(elementType)) {
        return false;
    }
    // Checked against a limit rather than the remaining bytes, because a few bytes of null run can
    // stand for many elements. Nothing is reserved from it; storage grows with the records
    // actually read.
    if (length < 0 || length > NrbfReader::kMaxPictures) {
        return Fail("array length " + std::to_string(length) + " out of range");
    }
    const auto t = static_cast<BinaryType>(elementType);
    if (t != BinaryType::Class && t != BinaryType::SystemClass) {
        return Fail("array of an unexpected element type");
    }
    std::string typeName;
    if (!TypeName(t, typeName)) {
        return false;
    }
    Node node;
    node.type = Node::Type::Array;
    node.length = length;
    if (NameIs(typeName, nrbf::kCategoryClass)) {
        node.kind = Kind::Category;
    } else if (NameIs(typeName, nrbf::kImageClass)) {
        node.kind = Kind::Image;
    } else {
        return Fail("array of unknown type \"" + typeName + "\"");
    }
    const size_t index = _nodes.size();
    _ids.emplace(id, index);
    _nodes.push_back(std::move(node));
    int32_t filled = 0;
    while (filled < length) {
        Value value;
        if (!ValueRecord(depth + 1, true, value)) {
            return false;
        }
        // A null carries its run length, while anything else fills one place. With length 4 and
        // three objects read, a run of 1 fits and a run of 2 fails. Refusing counts below 1
        // guarantees progress, and comparing with length - filled avoids overflowing a sum.
        const int32_t count = value.tag == Value::Tag::Null ? value.v : 1;
        if (count < 1 || count > length - filled) {
            return Fail("array of " + std::to_string(length) + " elements given more");
        }
        filled += count;
        _nodes[index].values.push_back(value);
    }
    return true;
}

// Strings get nodes and ids like other objects, so a later member can refer to the same text
// instead of repeating it.
bool Parser::StringRecord(int32_t& id) {
    Node node;
    if (!I32(id) || !NewObjectId(id) || !String(node.text)) {
        return false;
    }
    node.type = Node::Type::String;
    _ids.emplace(id, _nodes.size());
    _nodes.push_back(std::move(node));
    return true;
}

bool Parser::ObjectRecord(RecordType type, int depth, int32_t& id) {
    // Checked on each way into a nested object, so this also bounds how deep the recursion through
    // ClassRecord and ArrayRecord can go.
    if (depth > NrbfReader::kMaxDepth) {
        return Fail("objects nested deeper than " + std::to_string(NrbfReader::kMaxDepth));
    }
    switch (type) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes: return ClassRecord(type, depth, id);
    case RecordType::BinaryArray: return ArrayRecord(depth, id);
    case RecordType::BinaryObjectString: return StringRecord(id);
    default: return Fail("unexpected record kind " + std::to_string(static_cast<int>(type)));
    }
}

bool Parser::ValueRecord(int depth, bool inArray, Value& value) {
    uint8_t raw = 0;
    // Library records may stand before a value; they are absorbed here until the value's own kind
    // byte turns up. Each one counts towards the record limit.
    for (;;) {
        if (!CountRecord() || !U8(raw)) {
            return false;
        }
        if (raw != static_cast<uint8_t>(RecordType::BinaryLibrary)) {
            break;
        }
        --_records; // Library counts itself
        if (!Library()) {
            return false;
        }
    }
    const auto type = static_cast<RecordType>(raw);
    switch (type) {
    // The run length of 1 lets ArrayRecord and ListItems treat a single null like any run.
    case RecordType::ObjectNull: value = {Value::Tag::Null, 1}; return true;
    case RecordType::ObjectNullMultiple256:
    case RecordType::ObjectNullMultiple: {
        // A member has exactly one value, so a run here would have no other places to fill.
        if (!inArray) {
            return Fail("run of nulls outside an array");
        }
        int32_t count = 0;
        if (type == RecordType::ObjectNullMultiple256) {
            uint8_t b = 0;
            if (!U8(b)) {
                return false;
            }
            count = b;
        } else if (!I32(count)) {
            return false;
        }
        value = {Value::Tag::Null, count};
        return true;
    }
    // The id is not looked up yet, since its object may be defined later in the data; Object
    // checks it during resolution.
    case RecordType::MemberReference: {
        value.tag = Value::Tag::Ref;
        return I32(value.v);
    }
    default: {
        int32_t id = 0;
        if (!ObjectRecord(type, depth, id)) {
            return false;
        }
        // An object written in place is reduced to a reference to its new id, so resolution need
        // not distinguish the two encodings.
        value = {Value::Tag::Ref, id};
        return true;
    }
    }
}

// Turns a reference into its node, checking that the id exists and the shape matches; a null
// counts as missing, so callers that allow one must test for it first. The pointer stays good
// because no nodes are added once resolution has begun.
const Node* Parser::Object(const Value& v, Node::Type type, const char* what) {
    if (v.tag != Value::Tag::Ref) {
        Fail(std::string("missing ") + what);
        return nullptr;
    }
    const auto it = _ids.find(v.v);
    if (it == _ids.end()) {
        Fail("reference to undefined object " + std::to_string(v.v));
        return nullptr;
    }
    const Node& node = _nodes[it->second];
    if (node.type != type) {
        Fail(std::string("reference of the wrong kind for ") + what);
        return nullptr;
    }
    return &node;
}

bool Parser::StringOf(const Value& v, std::string& out) {
    // A null string and an empty one become the same result, so the difference is not kept.
    if (v.tag == Value::Tag::Null) {
        out.clear();
        return true;
    }
    const Node* node = Object(v, Node::Type::String, "string");
    if (node == nullptr) {
        return false;
    }
    out = node->text;
    return true;
}

// Appends the list's items to `items` without clearing it. On success the list's id is left in
// _resolving, and the caller has to erase it if the list may be expanded again.
bool Parser::ListItems(const Value& listRef, Kind listKind, std::vector<const Node*>& items) {
    const Node* list = Object(listRef, Node::Type::Object, "list");
    if (list == nullptr) {
        return false;
    }
    if (list->kind != listKind) {
        return Fail("list of the wrong type");
    }
    if (!_resolving.insert(listRef.v).second) {
        return Fail("reference cycle through object " + std::to_string(listRef.v));
    }
    const int32_t size = list->values[1].v;
    const Node* array = Object(list->values[0], Node::Type::Array, "list items");
    if (array == nullptr) {
        return false;
    }
    const Kind element = listKind == Kind::CategoryList ? Kind::Category : Kind::Image;
    if (array->kind != element) {
        return Fail("list items of the wrong type");
    }
    // The array may be longer than the list, since spare capacity is stored as well: a size of 3
    // in an array of 4 is fine.
    if (size < 0 || size > array->length) {
        return Fail("list size " + std::to_string(size) + " does not fit its array of " +
                    std::to_string(array->length));
    }
    // Position in the array with null runs expanded. The entries cover the whole array, and nulls
    // are accepted only from `size` onwards, so a successful loop has collected exactly `size`
    // items.
    int32_t index = 0;
    for (const Value& v : array->values) {
        if (v.tag == Value::Tag::Null) {
            if (index < size) {
                return Fail("null item inside a list's size");
            }
            index += v.v;
            continue;
        }
        if (index >= size) {
            return Fail("list padding that is not null");
        }
        const Node* item = Object(v, Node::Type::Object, "list item");
        if (item == nullptr) {
            return false;
        }
        if (item->kind != element) {
            return Fail("list item of the wrong type");
        }
        if (_resolving.contains(v.v)) {
            return Fail("reference cycle through object " + std::to_string(v.v));
        }
        items.push_back(item);
        ++index;
    }
    return true;
}

bool Parser::Parse(std::vector<CategoriesData>& out) {
    if (_data.size() > NrbfReader::kMaxBytes) {
        return Fail("file larger than " + std::to_string(NrbfReader::kMaxBytes) + " bytes");
    }
    uint8_t type = 0;
    int32_t root = 0;
    int32_t header = 0;
    int32_t major = 0;
    int32_t minor = 0;
    // For empty input U8 has already recorded its own message, and Fail keeps that one.
    if (!U8(type) || type != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
        return Fail("no serialization header");
    }
    if (!I32(root) || !I32(header) || !I32(major) || !I32(minor)) {
        return false;
    }
    if (major != 1 || minor != 0) {
        return Fail("format version " + std::to_string(major) + "." + std::to_string(minor));
    }
    for (;;) {
        if (!CountRecord() || !U8(type)) {
            return false;
        }
        const auto record = static_cast<RecordType>(type);
        if (record == RecordType::MessageEnd) {
            break;
        }
        if (record == RecordType::BinaryLibrary) {
            --_records;
            if (!Library()) {
                return false;
            }
            continue;
        }
        int32_t id = 0;
        // The id is not needed here: ObjectRecord has registered the object, and resolution finds
        // it by reference. Top-level objects start at depth 1.
        if (!ObjectRecord(record, 1, id)) {
            return false;
        }
    }
    if (Remaining() != 0) {
        return Fail(std::to_string(Remaining()) + " bytes after the message end");
    }

    std::vector<const Node*> categories;
    // The header only names the root; its object may sit anywhere among the records, so it is
    // looked up like any other reference.
    if (!ListItems({Value::Tag::Ref, root}, Kind::CategoryList, categories)) {
        return false;
    }
    if (static_cast<int>(categories.size()) > NrbfReader::kMaxCategories) {
        return Fail("more than " + std::to_string(NrbfReader::kMaxCategories) + " categories");
    }
    std::vector<CategoriesData> result;
    result.reserve(categories.size());
    std::vector<const Node*> images;
    for (const Node* c : categories) {
        CategoriesData category;
        if (!StringOf(c->values[0], category.categoryName) || !StringOf(c->values[1], category.categoryID)) {
            return false;
        }
        images.clear();
        // A category whose picture list is null is kept, with no pictures.
        if (c->values[2].tag != Value::Tag::Null) {
            if (!ListItems(c->values[2], Kind::ImageList, images)) {
                return false;
            }
            // Lets another category refer to the same picture list, which would otherwise be
            // reported as a cycle.
            _resolving.erase(c->values[2].v);
        }
        // Each list adds at most kMaxPictures and the total is checked every time, so the sum
        // stays far from overflowing.
        _pictures += static_cast<int>(images.size());
        if (_pictures > NrbfReader::kMaxPictures) {
            return Fail("more than " + std::to_string(NrbfReader::kMaxPictures) + " pictures");
        }
        category.collectionData.reserve(images.size());
        for (const Node* i : images) {
            CollectionImageData image;
            if (!StringOf(i->values[0], image.imageID) || !StringOf(i->values[1], image.imageName) ||
                !StringOf(i->values[2], image.categoryID)) {
                return false;
            }
            // Slots 3 and 4 are price and isCompleted in kImageMembers. ClassRecord has checked
            // their types, so the tags need no test here.
            image.price = i->values[3].v;
            image.isCompleted = i->values[4].v != 0;
            category.collectionData.push_back(std::move(image));
        }
        result.push_back(std::move(category));
    }
    // Assigned only after the whole graph has resolved, so a failure halfway leaves no partial
    // list in `out`.
    out = std::move(result);
    return true;
}

} // namespace

bool NrbfReader::Read(std::span<const std::byte> data, std::vector<CategoriesData>& out, std::string& error) {
    out.clear();
    Parser parser(data);
    if (!parser.Parse(out)) {
        error = parser.Error();
        out.clear();
        return false;
    }
    // Clears any message left from an earlier call, so `error` is empty after a success.
    error.clear();
    return true;
}

bool NrbfReader::IsValidUtf8(std::string_view s) {
    return ValidUtf8(s);
}

} // namespace beadloom
