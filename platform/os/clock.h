// platform/os/clock.h
#pragma once
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace kv::os {

// The one clock of the program: every date and time the program works with comes from here,
// so that a test can stop it at a chosen moment (just before midnight, on a Sunday ...).
class Clock
{
public:
    static QDateTime now();
    static QDate today();
    static QTime time();

    // Stops the clock at `moment` until the next set() or reset().
    static void set(const QDateTime& moment);
    // Back to the computer's clock.
    static void reset();
    static bool isSet();
};

} // namespace kv::os
