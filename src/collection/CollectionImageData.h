#pragma once

#include <string>

namespace beadloom {

// One picture of the collection. `imageID` is the level's image_id, the name of its colour image
// ("ImagesCL/" + imageID) and of its tile in the browser. `price` is carried with the record and
// read by nothing. Identifiers compare as exact, case-sensitive strings.
struct CollectionImageData {
    std::string imageID;
    std::string imageName;
    std::string categoryID;
    int price = 0;
    bool isCompleted = false;

    CollectionImageData() = default;
    CollectionImageData(std::string _imageID, std::string _imageName, std::string _categoryID, int _price)
        : imageID(std::move(_imageID)), imageName(std::move(_imageName)), categoryID(std::move(_categoryID)),
          price(_price) {}

    friend bool operator==(const CollectionImageData&, const CollectionImageData&) = default;
};

} // namespace beadloom
