#include "engine/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Registry {
    // Generation per slot; odd generations are live, even ones free. A freed slot is reused
    // with the next odd generation, so an old handle never matches a newer object.
    std::vector<uint32_t> generations;
    std::vector<uint32_t> freeSlots;
    size_t live = 0;
};

Registry& Reg() {
    static Registry r;
    return r;
}

} // namespace

Object::Object() {
    Registry& r = Reg();
    if (!r.freeSlots.empty()) {
        _slot = r.freeSlots.back();
        r.freeSlots.pop_back();
        _generation = ++r.generations[_slot];
    } else {
        _slot = static_cast<uint32_t>(r.generations.size());
        r.generations.push_back(1);
        _generation = 1;
    }
    ++r.live;
}

Object::~Object() {
    Registry& r = Reg();
    assert(r.generations[_slot] == _generation);
    ++r.generations[_slot];
    r.freeSlots.push_back(_slot);
    --r.live;
}

bool Object::IsCurrent(uint32_t slot, uint32_t generation) {
    const Registry& r = Reg();
    return slot < r.generations.size() && r.generations[slot] == generation && (generation & 1u) != 0;
}

size_t Object::LiveCount() {
    return Reg().live;
}

} // namespace engine
