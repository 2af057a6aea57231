#pragma once

#include "engine/Color.h"

#include <string>
#include <vector>

namespace beadloom {

class ImagePixel;

// The game's shared state: static fields that the level flow, the picture grid, the palette, the
// upgrades and the shop write and others read. Main thread only. The fields take their initial
// values at start and are never reset as a whole during play; each owner resets its own fields
// at the moments it chooses.
class GameData {
public:
    GameData() = delete;

    // Factor by which coin awards are multiplied while the income booster is active.
    static constexpr int IncomeBoostAmount = 5;

    // The player has started play in the current level (first touch).
    static bool gameStarted;
    // Number of level elements in the level document.
    static int numberOfLevels;
    // 1-based number of the current level of the endless sequence (1..numberOfLevels).
    static int currentLevel;
    // Pixels of the current picture that have not yet been given a bead. The pixels are scene
    // objects created once and kept for the whole run; the list only refers to them.
    static std::vector<ImagePixel*> unpaintedPixelsGenerated;
    // Number of paintable pixels of the current picture, counted when the picture is built.
    static int usablePixelsInLevel;
    // Palette colour currently selected.
    static engine::Color currentColorSelected;
    // Name of the selected bead shape; the bead model is the resource "Models/" + this name.
    static std::string currentBeadMesh;
    // The current level's palette colours.
    static std::vector<engine::Color> colorsInGame;
    // The current level replays a collection picture instead of a level of the endless sequence.
    static bool levelLoadedFromImage;
    // Picture id of the collection picture being replayed; empty back in the endless sequence.
    static std::string currentImageToLoadLevelFrom;
    // Category id of the current level's picture.
    static std::string currentImageCategory;
    // Picture id of the current level.
    static std::string currentImageID;
    // Seconds of play in the current level.
    static float timeInLevel;
    // Seconds between two sucks, from the suck-delay upgrade.
    static float suckDelay;
    // Coin multiplier from the income upgrade.
    static float incomeMultiplier;

    // The rule for which pixels are paintable, installed by the picture grid (which owns that
    // rule; this library cannot see it). RemoveUnusedPixels keeps the pixels for which it returns
    // true. Wiring rather than state: ResetForTests leaves it alone.
    static bool (*isPixelPaintable)(const ImagePixel*);

    // Removes every non-paintable pixel (and any null entry) from unpaintedPixelsGenerated,
    // keeping the order of the rest, and sets usablePixelsInLevel to the count left. Without an
    // installed rule it logs an error and keeps every non-null pixel.
    static void RemoveUnusedPixels();

    // Stores the shape name in currentBeadMesh, then raises EventsManager::OnChangeBeadMesh.
    static void SetNewBeadMesh(const std::string& type);

    // Restores every field to its initial value.
    static void ResetForTests();
};

} // namespace beadloom
