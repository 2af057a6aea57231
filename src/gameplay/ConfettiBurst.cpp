#include "gameplay/ConfettiBurst.h"

#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace beadloom {

namespace {

const std::vector<engine::Color>& PartyColors() {
    static const std::vector<engine::Color> set = {
        {1.00f, 0.42f, 0.51f, 1.0f}, {1.00f, 0.78f, 0.25f, 1.0f}, {0.36f, 0.80f, 0.62f, 1.0f},
        {0.35f, 0.62f, 1.00f, 1.0f}, {0.73f, 0.50f, 0.98f, 1.0f}, {1.00f, 0.60f, 0.30f, 1.0f},
    };
    return set;
}

} // namespace

int ConfettiBurst::VisiblePieces() const {
    int n = 0;
    for (const Piece& p : _pieces) {
        const engine::GameObject* go = p.object.Get();
        n += go != nullptr && go->ActiveSelf() ? 1 : 0;
    }
    return n;
}

void ConfettiBurst::OnEnable() {
    Play();
}

void ConfettiBurst::OnDisable() {
    for (Piece& p : _pieces) {
        if (engine::GameObject* go = p.object.Get()) {
            go->SetActive(false);
        }
    }
}

void ConfettiBurst::Play() {
    _random.Seed(seed + static_cast<uint64_t>(_plays));
    ++_plays;
    _age = 0.0f;
    const std::vector<engine::Color>& palette = colors.empty() ? PartyColors() : colors;
    const size_t want = static_cast<size_t>(std::max(0, pieces));
    while (_pieces.size() < want) {
        engine::GameObject& go = scene().CreateGameObject("ConfettiPiece", &transform());
        engine::Image& image = go.AddComponent<engine::Image>();
        image.raycastTarget = false;
        engine::RectTransform::Of(go).Place({0.5f, 0.5f}, pieceSize);
        Piece piece;
        piece.object = &go;
        _pieces.push_back(piece);
    }
    for (size_t i = 0; i < _pieces.size(); ++i) {
        Piece& p = _pieces[i];
        engine::GameObject* go = p.object.Get();
        if (go == nullptr) {
            continue;
        }
        go->SetActive(i < want);
        // Mostly upwards: a fan from 20 to 160 degrees.
        const float angle = _random.NextRange(20.0f, 160.0f) * std::numbers::pi_v<float> / 180.0f;
        const float speed = _random.NextRange(speedMin, speedMax);
        p.position = {0.0f, 0.0f};
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.angle = _random.NextRange(0.0f, 360.0f);
        p.spin = _random.NextRange(-540.0f, 540.0f);
        p.color = palette[i % palette.size()];
        Place(p, 1.0f);
    }
}

void ConfettiBurst::Place(Piece& piece, float alpha) {
    engine::GameObject* go = piece.object.Get();
    if (go == nullptr) {
        return;
    }
    engine::RectTransform::Of(*go).SetAnchoredPosition(piece.position);
    go->transform().SetLocalEulerAngles({0.0f, 0.0f, piece.angle});
    if (engine::Image* image = go->GetComponent<engine::Image>()) {
        image->color = engine::Color(piece.color.r, piece.color.g, piece.color.b, piece.color.a * alpha);
    }
}

void ConfettiBurst::Update() {
    if (_age >= lifetime) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    _age += dt;
    const bool done = _age >= lifetime;
    // Full colour for the first 60 % of the flight, then a fade to nothing.
    const float fadeStart = lifetime * 0.6f;
    const float alpha =
        _age <= fadeStart ? 1.0f : std::clamp(1.0f - (_age - fadeStart) / (lifetime - fadeStart), 0.0f, 1.0f);
    for (Piece& p : _pieces) {
        engine::GameObject* go = p.object.Get();
        if (go == nullptr || !go->ActiveSelf()) {
            continue;
        }
        if (done) {
            go->SetActive(false);
            continue;
        }
        p.velocity.y -= gravity * dt;
        p.velocity *= 1.0f - std::min(1.0f, 1.5f * dt); // air drag
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        Place(p, alpha);
    }
}

} // namespace beadloom
