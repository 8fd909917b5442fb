// tests/dialogs/fixture.h: a working folder with the report folders, the settings of a started
// program, the test message sink, and a work table of 70 employees that the 7-page layout
// rpt70 prints ten to a page
#pragma once
#include "tests/support/startedprogram.h"

#include "dialogs/reportrun.h"

#include "framework/formset.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/script/variables.h"

#include <QDir>
#include <QPdfDocument>
#include <QTest>

#include <memory>

namespace kvtest {

using kv::db::FieldDef;
using kv::db::Value;

class Fixture : public StartedProgram
{
public:
    explicit Fixture(int rows = 70)
    {
        for (const char* d : {"rpt", "prg", "data"})
            QDir().mkpath(QString::fromLatin1(d));
        kv::runtime::globals().environment().searchPath = {QStringLiteral("rpt"), QStringLiteral("prg")};

        QFile::copy(QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("tests/fixtures/report/rpt70.kvr")),
                    path(QStringLiteral("rpt/rpt70.kvr")));

        session = std::make_unique<kv::db::DataSession>(data());
        kv::framework::FormSet::setDefaultSession(session.get());
        QString e;
        work = session->createCursor(QStringLiteral("_work"),
                                     {FieldDef::character(QStringLiteral("salesno"), 10),
                                      FieldDef::character(QStringLiteral("salesname"), 20),
                                      FieldDef::numeric(QStringLiteral("workno"), 6, 2)},
                                     &e);
        QVERIFY2(work, qPrintable(e));
        for (int i = 1; i <= rows; ++i)
            QVERIFY2(work->append({Value::text(QStringLiteral("E%1").arg(i, 3, 10, QChar('0'))),
                                   Value::text(i == 3 ? QStringLiteral("陳,\"小\"美") : QStringLiteral("員工%1").arg(i)),
                                   Value::number(8 + (i % 4) * 0.25, 2)},
                                  &e),
                     qPrintable(e));
        session->select(QStringLiteral("_work"));
        work->goTop();
        vars.insert(QStringLiteral("lcPtype"), Value::text(QStringLiteral("在職員工")));
    }
    ~Fixture()
    {
        kv::framework::FormSet::setDefaultSession(nullptr);
        session.reset();
    }

    kv::dialogs::ReportCaller caller() { return kv::dialogs::ReportCaller{*session, &vars}; }
    // Pages of a PDF file and the text of its first page; -1 when it is no PDF.
    static int pdfPages(const QString& file, QString* firstPageText = nullptr)
    {
        QPdfDocument pdf;
        if (pdf.load(file) != QPdfDocument::Error::None)
            return -1;
        if (firstPageText)
            *firstPageText = pdf.getAllText(0).text();
        return pdf.pageCount();
    }

    std::unique_ptr<kv::db::DataSession> session;
    kv::db::Cursor* work = nullptr;
    kv::script::VariableMap vars;
};

} // namespace kvtest
