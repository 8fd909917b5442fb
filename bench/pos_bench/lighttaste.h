// bench/pos_bench/lighttaste.h
#pragma once

// Runs and prints the light taste button's part of pos_bench; 0 when it ran.
int benchLightTaste();
