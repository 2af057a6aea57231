#include "engine/Debug.h"

int main() {
    engine::Debug::Log("Beadloom");
    return 0;
}
