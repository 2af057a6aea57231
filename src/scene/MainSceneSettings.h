#pragma once

#include "kit/local/RewardedVideoOverlay.h"

#include "engine/Color.h"
#include "gameplay/PaletteTemplates.h"
#include "gameplay/TutorialTemplates.h"
#include "scene/SaveNoticeTemplates.h"
#include "ui/popups/PopupsTemplates.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace beadloom {

// A colour written as 0xRRGGBBAA, the way the settings file writes it ("#rrggbbaa"), so a default
// is exactly the value the file gives.
constexpr engine::Color Rgba(uint32_t rrggbbaa) {
    return {static_cast<float>((rrggbbaa >> 24) & 0xffu) / 255.0f,
            static_cast<float>((rrggbbaa >> 16) & 0xffu) / 255.0f,
            static_cast<float>((rrggbbaa >> 8) & 0xffu) / 255.0f,
            static_cast<float>(rrggbbaa & 0xffu) / 255.0f};
}

// Where a UI element sits on its parent (canvas units, 1080 x 1920 reference): the anchor point,
// the element's size and its offset from the anchor.
struct UiPlacement {
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 position{0.0f, 0.0f};
};

// Every tunable value of the start-up and main scenes. The defaults here are the values of the
// shipped "Settings/scene" (a test holds the two together), so a missing file or key plays the
// same game. Keys mirror the member names ("tube.suckDelay", "screens.game.levelFontSize").
//
// Like a definition struct: fill it (defaults, then Load or Parse), hand it to the builders. Each
// value read is checked against its range; a bad one keeps its default with an error naming the key.
struct MainSceneSettings {
    struct Startup {
        glm::vec3 cameraPosition{-0.5f, 19.0f, -17.0f};
        glm::vec3 cameraLookAt{-0.5f, 3.0f, 1.0f};
        float fieldOfView = 60.0f;
        engine::Color background = Rgba(0xfadbccff);
        glm::vec3 lightEulerAngles{55.0f, 30.0f, 0.0f};
    } startup;
    struct Camera {
        glm::vec3 position{0.0f, 26.0f, -24.0f};
        glm::vec3 lookAt{0.0f, 3.0f, 4.0f};
        float fieldOfView = 56.0f;
        engine::Color background = Rgba(0xede8f5ff);
    } camera;
    struct Light {
        glm::vec3 eulerAngles{50.0f, 25.0f, 0.0f};
        float intensity = 0.55f;
        engine::Color ambient = Rgba(0x8c8c99ff);
    } light;
    struct Floor {
        glm::vec3 center{0.0f, 0.0f, -0.5f}; // top surface centre
        float width = 12.0f;                 // along x
        float depth = 15.0f;                 // along z
        int tilesX = 4;
        int tilesZ = 4;
        float tileGap = 0.02f; // odd tiles of the checker are this much smaller (world units)
        float wallHeight = 0.7f;
        float wallThickness = 0.4f;
        engine::Color wallColor = Rgba(0xffffffff);
        float lidHeight = 40.0f; // an invisible lid this high keeps flung beads in
    } floor;
    struct Picture {
        glm::vec3 center{0.0f, 9.5f, 10.5f};
        float size = 12.0f;        // world units across the 25 cells
        float tiltDegrees = 12.0f; // leans back towards the camera's view
    } picture;
    struct Beads {
        int poolSize = 600; // at least the paintable cells of the largest level (checked at start-up)
        glm::vec3 poolPosition{0.0f, -40.0f, 0.0f};
        float mass = 0.2f;
        float scale = 1.0f;
        std::string defaultModel = "BeadsBall"; // "Models/" + this; the built-in sphere if unusable
        float forceToMove = 10.0f;
        float travelingScaleFactor = 0.01f;
        float travelingSpeedFactor = 2.0f;
    } beads;
    struct Tube {
        float horizontalThreshold = 5.6f;
        float verticalThreshold = 7.3f;
        float height = 6.0f; // where the tube turns towards the picture
        float reach = 1.6f;  // length of the top leg
        float radius = 0.45f;
        glm::vec3 mouthSize{1.3f, 0.9f, 1.3f};
        float suckDelay = 0.12f;
        engine::Color color = Rgba(0xf2f2f7ff);
    } tube;
    struct Flow {
        float winScreenDelay = 1.0f;
        float winSequenceDelay = 0.5f;
        float imageNameTagFadeInSpeed = 1.5f;
    } flow;
    struct Extras {
        bool highlightPixels = false;
        bool pixelsWithHoles = false;
        bool fillPixels = false;
        float highlightTransparency = 0.5f;
        int levelsForTutorial = 3;
    } extras;
    // The overlay canvas of the level: the picture's name tag (and the save notice).
    struct Hud {
        int sortOrder = 1;
        std::string font = "Fonts/GameFont"; // the default font of every text
        struct NameTag {
            UiPlacement place{{0.5f, 1.0f}, {640.0f, 120.0f}, {0.0f, -850.0f}};
            std::string sprite = "Button";
            float fontSize = 64.0f;
        } nameTag;
        SaveNoticeLook saveNotice;
    } hud;
    // The coin counter, the flying coins and the award rules.
    struct Coins {
        int sortOrder = 6;     // the counter's canvas, above the screens so coins fly over them
        int coinsDivider = 10; // usable pixels per base coin (positive)
        int coinsToSpawn = 5;  // coin sprites per fly-up (at least 1)
        float coinSpreadSpeed = 0.15f;
        float coinsSpeed = 2400.0f; // canvas units per second
        float coinSize = 84.0f;
        UiPlacement counter{{1.0f, 1.0f}, {300.0f, 96.0f}, {-180.0f, -76.0f}};
        engine::Color counterColor = Rgba(0xffffffe6);
        float iconSize = 104.0f;
        float fontSize = 50.0f;
        engine::Color textColor = Rgba(0x595273ff);
        glm::vec2 spawnPosition{0.0f, -420.0f}; // from the screen's centre, where coins burst out
    } coins;
    // The screens: start, game, win with its next-level panel, settings.
    struct Screens {
        int sortOrder = 4;
        engine::Color textColor = Rgba(0x595273ff);
        engine::Color outlineColor = Rgba(0xffffffff);
        engine::Color buttonColor = Rgba(0xffffffff);
        engine::Color iconColor = Rgba(0x8a7fb8ff);
        engine::Color accentColor = Rgba(0x6fcf8eff); // Play, the rewarded claim
        engine::Color accentTextColor = Rgba(0xffffffff);
        engine::Color shadowColor = Rgba(0x3c2d5a40);
        float roundButtonSize = 132.0f;
        float iconScale = 0.6f;
        struct Start {
            engine::Color backdrop = Rgba(0xfff3ee00); // see-through: the level waits behind
            std::string title = "Beadloom";
            UiPlacement titlePlace{{0.5f, 1.0f}, {1000.0f, 220.0f}, {0.0f, -420.0f}};
            float titleFontSize = 168.0f;
            engine::Color titleColor = Rgba(0xff8fabff);
            float titleOutlineWidth = 10.0f;
            std::string subtitle = "Colour the pictures, bead by bead";
            UiPlacement subtitlePlace{{0.5f, 1.0f}, {900.0f, 80.0f}, {0.0f, -570.0f}};
            float subtitleFontSize = 52.0f;
            UiPlacement play{{0.5f, 0.0f}, {560.0f, 190.0f}, {0.0f, 700.0f}};
            std::string playText = "PLAY";
            float playFontSize = 96.0f;
            UiPlacement settings{{0.0f, 1.0f}, {132.0f, 132.0f}, {110.0f, -76.0f}};
            // The row of feature buttons (shop, collection, upgrades, daily calendar) under Play,
            // each shown once its feature is in the scene.
            UiPlacement featureRow{{0.5f, 0.0f}, {760.0f, 150.0f}, {0.0f, 480.0f}};
        } start;
        struct Game {
            UiPlacement levelLabel{{0.5f, 1.0f}, {600.0f, 80.0f}, {0.0f, -60.0f}};
            float levelFontSize = 56.0f;
            float outlineWidth = 4.0f;
            // Clear of the coin counter at the top right, which shows until play starts.
            UiPlacement progressBar{{0.5f, 1.0f}, {620.0f, 56.0f}, {0.0f, -175.0f}};
            engine::Color progressBackColor = Rgba(0xffffffcc);
            glm::vec2 progressFillSize{600.0f, 36.0f};
            float progressFontSize = 34.0f;
            UiPlacement home{{0.0f, 1.0f}, {116.0f, 116.0f}, {90.0f, -100.0f}};
            UiPlacement restart{{0.0f, 1.0f}, {116.0f, 116.0f}, {90.0f, -236.0f}};
        } game;
        struct Win {
            engine::Color background = Rgba(0xfff6f0ff); // its alpha is set at each level load
            std::string title = "WELL DONE!";
            // Between the picture's name tag and the next-level panel: the picture card rises
            // towards the top of the screen, and nothing may cover it.
            UiPlacement titlePlace{{0.5f, 1.0f}, {760.0f, 160.0f}, {0.0f, -1030.0f}};
            engine::Color titleColor = Rgba(0xff8fabff);
            float titleFontSize = 110.0f;
            UiPlacement panel{{0.5f, 0.0f}, {960.0f, 760.0f}, {0.0f, 400.0f}};
            engine::Color panelColor = Rgba(0xffffffff);
            std::vector<int> multipliers{2, 3, 5, 3, 2}; // zones left to right
            glm::vec2 zoneSize{100.0f, 84.0f};
            float zoneGap = 6.0f;
            float zonesY = 190.0f; // the strip's centre above the panel's centre
            engine::Color zoneColor = Rgba(0xffd6a5ff);
            engine::Color bestZoneColor = Rgba(0xff8fabff);
            float zoneFontSize = 48.0f;
            glm::vec2 needleSize{44.0f, 340.0f};
            float needleY = -70.0f; // the pivot, from the panel's centre
            engine::Color needleColor = Rgba(0x595273ff);
            float rotationSpeed = 80.0f; // degrees per second
            float maxRotation = 100.0f;  // degrees; the needle sweeps half of it to either side
            UiPlacement rewardedClaim{{0.5f, 0.5f}, {560.0f, 160.0f}, {0.0f, -150.0f}};
            float claimFontSize = 64.0f;
            float badgeFontSize = 44.0f;
            UiPlacement plainClaim{{0.5f, 0.5f}, {420.0f, 100.0f}, {0.0f, -300.0f}};
            float plainFontSize = 44.0f;
            float plainClaimDelay = 2.0f; // seconds after the panel appears
            UiPlacement coinsLine{{0.5f, 0.5f}, {800.0f, 60.0f}, {0.0f, 330.0f}};
            float coinsLineFontSize = 42.0f;
        } win;
        struct Settings {
            engine::Color backdrop = Rgba(0x3c2d5a66);
            UiPlacement panel{{0.5f, 0.5f}, {820.0f, 640.0f}, {0.0f, 60.0f}};
            std::string title = "SETTINGS";
            float titleFontSize = 80.0f;
            float rowFontSize = 56.0f;
            glm::vec2 toggleSize{200.0f, 96.0f};
            engine::Color toggleOffColor = Rgba(0xd9d4e6ff);
            float versionFontSize = 36.0f;
            UiPlacement close{{1.0f, 1.0f}, {116.0f, 116.0f}, {-30.0f, -30.0f}}; // on the panel's corner
        } settings;
    } screens;
    struct Palette {
        PaletteButtonLook button;
        PaletteStripLook strip;
    } palette;
    struct Tutorial {
        int sortOrder = 3;         // the start slide's canvas, above the palette
        int levelsForDragHand = 1; // the dragging hand shows on levels up to this
        TutorialLook look;
    } tutorial;
    // The kit's host: the local ad network's rewarded video overlay.
    struct KitHost {
        Quillon::RewardedVideoLook video;
    } kitHost;
    // The collection browser (one page per category, a grid of picture tiles) and its temporary
    // button on the game canvas.
    struct Collection {
        int sortOrder = 20;      // the browser's canvas, above the game's
        int coverSortOrder = 21; // the cover drawn while the menus warm up
        engine::Color background = Rgba(0xf6efe6ff);
        engine::Color headerColor = Rgba(0x5a4a6eff);
        engine::Color headerBackgroundColor = Rgba(0xffd9a8ff);
        engine::Color tileColor = Rgba(0xffffffff);
        float headerFontSize = 44.0f;
        float headerHeight = 150.0f;
        float titleFontSize = 72.0f;
        float percentFontSize = 56.0f;
        float nameFontSize = 34.0f;
        int columns = 3;
        float tileSize = 270.0f;
        float tileSpacing = 30.0f;
        float gridTop = 520.0f; // canvas units from the top of the screen to the first row
        UiPlacement closeButton{{0.12f, 0.955f}, {150.0f, 110.0f}, {0.0f, 0.0f}};
    } collection;

    // The two upgrade tracks and their window (opened from the start screen's upgrades button).
    //
    // Pacing, for a player who takes only plain claims (level coins = paintable cells / 10 x the
    // income level; the shipped levels give 18 and 24 coins first, about 30 a level from level 10
    // on): the first suck-delay level (40) is affordable after two levels; buying the cheaper next
    // level whenever the balance allows, the suck-delay track is complete at level 35 and the
    // income track at level 41, about 1,790 coins of the first 41 levels (the income track pays
    // back part of its cost on the way). Rewarded claims (x2 to x5) and videos get there sooner.
    //
    // Suck delays: at 60 frames per second the mouth's timer is counted per frame and beads are
    // taken on the 50 Hz physics steps, so only some rates really happen: 6.7, 7.5, 8.3, 10, 15,
    // 20 and 30 beads a second. Each level's delay lies well inside the band of one such rate,
    // and its text states that rate; the last level is three times as fast as the first.
    struct Upgrades {
        bool useUpgrades = true;
        bool startUpgradesOpen = false;
        int sortOrder = 5; // above the screens, below the coin counter (the balance shows)
        // Entry 0 is the starting level; costs increase, none is negative.
        std::vector<int> suckDelayCosts{0, 40, 100, 160, 230, 310};
        std::vector<float> suckDelays{0.14f, 0.125f, 0.11f, 0.08f, 0.06f, 0.04f}; // seconds
        std::vector<std::string> suckDelayTexts{"6.7", "7.5", "8.3", "10", "15", "20"};
        std::vector<int> incomeCosts{0, 55, 110, 170, 240, 320};
        std::vector<float> incomeMultipliers{1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f};
        UiPlacement window{{0.5f, 0.5f}, {920.0f, 1040.0f}, {0.0f, 40.0f}};
        engine::Color backdrop = Rgba(0x3c2d5a8c);
        std::string title = "UPGRADES";
        float titleFontSize = 84.0f;
        float nameFontSize = 50.0f;
        float fontSize = 42.0f;
        engine::Color rowColor = Rgba(0xf4effbff);
        engine::Color markerColor = Rgba(0xff5a6eff);
        float animationScale = 1.25f; // the tube's pop after an upgrade or a booster
        float animationSeconds = 0.45f;
    } upgrades;
    // The booster page: a button per booster at the right edge during play.
    struct Boosters {
        bool useBoosters = true;
        float speedSeconds = 30.0f;  // positive
        float incomeSeconds = 60.0f; // positive
        UiPlacement page{{1.0f, 0.5f}, {190.0f, 420.0f}, {-115.0f, 160.0f}};
        float buttonSize = 170.0f;
        float fontSize = 40.0f;
        engine::Color speedColor = Rgba(0x8fd3ffff);
        engine::Color incomeColor = Rgba(0xffd66bff);
    } boosters;
    // The bead-shape shop: three pages of three shapes (the first of each free), their prices, the
    // coins a video in the shop pays, and the window's look. The builder checks the tables (a bad
    // one stops the scene). Pricing: a level pays about 20-30 coins before the needle's multiplier,
    // so the first purchase of the cheapest page comes after about three levels, and the whole
    // shop (910 coins) after some thirty; a video in the shop pays about one level's coins.
    struct Shop {
        struct Page {
            std::string id;                    // its preference key (the page's selection); unique
            std::string title;                 // its tab's label
            std::vector<std::string> products; // shape names; the first is free
            std::vector<int> prices;           // entry k: the next price with k unlocked; increasing
        };
        int sortOrder = 5; // above the screens, below the coin counter (6) that shows over it
        std::vector<int> rewardsAmount{20, 30, 40, 50, 60};
        float rotationSpeed = 50.0f; // degrees per second of the tiles' models
        Page balls{"ShopBalls", "BALLS", {"BeadsBall", "BeadsCapsule", "BeadsDonut"}, {0, 60, 150}};
        Page gems{"ShopGems", "GEMS", {"BeadsDiamondG", "BeadsDiamondB", "BeadsDiamondR"}, {0, 100, 220}};
        Page fun{"ShopFun", "FUN", {"BeadsHeart", "BeadsStar", "BeadsDice"}, {0, 120, 260}};
        engine::Color backdrop = Rgba(0x3c2d5a99);
        engine::Color panelColor = Rgba(0xfff8efff);
        engine::Color tileColor = Rgba(0xffffffff);
        engine::Color lockedColor = Rgba(0xe4deeeff);
        engine::Color selectedColor = Rgba(0xffd37aff);
        engine::Color modelColor = Rgba(0xf29ab8ff);
        engine::Color tabColor = Rgba(0xe9e2f5ff);
        engine::Color markerColor = Rgba(0xff6b6bff);
        UiPlacement panel{{0.5f, 0.5f}, {980.0f, 1040.0f}, {0.0f, -40.0f}};
        std::string title = "SHOP";
        float titleFontSize = 84.0f;
        float tabFontSize = 44.0f;
        float tileSize = 280.0f;
        float tileSpacing = 24.0f;
        float tileRowY = 90.0f; // the tiles' centres above the window's centre
        float priceFontSize = 56.0f;
        UiPlacement buyButton{{0.5f, 0.5f}, {420.0f, 140.0f}, {-220.0f, -350.0f}};
        UiPlacement videoButton{{0.5f, 0.5f}, {380.0f, 140.0f}, {220.0f, -350.0f}};
        UiPlacement closeButton{{1.0f, 1.0f}, {120.0f, 120.0f}, {-40.0f, -40.0f}};
        float markerSize = 44.0f;
    } shop;
    // The daily calendar's window, the start screen's marker and percentages.
    struct DailyRewards {
        int sortOrder = 5; // above the screens (4), below the coin counter (6): coins fly over it
        // Coins of each day of the week; checked by the daily-rewards builder (a bad list stops
        // the scene). A level pays its paintable pixels / coins.coinsDivider, about 30 to 60 coins
        // on the shipped pictures: day 1 is worth about a level, the week grows by about half a
        // level a day, and the 7th day, twice the 6th, is worth a dozen levels.
        std::vector<int> rewards{50, 75, 100, 150, 200, 300, 600};
        std::string title = "DAILY REWARDS";
        std::string claimText = "CLAIM";
        engine::Color backdrop = Rgba(0x3c2d5a99);
        UiPlacement panel{{0.5f, 0.5f}, {960.0f, 1140.0f}, {0.0f, 40.0f}};
        float titleFontSize = 84.0f;
        glm::vec2 daySize{200.0f, 260.0f}; // the 7th day spans two columns and the gap between
        float dayGap = 26.0f;
        float daysTop = 220.0f; // from the panel's top to the first row
        float dayFontSize = 36.0f;
        float rewardFontSize = 44.0f;
        engine::Color availableColor = Rgba(0x6fcf8eff);
        engine::Color claimedColor = Rgba(0xe4dff0ff);
        engine::Color lockedColor = Rgba(0xfff1e6ff);
        float statusFontSize = 40.0f;
        UiPlacement claim{{0.5f, 0.0f}, {520.0f, 160.0f}, {0.0f, 140.0f}};
        float claimFontSize = 72.0f;
        UiPlacement close{{1.0f, 1.0f}, {116.0f, 116.0f}, {-30.0f, -30.0f}};
        float markerSize = 46.0f; // the new-reward dot on the calendar button
        engine::Color markerColor = Rgba(0xff5a6eff);
        float percentFontSize = 38.0f; // the percentages under the start screen's feature buttons
    } dailyRewards;

    // Sound clips are resource names ("Sounds/Suck1"); seconds are scaled frame time.
    struct Sounds {
        float maxPitch = 1.5f;    // the suction pitch rises by 0.1 per pop while below this
        float delayTimer = 0.06f; // at least this long between two suction pops
        float pitchTimer = 0.5f;  // this long without suction puts the pitch back
        int sources = 12;         // audio sources (enough that the fastest suction never drops one)
        std::vector<std::string> suckClips{"Sounds/Suck1", "Sounds/Suck2", "Sounds/Suck3", "Sounds/Suck4"};
        std::string colorCompleted = "Sounds/ColorCompleted";
        std::string colorSelected = "Sounds/ColorSelect";
        std::string spawnCoins = "Sounds/SpawnCoins";
        std::string coinsCollected = "Sounds/CoinsCollected";
        std::string confetti = "Sounds/Confetti";
        std::string win = "Sounds/Win";
        std::string lose = "Sounds/Lose";
        float volume = 0.8f; // the device's master gain
    } sounds;
    struct Haptics {
        float hapticsDelay = 0.1f; // at least this long between two pulses
    } haptics;
    // The tube's streams and pulses and the bead bursts (world units, seconds).
    struct Effects {
        float spawnDelay = 0.15f;                // at least this long between two tube pulses
        float pulseMoveDelay = 0.35f;            // a pulse's run through the whole tube
        glm::vec3 pulseSize{1.45f, 1.45f, 0.7f}; // across, across, along the tube
        float pulseAlpha = 0.9f;
        float streamRate = 160.0f; // particles per second of each stream
        float streamSize = 0.45f;
        float streamAlpha = 0.9f;
        int burstCount = 14; // particles of one bead burst
        float burstSize = 0.4f;
        float burstSpeed = 2.6f;
        int burstPoolSize = 16;       // bursts of each pool
        float churningSpeed = 180.0f; // degrees per second of the tube's rotor
        engine::Color rotorColor = Rgba(0xffb8ccff);
    } effects;
    // The level's dressing: the picture card's win animation with its confetti, the win screen's
    // title pop and emoji, the overlay raised during a win.
    struct Presentation {
        struct Win {
            float riseSeconds = 0.6f;
            glm::vec3 rise{0.0f, 0.5f, 0.0f}; // world units the picture card rises
            float riseScale = 1.04f;
            float winSoundTime = 0.1f; // seconds from the start of the card's animation
            float confettiTime = 0.35f;
            float length = 1.0f;           // the end mark, after which the name tag fades in
            float titlePopSeconds = 0.45f; // the win screen's title, once "Win" is set on it
            int confettiPieces = 70;
            float confettiLifetime = 1.8f;
            float confettiSpeedMin = 700.0f; // canvas units per second
            float confettiSpeedMax = 1500.0f;
            glm::vec2 confettiPosition{0.0f, 200.0f}; // from the screen's centre
        } win;
        std::vector<std::string> emojis{"EmojiGrin", "EmojiStarEyes", "EmojiHeartEyes", "EmojiWink"};
        UiPlacement emojiPlace{{1.0f, 0.5f}, {170.0f, 170.0f}, {-20.0f, 50.0f}}; // on the title ribbon
        engine::Color emojiColor = Rgba(0xffffffff); // the faces carry their own colours
        int overlayWinSortOrder = 5;                 // the overlay with the name tag, above the win screen
    } presentation;
    // The development panel (also needs --dev-panel unless enabled here).
    struct DevPanel {
        bool enabled = false;
        int coinsToAdd = 1000;
        int tapsToOpen = 5;
        float tapWindow = 2.0f; // seconds between two taps on the version
        int sortOrder = 30;
        UiPlacement panel{{0.5f, 0.5f}, {920.0f, 1760.0f}, {0.0f, 0.0f}};
        float fontSize = 44.0f;
        float rowHeight = 120.0f;
        engine::Color backdrop = Rgba(0x2a203880);
        engine::Color panelColor = Rgba(0xfffaf2ff);
        engine::Color buttonColor = Rgba(0xc9e8ffff);
        engine::Color onColor = Rgba(0x8fd9a8ff);
        engine::Color dangerColor = Rgba(0xff9e9eff);
        engine::Color textColor = Rgba(0x4a3f5cff);
    } devPanel;
    // The rate, leaderboard, consent and connection popups, each on its own canvas above the rest.
    struct Popups {
        int rateSortOrder = 30;
        int leaderboardSortOrder = 29;
        int consentSortOrder = 32;
        int connectionSortOrder = 34;
        int showWindowAfterLevel = 5; // won levels before the rate popup is offered
        std::string storeUrl = "https://store.example.com/apps/beadloom";
        float leaderboardShowDelay = 0.3f;
        int minStartRank = 900; // the leaderboard's starting rank is drawn from this range once
        int maxStartRank = 1400;
        float rankRollSeconds = 0.6f;
        bool consentVisibleAtStart = true; // until the consent is accepted
        std::string privacyUrl = "https://www.example.com/beadloom/privacy";
        bool requireNetwork = true; // false: no connection check, play never blocks
        float connectionTimer = 5.0f;
        PopupsLook look;
    } popups;

    // Reads the resource; a missing file keeps every default (with a warning). See Parse.
    static MainSceneSettings Load(const std::string& resource = "Settings/scene");
    // Reads settings from JSON text; `file` names it in messages. Text that is not JSON keeps every
    // default (an error); a section or value of the wrong shape or out of range keeps its default
    // (an error naming the key); a missing key, or one that nothing reads, is a warning naming it.
    static MainSceneSettings Parse(std::string_view text, const std::string& file = "Settings/scene");
    // Every value as the settings file writes it (the shipped file is this, of the defaults).
    nlohmann::json ToJson() const;
};

} // namespace beadloom
