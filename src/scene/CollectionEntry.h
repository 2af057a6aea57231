#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace beadloom {

class DisplayImagesCompleted;
class HeadersCreator;

// The way into and out of the collection browser until the screens provide theirs: Open shows
// the browser (and raises ReturnToCollection with the picture being replayed, so its tile fades
// in); Close hides it, and after a replay's win goes back to the interrupted endless level
// (LoadNextLevel). A replay's win opens the browser by itself `returnDelay` seconds later unless
// `openAfterReplayWin` is off (the win screen's collection claims return to it instead).
class CollectionEntry : public engine::Component {
public:
    engine::Handle<HeadersCreator> browser;
    engine::Handle<DisplayImagesCompleted> percent;
    float returnDelay = 2.5f;
    bool openAfterReplayWin = true;

    void Open();
    void Close();
    bool IsOpen() const;
    int Opens() const { return _opens; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LevelWon();
    void LevelPreload();

    engine::RoutineHandle _pending;
    bool _replayWon = false;
    int _opens = 0;
};

} // namespace beadloom
