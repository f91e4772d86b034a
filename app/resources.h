#pragma once

// The resources live in the program's static library; they must be
// registered by whoever links it (the program and the tests).
void initMorvaneResources();
