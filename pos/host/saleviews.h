// pos/host/saleviews.h: opening the sale views and masters a host gives its tiles
#pragma once
#include "platform/db/session.h"

#include <QString>

namespace kv::pos {

// The views of the host's open sale, those the database holds: `outp_v` with `opitem_v` (a
// sale) and `rent_v` with `rentitem_v` (a rental), table-buffered, their parameters taken from
// `lookup` (the host's properties); and the masters the database holds under their names,
// shared (`goods` in tag order `goodn`, `ctm` in `ctmn`, `bom` in `bomn`). `linesView` gets
// the first line view opened. False with the error when no pair of views opens.
bool openSaleViews(kv::db::DataSession& s, const kv::db::ParamLookup& lookup, QString* linesView,
                   QString* error = nullptr);

// Stores the buffered sale views in one transaction: only the host saves a sale.
bool saveSaleViews(kv::db::DataSession& s, QString* error = nullptr);

} // namespace kv::pos
