// runtime/isgetright.h
#pragma once

namespace kv::runtime {

// The rights test of a menu cell: true only when login and user rights are on (position 40
// of `_xSysmark` is "1") and element (column, row) of the rights matrix `_xUr` holds a text
// that begins with "0".
bool isgetright(int menuCol, int menuRow);

} // namespace kv::runtime
