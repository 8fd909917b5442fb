// swipe/importprogram.cpp
#include "swipe/importprogram.h"

#include "swipe/getimpfile2.h"
#include "swipe/swipesettings.h"

#include "runtime/globals.h"
#include "runtime/language.h"
#include "runtime/sysmark.h"

#include "platform/script/scripthost.h"
#include "platform/script/valueconvert.h"
#include "platform/script/variables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJSEngine>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <memory>

namespace kv::swipe {

using kv::db::Value;
using kv::runtime::localText;

namespace {

// Runs the script program getimpfile on a worker thread and passes the punches it adds on to the
// attendance import. The reader function gathers settings and paths on the calling thread, then a
// ProgramRun builds a script host on the worker and collects the addPunch calls, while the calling
// thread keeps the window painted and watches for a cancel or the time limit. During the run the
// two threads share just the engine pointer, under a mutex; result and punches are read after the
// thread has ended. Punches go on to the import only when the whole run succeeded.
struct Punch
{
    QString card;
    QDate date;
    QString time;
};

// The rows of the chosen files as the program gets them from getimpfile2().
class RowSource : public QObject
{
    Q_OBJECT
public:
    RowSource(kv::script::ScriptHost& host, SpecialFiles files, CardRules rules)
        : host_(host), files_(std::move(files)), rules_(rules)
    {
    }

    // Reached from the script through getimpfile2(). Each call reads the files again and builds a
    // new array, with the rows in the order readSpecialFiles delivers them.
    Q_INVOKABLE QJSValue rows()
    {
        QJSEngine& e = host_.engine();
        QJSValue list = e.newArray();
        quint32 n = 0;
        QString failed, error;
        const bool ok = readSpecialFiles(files_, rules_, [&](const FormatRow& r) {
            QJSValue o = e.newObject();
            o.setProperty(QStringLiteral("incardno"), r.card);
            o.setProperty(QStringLiteral("datadate"), host_.values().toScript(Value::date(r.date)));
            o.setProperty(QStringLiteral("brtime"), r.time());
            o.setProperty(QStringLiteral("status"), r.status);
            list.setProperty(n++, o);
        }, nullptr, &failed, &error);
        // Rows gathered before the failure are dropped: the script gets an error naming the file,
        // not a shortened list.
        if (!ok) {
            host_.throwError(localText(QStringLiteral("檔案無法讀取:"), QStringLiteral("Cannot read the file: ")) + failed);
            return QJSValue();
        }
        return list;
    }

private:
    kv::script::ScriptHost& host_;
    SpecialFiles files_;
    CardRules rules_;
};

// What the program's run needs, gathered on the caller's thread before it starts.
struct RunInput
{
    QString workFolder;
    QHash<QString, QString> marks; // the settings strings by their lower-case name
    SpecialFiles files;
    CardRules rules;
    QStringList paths;
};

// One run of the program on its thread, and the hand of the waiting thread on its engine.
class ProgramRun
{
public:
    explicit ProgramRun(RunInput in) : in_(std::move(in)) {}

    // The host is built here and not in the constructor, so that its engine belongs to the worker
    // thread that runs the program.
    void run()
    {
        kv::script::ScriptHost host(in_.workFolder);
        {
            QMutexLocker lock(&engineLock_);
            engine_ = &host.engine();
        }
        // Works on the copied strings, so the worker does not read the globals. An unknown name
        // gives an empty string to slice, and a missing position or length counts as 0.
        auto readMark = [this](const QString& name, const std::vector<Value>& a) {
            return Value::text(kv::runtime::markSlice(in_.marks.value(name.toLower()), int(a.size() > 0 ? a[0].toInt() : 0),
                                                      int(a.size() > 1 ? a[1].toInt() : 0)));
        };
        host.addFunction(QStringLiteral("getmark"), [readMark](const std::vector<Value>& a, QString*) -> std::optional<Value> {
            return readMark(QStringLiteral("_xSysmark"), a);
        });
        host.addFunction(QStringLiteral("get2mark"), [readMark](const std::vector<Value>& a, QString*) -> std::optional<Value> {
            return readMark(QStringLiteral("_xSysmark2"), a);
        });
        // The first argument is the name's suffix and the other two move up: getNmark("2", 67, 2)
        // reads the same as get2mark(67, 2).
        host.addFunction(QStringLiteral("getNmark"), [readMark](const std::vector<Value>& a, QString*) -> std::optional<Value> {
            const QString suffix = a.empty() ? QString() : a[0].toText().trimmed();
            return readMark(QStringLiteral("_xSysmark") + suffix, {a.size() > 1 ? a[1] : Value(), a.size() > 2 ? a[2] : Value()});
        });
        // Only collects; nothing reaches the import from here. A missing argument or a wrong type
        // becomes a script error, for instance a date given as text.
        host.addFunction(QStringLiteral("addPunch"), [this](const std::vector<Value>& a, QString* error) -> std::optional<Value> {
            if (a.size() < 3 || !a[0].isTextual() || !a[2].isTextual()
                || (a[1].kind() != kv::db::ValueKind::Date && a[1].kind() != kv::db::ValueKind::DateTime)) {
                *error = QStringLiteral("addPunch(card, date, time) takes a card text, a Date and a time text");
                return std::nullopt;
            }
            punches_.push_back(Punch{a[0].toText(), a[1].toDate(), a[2].toText()});
            return Value::logical(true);
        });
        // value() gives an empty text past the end of the list: with one chosen file lcFilepath
        // and lcFilepath1 both hold it, and lcFilepath2 and lcFilepath3 are empty.
        kv::script::VariableMap files;
        files.insert(QStringLiteral("lcFilepath"), Value::text(in_.paths.value(0)));
        for (int i = 1; i <= 3; ++i)
            files.insert(QStringLiteral("lcFilepath%1").arg(i), Value::text(in_.paths.value(i - 1)));
        host.addVariables(&files);
        RowSource source(host, in_.files, in_.rules);
        QJSEngine& e = host.engine();
        // The source lives on this stack frame, so the engine's garbage collector must not delete
        // it.
        e.setObjectOwnership(&source, QJSEngine::CppOwnership);
        // The closure binds the object, so the program can call getimpfile2() as a plain global
        // function.
        const QJSValue maker = e.evaluate(QStringLiteral("(function (o) { return function getimpfile2() { return o.rows(); }; })"));
        e.globalObject().setProperty(QStringLiteral("getimpfile2"), maker.call({e.newQObject(&source)}));
        result_ = host.runProgram(QStringLiteral("getimpfile"));
        host.removeVariables(&files);
        QMutexLocker lock(&engineLock_);
        // Cleared while the host still exists. The host goes when this method returns, and a later
        // interrupt() must find null instead of a dangling pointer.
        engine_ = nullptr;
    }

    // From the waiting thread: stops the program at its next step (again and again, since a run
    // that starts afterwards clears it).
    void interrupt()
    {
        // Held across the call as well as the test, so run() cannot withdraw the pointer and
        // destroy the engine in between.
        QMutexLocker lock(&engineLock_);
        if (engine_)
            engine_->setInterrupted(true);
    }

    // Neither this nor punches() takes a lock: call them only after the thread has finished.
    const kv::script::ScriptResult& result() const { return result_; }
    const std::vector<Punch>& punches() const { return punches_; }

private:
    RunInput in_;
    QMutex engineLock_;
    QJSEngine* engine_ = nullptr;
    kv::script::ScriptResult result_;
    std::vector<Punch> punches_;
};

// Must run on the calling thread before the worker starts, since it reads the globals. The marks
// are keyed in lower case because readMark looks them up that way.
RunInput gather(const QString& workFolder, const kv::attendance::SpecialInput& in)
{
    RunInput r;
    r.workFolder = workFolder;
    for (const QString& name : kv::runtime::sysmarkNames())
        r.marks.insert(name.toLower(), kv::runtime::globals().text(name));
    SwipeSettings s = SwipeSettings::current();
    // The import's own reading of the format settings decides the files and their formats.
    s.readerMark = in.settings.readerMark;
    s.formatCode = in.settings.formatCode;
    s.cards.dropFirst = in.settings.dropFirstLine;
    // Copied after dropFirst is set above, otherwise the rules would carry the swipe settings' own
    // value.
    r.rules = s.cards;
    r.paths = in.paths;
    r.files = SpecialFiles::of(in.paths, s);
    return r;
}

} // namespace

kv::attendance::SpecialReader importProgramReader(ImportProgramOptions options)
{
    // The options are captured by value, so the reader can outlive the call that made it.
    return [options](const kv::attendance::SpecialInput& in, const kv::attendance::AddPunch& add, QString* error) -> bool {
        // Declared before the thread, hence destroyed after it; the thread's function holds a
        // reference to the run.
        ProgramRun run(gather(options.workFolder, in));
        std::unique_ptr<QThread> thread(QThread::create([&run] { run.run(); }));
        enum class Stop { None, Time, Cancel } stop = Stop::None;
        QElapsedTimer clock;
        clock.start();
        thread->start();
        // Waits up to 20 ms, then handles window events for up to 30 ms, so cancel and clock are
        // checked about twenty times a second. The loop ends only when the thread has finished,
        // also after a stop.
        while (!thread->wait(20)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
            // The first reason found is kept and decides the message; a cancel is asked for before
            // the time is compared.
            if (stop == Stop::None) {
                if (options.cancelled && options.cancelled())
                    stop = Stop::Cancel;
                else if (clock.elapsed() > options.timeLimitMs)
                    stop = Stop::Time;
            }
            if (stop != Stop::None)
                run.interrupt();
        }
        auto fail = [&](const QString& why) {
            if (error)
                *error = why;
            return false;
        };
        // Both stops are tested before the result: once one was decided the import fails, even if
        // the program came to its own end in the meantime.
        if (stop == Stop::Cancel)
            return fail(localText(QStringLiteral("匯入已取消,未存任何資料"), QStringLiteral("The import was cancelled; nothing was stored")));
        if (stop == Stop::Time) {
            const int seconds = options.timeLimitMs / 1000;
            return fail(localText(QStringLiteral("匯入程式(getimpfile)執行超過%1秒,已中斷,未存任何資料").arg(seconds),
                                  QStringLiteral("The import program (getimpfile) ran for more than %1 seconds and was stopped; "
                                                 "nothing was stored").arg(seconds)));
        }
        const kv::script::ScriptResult& r = run.result();
        // Tested ahead of ok() so that a missing program gets a message of its own instead of the
        // general failure text.
        if (r.status == kv::script::RunStatus::Missing)
            return fail(localText(QStringLiteral("找不到特殊格式的匯入程式 prg\\getimpfile.js,未匯入任何資料"),
                                  QStringLiteral("The import program for special formats, prg\\getimpfile.js, is missing; "
                                                 "nothing was imported")));
        if (!r.ok())
            return fail(localText(QStringLiteral("匯入程式有誤,未匯入任何資料: "), QStringLiteral("The import program failed; nothing was imported: "))
                        + r.error.text());
        // Replayed on the calling thread, in the order the program added them.
        for (const Punch& p : run.punches())
            add(p.card, p.date, p.time);
        return true;
    };
}

} // namespace kv::swipe

#include "importprogram.moc"
