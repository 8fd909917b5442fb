// pos/display/customerdisplay.h: writing the pole display and the 8-digit price display
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace kv::pos {

class SerialPortControl;

// One pole-display write on the host's `kvmscom`: the port set to `port`, handshaking
// remembered and switched off, the port opened, the clear code and then each row (as Big5)
// written one after another, handshaking put back and the port closed. A port that does not
// open is skipped for this write (false); the sale goes on.
bool writePoleDisplay(SerialPortControl* control, int port, const QList<QString>& rows);

// The writes of the 8-digit price display on `kvmscom2`, which the host keeps open: neither
// its port nor its state is touched. A closed or missing port is skipped (false).
bool writePriceDisplay(SerialPortControl* control, const QList<QByteArray>& writes);

} // namespace kv::pos
