// tests/pos/testhost.h: a host window of plain values for the engines' tests
#pragma once
#include "pos/display/serialportcontrol.h"
#include "pos/host/salehost.h"
#include "pos/host/saleviews.h"

#include "platform/db/session.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QTest>

#include <map>
#include <memory>

namespace kvtest {

// A serial line that records what the control does with it; a port may refuse to open.
class RecordingLine : public kv::pos::SerialLine
{
public:
    // Shared between the test and the line. The line itself is moved into the control, so a test
    // sets refuseOpen, queues linesToRead and reads the records through its own pointer to this
    // log.
    struct Log
    {
        QList<QByteArray> writes;
        QStringList opened; // devices, in order
        QList<int> handshakingAtOpen;
        int closes = 0;
        bool refuseOpen = false;
        QList<QByteArray> linesToRead;
    };
    explicit RecordingLine(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    bool open(const QString& device, const QString&, int handshaking, QString* error) override
    {
        // A refused open returns before anything is recorded, so opened and handshakingAtOpen stay
        // in step and isOpen() keeps its value. The error pointer is written without a check, so
        // the caller must pass a valid one.
        if (log_->refuseOpen) {
            *error = QStringLiteral("refused");
            return false;
        }
        open_ = true;
        log_->opened << device;
        log_->handshakingAtOpen << handshaking;
        return true;
    }
    void close() override
    {
        // Counts only the closing of an open line; a second close() in a row leaves the count as
        // it was.
        if (open_)
            ++log_->closes;
        open_ = false;
    }
    bool isOpen() const override { return open_; }
    bool write(const QByteArray& bytes) override
    {
        // Bytes are recorded and reported as written whether or not the line is open.
        log_->writes << bytes;
        return true;
    }
    // Answers come in the order they were queued, and an empty array follows once the queue runs
    // out. The argument is ignored, so a test does not wait.
    QByteArray readLine(int) override { return log_->linesToRead.isEmpty() ? QByteArray() : log_->linesToRead.takeFirst(); }

private:
    std::shared_ptr<Log> log_;
    bool open_ = false;
};

// The host of the engines' tests: the fixture's session with a sale open, properties, boxes
// and hooks as plain values, serial controls on recording lines.
class TestHost : public kv::pos::SaleHost
{
public:
    // Only a reference to the session is kept, so the session must outlive the host.
    explicit TestHost(kv::db::DataSession& s) : s_(s)
    {
        // Each control gets a log of its own, so a test can tell which port received the bytes.
        for (const char* name : {"kvmscom", "kvmscom2", "kvmscomqty"}) {
            auto log = std::make_shared<RecordingLine::Log>();
            auto c = std::make_unique<kv::pos::SerialPortControl>(nullptr, QString::fromLatin1(name));
            c->setLine(std::make_unique<RecordingLine>(log));
            logs[QString::fromLatin1(name)] = log;
            controls_[QString::fromLatin1(name)] = std::move(c);
        }
        props[QStringLiteral("pdispport")] = 1;
        props[QStringLiteral("psqlquery")] = false;
        // These two lists fix which boxes exist and whether they start as empty text or as 0.
        // setBoxValue drops writes to other names, so a box that an engine newly uses has to be
        // added here.
        for (const char* b : {"fgetkey2", "getkey11", "getkey1", "getkey3", "getkey4", "getkey5", "stextbox1",
                              "stextbox4", "stextbox5", "stextbox11"})
            boxes[QString::fromLatin1(b)] = kv::db::Value::text(QString());
        for (const char* b : {"getkey6", "getkey7", "getkey8", "stextbox2", "stextbox3", "stextbox8", "stextbox9",
                              "stextbox10"})
            boxes[QString::fromLatin1(b)] = kv::db::Value::number(0);
    }
    // Opens the sale views of a sale and the masters.
    void open(const QString& tradeno)
    {
        // Set before the views open, because the lookup passed below reads from props.
        props[QStringLiteral("ptradeno")] = tradeno;
        QString lines, e;
        // On failure this returns from open() only; the calling test function runs on with the
        // failure recorded.
        QVERIFY2(kv::pos::openSaleViews(
                     s_,
                     [this](const QString& n) -> std::optional<kv::db::Value> {
                         // An unknown name gives no value at all, which is different from empty
                         // text. Known values are passed on as text, so the number 1 arrives as
                         // "1".
                         if (!props.contains(n.toLower()))
                             return std::nullopt;
                         return kv::db::Value::text(props.value(n.toLower()).toString());
                     },
                     &lines, &e),
                 qPrintable(e));
    }

    QHash<QString, QVariant> props;           // names in lower case
    QHash<QString, kv::db::Value> boxes;      // names in lower case
    QStringList hooks;                        // hook clicks, in order
    QHash<QString, std::function<void()>> onHook;
    int gridRefreshes = 0;
    QStringList photos;
    QString focused;
    std::map<QString, std::shared_ptr<RecordingLine::Log>> logs;

    // The name must match exactly; an unknown one is added to the map with a null control and
    // gives nullptr.
    kv::pos::SerialPortControl* control(const QString& name) { return controls_[name].get(); }
    // Unlike boxValue, this and text() look the name up as given, so tests must pass it in lower
    // case.
    double number(const QString& box) const { return boxes.value(box).toDouble(); }
    QString text(const QString& box) const { return boxes.value(box).toText(); }

    kv::db::DataSession& saleSession() override { return s_; }
    QVariant hostProp(const QString& name) const override { return props.value(name.toLower()); }
    kv::db::Value boxValue(const QString& name) const override { return boxes.value(name.toLower()); }
    void setBoxValue(const QString& name, const kv::db::Value& v) override
    {
        if (boxes.contains(name.toLower()))
            boxes[name.toLower()] = v;
    }
    void focusBox(const QString& name) override { focused = name; }
    void clickHook(const QString& name) override
    {
        hooks << name;
        // The click is recorded first, so an action that looks at hooks already finds its own name
        // there. The action is found by the exact spelling of the name.
        if (auto f = onHook.value(name))
            f();
    }
    void refreshGrid() override { ++gridRefreshes; }
    void showPhoto(const QString& file) override { photos << file; }
    kv::pos::SerialPortControl* serialControl(const QString& name) override
    {
        // A plain find keeps the map unchanged when an engine asks for a control that does not
        // exist.
        auto it = controls_.find(name);
        return it == controls_.end() ? nullptr : it->second.get();
    }

private:
    kv::db::DataSession& s_;
    std::map<QString, std::unique_ptr<kv::pos::SerialPortControl>> controls_;
};

} // namespace kvtest
