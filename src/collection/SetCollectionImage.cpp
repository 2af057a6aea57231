/*
 * Shows one picture of the collection as two layers, a placeholder and a coloured picture, with a
 * name tag and extra objects for the completed state. Completion is looked up in the shared
 * PlayerCollection whenever it is needed. TakePictures loads or drops the coloured sprite as the
 * tile is switched live, enabled or disabled. While enabled, the tile listens to two events:
 * returning to the collection starts the cross-fade in Fade, and winning a level switches the
 * layers at once.
 */
#include "collection/SetCollectionImage.h"

#include "collection/PlayerCollection.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/MathHelpers.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/render/AssetCache.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"

#include <optional>

namespace beadloom {
namespace {

void Show(engine::Image* image, const std::string& resource) {
    if (image != nullptr) {
        // A missing image leaves the layer without a picture; nothing is reported.
        image->sprite = engine::Sprite(engine::AssetCache::GetTexture(resource));
    }
}

void SetOn(engine::Image* image, bool on) {
    if (image != nullptr) {
        image->SetEnabled(on);
    }
}

} // namespace

const CollectionImageData* SetCollectionImage::Record() const {
    // Looked up anew on each call, because the record lies in a vector that can move when pictures
    // are added.
    return _playerCollectionSO ? _playerCollectionSO->Find(_pictureName, _category) : nullptr;
}

void SetCollectionImage::SetPicture(const std::string& pictureID, const std::string& categoryID,
                                    std::shared_ptr<PlayerCollection> playerCollectionSO,
                                    const std::string& pictureName) {
    // Despite its name, the field holds the picture's id, which serves as lookup key, resource
    // name and event filter. The display name goes to the tag alone.
    _pictureName = pictureID;
    _playerCollectionSO = std::move(playerCollectionSO);
    _category = categoryID;
    gameObject().SetName(pictureID);
    if (engine::Text* tag = nametagText.Get()) {
        tag->text = pictureName;
    }
    // Comes last because it reads the id, category and collection stored above.
    TakePictures();
}

engine::Sprite SetCollectionImage::ColourPicture() const {
    const std::string resource = "ImagesCL/" + _pictureName;
    if (!pictures) {
        return engine::Sprite(engine::AssetCache::GetTexture(resource));
    }
    // With a picture store at hand, a hit avoids reading the file again; a miss loads the texture
    // and adds it. Without the store, the asset cache supplies it.
    if (std::optional<engine::Sprite> known = pictures->Find(resource)) {
        return *std::move(known);
    }
    // Straight from the file: the asset cache keeps the level's own pictures.
    const std::shared_ptr<engine::Texture> picture = engine::Texture::Load(resource);
    // The local shared_ptr keeps the texture alive for the duration of this call and gives up its
    // share on return.
    return pictures->Add(resource, picture.get());
}

void SetCollectionImage::TakePictures() {
    const CollectionImageData* record = Record();
    // The coloured sprite needs a tile that is live and enabled and a completed record. If one of
    // these fails, the empty sprite assigned below replaces the picture held so far.
    const bool colour = Holds() && record != nullptr && record->isCompleted;
    Show(pictureBW.Get(), kPlaceholder);
    if (engine::Image* image = pictureCL.Get()) {
        image->sprite = colour ? ColourPicture() : engine::Sprite();
    }
}

void SetCollectionImage::SetLive(bool live) {
    // A repeated call with the same state must not look up and assign the pictures again.
    if (live == _live) {
        return;
    }
    _live = live;
    TakePictures();
}

void SetCollectionImage::Start() {
    SwapImage();
}

bool SetCollectionImage::Holds() const {
    return _live && _enabled;
}

void SetCollectionImage::OnEnable() {
    // Set before TakePictures, which asks Holds and would otherwise leave the coloured layer
    // empty.
    _enabled = true;
    TakePictures();
    if (const CollectionImageData* record = Record(); record != nullptr && record->isCompleted) {
        EnableImageEffect(_pictureName);
    }
    // OnDisable has to remove the same two pairs, or the events would keep calling a tile that is
    // disabled or gone.
    EventsManager::ReturnToCollectionEvent.Subscribe(this, &SetCollectionImage::EnableImageEffect);
    EventsManager::LevelWonEvent.Subscribe(this, &SetCollectionImage::UpdateImage);
}

void SetCollectionImage::OnDisable() {
    EventsManager::ReturnToCollectionEvent.Unsubscribe(this, &SetCollectionImage::EnableImageEffect);
    EventsManager::LevelWonEvent.Unsubscribe(this, &SetCollectionImage::UpdateImage);
    _fade = {};
    // Cleared before TakePictures so that Holds is false and the coloured sprite is dropped.
    _enabled = false;
    TakePictures(); // a menu out of the browser's window lets its pictures go
}

// Leaves switching the two layers to the callers, which differ: SwapImage and UpdateImage hide the
// placeholder, while EnableImageEffect keeps it for the fade. It does not check isCompleted, so a
// win shows even when the event comes before the record is marked.
void SetCollectionImage::ShowCompleted() {
    if (engine::Image* image = pictureCL.Get(); image != nullptr && Holds()) {
        image->sprite = ColourPicture();
    }
    if (engine::GameObject* features = completedFeatures.Get()) {
        features->SetActive(true);
    }
    for (const auto& handle : completedFeatureImages) {
        if (engine::Image* image = handle.Get()) {
            image->color.a = 1.0f;
        }
    }
    if (engine::Text* tag = nametagText.Get()) {
        tag->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
        tag->outlineWidth = nametagOutlineWidth;
    }
}

void SetCollectionImage::SwapImage() {
    const CollectionImageData* record = Record();
    if (record == nullptr) {
        return; // keeps its authored look
    }
    if (record->isCompleted) {
        ShowCompleted();
        SetOn(pictureBW.Get(), false);
    } else {
        SetOn(pictureCL.Get(), false);
        if (engine::GameObject* features = completedFeatures.Get()) {
            features->SetActive(false);
        }
    }
}

void SetCollectionImage::EnableImageEffect(const std::string& imageCompleted) {
    // The event reaches each subscribed tile, so those with another id ignore it.
    if (imageCompleted != _pictureName || Record() == nullptr) {
        return;
    }
    ShowCompleted();
    SetOn(pictureBW.Get(), true);
    SetOn(pictureCL.Get(), true);
    if (engine::Image* colour = pictureCL.Get()) {
        // Zero alpha is both the start of the fade and what lets it run: Fade ends at once when it
        // finds the alpha at 1.
        colour->color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
    }
    // Stops a fade still under way; two at once would both move the same colours and double the
    // speed.
    StopRoutine(_fade);
    _fade = StartRoutine(Fade());
}

engine::Routine SetCollectionImage::Fade() {
    const engine::Color opaque{1.0f, 1.0f, 1.0f, 1.0f};
    const engine::Color clear{1.0f, 1.0f, 1.0f, 0.0f};
    // The handle is tested again each frame because the layer may disappear while the routine is
    // suspended. The exact comparison with 1 relies on MoveTowards landing on its target, not just
    // near it.
    while (pictureCL.Get() != nullptr && pictureCL->color.a != 1.0f) {
        // Limits the change per frame by elapsed time, so the duration does not depend on the
        // frame rate: at 0.02 a frame, alpha goes from 0 to 1 in about 50 frames.
        const float step = engine::Time::DeltaTime();
        if (engine::GameObject* features = completedFeatures.Get()) {
            for (engine::Image* image : features->GetComponentsInChildren<engine::Image>()) {
                const engine::Color c = image->color;
                // Only the alpha has a new target, so these images keep their own tint.
                image->color = MathHelpers::MoveTowards(c, engine::Color{c.r, c.g, c.b, 1.0f}, step);
            }
        }
        if (engine::Text* tag = nametagText.Get()) {
            tag->color = MathHelpers::MoveTowards(tag->color, opaque, step);
        }
        pictureCL->color = MathHelpers::MoveTowards(pictureCL->color, opaque, step);
        if (engine::Image* placeholder = pictureBW.Get()) {
            placeholder->color = MathHelpers::MoveTowards(placeholder->color, clear, step);
        }
        co_await engine::NextFrame{};
    }
    _fade = {};
}

void SetCollectionImage::UpdateImage() {
    // Only the tile of the level just played reacts. It changes without a fade: the coloured layer
    // goes on and the placeholder off in the same call.
    if (GameData::currentImageID != _pictureName) {
        return;
    }
    ShowCompleted();
    SetOn(pictureCL.Get(), true);
    SetOn(pictureBW.Get(), false);
}

} // namespace beadloom
