#pragma once

#include <ostream>

namespace beadloom {

// Writes the collection as the game would load it from the data folder (save file, backup or
// shipped collection; the log says which) as one JSON array of categories, each with the
// records' own field names: categoryName, categoryID, collectionData (imageID, imageName,
// categoryID, price, isCompleted).
void PrintCollection(std::ostream& out);

} // namespace beadloom
