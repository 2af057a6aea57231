/*
 * Gives a freshly loaded level its starting set of painted flags, then keeps the stored copy in
 * step with the pixels. LevelBuilt decides the flags, and Write stores them and remembers them in
 * _written; Update and Flush compare a new PaintedNow snapshot with that. _written also sets the
 * size of the snapshot, so LevelBuilt has to run first. _tracking gates both Update and Flush: an
 * endless load turns it on, a collection load or StopTracking turns it off.
 */
#include "level/LevelProgressKeeper.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerData.h"
#include "level/ImageGenerator.h"
#include "level/ImagePixel.h"
#include "level/Level.h"

#include "engine/Debug.h"
#include "engine/PrefsStore.h"
#include "engine/Time.h"

#include <algorithm>
#include <map>

namespace beadloom {

void LevelProgressKeeper::LevelBuilt(const Level& record, bool fromCollection,
                                     std::vector<std::string>& colors) {
    // Cleared before the collection check, so a replay reports 0 restored pixels instead of the
    // previous level's counts.
    _restored.clear();
    _restoredTotal = 0;
    if (fromCollection) {
        _tracking = false;
        return;
    }
    _tracking = true;
    _level = record.LevelIndex();
    _imageID = record.ImageID();
    _paintable = 0;
    // Counted before the restore loop blanks cells in colors; a later count would be too low and
    // the picture would seem complete early.
    for (size_t k = 0; k < colors.size(); ++k) {
        if (!Level::IsColumnZero(static_cast<int>(k)) && Level::IsPaintableCell(colors[k])) {
            ++_paintable;
        }
    }

    // The first endless load uses up the one chance to restore, whether or not a record fits. A
    // collection load returns above and leaves that chance open.
    const bool startup = !_startupDone;
    _startupDone = true;
    std::vector<bool> painted(colors.size(), false);
    const ImageGenerator* generator = imageGenerator.Get();
    // painted can gain a true entry only inside this check, which is why the restore loop uses
    // generator without testing it.
    if (startup && generator != nullptr) {
        const std::string key(PlayerData::Keys::LevelProgress);
        if (const auto text = engine::PrefsStore::Main().GetString(key)) {
            std::string why;
            const auto stored = LevelProgressRecord::Decode(*text, &why);
            if (!stored) {
                engine::Debug::LogWarning("Saved progress \"{}\" is ignored: {}", key, why);
            } else if (stored->level != record.LevelIndex()) {
                // Left over from a level since won or left: nothing to restore.
            } else if (!stored->Fits(record, &why)) {
                engine::Debug::LogWarning("Saved progress of level {} is ignored: {}", record.LevelIndex(),
                                          why);
            } else if (stored->PaintedCount() >= _paintable) {
                engine::Debug::LogWarning(
                    "Saved progress of level {} paints every pixel; the level starts afresh",
                    record.LevelIndex());
            } else {
                painted = stored->painted;
            }
        }
    }

    std::map<std::string, int> perCell;
    for (size_t k = 0; k < painted.size(); ++k) {
        if (!painted[k]) {
            continue;
        }
        ImagePixel* pixel = k < generator->imagePixels.size() ? generator->imagePixels[k].Get() : nullptr;
        auto& list = GameData::unpaintedPixelsGenerated;
        const auto it = std::find(list.begin(), list.end(), pixel);
        if (pixel == nullptr || it == list.end()) {
            painted[k] = false; // no such pixel on this scene's grid: leave the cell to play
            continue;
        }
        list.erase(it);
        pixel->PaintPixel();
        // The tally must read the cell before the next line blanks it, or every restored pixel
        // would count under EmptyCell.
        ++perCell[colors[k]];
        colors[k] = std::string(Level::EmptyCell);
        ++_restoredTotal;
    }
    for (const auto& [cell, count] : perCell) {
        _restored.emplace_back(Level::ParseColorString(cell), count);
    }
    if (_restoredTotal > 0) {
        engine::Debug::Log("Level {} ({}): {} painted pixels restored", _level, _imageID, _restoredTotal);
    }
    // Needed even when nothing was restored: it replaces another level's record and gives _written
    // this grid's size.
    Write(painted);
}

int LevelProgressKeeper::RestoredCount(const engine::Color& color) const {
    for (const auto& [restoredColor, count] : _restored) {
        if (restoredColor == color) {
            return count;
        }
    }
    return 0;
}

std::vector<bool> LevelProgressKeeper::PaintedNow() const {
    std::vector<bool> painted(_written.size(), false);
    if (const ImageGenerator* generator = imageGenerator.Get()) {
        const size_t n = std::min(painted.size(), generator->imagePixels.size());
        for (size_t k = 0; k < n; ++k) {
            const ImagePixel* pixel = generator->imagePixels[k].Get();
            // Column 0 is masked out to agree with _paintable and with Fits, which rejects a
            // record that has a painted bit there.
            painted[k] = pixel != nullptr && pixel->Painted() && !Level::IsColumnZero(static_cast<int>(k));
        }
    }
    return painted;
}

void LevelProgressKeeper::Update() {
    if (!_tracking) {
        return;
    }
    const double now = engine::Time::UnscaledTimeSinceStart();
    if (now - _lastWrite < kWriteInterval) {
        // Only the win cannot wait: the picture is complete and play moves on.
        const auto painted = PaintedNow();
        // After a write at 10.0, a stroke at 10.2 waits until 10.5, but a last pixel at 10.3 is
        // stored at once. The comparison with _written stops a finished picture from being written
        // again each frame.
        if (painted != _written && std::count(painted.begin(), painted.end(), true) >= _paintable) {
            Write(painted);
        }
        return;
    }
    const auto painted = PaintedNow();
    if (painted != _written) {
        Write(painted);
    }
}

void LevelProgressKeeper::Flush() {
    if (_tracking) {
        const auto painted = PaintedNow();
        if (painted != _written) {
            Write(painted);
        }
    }
}

void LevelProgressKeeper::OnEnable() {
    EventsManager::LevelPreloadEvent.Subscribe(this, &LevelProgressKeeper::StopTracking);
}

void LevelProgressKeeper::OnDisable() {
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &LevelProgressKeeper::StopTracking);
    // Flush checks _tracking itself, so disabling after a preload does not store the next level's
    // pixels under the old number.
    Flush();
}

void LevelProgressKeeper::StopTracking() {
    // The pixels are about to be given the next level's cells: the record stays as last written
    // until LevelBuilt starts the next one (a load that fails leaves it untouched).
    _tracking = false;
}

void LevelProgressKeeper::Write(const std::vector<bool>& painted) {
    LevelProgressRecord record{_level, _imageID, painted};
    // A failed write is logged by the store; the next change tries again.
    engine::PrefsStore::Main().SetString(PlayerData::Keys::LevelProgress, record.Encode());
    // Updated whatever SetString did, so an unchanged picture is not written again.
    _written = painted;
    _lastWrite = engine::Time::UnscaledTimeSinceStart();
    ++_writes;
}

} // namespace beadloom
