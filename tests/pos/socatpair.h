// tests/pos/socatpair.h: a pair of connected pseudo-terminals for the serial-line tests
#pragma once
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace kvtest {

// `socat` joins two pseudo-terminals A and B in a temporary folder: what a program writes on
// A, a test reads on B, byte for byte, and what the test writes on B (a scale's readings) the
// program reads on A. socat is stopped by its own process when the pair goes.
class SocatPair
{
public:
    SocatPair()
    {
        a = dir_.filePath(QStringLiteral("A"));
        b = dir_.filePath(QStringLiteral("B"));
        socat_.setProgram(QStringLiteral("socat"));
        socat_.setArguments({QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0,link=") + a,
                             QStringLiteral("pty,raw,echo=0,link=") + b});
        socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        socat_.start();
        if (!socat_.waitForStarted(5000))
            return;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000 && !(QFileInfo::exists(a) && QFileInfo::exists(b)))
            QThread::msleep(10);
        ok = QFileInfo::exists(a) && QFileInfo::exists(b);
    }
    ~SocatPair()
    {
        if (socat_.state() != QProcess::NotRunning) {
            socat_.kill();
            socat_.waitForFinished(5000);
        }
    }
    SocatPair(const SocatPair&) = delete;
    SocatPair& operator=(const SocatPair&) = delete;

    bool ok = false;
    QString a, b;

    // The far end, opened raw.
    bool openB(QSerialPort& port)
    {
        port.setPortName(b);
        if (!port.open(QIODevice::ReadWrite))
            return false;
        port.setBaudRate(9600);
        return true;
    }
    // The bytes that reach B within `msecs`, up to `count`.
    static QByteArray read(QSerialPort& port, int count, int msecs = 3000)
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < count && t.elapsed() < msecs) {
            if (port.bytesAvailable() == 0)
                port.waitForReadyRead(50);
            got += port.readAll();
        }
        return got;
    }

private:
    QTemporaryDir dir_;
    QProcess socat_;
};

} // namespace kvtest
