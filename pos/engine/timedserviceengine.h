// pos/engine/timedserviceengine.h: the touch of the timed-service tile `thobjmt`
#pragma once
#include <QString>

namespace kv::pos {

class SaleHost;

// A touch on `thobjmt`: one line of the item at its list price, quantity 1, with the item's
// unit time; then the line count, the time total (and in hours, "(1.50)"), amount and tax in
// the host's boxes, the pole display and the second screen with the customer's member data and
// every line (rows of lines no longer in the sale marked `delmark` 1). Over the local tables,
// or the server's when the host's `psqlquery` is true. False when a server read failed.
bool thobjmtTouch(SaleHost& host, const QString& pgoodno);

} // namespace kv::pos
