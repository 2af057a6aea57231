/*
 * Resets by delegating to XMLLoader::Clear and holds no data itself.
 */
#include "level/LevelState.h"

#include "level/XMLLoader.h"

namespace beadloom {

void LevelState::Reset() {
    XMLLoader::Clear();
}

} // namespace beadloom
