// tests/support/driven.h: a dialog played by the test once it is on screen (window tests only)
#pragma once
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>

namespace kvtest {

// The window W, with `act` playing the user as soon as the window is shown and active. When
// `act` leaves the window open (a check failed half-way), the window closes all the same with
// the result "NOT CLOSED", so a test never hangs.
template<class W> class Driven : public W
{
public:
    explicit Driven(std::function<void(W&)> act)
        : act_(std::move(act))
    { }

    void Form1Activate() override
    {
        W::Form1Activate();
        if (!act_)
            return;
        QTimer::singleShot(0, this->form1(), [this, act = std::exchange(act_, {})] {
            act(*this);
            if (!this->released()) {
                this->pkeyvalue = QStringLiteral("NOT CLOSED");
                this->release();
            }
        });
    }

private:
    std::function<void(W&)> act_;
};

} // namespace kvtest
