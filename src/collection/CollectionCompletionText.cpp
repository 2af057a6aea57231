/*
 * Counts the tiles and the completed pictures of one category and writes the pair into the text on
 * the same object. Start takes both numbers from the tile container and the collection; after
 * that, a completion event for a new picture of the category adds one without reading the
 * collection again. Page changes touch only the text's alpha, so a hidden text goes on counting.
 */
#include "collection/CollectionCompletionText.h"

#include "collection/PlayerCollection.h"
#include "core/EventsManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/SwipeMenu.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace beadloom {

engine::Text* CollectionCompletionText::MyText() const {
    return gameObject().GetComponent<engine::Text>();
}

void CollectionCompletionText::OnEnable() {
    EventsManager::StoreCompletedImageEvent.Subscribe(this, &CollectionCompletionText::UpdateText);
    // The menu handle has to be set before the component is enabled, because the listener is added
    // nowhere else. The lambda holds this, so OnDisable has to remove it.
    if (engine::SwipeMenu* menu = menuScript.Get()) {
        _listener = menu->onPageStartedChanging.AddListener([this](int n) { HideText(n); });
    }
}

void CollectionCompletionText::OnDisable() {
    EventsManager::StoreCompletedImageEvent.Unsubscribe(this, &CollectionCompletionText::UpdateText);
    if (engine::SwipeMenu* menu = menuScript.Get(); menu != nullptr && _listener != 0) {
        menu->onPageStartedChanging.RemoveListener(_listener);
    }
    _listener = 0;
}

void CollectionCompletionText::Start() {
    // Until the first page event arrives, only header 0, which belongs to page 1, keeps its alpha.
    if (headerIndex != 0) {
        if (engine::Text* text = MyText()) {
            text->color.a = 0.0f;
        }
    }
    InitializeMyText();
}

void CollectionCompletionText::InitializeMyText() {
    const engine::GameObject* tiles = contentMenuOfHeader.Get();
    totalImages = tiles == nullptr ? 0 : static_cast<int>(tiles->transform().ChildCount());
    completedImages = 0;
    if (playerCollection) {
        for (const CategoriesData& category : playerCollection->Categories()) {
            if (category.categoryID != headerName) {
                continue;
            }
            for (const CollectionImageData& image : category.collectionData) {
                if (image.isCompleted) {
                    ++completedImages;
                    // A completion event that came between OnEnable and Start has already listed
                    // its ID. The count restarted at 0, so the picture is counted here but not
                    // listed twice.
                    if (std::find(alreadyCompleted.begin(), alreadyCompleted.end(), image.imageID) ==
                        alreadyCompleted.end()) {
                        alreadyCompleted.push_back(image.imageID);
                    }
                }
            }
        }
    }
    Write();
}

void CollectionCompletionText::UpdateText(const std::string& imageID, const std::string& categoryID) {
    if (categoryID != headerName ||
        std::find(alreadyCompleted.begin(), alreadyCompleted.end(), imageID) != alreadyCompleted.end()) {
        return;
    }
    alreadyCompleted.push_back(imageID);
    ++completedImages;
    Write();
}

void CollectionCompletionText::HideText(int n) {
    if (engine::Text* text = MyText()) {
        // Pages count from 1 and headers from 0: n = 3 shows the header with index 2.
        text->color.a = n == headerIndex + 1 ? 1.0f : 0.0f;
    }
}

void CollectionCompletionText::Write() {
    if (engine::Text* text = MyText()) {
        text->text = std::to_string(completedImages) + "/" + std::to_string(totalImages);
    }
}

} // namespace beadloom
