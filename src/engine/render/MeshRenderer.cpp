/*
 * Keeps one list of enabled renderers per scene, so drawing can walk them directly. Enabling
 * appends to the list, and disabling removes in constant time through the position each renderer
 * stores for itself.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/Debug.h"
#include "engine/Scene.h"

#include <map>

namespace engine {
namespace {

std::map<const Scene*, std::vector<MeshRenderer*>>& Registry() {
    static std::map<const Scene*, std::vector<MeshRenderer*>> r;
    return r;
}

} // namespace

void MeshRenderer::SetColor(std::string_view property, Color color) {
    if (property != "_Color") {
        Debug::LogWarning("MeshRenderer on {}: unknown colour property \"{}\"", gameObject().Name(),
                          property);
        return;
    }
    _color = color;
}

Color MeshRenderer::GetColor(std::string_view property) const {
    return property == "_Color" ? _color : Color::Clear();
}

const std::vector<MeshRenderer*>& MeshRenderer::ActiveIn(const Scene& scene) {
    static const std::vector<MeshRenderer*> none;
    auto& r = Registry();
    auto it = r.find(&scene);
    return it == r.end() ? none : it->second;
}

void MeshRenderer::OnEnable() {
    auto& list = Registry()[&scene()];
    _index = list.size();
    list.push_back(this);
}

void MeshRenderer::OnDisable() {
    auto& r = Registry();
    auto it = r.find(&scene());
    if (it == r.end()) {
        return;
    }
    auto& list = it->second;
    if (_index < list.size() && list[_index] == this) {
        // The last entry fills the gap and takes over its index: removing B from [A, B, C, D]
        // leaves [A, D, C] with D's index now 1.
        list[_index] = list.back();
        list[_index]->_index = _index;
        list.pop_back();
    }
    if (list.empty()) {
        // Erasing destroys the vector, so a reference from ActiveIn must not be kept across a
        // disable.
        r.erase(it);
    }
}

} // namespace engine
