/*
 * Holds the one program-wide reading-aloud state and resets it.
 */
#include "base/module1.h"

Module1State Module1;

void resetModule1() {
    // Assigning a fresh state also destroys any synthesizer Z held.
    Module1 = Module1State{};
}
