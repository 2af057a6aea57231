/*
 * Turns a press on the picture into a colour selection and marks the pixels of that colour. Update
 * finds the pixel under the pointer and passes its colour to GetPixelColor, which announces the
 * choice; HighlightPixels answers selections that arrive through ColorSelected. Both share one
 * static pass over the list of unpainted pixels.
 */
#include "gameplay/PixelAreaSelect.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/ExtraFunctionalityManager.h"
#include "level/ImagePixel.h"

namespace beadloom {

void PixelAreaSelect::OnEnable() {
    EventsManager::ColorSelectedEvent.Subscribe(this, &PixelAreaSelect::HighlightPixels);
}

void PixelAreaSelect::OnDisable() {
    EventsManager::ColorSelectedEvent.Unsubscribe(this, &PixelAreaSelect::HighlightPixels);
}

void PixelAreaSelect::Update() {
    if (!engine::Input::GetMouseButtonDown(0)) {
        return;
    }
    if (ImagePixel* pixel = PixelUnderPointer(engine::Input::MousePosition())) {
        // Copied: the handlers may recolour pixels while the colour is passed on.
        const engine::Color color = pixel->PixelColor();
        GetPixelColor(color);
    }
}

ImagePixel* PixelAreaSelect::PixelUnderPointer(glm::vec2 screenPosition) {
    engine::EventSystem* ui = scene().GetSystem<engine::EventSystem>();
    if (ui == nullptr) {
        return nullptr;
    }
    ui->RaycastAll(screenPosition, _hits);
    for (const engine::RaycastResult& hit : _hits) {
        // Other elements in front don't block the picture: they are skipped and the search goes on
        // behind them.
        if (hit.gameObject == nullptr || hit.gameObject->Name().find("ImagePixel") == std::string::npos) {
            continue;
        }
        // The hit may be a child of the pixel, so the component is looked for up the hierarchy.
        // The first matching name ends the search, even when this gives null.
        return hit.gameObject->GetComponentInParent<ImagePixel>();
    }
    return nullptr;
}

void PixelAreaSelect::GetPixelColor(const engine::Color& color) {
    if (ExtraFunctionalityManager::HighlightPixelsOn()) {
        // The tap runs the pass itself, because the event below need not lead to a ColorSelected:
        // the colour's button may be gone.
        HighlightPass(color, highlightTransparency);
    }
    EventsManager::OnSelectFromPixelArea(color);
}

void PixelAreaSelect::HighlightPixels(const engine::Color& color) {
    if (ExtraFunctionalityManager::HighlightPixelsOn()) {
        HighlightPass(color, highlightTransparency);
    }
}

void PixelAreaSelect::HighlightPass(const engine::Color& color, float transparency) {
    for (ImagePixel* pixel : GameData::unpaintedPixelsGenerated) {
        if (pixel == nullptr) {
            continue;
        }
        if (pixel->PixelColor() == color) {
            pixel->HighlightPixel(transparency);
        } else {
            pixel->UnhighlightPixel();
        }
    }
}

} // namespace beadloom
