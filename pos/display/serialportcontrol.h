// pos/display/serialportcontrol.h: the serial-port control of a point-of-sale window
#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace kv::pos {

// The device under a serial-port control: a serial line of this machine, or in tests a line
// that records what is written.
class SerialLine
{
public:
    virtual ~SerialLine();
    // Opens the device with the settings text ("9600,n,8,1") and the handshaking (0 none,
    // 1 XON/XOFF, 2 RTS/CTS, 3 both).
    virtual bool open(const QString& device, const QString& settings, int handshaking, QString* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool write(const QByteArray& bytes) = 0;
    // One line (up to a line feed, without it and a carriage return before it), waiting up to
    // `msecs`; empty when none came.
    virtual QByteArray readLine(int msecs) = 0;
};

// The serial line of this machine through Qt SerialPort.
std::unique_ptr<SerialLine> makeSystemSerialLine();

// A serial-port control (`kvmscom`, `kvmscom2`, `kvmscomqty`): a port number, a handshaking
// mode, an open state and an output to which a text is written as its Big5 bytes. Port n is
// the device that the variable `_xComport<n>` names (a path in the system's notation), or
// /dev/ttyS<n-1>; the line runs at 9600 baud, 8 data bits, no parity, 1 stop bit unless the
// host sets `Settings`.
class SerialPortControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int CommPort READ CommPort WRITE setCommPort)
    Q_PROPERTY(int Handshaking READ Handshaking WRITE setHandshaking)
    Q_PROPERTY(bool PortOpen READ PortOpen WRITE setPortOpen)
    Q_PROPERTY(QString Settings MEMBER Settings)
public:
    explicit SerialPortControl(QObject* parent = nullptr, const QString& name = QStringLiteral("kvmscom"));
    ~SerialPortControl() override;

    QString Settings = QStringLiteral("9600,n,8,1");

    int CommPort() const { return port_; }
    void setCommPort(int port) { port_ = port; }
    int Handshaking() const { return handshaking_; }
    void setHandshaking(int mode) { handshaking_ = mode; }
    bool PortOpen() const;
    // Opens or closes the port; false (and closed) when the device does not open.
    bool setPortOpen(bool open);
    QString lastError() const { return error_; }

    // Sends bytes, or a text as Big5; false when the port is closed or the write fails.
    bool Output(const QByteArray& bytes);
    bool Output(const QString& text);
    // A line the device sent (the scale's reading); empty when none came within `msecs`.
    QByteArray readLine(int msecs = 1000);

    // The device of a port number.
    static QString devicePath(int port);
    // Puts another device under the control (tests: a recording line).
    void setLine(std::unique_ptr<SerialLine> line);
    SerialLine* line() const { return line_.get(); }

private:
    int port_ = 1;
    int handshaking_ = 0;
    QString error_;
    std::unique_ptr<SerialLine> line_;
};

} // namespace kv::pos
