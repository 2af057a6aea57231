#pragma once

#include "level/LevelProgressRecord.h"

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <map>
#include <string>
#include <vector>

namespace beadloom {

class ImageGenerator;
class Level;

// Keeps the painted pixels of the endless level being played in the preferences
// (PlayerData::Keys::LevelProgress, one LevelProgressRecord), so that quitting mid-picture loses
// at most the last half second of painting, and lays them back on the picture at start-up.
//
// The level loader calls LevelBuilt once the picture grid holds the new level's cells and before
// the beads and the palette are made. On the first endless load of the run a stored record of
// that level is restored: its pixels are painted and leave GameData::unpaintedPixelsGenerated, and
// their cells in `colors` become "ffffff00", so that the bead spawner drops only the remaining
// beads and the palette gets buttons (and the middle-button rule) for the colours left only;
// RestoredCount tells the palette how many pixels of each colour were already painted. A record
// of another level is stale (the level was won or left) and dropped silently; one of this level
// that does not fit the picture (another picture id, another size, a painted bit on a cell that is
// no pixel) or does not parse is ignored with a warning, as is one that would paint every pixel
// (the level could then never be won). Later loads (a restart, the next level) start empty.
//
// Every load of an endless level writes its record at once; after that, every frame compares the
// pixels' painted state with the last record written and writes a changed one when kWriteInterval
// seconds of game time have passed since the last write, or at once when every pixel is painted
// (the win). Replays from the collection are not kept: the endless record stays as it is.
class LevelProgressKeeper : public engine::Component {
public:
    static constexpr double kWriteInterval = 0.5;

    // The picture grid whose pixels are watched (required).
    engine::Handle<ImageGenerator> imageGenerator;

    void LevelBuilt(const Level& record, bool fromCollection, std::vector<std::string>& colors);

    // Pixels of `color` restored as painted at the current level's load (0 for any other load).
    int RestoredCount(const engine::Color& color) const;
    int RestoredTotal() const { return _restoredTotal; }
    // Record writes since the start (for tests and the report).
    int Writes() const { return _writes; }
    // Writes the current state now if it changed (also done when the component is disabled).
    void Flush();

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    std::vector<bool> PaintedNow() const;
    void Write(const std::vector<bool>& painted);
    void StopTracking();

    bool _tracking = false;
    bool _startupDone = false;
    int _level = 0;
    std::string _imageID;
    int _paintable = 0;
    std::vector<bool> _written;
    double _lastWrite = 0.0;
    int _writes = 0;
    std::vector<std::pair<engine::Color, int>> _restored;
    int _restoredTotal = 0;
};

} // namespace beadloom
