// The table buttons offscreen: their controls in stacking order, display boxes that refuse
// the focus, the face painted, and the map in the point-of-sale window: its buttons laid out
// from the records, a touch opening a table, the actions' seam, the area-row button's click.
#include "pos/host/poshost.h"
#include "pos/views/areatablebutton.h"
#include "pos/views/tablebutton.h"

#include "tests/pos/posfixture.h"
#include "tests/pos/tablemaptables.h"

#include "framework/formset.h"
#include "platform/db/cursor.h"
#include "framework/stextbox.h"

#include <QTimer>

using namespace kvtest;
using namespace kv::pos;
using kv::pos::tables::Frame;

class TableButtonTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    std::unique_ptr<kv::db::DataSession> map_;

    static QStringList childNames(QWidget* w)
    {
        QStringList out;
        for (QObject* o : w->children())
            if (o->isWidgetType())
                out << o->objectName();
        return out;
    }
    static void touch(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }

private slots:
    void init()
    {
        f_ = std::make_unique<PosFixture>();
        const QString folder = f_->path(QStringLiteral("map"));
        QString e;
        QVERIFY2(makeMapDatabase(folder, MapData::PerTable, &e), qPrintable(e));
        map_ = std::make_unique<kv::db::DataSession>(folder);
        kv::framework::FormSet::setDefaultSession(map_.get());
    }
    void cleanup()
    {
        kv::framework::FormSet::setDefaultSession(f_->session.get());
        map_.reset();
        f_.reset();
    }

    // The controls lie in their stacking order; the display boxes never take the focus.
    void controls()
    {
        QWidget parent;
        tablebtn b(&parent, 12);
        QCOMPARE(b.objectName(), QStringLiteral("Tablebtn12"));
        QCOMPARE(childNames(&b),
            (QStringList { "tableform", "tbname", "tbintime", "tbinpno", "tbnowcond", "execbtn", "notelight",
                "timebar", "prnlight", "notelight2", "tbnowlock" }));
        QCOMPARE(b.box(QStringLiteral("tbintime"))->text(), QStringLiteral("NOSHOW"));
        QCOMPARE(b.box(QStringLiteral("tbinpno"))->text(), QStringLiteral("NT$10000"));
        kvtablebtn a(&parent, 3);
        QCOMPARE(childNames(&a),
            (QStringList { "Image2", "Image1", "tableform", "tbname", "tbintime", "tbinpno", "tbnowcond",
                "timebar", "execbtn" }));
        parent.show();
        for (const char* n : { "tbintime", "tbinpno", "tbnowcond", "tbnowlock" }) {
            kv::framework::stextbox* box = b.box(QString::fromLatin1(n));
            QVERIFY(!box->When());
            box->setFocus();
            QVERIFY(!box->hasFocus());
        }
        QVERIFY(!a.box(QStringLiteral("tbnowcond"))->When());
    }

    // What a face holds reaches the controls: texts, body colour, frame, bar and lights.
    void facePainted()
    {
        QWidget parent;
        tablebtn b(&parent, 1);
        b.face.width = 100;
        b.face.height = 80;
        b.face.caption = QStringLiteral("A1窗");
        b.face.colour = 255; // red
        b.face.frame = Frame::Pick;
        b.face.state = QStringLiteral("用餐中");
        b.face.guests = QStringLiteral("4人$350");
        b.face.barWidth = 150; // past the body: not capped
        b.face.light2 = true;
        b.face.printed = true;
        b.refresh();
        parent.show();
        QCOMPARE(b.size(), QSize(100, 80));
        QCOMPARE(b.body()->fill, QColor(255, 0, 0));
        QCOMPARE(b.surface()->border.blue, 255);
        QCOMPARE(b.surface()->border.width, 3);
        QCOMPARE(b.bar()->width(), 150);
        QVERIFY(!b.light(1)->isVisible());
        QVERIFY(b.light(2)->isVisible());
        QVERIFY(b.printedLight()->isVisible());
        QCOMPARE(b.box(QStringLiteral("tbinpno"))->text(), QStringLiteral("4人$350"));
        QCOMPARE(b.findChild<QLabel*>(QStringLiteral("tbname"))->text(), QStringLiteral("A1窗"));
    }

    // The map in the window: one button per record at its place, a touch opens the table and
    // switches timer1 on again; with a command armed the touch goes to the table actions.
    void mapInTheHost()
    {
        QString e;
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(
                map_->exec(
                    QStringLiteral("INSERT INTO tstable (areano, tableno, pkno, line_no, tbleft, tbtop, "
                                   "tbwidth, tbHeight, tablename, nowcond, intime, inpeople, Tamount) "
                                   "VALUES ('A', ?, ?, ?, ?, 10, 90, 70, '', ?, ?, 2, 100)"),
                    { Value::text(QStringLiteral("A%1").arg(n)), Value::integer(n), Value::number(n, 1),
                        Value::number(100 * n, 4), Value::text(n == 2 ? QStringLiteral("用餐中") : QString()),
                        Value::text(n == 2 ? QStringLiteral("11:00") : QString()) },
                    &e),
                qint64(1));
        QCOMPARE(map_->exec(QStringLiteral("INSERT INTO psusermark (logno, salesno) VALUES ('amy', 'S01')")),
            qint64(1));
        kv::runtime::globals().set(QStringLiteral("_xNowuser"), Value::text(QStringLiteral("amy")));
        PosFixture::mark(QStringLiteral("8"), 369, QStringLiteral("1"));
        QStringList opened;
        PosHost::registerDialog(QStringLiteral("output4"), [&](const QVariantList& args) {
            opened << args.value(2).toString(); // the order form's stand-in
            return QVariant();
        });
        PosHost host;
        std::vector<tables::MapRow> rows;
        QVERIFY(tables::readAreaRows(*map_, false, QStringLiteral("A"), &rows));
        QWidget* map = host.addTableMap(QStringLiteral("A"), rows);
        host.form1()->show();
        QCOMPARE(host.control(QStringLiteral("tablectn")), map);
        QCOMPARE(host.prop(QStringLiteral("pnowareano")).toString(), QStringLiteral("A"));
        tablebtn* b2 = host.tableButton(2);
        QVERIFY(b2 && host.tableButton(1) && host.tableButton(3));
        QCOMPARE(b2->geometry(), QRect(200, 10, 90, 70));
        QCOMPARE(b2->box(QStringLiteral("tbnowcond"))->text(), QStringLiteral("用餐中"));
        QCOMPARE(b2->box(QStringLiteral("tbinpno"))->text(), QStringLiteral("2人"));
        QCOMPARE(b2->body()->fill,
            kv::framework::colorFromNumber(
                kv::runtime::globals().value(QStringLiteral("_xUseColor")).toDouble()));
        touch(b2->surface());
        QCOMPARE(opened, QStringList { QStringLiteral("A2") });
        QVERIFY(host.timer1()->isActive());
        QList<int> acted;
        host.runTableAction = [&](PosHost&, int pkno, bool areaRow) {
            acted << pkno << areaRow;
            return true;
        };
        host.setFormProp(QStringLiteral("pcmdtype"), 3);
        touch(host.tableButton(3)->surface());
        QCOMPARE(acted, (QList<int> { 3, 0 }));
        QVERIFY(!host.timer1()->isActive());
        QCOMPARE(opened.size(), 1);
        QVERIFY(f_->ui().messages().isEmpty());
        // The split's new button and the undo's removal.
        tables::TableFace* added = host.addTableFace(21);
        QVERIFY(added && host.tableButton(21));
        QCOMPARE(host.addTableFace(21), added);
        QVERIFY(host.removeTableFace(21));
        QVERIFY(!host.tableButton(21) && !host.removeTableFace(21));
        // An order form that lays the map out anew while the touch waits: the touch paints
        // the new button, and the old one goes once its click is done.
        host.setFormProp(QStringLiteral("pcmdtype"), 0);
        PosHost::registerDialog(QStringLiteral("output4"), [&](const QVariantList&) {
            QString e2;
            map_->exec(QStringLiteral("UPDATE tstable SET nowcond = '待結帳' WHERE tableno = 'A2'"), {}, &e2);
            host.addTableMap(QStringLiteral("A"), rows); // the stand-in's map, with the rows as before
            return QVariant();
        });
        QPointer<tablebtn> old = host.tableButton(2);
        touch(old->surface());
        QVERIFY(host.tableButton(2) && host.tableButton(2) != old);
        QCOMPARE(host.tableButton(2)->box(QStringLiteral("tbnowcond"))->text(), QStringLiteral("待結帳"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
    }

    // The actions run on the map's own buttons: a move frames its source and clears it once
    // done; a split adds its sub-tables' buttons with the split face, the undo removes them.
    void actionsOnTheMap()
    {
        QString e;
        for (int n : { 1, 2 })
            QCOMPARE(map_->exec(QStringLiteral("INSERT INTO tstable (areano, tableno, pkno, line_no, tbleft, tbtop, "
                                               "tbwidth, tbHeight, tablename, nowcond, intime, inpeople) "
                                               "VALUES ('A', ?, ?, ?, ?, 10, 90, 70, '', ?, ?, 2)"),
                         { Value::text(QStringLiteral("A%1").arg(n)), Value::integer(n), Value::number(n, 1),
                             Value::number(100 * n, 4),
                             Value::text(n == 1 ? QStringLiteral("用餐中") : QString()),
                             Value::text(n == 1 ? QStringLiteral("11:00") : QString()) },
                         &e),
                qint64(1));
        QCOMPARE(map_->exec(QStringLiteral("INSERT INTO toutp (tradeno, deskno) VALUES ('T1', 'A1')")), qint64(1));
        QCOMPARE(map_->exec(QStringLiteral("INSERT INTO tsarea (areano, imaxno) VALUES ('A', 20)")), qint64(1));
        PosHost host;
        std::vector<tables::MapRow> rows;
        QVERIFY(tables::readAreaRows(*map_, false, QStringLiteral("A"), &rows));
        host.addTableMap(QStringLiteral("A"), rows);
        host.form1()->show();

        host.setFormProp(QStringLiteral("pcmdtype"), 3);
        touch(host.tableButton(1)->surface());
        QCOMPARE(host.tableButton(1)->face.frame, Frame::Pick);
        f_->ui().answer({ 6 });
        touch(host.tableButton(2)->surface());
        QCOMPARE(f_->ui().messages(),
            (QStringList { QStringLiteral("Y確定換桌至A2?"), QStringLiteral("S換桌完成!") }));
        QCOMPARE(host.tableButton(1)->face.frame, Frame::None);
        QCOMPARE(map_->scalar(QStringLiteral("SELECT deskno FROM toutp")).toText().trimmed(), QStringLiteral("A2"));
        QCOMPARE(host.prop(QStringLiteral("pcmdtype")).toInt(), 0);
        QVERIFY(host.timer1()->isActive());

        // A2 now dines: split it into A2 and A2-1 beside it.
        PosHost::registerDialog(QStringLiteral("sptable"), [&](const QVariantList& args) {
            kv::db::Cursor* work = map_->cursor(args.value(4).toString()); // the split editor's stand-in
            for (const auto& [no, left] : { std::pair { "A2", 0 }, { "A2-1", 100 } }) {
                work->appendBlank();
                work->replace(QStringLiteral("tableno"), Value::text(QString::fromLatin1(no)));
                work->replace(QStringLiteral("tbleft"), Value::number(left, 4));
                work->replace(QStringLiteral("tbwidth"), Value::number(60, 4));
                work->replace(QStringLiteral("tbHeight"), Value::number(50, 4));
                work->replace(QStringLiteral("usetime"), Value::integer(90));
            }
            return QVariant();
        });
        host.setFormProp(QStringLiteral("pcmdtype"), 4);
        touch(host.tableButton(2)->surface());
        QCOMPARE(f_->ui().messages().last(), QStringLiteral("WA2拆桌作業完成!"));
        tablebtn* sub = host.tableButton(21);
        QVERIFY(sub && sub->isVisible());
        QCOMPARE(sub->face.pnowtableno, QStringLiteral("A2-1"));
        QCOMPARE(sub->face.ptablebind, 2);
        QCOMPARE(sub->geometry(), QRect(100, 0, 60, 50));
        QCOMPARE(host.tableButton(2)->face.ptablebind, 2);

        // Paid and cleared: no dining member and no open order, so the undo may run.
        map_->exec(QStringLiteral("UPDATE tstable SET nowcond = '' WHERE tableno = 'A2'"), {}, &e);
        map_->exec(QStringLiteral("DELETE FROM toutp"), {}, &e);
        host.tableButton(2)->face.pnowcond.clear();
        host.tableButton(2)->face.state.clear();
        host.setFormProp(QStringLiteral("pcmdtype"), 4);
        f_->ui().answer({ 6 });
        touch(host.tableButton(2)->surface());
        QCOMPARE(f_->ui().messages().last(), QStringLiteral("S桌位併桌已取消完成!"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!host.tableButton(21));
        QCOMPARE(host.tableButton(2)->face.ptablebind, 0);
        QCOMPARE(host.tableButton(2)->geometry(), QRect(200, 10, 90, 70));
    }

    // The area-row button's own click greens its state box on a paid table only.
    void areaRowOwnClick()
    {
        QWidget parent;
        kvtablebtn b(&parent, 3);
        b.face.state = QStringLiteral("已結帳 ");
        b.Click();
        QVERIFY(b.box(QStringLiteral("tbnowcond"))->styleSheet().contains(QStringLiteral("0, 255, 0")));
        b.face.state = QStringLiteral("用餐中");
        b.Click();
        QVERIFY(!b.box(QStringLiteral("tbnowcond"))->styleSheet().contains(QStringLiteral("0, 255, 0")));
    }
};

QTEST_MAIN(TableButtonTest)
#include "tst_tablebutton.moc"
