// bench/pos_bench/goodsline.h
#pragma once

// Runs and prints the line engine's part of pos_bench; 0 when it ran.
int benchGoodsLine();
