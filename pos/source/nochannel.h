// pos/source/nochannel.h: the message a refused read of the goods tiles and the table map gives
#pragma once
#include <QString>

namespace kv::pos {

// The connection to the data is gone: the one text of a read the source or the server refused.
QString noChannelText();

// Shows noChannelText().
void showNoChannel();

} // namespace kv::pos
