#pragma once

#include "collection/CategoriesData.h"

#include <vector>

namespace beadloom {

class PlayerCollection;

// The collection shipped with the game, built from the collections document (XMLs/collections)
// with PlayerCollection's operations: for each collection element in document order, its
// category once, then its pictures in order (none completed). An unreadable document gives an
// empty collection (the reader logs why).
class ShippedCollection {
public:
    static std::vector<CategoriesData> Build();

    // What the game plays with: the shipped collection, replaced by the save file (or its backup)
    // when one is usable, with the shipped pictures the save lacks appended (SaveSystem,
    // PlayerCollection::MergeShipped). The log says which file was used.
    static void LoadInto(PlayerCollection& collection);
};

} // namespace beadloom
