#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <string>

namespace beadloom {

class DisplayImagesCompleted;
class HeadersCreator;

// The way into and out of the collection browser (the start screen's collection button calls Open): Open
// shows the browser (and raises ReturnToCollection with the picture being replayed, so its tile fades in);
// Close hides it, and after a replay's win goes back to the interrupted endless level (LoadNextLevel). After
// a replay's win the browser comes back with the win screen's claim (its ReturnToCollection), not before:
// opened earlier it would cover the claim buttons.
class CollectionEntry : public engine::Component {
public:
    engine::Handle<HeadersCreator> browser;
    engine::Handle<DisplayImagesCompleted> percent;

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
    void ClaimReturned(const std::string& imageName);
    void ShowBrowser();

    bool _replayWon = false;
    bool _opening = false; // inside Open's own ReturnToCollection
    int _opens = 0;
};

} // namespace beadloom
