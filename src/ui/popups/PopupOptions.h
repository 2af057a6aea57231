#pragma once

namespace beadloom {

// What the player chose on the rate popup.
enum class PopupOptions {
    Rated,  // tapped a star (the store page was opened)
    NotNow, // asked to be left alone for now
    Never,  // asked never to be asked again
};

} // namespace beadloom
