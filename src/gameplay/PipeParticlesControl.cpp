/*
 * Runs two particle streams as a pair, from polled pointer state and one flag set by events.
 * ColorSelected tints the streams and sets the flag; while it is set, Update starts them on a held
 * pointer and stops them on release. ColorCompleted and LevelWon stop them and clear the flag, so
 * a finger still held down can't restart them until a colour is selected again.
 */
#include "gameplay/PipeParticlesControl.h"

#include "core/EventsManager.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/EventSystem.h"

namespace beadloom {

void PipeParticlesControl::OnEnable() {
    EventsManager::ColorSelectedEvent.Subscribe(this, &PipeParticlesControl::EnableParticleActivation);
    EventsManager::ColorCompletedEvent.Subscribe(this, &PipeParticlesControl::ColorCompleted);
    EventsManager::LevelWonEvent.Subscribe(this, &PipeParticlesControl::DisableParticles);
}

void PipeParticlesControl::OnDisable() {
    EventsManager::ColorSelectedEvent.Unsubscribe(this, &PipeParticlesControl::EnableParticleActivation);
    EventsManager::ColorCompletedEvent.Unsubscribe(this, &PipeParticlesControl::ColorCompleted);
    EventsManager::LevelWonEvent.Unsubscribe(this, &PipeParticlesControl::DisableParticles);
}

bool PipeParticlesControl::PointerOverUi() {
    engine::EventSystem* ui = scene().GetSystem<engine::EventSystem>();
    // Without an event system nothing counts as covered, so the streams may start anywhere.
    if (ui == nullptr) {
        return false;
    }
    ui->RaycastAll(engine::Input::MousePosition(), _uiHits);
    return !_uiHits.empty();
}

void PipeParticlesControl::SetPlaying(bool playing) {
    for (engine::ParticleSystem* stream : {entryParticle, exitParticle}) {
        if (stream == nullptr) {
            continue;
        }
        if (playing) {
            stream->Play();
        } else {
            stream->Stop();
        }
    }
}

void PipeParticlesControl::Update() {
    // The entry stream's state stands for both, so without it Update doesn't start the exit stream
    // either.
    if (entryParticle == nullptr) {
        return;
    }
    if ((engine::Input::GetMouseButtonUp(0) || !_colorSelected) && entryParticle->IsPlaying()) {
        SetPlaying(false);
    }
    // The UI ray cast comes last, so it is made only when the streams would otherwise start. Once
    // they play, sliding onto a UI element doesn't stop them.
    if (engine::Input::GetMouseButton(0) && !entryParticle->IsPlaying() && _colorSelected &&
        !PointerOverUi()) {
        SetPlaying(true);
    }
}

void PipeParticlesControl::EnableParticleActivation(const engine::Color& color) {
    _colorSelected = true;
    for (engine::ParticleSystem* stream : {entryParticle, exitParticle}) {
        if (stream != nullptr) {
            stream->startColor = {color.r, color.g, color.b, stream->startColor.a};
        }
    }
}

void PipeParticlesControl::ColorCompleted(const engine::Color&) {
    DisableParticles();
}

void PipeParticlesControl::DisableParticles() {
    SetPlaying(false);
    _colorSelected = false;
}

} // namespace beadloom
