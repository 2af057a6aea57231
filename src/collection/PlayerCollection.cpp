/*
 * Keeps the categories in one vector and changes them in place, finding entries by linear search.
 * Appending, loading and merging touch memory only, while CompletedImage and ClearAllImages also
 * write the collection out through SaveSystem. LoadCollection replaces the whole vector when it
 * gets a list, so a merge with the shipped data has to come after it or its additions are lost.
 */
#include "collection/PlayerCollection.h"

#include "collection/SaveSystem.h"
#include "engine/Debug.h"
#include "engine/PrefsStore.h"

#include <algorithm>

namespace beadloom {

void PlayerCollection::SaveCategoriesData(const std::string& categoryName, const std::string& categoryID) {
    categories.emplace_back(categoryName, categoryID);
}

void PlayerCollection::SaveCollectionImageData(const std::string& imageID, const std::string& imageName,
                                               const std::string& categoryID, int price) {
    for (CategoriesData& category : categories) {
        if (category.categoryID != categoryID) {
            continue;
        }
        const auto& images = category.collectionData;
        // Duplicates are recognised by name here, whereas MergeShipped goes by imageID. A picture
        // with a new id but a known name is therefore not added.
        if (std::any_of(images.begin(), images.end(),
                        [&](const CollectionImageData& i) { return i.imageName == imageName; })) {
            return;
        }
        category.AddCollectionData(imageID, imageName, categoryID, price);
    }
}

void PlayerCollection::LoadCollection(std::optional<std::vector<CategoriesData>> loaded) {
    // An empty list still counts as given and clears the collection; only nullopt keeps the
    // current categories.
    if (loaded) {
        categories = std::move(*loaded);
    }
}

int PlayerCollection::MergeShipped(const std::vector<CategoriesData>& shipped) {
    int added = 0;
    for (const CategoriesData& from : shipped) {
        // Searches afresh for each shipped category, since push_back may move the vector and leave
        // older iterators dangling. A category shipped twice under one id is found the second time
        // and merged into the copy just added.
        auto into = std::find_if(categories.begin(), categories.end(),
                                 [&](const CategoriesData& c) { return c.categoryID == from.categoryID; });
        if (into == categories.end()) {
            categories.push_back(from);
            engine::Debug::Log("Collection: added the new category \"{}\" with {} pictures", from.categoryID,
                               from.collectionData.size());
            // Counts pictures, not categories: a new category without pictures is appended but
            // adds 0, so a result of 0 does not prove that nothing changed.
            added += static_cast<int>(from.collectionData.size());
            continue;
        }
        for (const CollectionImageData& image : from.collectionData) {
            auto& images = into->collectionData;
            // A picture both sides have keeps the player's record untouched. That preserves
            // isCompleted, and it also means that a changed name or price in the shipped data does
            // not reach it.
            if (std::none_of(images.begin(), images.end(),
                             [&](const CollectionImageData& i) { return i.imageID == image.imageID; })) {
                images.push_back(image);
                engine::Debug::Log("Collection: added the new picture \"{}\" to \"{}\"", image.imageID,
                                   into->categoryID);
                ++added;
            }
        }
    }
    return added;
}

void PlayerCollection::CompletedImage(const std::string& imageName, const std::string& categoryIndex) {
    bool found = false;
    for (CategoriesData& category : categories) {
        if (found) {
            break;
        }
        if (category.categoryID != categoryIndex) {
            continue;
        }
        for (CollectionImageData& image : category.collectionData) {
            // The argument called imageName is compared with imageID, not with the display name.
            // If the category lacks the picture, the outer loop goes on to a later category with
            // the same id.
            if (image.imageID == imageName) {
                image.isCompleted = true;
                found = true;
                break;
            }
        }
    }
    SaveSystem::SaveProgress(*this);
}

void PlayerCollection::EnableAllImages() {
    for (CategoriesData& category : categories) {
        for (CollectionImageData& image : category.collectionData) {
            image.isCompleted = true;
        }
    }
}

bool PlayerCollection::ClearAllImages() {
    for (CategoriesData& category : categories) {
        for (CollectionImageData& image : category.collectionData) {
            image.isCompleted = false;
        }
    }
    return SaveSystem::SaveProgress(*this);
}

bool PlayerCollection::DisableAllImages() {
    // Both results are stored before they are combined, so a failed deletion does not
    // short-circuit the clearing and the save.
    const bool deleted = engine::PrefsStore::Main().DeleteAll();
    const bool saved = ClearAllImages();
    return deleted && saved;
}

int PlayerCollection::PictureCount() const {
    int n = 0;
    for (const CategoriesData& category : categories) {
        n += static_cast<int>(category.collectionData.size());
    }
    return n;
}

int PlayerCollection::CompletedCount() const {
    int n = 0;
    for (const CategoriesData& category : categories) {
        for (const CollectionImageData& image : category.collectionData) {
            n += image.isCompleted ? 1 : 0;
        }
    }
    return n;
}

// The pointer leads into the vectors of this object. Appending, loading or merging can invalidate
// it, so callers should use it at once and look it up again later.
const CollectionImageData* PlayerCollection::Find(const std::string& imageID,
                                                  const std::string& categoryID) const {
    for (const CategoriesData& category : categories) {
        if (category.categoryID != categoryID) {
            continue;
        }
        for (const CollectionImageData& image : category.collectionData) {
            if (image.imageID == imageID) {
                return &image;
            }
        }
    }
    return nullptr;
}

} // namespace beadloom
