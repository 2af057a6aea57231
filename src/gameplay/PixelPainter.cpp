#include "gameplay/PixelPainter.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Debug.h"
#include "gameplay/PelletMove.h"
#include "level/ImagePixel.h"

#include <algorithm>

namespace beadloom {

namespace {
const std::string kLight = "Light";
}

void PixelPainter::OnEnable() {
    EventsManager::ColorSelectedEvent.Subscribe(this, &PixelPainter::ColorSelected);
    EventsManager::PixelPaintEvent.Subscribe(this, &PixelPainter::Paint);
}

void PixelPainter::OnDisable() {
    EventsManager::ColorSelectedEvent.Unsubscribe(this, &PixelPainter::ColorSelected);
    EventsManager::PixelPaintEvent.Unsubscribe(this, &PixelPainter::Paint);
}

void PixelPainter::ColorSelected(const engine::Color& myColor) {
    _currentPixelsToPaint.clear();
    _currentColorSelected = myColor;
    for (ImagePixel* pixel : GameData::unpaintedPixelsGenerated) {
        if (pixel != nullptr && pixel->PixelColor() == myColor) {
            _currentPixelsToPaint.emplace_back(pixel);
        }
    }
}

void PixelPainter::Paint(PelletMove& selectedPelet) {
    if (!(selectedPelet.MyColor() == _currentColorSelected)) {
        selectedPelet.Releash();
        return;
    }
    // Pixels that no longer exist (only at teardown) are passed over.
    while (!_currentPixelsToPaint.empty() && !_currentPixelsToPaint.front().IsAlive()) {
        _currentPixelsToPaint.pop_front();
    }
    if (_currentPixelsToPaint.empty()) {
        // Bead and pixel counts agree, so this means the level data and the beads disagree:
        // keep the bead in play rather than lose it.
        engine::Debug::LogWarning(
            "PixelPainter: a bead of the selected colour found no pixel left; released");
        selectedPelet.Releash();
        return;
    }
    ImagePixel* pixel = _currentPixelsToPaint.front().Get();
    selectedPelet.MoveToPixel(*pixel);

    auto& unpainted = GameData::unpaintedPixelsGenerated;
    if (auto it = std::find(unpainted.begin(), unpainted.end(), pixel); it != unpainted.end()) {
        unpainted.erase(it);
    }
    _currentPixelsToPaint.pop_front();

    // Copies: a handler may select another colour, which rebuilds the list while these raises run.
    const int pixelsRemain = static_cast<int>(_currentPixelsToPaint.size());
    if (pixelsRemain == 0) {
        const engine::Color completed = _currentColorSelected;
        EventsManager::OnColorCompleted(completed);
        EventsManager::OnSendHaptic(kLight);
    }
    EventsManager::OnPixelPainted(pixelsRemain);
}

} // namespace beadloom
