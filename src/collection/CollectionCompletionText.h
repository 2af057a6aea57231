#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/UiEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class SwipeMenu;
class Text;
} // namespace engine

namespace beadloom {

class PlayerCollection;

// A header's "completed/total" text (for example "3/12"): the total is the number of tiles in its
// menu, the completed count is read from the collection once at start and then advanced by
// StoreCompletedImage (each picture counted once). Shown only while its menu is the target menu.
class CollectionCompletionText : public engine::Component {
public:
    std::shared_ptr<PlayerCollection> playerCollection;
    engine::Handle<engine::SwipeMenu> menuScript;
    engine::Handle<engine::GameObject> contentMenuOfHeader; // the tile container of its menu
    std::string headerName;                                 // the category's categoryID
    int headerIndex = 0;

    int CompletedImages() const { return completedImages; }
    int TotalImages() const { return totalImages; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void InitializeMyText();
    void UpdateText(const std::string& imageID, const std::string& categoryID);
    void HideText(int n);
    void Write();
    engine::Text* MyText() const;

    int completedImages = 0;
    int totalImages = 0;
    std::vector<std::string> alreadyCompleted;
    engine::UiEvent<int>::ListenerId _listener = 0;
};

} // namespace beadloom
