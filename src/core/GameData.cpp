/*
 * Holds the shared game state and the few operations that keep related fields in step: filtering
 * the pixel list also updates its count, and changing the bead shape also notifies subscribers.
 */
#include "core/GameData.h"

#include "core/EventsManager.h"
#include "engine/Debug.h"

#include <algorithm>

namespace beadloom {

constinit bool GameData::gameStarted = false;
constinit int GameData::numberOfLevels = 0;
constinit int GameData::currentLevel = 0;
constinit std::vector<ImagePixel*> GameData::unpaintedPixelsGenerated{};
constinit int GameData::usablePixelsInLevel = 0;
constinit engine::Color GameData::currentColorSelected{0.0f, 0.0f, 0.0f, 0.0f};
std::string GameData::currentBeadMesh{};
constinit std::vector<engine::Color> GameData::colorsInGame{};
constinit bool GameData::levelLoadedFromImage = false;
std::string GameData::currentImageToLoadLevelFrom{};
std::string GameData::currentImageCategory{};
std::string GameData::currentImageID{};
constinit float GameData::timeInLevel = 0.0f;
constinit float GameData::suckDelay = 0.0f;
constinit float GameData::incomeMultiplier = 0.0f;
// Stays null until a rule is installed; RemoveUnusedPixels checks for that before calling it.
bool (*GameData::isPixelPaintable)(const ImagePixel*) = nullptr;

void GameData::RemoveUnusedPixels() {
    auto& pixels = unpaintedPixelsGenerated;
    if (isPixelPaintable == nullptr) {
        engine::Debug::LogError("GameData::RemoveUnusedPixels: no paintable rule installed "
                                "(GameData::isPixelPaintable); keeping every pixel");
        pixels.erase(std::remove(pixels.begin(), pixels.end(), nullptr), pixels.end());
    } else {
        const auto rule = isPixelPaintable;
        // remove_if moves the kept pointers forward in their order and erase cuts off the tail. Of
        // five entries with one null and two refused by the rule, two remain. The null test comes
        // first, so the rule never receives a null pointer. The pixel objects themselves are not
        // deleted.
        pixels.erase(std::remove_if(pixels.begin(), pixels.end(),
                                    [rule](const ImagePixel* p) { return p == nullptr || !rule(p); }),
                     pixels.end());
    }
    // Set after either branch, so the count matches the list at this moment; it does not follow
    // later changes to the list.
    usablePixelsInLevel = static_cast<int>(pixels.size());
}

void GameData::SetNewBeadMesh(const std::string& type) {
    // Handlers get their own copy: one of them may change the shape again while the others run.
    const std::string shape = type;
    // Stored before the raise, so a handler that reads currentBeadMesh finds the new name. There
    // is no comparison with the old name: setting the same shape again notifies again.
    currentBeadMesh = shape;
    EventsManager::OnChangeBeadMesh.Raise(shape);
}

void GameData::ResetForTests() {
    gameStarted = false;
    numberOfLevels = 0;
    currentLevel = 0;
    // Drops the pointers only; the list does not own the pixels.
    unpaintedPixelsGenerated.clear();
    usablePixelsInLevel = 0;
    currentColorSelected = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    currentBeadMesh.clear();
    colorsInGame.clear();
    levelLoadedFromImage = false;
    currentImageToLoadLevelFrom.clear();
    currentImageCategory.clear();
    currentImageID.clear();
    timeInLevel = 0.0f;
    suckDelay = 0.0f;
    incomeMultiplier = 0.0f;
}

} // namespace beadloom
