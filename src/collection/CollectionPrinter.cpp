/*
 * Loads a fresh collection, turns its categories and their pictures into nested JSON and writes
 * the text with a two-space indent. The ordered JSON type keeps the fields in the order they are
 * added here; the plain type would sort them by name.
 */
#include "collection/CollectionPrinter.h"

#include "collection/PlayerCollection.h"
#include "collection/ShippedCollection.h"

#include <nlohmann/json.hpp>

namespace beadloom {

void PrintCollection(std::ostream& out) {
    PlayerCollection collection;
    ShippedCollection::LoadInto(collection);
    nlohmann::ordered_json categories = nlohmann::ordered_json::array();
    for (const CategoriesData& c : collection.Categories()) {
        // Starting from an explicit array makes a category without pictures print as [] and not as
        // null.
        nlohmann::ordered_json images = nlohmann::ordered_json::array();
        for (const CollectionImageData& i : c.collectionData) {
            images.push_back({{"imageID", i.imageID},
                              {"imageName", i.imageName},
                              {"categoryID", i.categoryID},
                              {"price", i.price},
                              {"isCompleted", i.isCompleted}});
        }
        categories.push_back(
            {{"categoryName", c.categoryName}, {"categoryID", c.categoryID}, {"collectionData", images}});
    }
    out << categories.dump(2) << "\n";
}

} // namespace beadloom
