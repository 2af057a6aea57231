/*
 * Turns the collections document into category data and combines it with the player's save. Build
 * feeds the document's entries through a temporary PlayerCollection, so its operations shape the
 * result, then hands that object's categories out. LoadInto applies the shipped data first, the
 * save second and the merge last, and only then takes the completed count for RunStats and the
 * log.
 */
#include "collection/ShippedCollection.h"

#include "collection/NrbfReader.h"
#include "collection/PlayerCollection.h"
#include "collection/SaveSystem.h"
#include "core/RunStats.h"
#include "engine/Debug.h"
#include "level/XMLLoader.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace beadloom {

std::vector<CategoriesData> ShippedCollection::Build() {
    PlayerCollection collection;
    // The document must load before LoadCollections is asked for its entries; on failure the
    // caller gets an empty list.
    if (!XMLLoader::LoadCollectionsXML(XMLLoader::CollectionsDocumentName)) {
        return {};
    }
    // The save file holds these strings, and its reader accepts only valid UTF-8: a string that is
    // not would make every later save unreadable, so its category or picture is left out.
    const auto valid = [](std::initializer_list<std::string_view> strings) {
        return std::all_of(strings.begin(), strings.end(), &NrbfReader::IsValidUtf8);
    };
    for (const XMLLoader::CollectionInfo& info : XMLLoader::LoadCollections()) {
        // Skipping the element here also drops its pictures, since they are read further down in
        // the same pass.
        if (!valid({info.description, info.categoryID})) {
            engine::Debug::LogWarning(
                "{}: a collection's description or col_name is not valid UTF-8; left out",
                XMLLoader::CollectionsDocumentName);
            continue;
        }
        const auto& categories = collection.Categories();
        // A second element with an already stored categoryID adds no category, but its pictures
        // are still read and saved below.
        if (std::none_of(categories.begin(), categories.end(),
                         [&](const CategoriesData& c) { return c.categoryID == info.categoryID; })) {
            collection.SaveCategoriesData(info.description, info.categoryID);
        }
        for (const auto& image : XMLLoader::ReturnCollectionImages(info.description, info.categoryID)) {
            // The picture's own categoryID is checked as well, because that one is passed on when
            // saving, not the element's.
            if (!valid({image.imageID, image.imageName, image.categoryID})) {
                engine::Debug::LogWarning(
                    "{}: collection \"{}\": a picture's image_id or image_name is not valid "
                    "UTF-8; left out",
                    XMLLoader::CollectionsDocumentName, info.description);
                continue;
            }
            collection.SaveCollectionImageData(image.imageID, image.imageName, image.categoryID, image.price);
        }
    }
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // list would be copied.
    return std::move(collection.categories);
}

void ShippedCollection::LoadInto(PlayerCollection& collection) {
    // Kept in a named variable because it is needed twice: as the starting collection and again
    // for the merge.
    std::vector<CategoriesData> shipped = Build();
    collection.LoadCollection(shipped);
    collection.LoadCollection(SaveSystem::LoadCollection());
    // LastSource is read after the load above, so it describes that load. With source None the
    // shipped list is already in place and there is nothing to merge.
    if (SaveSystem::LastSource() != SaveSystem::Source::None) {
        collection.MergeShipped(shipped);
    }
    RunStats::picturesCompleted = collection.CompletedCount();
    engine::Debug::Log("Collection: {} pictures in {} categories, {} completed, from the {}",
                       collection.PictureCount(), collection.Categories().size(), collection.CompletedCount(),
                       SaveSystem::SourceName(SaveSystem::LastSource()));
}

} // namespace beadloom
