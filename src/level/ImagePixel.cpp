#include "level/ImagePixel.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "level/Level.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace beadloom {

void ImagePixel::SetPixel(const std::string& color) {
    _colorRaw = color;
    _pixelColor = Level::ParseColorString(color);
    _painted = false;
    if (_pixelColor.a != 0.0f) {
        const engine::Color& c = _pixelColor;
        switch (pixelMode) {
        case IMAGEPIXELMODES::GRAYSCALE: {
            const float y = grayscaleMultiplier * (0.299f * c.r + 0.587f * c.g + 0.114f * c.b);
            _imageColor = engine::Color(y, y, y, 1.0f);
            break;
        }
        case IMAGEPIXELMODES::PAINTED_ALPHA:
            _imageColor = engine::Color(c.r, c.g, c.b, coloredPixelAlpha);
            break;
        case IMAGEPIXELMODES::ALLWHITE:
        default: _imageColor = engine::Color::White(); break;
        }
    } else {
        _imageColor = engine::Color::Clear();
    }
    if (pixelsWithHoles) {
        // A cell without a bead shows the plain picture; one still waiting for its bead shows the
        // hole again, also when the same pixel was painted in an earlier level.
        SetSprite(IsPaintable() ? PixelSprite::Hole : PixelSprite::Default);
    }
    Present();
}

void ImagePixel::PaintPixel() {
    if (fillPixels) {
        _ballColor = _pixelColor;
        ShowBall(true);
    } else {
        SetSprite(PixelSprite::Default);
    }
    _imageColor = _pixelColor;
    _painted = true;
    Present();
}

void ImagePixel::HighlightPixel(float highlightTransparency) {
    _imageColor = engine::Color(_pixelColor.r, _pixelColor.g, _pixelColor.b, highlightTransparency);
    _highlighted = true;
    Present();
}

void ImagePixel::UnhighlightPixel() {
    if (!_highlighted) {
        return;
    }
    _imageColor = engine::Color::Clear();
    _highlighted = false;
    Present();
}

void ImagePixel::FadeOut() {
    if (_imageColor.a == 0.0f) {
        return;
    }
    ShowBall(false);
    StopRoutine(_fade);
    _fade = StartRoutine(FadeRoutine());
    Present();
}

engine::Routine ImagePixel::FadeRoutine() {
    while (_imageColor.a > 0.0f) {
        // Clamped at 0 so the drawing side never sees a negative alpha.
        _imageColor.a = std::max(0.0f, _imageColor.a - fadeTimer * engine::Time::DeltaTime());
        Present();
        co_await engine::NextFrame{};
    }
}

bool ImagePixel::Fading() const {
    return IsRoutineRunning(_fade);
}

void ImagePixel::Reset() {
    // A fade that outlives its level would eat into the next level's pixel.
    StopRoutine(_fade);
    _fade = {};
    ShowBall(false);
    Present();
}

bool ImagePixel::IsPaintable() const {
    return Level::IsPaintableCell(_colorRaw);
}

bool ImagePixel::IsPaintableRule(const ImagePixel* pixel) {
    return pixel != nullptr && pixel->IsPaintable();
}

void ImagePixel::ShowBall(bool visible) {
    _ballVisible = visible;
    if (engine::GameObject* ball = sphere.Get()) {
        if (visible) {
            if (engine::MeshRenderer* renderer = BallRenderer()) {
                renderer->SetColor("_Color", _ballColor);
            }
        }
        ball->SetActive(visible);
    }
}

engine::MeshRenderer* ImagePixel::BallRenderer() const {
    engine::GameObject* ball = sphere.Get();
    return ball != nullptr ? ball->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
}

void ImagePixel::SetSprite(PixelSprite sprite) {
    // The picture changes only when an operation says so; until then the image keeps the one its
    // template gave it.
    _sprite = sprite;
    if (engine::Image* image = _myImage.Get()) {
        image->sprite = sprite == PixelSprite::Hole ? holeSprite : defaultSprite;
    }
}

void ImagePixel::Present() {
    if (engine::Image* image = _myImage.Get()) {
        image->color = _imageColor;
    }
}

void ImagePixel::Awake() {
    GameData::isPixelPaintable = &ImagePixel::IsPaintableRule;
    _myImage = GetComponent<engine::Image>();
    if (engine::MeshRenderer* renderer = BallRenderer()) {
        _ballColor = renderer->GetColor("_Color");
    }
}

void ImagePixel::OnEnable() {
    EventsManager::LevelPreloadEvent.Subscribe(this, &ImagePixel::Reset);
    EventsManager::LevelPreloadFromCollectionEvent.Subscribe(this, &ImagePixel::Reset);
    EventsManager::LevelWonEvent.Subscribe(this, &ImagePixel::FadeOut);
}

void ImagePixel::OnDisable() {
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &ImagePixel::Reset);
    EventsManager::LevelPreloadFromCollectionEvent.Unsubscribe(this, &ImagePixel::Reset);
    EventsManager::LevelWonEvent.Unsubscribe(this, &ImagePixel::FadeOut);
}

void ImagePixel::OnDestroy() {
    // The shared list refers to pixels by pointer; a pixel that goes away takes itself out.
    auto& list = GameData::unpaintedPixelsGenerated;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

} // namespace beadloom
