#pragma once

#include "collection/CategoriesData.h"

#include <optional>
#include <string>
#include <vector>

namespace beadloom {

// The player's picture collection: categories in display order, each with its pictures. One
// object is shared by reference by the level flow, the browser, its texts and every tile; it
// outlives them all (the scene owns it for the whole run).
//
// A picture becomes completed when its level is won (CompletedImage) and never goes back, except
// through the development operations ClearAllImages and DisableAllImages. Every completion saves the whole
// collection (SaveSystem::SaveProgress).
class PlayerCollection {
public:
    std::vector<CategoriesData>& Categories() { return categories; }
    const std::vector<CategoriesData>& Categories() const { return categories; }

    // Appends a new empty category.
    void SaveCategoriesData(const std::string& categoryName, const std::string& categoryID);

    // In every category whose categoryID is `categoryID`: unless it already holds a picture of that
    // imageName, appends a new (not completed) picture. The first category holding the name stops
    // the search.
    void SaveCollectionImageData(const std::string& imageID, const std::string& imageName,
                                 const std::string& categoryID, int price);

    // Replaces the categories as a whole when a list is given; nothing otherwise.
    void LoadCollection(std::optional<std::vector<CategoriesData>> loaded);

    // Appends what `shipped` holds and the collection lacks: whole categories (by categoryID, at
    // the end, in shipped order) and, in categories both have, pictures (by imageID, at the end of
    // the category, in shipped order). Nothing is removed, reordered or reset. Returns the number
    // of pictures added (categories added count their pictures) and logs what was added.
    int MergeShipped(const std::vector<CategoriesData>& shipped);

    // Marks the first picture with this imageID in the first category with this categoryID that
    // holds it, then saves (found or not, already completed or not).
    void CompletedImage(const std::string& imageName, const std::string& categoryIndex);

    // Development operations. EnableAllImages marks every picture completed and saves nothing.
    // ClearAllImages marks every picture not completed and saves; the preferences are not
    // touched. True when the save file was rewritten. DisableAllImages deletes every key of the
    // preferences store (the whole player progress), then clears the pictures as ClearAllImages:
    // reachable from the development panel only. True when the store was emptied and the save
    // file rewritten.
    void EnableAllImages();
    bool ClearAllImages();
    bool DisableAllImages();

    // Pictures in all categories, and those completed.
    int PictureCount() const;
    int CompletedCount() const;
    // The first record of that imageID in the first category of that categoryID; null if none.
    const CollectionImageData* Find(const std::string& imageID, const std::string& categoryID) const;

    std::vector<CategoriesData> categories;
};

} // namespace beadloom
