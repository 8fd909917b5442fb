// tests/pos/tablemaphost.h: the table map's host as plain values, for the touches' tests: the
// form-set properties, timer1, stextbox1, the layout boxes and the buttons' faces by pkno.
#pragma once
#include "pos/tables/tableactions.h"
#include "pos/tables/tableopening.h"

#include "platform/db/session.h"

#include <QMap>
#include <QStringList>

#include <map>

namespace kvtest {

// Stands in for the table map's window by keeping its state in public members. A test sets up
// properties and buttons, runs the code under test against the TableMapHost interface, and then
// reads back what was changed or recorded.
class MapTestHost : public kv::pos::tables::TableMapHost
{
public:
    explicit MapTestHost(kv::db::DataSession& s)
        : s_(s)
    {
        // These names are the starting state; mapProp returns an invalid QVariant for a name that
        // is in neither this list nor set later.
        props = { { QStringLiteral("pcmdtype"), 0 }, { QStringLiteral("pnowareano"), QStringLiteral("A") },
            { QStringLiteral("psqlquery"), false }, { QStringLiteral("paddmode"), true },
            { QStringLiteral("paddlock"), true }, { QStringLiteral("poldpkno"), 7 },
            { QStringLiteral("pprepkno"), 0 }, { QStringLiteral("ptablesize"), false },
            { QStringLiteral("ptablemove"), false } };
    }

    QMap<QString, QVariant> props;
    bool timer = true;
    // Counts calls to setTimer, including those that repeat the current state, so switching off
    // and on again shows as 2 although timer ends up true.
    int timerSwitches = 0;
    QString lockBox;
    QMap<int, kv::db::Value> boxes;
    // Inserting into a std::map leaves its elements in place, so references from button and
    // pointers from tableFace stay valid as more buttons are added.
    std::map<int, kv::pos::tables::TableFace> faces;
    QList<int> actions;
    kv::pos::tables::StateColours colours { 1, 2, 3, 4 };

    // A button for a table as the map builder leaves it: number, pkno, state.
    kv::pos::tables::TableFace& button(int pkno, const QString& tableno, const QString& state = {})
    {
        // A second call with the same pkno reuses the face and resets only the four fields below.
        kv::pos::tables::TableFace& f = faces[pkno];
        f.ppkno = pkno;
        f.pnowtableno = tableno;
        f.pnowcond = state;
        f.state = state;
        return f;
    }

    kv::db::DataSession& mapSession() override { return s_; }
    QVariant mapProp(const QString& name) const override { return props.value(name); }
    void setMapProp(const QString& name, const QVariant& value) override { props[name] = value; }
    void setTimer(bool on) override
    {
        timer = on;
        ++timerSwitches;
    }
    QString lockBoxText() const override { return lockBox; }
    void setLockBoxText(const QString& text) override { lockBox = text; }
    void setLayoutBox(int number, const kv::db::Value& value) override { boxes[number] = value; }
    kv::pos::tables::TableFace* tableFace(int pkno) override
    {
        // Looks up without inserting, so asking for an unknown pkno gives null and creates no
        // button.
        auto it = faces.find(pkno);
        return it == faces.end() ? nullptr : &it->second;
    }
    void faceChanged(int) override { }
    bool tableAction(int pkno, bool) override
    {
        // Only the pkno is recorded, in call order; the flag is ignored and the action always
        // reports success.
        actions << pkno;
        return true;
    }
    kv::pos::tables::StateColours stateColours() const override { return colours; }

private:
    // Held by reference, so the session must outlive the host.
    kv::db::DataSession& s_;
};

} // namespace kvtest
