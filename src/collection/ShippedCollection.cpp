#include "collection/ShippedCollection.h"

#include "collection/PlayerCollection.h"
#include "collection/SaveSystem.h"
#include "core/RunStats.h"
#include "engine/Debug.h"
#include "level/XMLLoader.h"

#include <algorithm>

namespace beadloom {

std::vector<CategoriesData> ShippedCollection::Build() {
    PlayerCollection collection;
    if (!XMLLoader::LoadCollectionsXML(XMLLoader::CollectionsDocumentName)) {
        return {};
    }
    for (const XMLLoader::CollectionInfo& info : XMLLoader::LoadCollections()) {
        const auto& categories = collection.Categories();
        if (std::none_of(categories.begin(), categories.end(),
                         [&](const CategoriesData& c) { return c.categoryID == info.categoryID; })) {
            collection.SaveCategoriesData(info.description, info.categoryID);
        }
        for (const auto& image : XMLLoader::ReturnCollectionImages(info.description, info.categoryID)) {
            collection.SaveCollectionImageData(image.imageID, image.imageName, image.categoryID, image.price);
        }
    }
    return std::move(collection.categories);
}

void ShippedCollection::LoadInto(PlayerCollection& collection) {
    std::vector<CategoriesData> shipped = Build();
    collection.LoadCollection(shipped);
    collection.LoadCollection(SaveSystem::LoadCollection());
    if (SaveSystem::LastSource() != SaveSystem::Source::None) {
        collection.MergeShipped(shipped);
    }
    RunStats::picturesCompleted = collection.CompletedCount();
    engine::Debug::Log("Collection: {} pictures in {} categories, {} completed, from the {}",
                       collection.PictureCount(), collection.Categories().size(), collection.CompletedCount(),
                       SaveSystem::SourceName(SaveSystem::LastSource()));
}

} // namespace beadloom
