// pos/display/serialportcontrol.cpp
#include "pos/display/serialportcontrol.h"

#include "runtime/globals.h"

#include "platform/db/big5.h"
#include "platform/os/pathmap.h"

#include <QElapsedTimer>
#include <QSerialPort>

namespace kv::pos {

// Runs a serial port through Qt behind the `SerialLine` interface, with a control on top that
// holds the port number, handshaking, settings and last error. The control only stores these
// values; they reach the device when `setPortOpen(true)` opens the line, so a change made while it
// is open waits for the next opening. Writing and reading block the caller up to their timeouts,
// and on a closed port they give false or an empty line.
SerialLine::~SerialLine() = default;

namespace {

class SystemSerialLine : public SerialLine
{
public:
    // Closing first lets the same object be opened again on another device. `error` is written
    // without a test, so it must not be null.
    bool open(const QString& device, const QString& settings, int handshaking, QString* error) override
    {
        port_.close();
        port_.setPortName(device);
        if (!port_.open(QIODevice::ReadWrite)) {
            *error = QStringLiteral("%1: %2").arg(device, port_.errorString());
            return false;
        }
        // Missing or unreadable parts fall back one by one: "4800,e,7,2" gives 4800 baud, even
        // parity, 7 data bits and 2 stop bits, while "4800" alone gives 4800 with no parity, 8 and
        // 1.
        const QStringList s = settings.split(u',');
        const int baud = s.value(0).trimmed().toInt();
        port_.setBaudRate(baud > 0 ? baud : 9600);
        const QString p = s.value(1).trimmed().toLower();
        const QChar parity = p.isEmpty() ? QChar(u'n') : p.at(0);
        port_.setParity(parity == u'e'   ? QSerialPort::EvenParity
                        : parity == u'o' ? QSerialPort::OddParity
                        : parity == u'm' ? QSerialPort::MarkParity
                        : parity == u's' ? QSerialPort::SpaceParity
                                         : QSerialPort::NoParity);
        const int bits = s.value(2).trimmed().toInt();
        // The cast holds because Qt numbers these values by their bit count, 5 to 8; the range
        // test must stay before it.
        port_.setDataBits(bits >= 5 && bits <= 8 ? QSerialPort::DataBits(bits) : QSerialPort::Data8);
        port_.setStopBits(s.value(3).trimmed() == u"2" ? QSerialPort::TwoStop : QSerialPort::OneStop);
        port_.setFlowControl(handshaking == 1   ? QSerialPort::SoftwareControl
                             : handshaking >= 2 ? QSerialPort::HardwareControl
                                                : QSerialPort::NoFlowControl);
        return true;
    }
    // The 2000 ms limit applies to each wait, not to the whole close; a wait that fails gives up
    // on the bytes still queued.
    void close() override
    {
        // Waiting with nothing left to send would sit out the whole timeout on every close.
        while (port_.isOpen() && port_.bytesToWrite() > 0)
            if (!port_.waitForBytesWritten(2000))
                break;
        port_.close();
    }
    bool isOpen() const override { return port_.isOpen(); }
    bool write(const QByteArray& bytes) override
    {
        if (port_.write(bytes) != bytes.size())
            return false;
        // One write goes out whole before the next; the displays show each as it comes.
        while (port_.bytesToWrite() > 0)
            if (!port_.waitForBytesWritten(2000))
                return false;
        return true;
    }
    QByteArray readLine(int msecs) override
    {
        QElapsedTimer t;
        t.start();
        // Each wait gets only what is left of `msecs`: after 300 of 1000 ms the next lasts at most
        // 700, so a device sending byte by byte cannot stretch the call.
        while (!port_.canReadLine()) {
            const int left = msecs - int(t.elapsed());
            if (left <= 0 || !port_.waitForReadyRead(left))
                break;
        }
        // An unfinished line is left in the port's buffer, where a later call can complete it.
        QByteArray line = port_.canReadLine() ? port_.readLine() : QByteArray();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return line;
    }

private:
    QSerialPort port_;
};

} // namespace

std::unique_ptr<SerialLine> makeSystemSerialLine()
{
    return std::make_unique<SystemSerialLine>();
}

SerialPortControl::SerialPortControl(QObject* parent, const QString& name) : QObject(parent), line_(makeSystemSerialLine())
{
    setObjectName(name);
}

SerialPortControl::~SerialPortControl()
{
    if (line_)
        line_->close();
}

QString SerialPortControl::devicePath(int port)
{
    // The empty path is how `setPortOpen` learns that the number is not usable.
    if (port < 1)
        return QString();
    const QString named = kv::runtime::globals().text(QStringLiteral("_xComport%1").arg(port)).trimmed();
    if (!named.isEmpty())
        return kv::os::localPath(named);
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

bool SerialPortControl::PortOpen() const
{
    return line_ && line_->isOpen();
}

// The error text is cleared on each call, so `lastError` speaks of the latest one only. Opening an
// open port returns true without applying changed settings.
bool SerialPortControl::setPortOpen(bool open)
{
    error_.clear();
    if (!line_)
        return false;
    if (!open) {
        line_->close();
        return true;
    }
    if (line_->isOpen())
        return true;
    const QString device = devicePath(port_);
    if (device.isEmpty()) {
        error_ = QStringLiteral("No serial port %1.").arg(port_);
        return false;
    }
    return line_->open(device, Settings, handshaking_, &error_);
}

bool SerialPortControl::Output(const QByteArray& bytes)
{
    return PortOpen() && line_->write(bytes);
}

bool SerialPortControl::Output(const QString& text)
{
    // The length sent is counted in Big5 bytes, two for a Chinese character.
    return Output(kv::db::toBig5(text));
}

QByteArray SerialPortControl::readLine(int msecs)
{
    return PortOpen() ? line_->readLine(msecs) : QByteArray();
}

// The old line is closed before it is replaced; a null line leaves the control without a device,
// and `PortOpen` then stays false.
void SerialPortControl::setLine(std::unique_ptr<SerialLine> line)
{
    if (line_)
        line_->close();
    line_ = std::move(line);
}

} // namespace kv::pos
