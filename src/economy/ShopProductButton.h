#pragma once

#include "core/ProductType.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace beadloom {

class ShopPage;

// One product tile of a shop page; the scene builds it with the locked look. Looks: a locked tile shows
// `lockedFrame` only; an unlocked one hides it and shows `unlockedFrame` and `objectFrame` (the spinning
// model); the selected one shows `selectedFrame` instead of `unlockedFrame`. A tap (OnItemSelected) selects
// an unlocked tile; a locked one ignores it.
class ShopProductButton : public engine::Component {
public:
    engine::Handle<engine::GameObject> selectedFrame;
    engine::Handle<engine::GameObject> unlockedFrame;
    engine::Handle<engine::GameObject> lockedFrame;
    engine::Handle<engine::GameObject> objectFrame;
    PRODUCTTYPE productType = PRODUCTTYPE::BeadsBall;

    PRODUCTTYPE ProductType() const { return productType; }
    bool Unlocked() const { return unlocked; }
    bool Selected() const { return _selected; }
    ShopPage* MyPage() const { return myPage; }

    // Shows the selected look and, once the tile knows its page, makes it the page's selection.
    void OnItemSelected();
    // Sets the page link and, when `isUnlocked`, the unlocked state and look.
    void InitializeButton(ShopPage& page, bool isUnlocked);
    // Only the page link.
    void SetPage(ShopPage& page) { myPage = &page; }
    // A locked tile becomes unlocked (with its look) and reports true; an unlocked one reports false.
    bool UnlockProduct();
    // An unlocked tile that is not `selectedType` shows the plain unlocked look.
    void Deselect(PRODUCTTYPE selectedType);

private:
    void ShowUnlockedLook();

    bool unlocked = false;
    bool _selected = false;
    ShopPage* myPage = nullptr; // the page owns its tiles (they are below its container)
};

} // namespace beadloom
