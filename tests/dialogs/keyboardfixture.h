// tests/dialogs/keyboardfixture.h: a working folder with the program's two databases as the
// schema builds them, the variables of a started program and the test message sink
#pragma once
#include "tests/support/startedprogram.h"

#include "framework/formset.h"

#include "schema/index.h"

#include "platform/db/session.h"

#include <QTest>

#include <memory>

namespace kvtest {

using kv::db::Value;

// A fresh working folder made current, with data/sa.db and data/si.db built by the schema
// builder; the settings strings of a started program (login off, Chinese, one shift per day);
// a default data session over the databases and the test sink installed. Everything is put
// back afterwards.
class KeyboardFixture : public StartedProgram
{
public:
    KeyboardFixture()
    {
        dotDates();
        QString e;
        QVERIFY2(kv::schema::_index(folder(), [](const QString&) {}, &e), qPrintable(e));
        session = std::make_unique<kv::db::DataSession>(data());
        QVERIFY2(session->isOpen(), qPrintable(session->lastError()));
        kv::framework::FormSet::setDefaultSession(session.get());
    }
    ~KeyboardFixture()
    {
        kv::framework::FormSet::setDefaultSession(nullptr);
        session.reset();
    }

    std::unique_ptr<kv::db::DataSession> session;
};

} // namespace kvtest
