#pragma once

#include "collection/CollectionImageData.h"

#include <string>
#include <vector>

namespace beadloom {

// One category of the collection: its display name, its identifier (the levels' col_name and the
// name of its header in the browser) and its pictures in display order.
struct CategoriesData {
    std::string categoryName;
    std::string categoryID;
    std::vector<CollectionImageData> collectionData;

    CategoriesData() = default;
    CategoriesData(std::string _name, std::string _categoryID)
        : categoryName(std::move(_name)), categoryID(std::move(_categoryID)) {}

    std::vector<CollectionImageData>& CollectionData() { return collectionData; }
    const std::vector<CollectionImageData>& CollectionData() const { return collectionData; }

    // Appends a new picture record (not completed). `categoryIndex` is the picture's categoryID.
    void AddCollectionData(std::string imageID, std::string imageName, std::string categoryIndex, int price) {
        collectionData.emplace_back(std::move(imageID), std::move(imageName), std::move(categoryIndex),
                                    price);
    }

    friend bool operator==(const CategoriesData&, const CategoriesData&) = default;
};

} // namespace beadloom
