#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class SpriteAtlas;
class Text;
} // namespace engine

namespace beadloom {

class PlayerCollection;
struct CollectionImageData;

// A picture's tile in the browser: the placeholder ("UnsolvedImage") while the picture is not
// completed, the colour picture ("ImagesCL/" + imageID) with its decorations and a white name tag
// once it is. A completed tile fades from the placeholder to the colour picture (one second)
// every time it becomes active and when the player returns from replaying it
// (ReturnToCollection); LevelWon of its picture shows the completed look at once. The tile
// object's name is the picture's imageID.
//
// The colour pictures of all tiles share `pictures`, an atlas the browser's tiles fill as they
// show their picture (a quarter of the file's size; decoded again only after the atlas gave its
// place to other pictures), so a page of tiles draws its pictures in one call; without an atlas a
// tile takes its picture from the asset cache. A
// tile shows its colour picture only while the browser is shown (SetLive(true), from the
// browser's Open) and the tile is active (its menu is live); meanwhile it keeps only which look
// it has.
class SetCollectionImage : public engine::Component {
public:
    static constexpr const char* kPlaceholder = "UnsolvedImage";

    engine::Handle<engine::Image> pictureCL;
    engine::Handle<engine::Image> pictureBW;
    engine::Handle<engine::GameObject> completedFeatures;
    engine::Handle<engine::Text> nametagText;
    // The outline the name tag takes with its white, completed look (canvas units); the plain
    // tag of a picture still to do has none.
    float nametagOutlineWidth = 0.0f;
    std::vector<engine::Handle<engine::Image>> completedFeatureImages;
    std::shared_ptr<engine::SpriteAtlas> pictures;

    void SetPicture(const std::string& pictureID, const std::string& categoryID,
                    std::shared_ptr<PlayerCollection> playerCollectionSO, const std::string& pictureName);
    void EnableImageEffect(const std::string& imageCompleted);
    void UpdateImage();
    // Shown: take the colour picture of a completed tile; hidden: drop it.
    void SetLive(bool live);
    bool Live() const { return _live; }

    const std::string& PictureName() const { return _pictureName; }
    bool Fading() const { return static_cast<bool>(_fade); }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    const CollectionImageData* Record() const;
    void SwapImage();
    void ShowCompleted();
    void TakePictures();
    engine::Sprite ColourPicture() const;
    bool Holds() const;
    engine::Routine Fade();

    std::shared_ptr<PlayerCollection> _playerCollectionSO;
    std::string _pictureName;
    std::string _category;
    engine::RoutineHandle _fade;
    bool _live = false;
    bool _enabled = false;
};

} // namespace beadloom
