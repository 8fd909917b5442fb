// pos/source/nochannel.cpp
#include "pos/source/nochannel.h"

#include "runtime/msgbox.h"

namespace kv::pos {

// Supplies the message for a connection that cannot be made and shows it.
QString noChannelText()
{
    return QStringLiteral("S 無法建立通道,請重新進入系統");
}

void showNoChannel()
{
    kv::runtime::msgbox(noChannelText());
}

} // namespace kv::pos
