/*
 * Holds a tile's locked, unlocked and selected state and switches its frames to match. Selecting
 * notifies the page, which in turn calls Deselect on its tiles, so the tile sets its own state
 * first and the page clears the rest.
 */
#include "economy/ShopProductButton.h"

#include "economy/ShopPage.h"
#include "engine/GameObject.h"

namespace beadloom {

namespace {
void Show(const engine::Handle<engine::GameObject>& frame, bool shown) {
    if (engine::GameObject* go = frame.Get()) {
        go->SetActive(shown);
    }
}
} // namespace

void ShopProductButton::OnItemSelected() {
    if (!unlocked) {
        return;
    }
    _selected = true;
    Show(selectedFrame, true);
    Show(unlockedFrame, false);
    if (myPage != nullptr) {
        myPage->NewItemSelected(productType);
    }
}

void ShopProductButton::InitializeButton(ShopPage& page, bool isUnlocked) {
    myPage = &page;
    if (isUnlocked) {
        unlocked = true;
        ShowUnlockedLook();
    }
}

bool ShopProductButton::UnlockProduct() {
    if (unlocked) {
        return false;
    }
    unlocked = true;
    ShowUnlockedLook();
    return true;
}

void ShopProductButton::Deselect(PRODUCTTYPE selectedType) {
    if (!unlocked || productType == selectedType) {
        return;
    }
    _selected = false;
    Show(unlockedFrame, true);
    Show(selectedFrame, false);
}

void ShopProductButton::ShowUnlockedLook() {
    Show(lockedFrame, false);
    Show(objectFrame, true);
    // The free tile can be selected before InitializeButton runs this again; without the check it
    // would show both the unlocked and the selected frame.
    if (!_selected) {
        Show(unlockedFrame, true);
    }
}

} // namespace beadloom
