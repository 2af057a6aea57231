#include "scene/PresentationBuilder.h"

#include "engine/Scene.h"
#include "engine/tween/Animator.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "gameplay/ConfettiBurst.h"
#include "level/GameImageLayerChanger.h"
#include "level/GameManager.h"
#include "level/RandomEmoji.h"
#include "level/TextFromLevel.h"
#include "level/WinAnimation.h"
#include "scene/LevelFlowBuilder.h"
#include "scene/PictureBuilder.h"
#include "scene/ScreensBuilder.h"
#include "scene/UiPieces.h"

namespace beadloom {

PresentationParts BuildPresentation(const SceneContext& ctx, const PictureParts& picture,
                                    const ScreensParts& screens, const LevelFlowParts& flow) {
    engine::Scene& scene = ctx.scene;
    const auto& s = ctx.settings.presentation;
    PresentationParts parts;

    // Confetti over the whole screen, on the screens' canvas above the win screen.
    engine::GameObject& confetti = scene.CreateGameObject("WinConfetti", &screens.canvas->transform());
    engine::RectTransform::Of(confetti).Place({0.5f, 0.5f}, {0.0f, 0.0f}, s.win.confettiPosition);
    auto& burst = confetti.AddComponent<ConfettiBurst>();
    burst.pieces = s.win.confettiPieces;
    burst.lifetime = s.win.confettiLifetime;
    burst.speedMin = s.win.confettiSpeedMin;
    burst.speedMax = s.win.confettiSpeedMax;
    burst.pieceSize = {22.0f, 34.0f};
    confetti.SetActive(false);
    parts.confetti = &confetti;

    // The picture card's animation and its hooks.
    engine::GameObject& card = *picture.root;
    auto& hooks = card.AddComponent<WinAnimation>();
    auto& animator = card.AddComponent<engine::Animator>();
    const WinAnimation::Timeline timeline{s.win.riseSeconds,  s.win.rise,         s.win.riseScale,
                                          s.win.winSoundTime, s.win.confettiTime, s.win.length};
    WinAnimation::AddStates(animator, card.transform(), hooks, timeline, &confetti);
    parts.pictureAnimator = &animator;
    parts.win = &hooks;

    // The win screen's title pops in once "Win" is set on it.
    engine::Image& plate = *screens.winTitlePlate;
    auto& titleAnimator = screens.winTitle->AddComponent<engine::Animator>();
    engine::Transform* plateTransform = &plate.transform();
    const float pop = s.win.titlePopSeconds;
    titleAnimator.AddState("Idle", [plateTransform] {
        plateTransform->SetLocalScale({0.0f, 0.0f, 1.0f});
        return engine::TweenHandle{};
    });
    titleAnimator.AddState("Win", [plateTransform, pop] {
        return engine::Tweens::Scale(*plateTransform, {1.0f, 1.0f, 1.0f}, pop).SetEase(engine::Ease::OutBack);
    });
    titleAnimator.AddTransition("Idle", "Win", "Win", true);
    titleAnimator.AddTransition("Win", "Idle", "Win", false);
    parts.winTitleAnimator = &titleAnimator;

    // A random emoji on the title's ribbon, chosen each time the title shows.
    UiPieces ui{scene};
    engine::Image& emoji = ui.Image(plate.transform(), "Emoji", "", s.emojiColor, s.emojiPlace);
    emoji.preserveAspect = true;
    auto& random = emoji.gameObject().AddComponent<RandomEmoji>();
    for (const std::string& name : s.emojis) {
        random.emojis.push_back(engine::SpriteLibrary::Get(name));
    }
    emoji.transform().SetLocalEulerAngles({0.0f, 0.0f, -12.0f});

    // The game screen's level label follows the level.
    screens.levelLabel->gameObject().AddComponent<TextFromLevel>();

    // The overlay with the picture's name tag comes forward during a win, above the win screen.
    if (ctx.canvases.game != nullptr) {
        auto& layer = ctx.canvases.game->gameObject().AddComponent<GameImageLayerChanger>();
        layer.originalLayer = ctx.settings.hud.sortOrder;
        layer.layerToChange = s.overlayWinSortOrder;
    }

    // The game manager's two "Win" switches.
    GameManager& manager = *flow.manager;
    manager.setLevelImagesWin = [&animator](bool on) { animator.SetBool("Win", on); };
    manager.winScreen = screens.winTitle;
    manager.setWinScreenWin = [&titleAnimator](bool on) { titleAnimator.SetBool("Win", on); };
    return parts;
}

} // namespace beadloom
