#include "engine/core/Engine.h"

int main() {
    engine::Engine engine({.simulatedClock = true});
    engine.RunForSeconds(1.0);
    return 0;
}
