// tests/runtime/tst_qtui.cpp: the Qt message boxes, notes and file dialog, the screen's
// language, and the stand-in windows
#include "fixture.h"

#include "tests/support/modaldriver.h"

#include "runtime/msgbox.h"
#include "runtime/qtuiservice.h"
#include "runtime/standins/standins.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace kv::runtime;
using kv::db::Value;
using Step = kvtest::ModalDriver::Step;

// Drives QtUiService through real widgets and checks what the user would see as well as what the
// caller gets back. Most tests make a WorkFolder, put the Qt service in place with useQt() and
// then set the language switch if they need it. A modal call does not return until it is answered,
// so the ModalDriver, or a timer for the waiting note, must be ready beforehand. The driver's
// inspect callback copies values out of the open window, and the test compares them after the call
// returns. The boxPosition rows check plain geometry, and fileDialogSink stays with the fixture's
// recording sink.
class TestQtUi : public QObject
{
    Q_OBJECT
private:
    // The working folder of the fixture with the Qt service in place of the sink.
    static QtUiService* useQt()
    {
        auto qt = std::make_unique<QtUiService>();
        QtUiService* p = qt.get();
        registerStandins(qt->forms());
        setUi(std::move(qt));
        return p;
    }
    // The switch is the character at index 96: '!' selects English, '0' Chinese. Changing it does
    // not touch the screen by itself; the service picks it up at its next box or applyLanguage()
    // call.
    static void englishSwitch(bool on)
    {
        QString s0(500, u'0');
        if (on)
            s0[96] = u'!';
        globals().assign(QStringLiteral("_xSysmark0"), Value::text(s0), Scope::Global);
    }
    // What Qt's own standard buttons read now.
    static QString standardYes()
    {
        // A new box is built for each reading, so its button text comes from the translations
        // installed at that moment.
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text();
    }
    // Leaves an empty file at the path, which is enough for a dialog that only lists names. The
    // folder must already exist, as QFile does not create it.
    static QString mkfile(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

private slots:
    // The press column holds the button's visible text, so it changes with the language. The seen
    // column is "box:", the title, a bar and the message. The first entry of the buttons column is
    // also the expected default button.
    void boxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("seen");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("icon");
        QTest::newRow("S") << "S已完成" << false << "確定" << 1 << "box:訊息視窗|已完成" << QStringList{"確定"}
                           << int(QMessageBox::Information);
        QTest::newRow("Y yes") << "Y 離開系統是否進行備份(Y/N)?" << false << "是" << 6
                               << "box:選擇視窗|離開系統是否進行備份(Y/N)?" << QStringList{"是", "否"}
                               << int(QMessageBox::Question);
        QTest::newRow("Y no") << "Y繼續?" << false << "否" << 7 << "box:選擇視窗|繼續?" << QStringList{"是", "否"}
                              << int(QMessageBox::Question);
        QTest::newRow("Z cancel, English") << "ZSave?" << true << "Cancel" << 2 << "box:Message window|Save?"
                                           << QStringList{"Yes", "No", "Cancel"} << int(QMessageBox::Question);
        // The message looks like markup on purpose: the tags must appear as typed, which is why
        // boxes() also checks for the plain text format.
        QTest::newRow("W stop, English") << "W<b>not markup</b>" << true << "OK" << 1
                                         << "box:Message window|<b>not markup</b>" << QStringList{"OK"}
                                         << int(QMessageBox::Critical);
        QTest::newRow("I ignore") << "I錯誤" << false << "略過" << 5 << "box:訊息視窗|錯誤"
                                  << QStringList{"中止", "重試", "略過"} << int(QMessageBox::Question);
    }
    void boxes()
    {
        QFETCH(QString, text);
        QFETCH(bool, english);
        QFETCH(QString, press);
        QFETCH(int, answer);
        QFETCH(QString, seen);
        QFETCH(QStringList, buttons);
        QFETCH(int, icon);
        kvtest::WorkFolder work;
        useQt();
        englishSwitch(english);
        // One step is scripted: expect a box and press the button with this text. It must exist
        // before msgbox() is called, because that call waits for the press.
        kvtest::ModalDriver driver({Step{QStringLiteral("box"), press}});
        QStringList shownButtons;
        QString defaultButton;
        int shownIcon = -1;
        Qt::TextFormat format = Qt::AutoText;
        // Texts, icon and format are copied while the box is open; the test does not count on the
        // box still being there once msgbox() has returned.
        driver.inspect = [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            for (QAbstractButton* b : box->buttons())
                shownButtons << b->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            shownIcon = int(box->icon());
            format = box->textFormat();
        };
        QCOMPARE(msgbox(text), answer);
        QCOMPARE(driver.seen, QStringList{seen});
        // This has to come before the sort below, which would move the default button away from
        // the front of the list.
        QCOMPARE(defaultButton, buttons.first());
        // The platform's button layout decides the order on screen.
        shownButtons.sort();
        // Both lists are sorted, so the comparison covers which buttons are there and not their
        // order.
        buttons.sort();
        QCOMPARE(shownButtons, buttons);
        QCOMPARE(shownIcon, icon);
        QCOMPARE(format, Qt::PlainText);
    }

    // A box may name another default button and show the exclamation icon.
    void defaultButtonAndExclamation()
    {
        kvtest::WorkFolder work;
        useQt();
        englishSwitch(false);
        kvtest::ModalDriver driver({Step{QStringLiteral("box"), QStringLiteral("是")}});
        QString defaultButton;
        int shownIcon = -1;
        driver.inspect = [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            shownIcon = int(box->icon());
        };
        // The request is filled in by hand and given straight to the service, since it asks for a
        // default button and an icon that the kind letters in the rows above do not produce.
        MessageRequest r;
        r.kind = u'Y';
        r.text = QStringLiteral("是否確定刪除?");
        r.title = QStringLiteral("訊息視窗");
        r.buttons = Buttons::YesNo;
        r.icon = Icon::Exclamation;
        // The index counts from 0, so 1 makes the second button, 否, the default. The driver
        // presses 是 all the same, which shows that the answer follows the button pressed and not
        // the default.
        r.defaultButton = 1;
        QCOMPARE(ui().message(r), int(AnswerYes));
        QCOMPARE(defaultButton, QStringLiteral("否"));
        QCOMPARE(shownIcon, int(QMessageBox::Warning));
    }

    // A waiting note holds until a key and stays; the passing note after it takes its place
    // and goes at the next click.
    void notes()
    {
        kvtest::WorkFolder work;
        useQt();
        QWidget main;
        main.resize(800, 600);
        main.show();
        // The timer is armed first because the D note holds msgbox() until a key arrives. It fires
        // from the event loop that runs during the wait and sends the space key to the visible
        // note.
        QTimer::singleShot(50, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("kvnote") && w->isVisible())
                    QTest::keyClick(w, Qt::Key_Space);
        });
        msgbox(QStringLiteral("D修復第一步"));
        QLabel* note = nullptr;
        // The note is a top-level label known by its object name, so it can be found again after
        // the call that showed it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("kvnote"))
                note = qobject_cast<QLabel*>(w);
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("修復第一步"));
        // The C note returns 0 at once, with no key sent. The checks below go through the same
        // label pointer, so the second note must reuse the first one's widget with a new text.
        QCOMPARE(msgbox(QStringLiteral("C資料整理中>1>>2--3")), 0);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("資料整理中>1>>2--3"));
        // The click goes to the main window and not to the note: a click elsewhere in the
        // application is enough to hide it.
        QTest::mouseClick(&main, Qt::LeftButton);
        QVERIFY(!note->isVisible());
    }

    // The screen starts Chinese, before the settings file tells the switch, and follows the
    // switch at the next box; Qt's own buttons and the locale go with it, the font stays.
    void languageFollowsSwitch()
    {
        kvtest::WorkFolder work;
        QtUiService* qt = useQt();
        // applyLanguage() tells whether it changed something: true for the first call, which sets
        // up Chinese, and false for the second, when the switch still reads the same.
        QVERIFY(qt->applyLanguage());
        QVERIFY(!qt->applyLanguage()); // nothing to change
        QCOMPARE(QApplication::font().family(), QStringLiteral("Noto Sans CJK TC"));
        QCOMPARE(QLocale().name(), QStringLiteral("zh_TW"));
        // Only the first character is compared, so a shortcut letter after it does not matter. The
        // text comes from Qt's own translation files, hence the hint about the package when it is
        // missing.
        QVERIFY2(standardYes().startsWith(u'是'),
                 qPrintable(standardYes() + " (is qt6-translations-l10n installed?)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));

        englishSwitch(true);
        kvtest::ModalDriver driver({Step{QStringLiteral("box"), QStringLiteral("OK")}});
        QString yesInBox;
        // The button text is read while the box is open. No applyLanguage() call stands between
        // the switch and the box, so this proves that showing a box brings the language up to date
        // first.
        driver.inspect = [&](QWidget*) { yesInBox = standardYes(); };
        msgbox(QStringLiteral("SDone"));
        QCOMPARE(yesInBox, QStringLiteral("&Yes"));
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Noto Sans CJK TC"));

        englishSwitch(false);
        // Going back to Chinese is a real change, so the result is true again, this time without
        // opening a box.
        QVERIFY(qt->applyLanguage());
        QVERIFY(standardYes().startsWith(u'是'));
        QCOMPARE(QLocale().name(), QStringLiteral("zh_TW"));
    }

    // Centring adds half the difference in size to the window's corner. In the first row x is 100
    // + (600 - 200) / 2 = 300 and y is 100 + (400 - 100) / 2 = 250.
    void boxPosition_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("over");
        QTest::addColumn<QPoint>("at");
        // The screen's free area is 0,0 to 1023,767 in every row.
        QTest::newRow("centred on the window")
            << QSize(200, 100) << QRect(100, 100, 600, 400) << QPoint(300, 250);
        // An empty rectangle stands for no window, so the free area is used instead: (1024 - 200)
        // / 2 = 412 and (768 - 100) / 2 = 334.
        QTest::newRow("no window: centred on the screen") << QSize(200, 100) << QRect() << QPoint(412, 334);
        // Centring alone would give x = 900 + (124 - 300) / 2 = 812, and the box would end at
        // 1112. It is pulled back to 1024 - 300 = 724.
        QTest::newRow("window by the right edge")
            << QSize(300, 100) << QRect(900, 100, 124, 400) << QPoint(724, 250);
        // The centred y would be -200, above the free area, so it is raised to 0; x is not
        // affected.
        QTest::newRow("window above the top")
            << QSize(200, 300) << QRect(100, -200, 600, 300) << QPoint(300, 0);
        // Centring gives -200,-150, and fitting the right and bottom edges would give -176,-132.
        // The top left limit must win over those, so that the title and the start of the text stay
        // visible.
        QTest::newRow("larger than the screen keeps its corner")
            << QSize(1200, 900) << QRect(100, 100, 600, 400) << QPoint(0, 0);
    }
    void boxPosition()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, over);
        QFETCH(QPoint, at);
        // The full name is needed because the test method of the same name hides the free function
        // inside the class.
        QCOMPARE(kv::runtime::boxPosition(size, over, QRect(0, 0, 1024, 768)), at);
    }

    // A box sits in the middle of the window the user works in; before the main window is
    // shown, in the middle of the screen rather than where the hidden window would be.
    void boxPlacement_data()
    {
        QTest::addColumn<bool>("activeWindow");
        QTest::newRow("on the active window") << true;
        QTest::newRow("main window still hidden") << false;
    }
    void boxPlacement()
    {
        QFETCH(bool, activeWindow);
        kvtest::WorkFolder work;
        QtUiService* qt = useQt();
        QWidget main;
        main.setGeometry(40, 30, 400, 300);
        // The main window is registered but never shown. Its own centre lies near 240,180, far
        // from the middle of the screen, so a box placed over the hidden window would fail the
        // check.
        qt->setMainWindow(&main);
        QWidget other;
        if (activeWindow) {
            other.setGeometry(300, 200, 420, 320);
            other.show();
            other.activateWindow();
            // Activation arrives through the window system some time after the request. Without
            // the wait the box could open before this window counts as the active one.
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        kvtest::ModalDriver driver({Step{QStringLiteral("box"), QStringLiteral("確定")}});
        QRect box;
        driver.inspect = [&](QWidget* w) { box = w->frameGeometry(); };
        msgbox(QStringLiteral("S已完成"));
        // A default QRect is invalid, so this also proves that the driver saw the box at all.
        QVERIFY(box.isValid());
        const QPoint centre = activeWindow ? other.frameGeometry().center()
                                           : QGuiApplication::primaryScreen()->availableGeometry().center();
        // Two pixels of slack, x and y together, allow for rounding when sizes are halved.
        QVERIFY2((box.center() - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("box centre %1,%2").arg(box.center().x()).arg(box.center().y())));
    }

    // The file dialog offers the file types asked for, in capitals or not, speaks the
    // interface language and gives back the full path of the file chosen.
    void fileDialog_data()
    {
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("type");  // typed into the file name box
        QTest::addColumn<QString>("press");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("cancelText");
        // The filter is for lower-case jpg, yet PHOTO.JPG is listed and can be chosen. notes.txt
        // is left out, while the folder sub stays so that the user can go into it.
        QTest::newRow("photo in capitals chosen")
            << QStringList{"jpg"} << false << "PHOTO.JPG" << "openbtn" << QStringList{"JPG (*.jpg)"}
            << QStringList{"PHOTO.JPG", "b.jpg", "sub"} << "取消";
        // An empty list of extensions means every file, just as "*" does in the next row. A name
        // is typed here too, to show that cancelling ignores it.
        QTest::newRow("all files, cancelled")
            << QStringList{} << false << "notes.txt" << "cancelbtn" << QStringList{"所有檔案 (*)"}
            << QStringList{"PHOTO.JPG", "b.jpg", "notes.txt", "sub"} << "取消";
        QTest::newRow("all files, English")
            << QStringList{"*"} << true << "notes.txt" << "openbtn" << QStringList{"All files (*)"}
            << QStringList{"PHOTO.JPG", "b.jpg", "notes.txt", "sub"} << "Cancel";
    }
    void fileDialog()
    {
        QFETCH(QStringList, extensions);
        QFETCH(bool, english);
        QFETCH(QString, type);
        QFETCH(QString, press);
        QFETCH(QStringList, filters);
        QFETCH(QStringList, listed);
        QFETCH(QString, cancelText);
        kvtest::WorkFolder work;
        QtUiService* qt = useQt();
        englishSwitch(english);
        const QString folder = work.path(QStringLiteral("photos"));
        QDir().mkpath(folder + QStringLiteral("/sub"));
        for (const char* name : {"PHOTO.JPG", "b.jpg", "notes.txt"})
            mkfile(folder + u'/' + QLatin1String(name));

        // The file dialog is recognised by its object name, and press holds a button's object name
        // here, not its visible text as with the boxes.
        kvtest::ModalDriver driver({Step{QStringLiteral("filedialog"), press}});
        QStringList shownFilters;
        QStringList shownFiles;
        QString title, openText, shownCancel, start;
        // Starting from true makes the check below fail if inspect stops early or does not run.
        bool native = true;
        driver.inspect = [&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            // Inside the lambda a failed check returns only from the lambda. The failure is
            // recorded, and the test function itself goes on.
            QVERIFY(d);
            title = d->windowTitle();
            openText = d->findChild<QPushButton*>(QStringLiteral("openbtn"))->text();
            shownCancel = d->findChild<QPushButton*>(QStringLiteral("cancelbtn"))->text();
            shownFilters = d->nameFilters();
            start = d->directory().absolutePath();
            native = !d->testOption(QFileDialog::DontUseNativeDialog);
            auto* model = d->findChild<QFileSystemModel*>();
            QVERIFY(model);
            const QModelIndex root = model->index(folder);
            // QFileSystemModel reads the folder in the background, so the rows may not be there
            // yet when the dialog opens. The macro keeps the event loop running until the count
            // matches or the time is up.
            QTRY_COMPARE(model->rowCount(root), listed.size());
            for (int r = 0; r < model->rowCount(root); ++r)
                shownFiles << model->index(r, 0, root).data().toString();
            // The expected lists are written in this sorted order, where capitals come before
            // small letters: PHOTO.JPG, then b.jpg.
            shownFiles.sort();
            // The name is typed in last, before the driver presses the button, so the open button
            // acts on this file.
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(type);
        };
        FileDialogRequest request{QStringLiteral("請選一張圖形檔:"), QStringLiteral("選擇"), folder, extensions};
        // A recognisable start value shows whether the service wrote to the path; after a cancel
        // it must still read "before".
        QString path = QStringLiteral("before");
        const bool chosen = qt->openFileDialog(request, &path);
        QCOMPARE(driver.seen, QStringList{QStringLiteral("form:filedialog")});
        QCOMPARE(title, QStringLiteral("請選一張圖形檔:"));
        // The text of the open button comes from the request and stays as given even in the
        // English row; only the cancel button follows the switch.
        QCOMPARE(openText, QStringLiteral("選擇"));
        QCOMPARE(shownCancel, cancelText);
        QCOMPARE(shownFilters, filters);
        QCOMPARE(start, QDir(folder).absolutePath());
        QVERIFY(!native);
        QCOMPARE(shownFiles, listed);
        QCOMPARE(chosen, press == QStringLiteral("openbtn"));
        QCOMPARE(path, chosen ? QDir(folder).absoluteFilePath(type) : QStringLiteral("before"));
    }

    // The test sink records each file dialog and answers from its script: a path, a cancel,
    // then cancels once the script is used up.
    void fileDialogSink()
    {
        kvtest::WorkFolder work;
        work.ui().answerFile(QStringLiteral("/photos/a.jpg"));
        // An empty path in the script stands for a cancel.
        work.ui().answerFile(QString());
        const FileDialogRequest request{QStringLiteral("請選擇欲匯出之資料檔"), QStringLiteral("開啟"),
                                        QStringLiteral("/data"), {}};
        QString path;
        QVERIFY(ui().openFileDialog(request, &path));
        QCOMPARE(path, QStringLiteral("/photos/a.jpg"));
        QVERIFY(!ui().openFileDialog(request, &path));
        // The script is used up by now, and the sink cancels rather than waiting for an answer.
        QVERIFY(!ui().openFileDialog(request, &path));
        // Neither cancel touched the caller's path, so it still holds the file from the first
        // call.
        QCOMPARE(path, QStringLiteral("/photos/a.jpg"));
        // Cancelled dialogs are recorded too, which makes three entries for three calls.
        QCOMPARE(work.ui().shown.size(), 3);
        const Shown& first = work.ui().shown.first();
        QCOMPARE(first.what, Shown::What::OpenFile);
        QCOMPARE(first.file.prompt, request.prompt);
        QCOMPARE(first.file.buttonText, request.buttonText);
        QCOMPARE(first.file.folder, request.folder);
        QCOMPARE(first.path, QStringLiteral("/photos/a.jpg"));
        QCOMPARE(work.ui().shown.at(1).path, QString());
    }
};

// These tests open real widgets and therefore need a full QApplication.
QTEST_MAIN(TestQtUi)
#include "tst_qtui.moc"
