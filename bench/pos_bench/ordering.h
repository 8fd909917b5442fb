// bench/pos_bench/ordering.h
#pragma once

// Runs and prints the ordering screen's part of pos_bench; 0 when it ran.
int benchOrderingPages();
