// pos/engine/processitemengine.h: the touch of the process-item tile `thobjpr`
#pragma once
#include <QString>

namespace kv::pos {

class SaleHost;

// A touch on `thobjpr`: an ordinary item becomes a line (or one more on its line when
// accumulation is on); a process item opens the host's option dialog (`prbom1` or `prbom1k`)
// over a temporary option table and, when confirmed, becomes its line and one attached line
// per chosen option in one bundle, after which every line of the sale is numbered again. Then
// the count, quantity, amount, taxable amounts and tax go to the host's boxes, the current line
// to the pole display, and an ordinary item calls the host's hook. Over the local tables or the
// server's (`psqlquery`); the options always come from the local tables. False when a server
// read failed.
bool thobjprTouch(SaleHost& host, const QString& pgoodno);

} // namespace kv::pos
