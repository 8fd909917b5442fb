// bench/pos_bench/tables.h
#pragma once

// Runs and prints the table map's part of pos_bench; 0 when it ran.
int benchTableMap();
