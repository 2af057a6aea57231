#pragma once

#include "engine/Color.h"
#include "engine/Scene.h"

#include <glm/vec2.hpp>

#include <string>

namespace beadloom {

class GDPR;
class InternetConnectionCheck;
class LeaderboardPopup;
class RatePopup;

// The look shared by the popups, in canvas units (1080 x 1920 reference): a white rounded card
// with a soft shadow on a dimmed screen, a title, a line of text and pill buttons.
struct PopupsLook {
    engine::Color backdrop{60 / 255.0f, 45 / 255.0f, 90 / 255.0f, 0.45f};
    engine::Color cardColor = engine::Color::White();
    engine::Color shadowColor{60 / 255.0f, 45 / 255.0f, 90 / 255.0f, 0.25f};
    engine::Color textColor{89 / 255.0f, 82 / 255.0f, 115 / 255.0f, 1.0f};
    engine::Color iconColor{138 / 255.0f, 127 / 255.0f, 184 / 255.0f, 1.0f};
    engine::Color accentColor{111 / 255.0f, 207 / 255.0f, 142 / 255.0f, 1.0f}; // the main button
    engine::Color accentTextColor = engine::Color::White();
    engine::Color quietColor{236 / 255.0f, 230 / 255.0f, 247 / 255.0f, 1.0f}; // the other buttons
    engine::Color starOn{1.0f, 201 / 255.0f, 74 / 255.0f, 1.0f};
    engine::Color starOff{227 / 255.0f, 220 / 255.0f, 239 / 255.0f, 1.0f};
    float cardWidth = 880.0f;
    float titleFontSize = 72.0f;
    float bodyFontSize = 44.0f;
    float buttonFontSize = 50.0f;
    glm::vec2 buttonSize{620.0f, 130.0f};
    float iconSize = 190.0f;
    float starSize = 124.0f;
    float starFillSeconds = 0.3f; // a chosen rating's stars fill over this, then are held
    float starHoldSeconds = 0.4f;

    std::string rateTitle = "Enjoying the game?";
    std::string rateBody = "Tap a star to rate us";
    std::string notNowText = "Not now";
    std::string neverText = "Never";

    std::string leaderboardTitle = "Your rank";
    std::string leaderboardBody = "You climbed the leaderboard!";
    float rankFontSize = 120.0f;
    float leaderboardTop = 330.0f; // from the top of the screen to the card's top edge

    std::string consentTitle = "Your privacy";
    std::string consentBody = "We use data to show ads and to make the game better. You can read how in our "
                              "privacy policy.";
    std::string acceptText = "Accept";
    std::string policyText = "Privacy policy";

    std::string connectionTitle = "No connection";
    std::string connectionBody = "Connect to the internet to keep playing.";
    std::string retryText = "Retry";
};

// The popups' hierarchies, built in code. Each fills `parent` and returns the component that
// drives it; the card (or panel) starts hidden unless said otherwise, and buttons are wired to the
// component. Every card blocks taps on what lies behind it.
class PopupsTemplates {
public:
    // "RatePopup" > "Backdrop" > "Card" (stars "Star1".."Star5", "NotNowButton", "NeverButton").
    static RatePopup& BuildRatePopup(engine::Scene& scene, engine::Transform& parent, const PopupsLook& look);
    // "LeaderboardPopup" > "Card" (trophy, "Rank" text, "CloseButton"): a card near the top that
    // leaves the rest of the screen free.
    static LeaderboardPopup& BuildLeaderboardPopup(engine::Scene& scene, engine::Transform& parent,
                                                   const PopupsLook& look);
    // "ConsentPanel" (the GDPR component's GDPRScreen) > "Card" ("AcceptButton",
    // "PolicyButton"); shown when `visible`.
    static GDPR& BuildConsentPanel(engine::Scene& scene, engine::Transform& parent, const PopupsLook& look,
                                   bool visible);
    // "ConnectionPopup" > "Card" ("RetryButton").
    static InternetConnectionCheck& BuildConnectionPopup(engine::Scene& scene, engine::Transform& parent,
                                                         const PopupsLook& look);
};

} // namespace beadloom
