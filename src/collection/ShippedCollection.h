#pragma once

#include "collection/CategoriesData.h"

#include <vector>

namespace beadloom {

// The collection shipped with the game, built from the collections document (XMLs/collections)
// with PlayerCollection's operations: for each collection element in document order, its
// category once, then its pictures in order (none completed). An unreadable document gives an
// empty collection (the reader logs why).
class ShippedCollection {
public:
    static std::vector<CategoriesData> Build();
};

} // namespace beadloom
