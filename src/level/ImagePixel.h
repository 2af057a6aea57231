#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Sprite.h"

#include <string>
#include <string_view>

namespace engine {
class Image;
class MeshRenderer;
} // namespace engine

namespace beadloom {

// How an unpainted pixel is drawn.
enum class IMAGEPIXELMODES : int {
    ALLWHITE = 0,      // opaque white
    GRAYSCALE = 1,     // the cell's luma times grayscaleMultiplier
    PAINTED_ALPHA = 2, // the cell's colour at coloredPixelAlpha
};

// Which picture the pixel's image shows.
enum class PixelSprite {
    Default, // the plain pixel picture (defaultSprite)
    Hole,    // the pixel picture with a hole (holeSprite), for the holes look
};

// One cell of the 25 x 25 picture. The pixels are made once (ImageGenerator::CreatePixels) and
// reused by every level: each level gives every pixel its cell (SetPixel); a bead that arrives
// paints it (PaintPixel); after a win it fades out (FadeOut) to reveal the finished picture.
//
// The pixel keeps its whole look as state (image colour, picture, ball shown, ball colour), so the
// rules do not depend on drawing; each change is passed on to the UI image on the pixel's own
// object (found when it wakes; a pixel without one is drawn by nothing) and to the ball's mesh
// renderer ("_Color" override).
//
// While active it hears LevelPreload and LevelPreloadFromCollection (Reset) and LevelWon (FadeOut).
class ImagePixel : public engine::Component {
public:
    // --- Settings (set with the scene; the same for every pixel) ---
    IMAGEPIXELMODES pixelMode = IMAGEPIXELMODES::ALLWHITE;
    // Brightness factor of the grey look.
    float grayscaleMultiplier = 1.0f;
    // Alpha of the translucent-colour look.
    float coloredPixelAlpha = 0.35f;
    // Speed of the fade-out after a win, in alpha per second.
    float fadeTimer = 2.0f;
    // The two look switches of the palette's feature switches: unpainted pixels show the hole
    // picture; a painted pixel shows its ball instead of its flat colour picture.
    bool pixelsWithHoles = false;
    bool fillPixels = false;
    // The plain pixel picture and the one with a hole (holes look). Without a texture the image
    // is a plain square of its colour.
    engine::Sprite defaultSprite;
    engine::Sprite holeSprite;
    // The small 3D ball in the pixel's place (optional); shown only when painted in the fill look.
    // Its colour is the "_Color" override of the first mesh renderer in its hierarchy.
    engine::Handle<engine::GameObject> sphere;

    // --- Operations ---
    // Gives the pixel its cell (eight hex digits RRGGBBAA; "ffffff00" is the empty cell).
    void SetPixel(const std::string& color);
    // Shows the pixel painted; called by the bead that arrives.
    void PaintPixel();
    // Selection hint: the cell's colour at alpha `highlightTransparency`.
    void HighlightPixel(float highlightTransparency);
    // Clears a hint; does nothing on a pixel that is not highlighted.
    void UnhighlightPixel();
    // Starts the fade-out after a win; a pixel already invisible does nothing.
    void FadeOut();
    // Level teardown: hides the ball and stops a fade still running.
    void Reset();

    // --- State ---
    const engine::Color& PixelColor() const { return _pixelColor; }
    const std::string& ColorRaw() const { return _colorRaw; }
    // The colour the pixel's image is drawn with now.
    const engine::Color& ImageColor() const { return _imageColor; }
    PixelSprite Sprite() const { return _sprite; }
    bool BallVisible() const { return _ballVisible; }
    const engine::Color& BallColor() const { return _ballColor; }
    bool Highlighted() const { return _highlighted; }
    bool Painted() const { return _painted; }
    bool Fading() const;

    // A pixel that receives a bead: its cell is eight hex digits, its alpha is not 0, it is not
    // opaque white, and its red, green and blue high digits are not all "f" (near-white).
    bool IsPaintable() const;
    // The same rule in the form GameData::isPixelPaintable takes.
    static bool IsPaintableRule(const ImagePixel* pixel);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine FadeRoutine();
    void ShowBall(bool visible);
    void SetSprite(PixelSprite sprite);
    void Present();
    engine::MeshRenderer* BallRenderer() const;

    engine::Color _pixelColor = engine::Color::Clear();
    std::string _colorRaw;
    engine::Color _imageColor = engine::Color::White();
    engine::Color _ballColor = engine::Color::White();
    PixelSprite _sprite = PixelSprite::Default;
    engine::RoutineHandle _fade;
    engine::Handle<engine::Image> _myImage;
    bool _ballVisible = false;
    bool _highlighted = false;
    bool _painted = false;
};

} // namespace beadloom
