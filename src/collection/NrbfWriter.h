#pragma once

#include "collection/CategoriesData.h"

#include <cstddef>
#include <vector>

namespace beadloom {

// Writes a category list as the .NET binary serializer lays out a List<CategoriesData> whose
// records hold a List<CollectionImageData>: the stream header, the library record, the root list
// (a system class with its `_items`, `_size` and `_version` members), then breadth first every
// object that was referred to, in the order it was first referred to: each list's typed array
// (padded with nulls to the list's capacity, as a list grown by adding one item at a time has it),
// each record (the first of a type with its member names and types, later ones by reference to
// that metadata), every string as a string record of its own, and the message end. Object ids
// count from 1 in that order, the library taking id 2 as the serializer's shared id counter gives it.
class NrbfWriter {
public:
    static std::vector<std::byte> Write(const std::vector<CategoriesData>& categories);

    // The capacity of a List<T> after `count` single additions to an empty list.
    static int ListCapacity(int count);
};

} // namespace beadloom
