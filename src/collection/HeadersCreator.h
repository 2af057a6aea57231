#pragma once

#include "collection/PlayerCollection.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <memory>
#include <vector>

namespace engine {
class Canvas;
class RectTransform;
class SwipeMenu;
} // namespace engine

namespace beadloom {

// The collection browser's root. Its child 0 carries the browser's drawing layer (a Canvas that
// is switched off during play without deactivating anything, so the root keeps hearing events).
// It records completed pictures into the shared collection (StoreCompletedImage -> CompletedImage,
// which saves) and hides the browser on every level load.
//
// Open / Close are the browser's entry point for the screens and buttons that show it. Its tiles
// hold their colour pictures only while it is open (SetCollectionImage::SetLive).
class HeadersCreator : public engine::Component {
public:
    // --- References (connected by the scene) ---
    std::shared_ptr<PlayerCollection> playerCollectionSO;
    engine::Handle<engine::SwipeMenu> menuScript;
    std::vector<engine::Handle<engine::RectTransform>> menusCreated;

    PlayerCollection& PlayerCollectionSO() { return *playerCollectionSO; }

    void Open();
    void Close();
    bool IsOpen() const;
    void DisableCollectionsCanvas();
    // Each menu rectangle gets the local position (0, -h / 2): done when the scene starts.
    void RepositionRect();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Canvas* Layer() const;
    void SetTilesLive(bool live);
    void TilesShown(const std::string& imageID);
    void UpdateImageData(const std::string& imageID, const std::string& categoryID);
};

} // namespace beadloom
