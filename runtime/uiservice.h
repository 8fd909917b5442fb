// runtime/uiservice.h
#pragma once
#include "runtime/environment.h"
#include "runtime/formregistry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QObject;

namespace kv::runtime {

// The buttons of a message box, in the order shown; the first is the default button.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Stop, Question, Exclamation };

// Answer codes of message boxes, as callers test them (6 is Yes).
enum Answer : int { AnswerNone = 0, AnswerOk = 1, AnswerCancel = 2, AnswerAbort = 3, AnswerRetry = 4,
                    AnswerIgnore = 5, AnswerYes = 6, AnswerNo = 7 };

// The answer codes of the buttons, in the order shown.
QList<int> answersOf(Buttons buttons);

struct MessageRequest
{
    QChar kind;     // the kind letter, upper case ("S", "W", "Y" ...)
    QString text;   // what the user reads
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int defaultButton = 0; // the button Enter presses, by its place among `buttons`
};

// An open-file dialog as the program's windows ask for one.
struct FileDialogRequest
{
    QString prompt;         // what the user is asked ("請選一張圖形檔:"); the dialog's caption
    QString buttonText;     // the open button ("選擇", "開啟")
    QString folder;         // where it starts, a local folder; empty: the working folder
    QStringList extensions; // the file types offered, without dot ("jpg"); empty: all files
};

// The one place every modal interaction goes through: message boxes, the waiting and passing
// notes, the opening of named windows (pick windows, the menu, the console ...), and the file,
// printer and page-setup dialogs. The program installs the Qt implementation at start-up;
// tests install a sink that records what was shown and answers from a script, so that no test
// ever waits in a dialog.
//
// Later kinds of interaction are added here as virtual functions, with the Qt implementation
// and the test sink beside them.
class UiService
{
public:
    virtual ~UiService();

    // Shows a message box and waits for the answer; returns the code of the button pressed.
    virtual int message(const MessageRequest& request) = 0;
    // Shows a note and waits until the user presses a key or clicks; the note stays on screen
    // until the next note replaces it or notes are cleared.
    virtual void waitNote(const QString& text) = 0;
    // Shows a note and returns at once; it goes at the user's next key press or click, or when
    // the next note replaces it.
    virtual void passingNote(const QString& text) = 0;
    virtual void clearNotes() = 0;

    // Opens the window registered under `name` modally with `args` and waits until it closes;
    // its result goes to `result`. False when no window of that name is registered.
    virtual bool openForm(const QString& name, const QVariantList& args, QVariant* result) = 0;

    // The printer dialogs: page setup (paper, orientation, margins) for the printer of `setup`,
    // and the choice of a printer. True when the user confirmed; `setup` then holds the choice.
    virtual bool pageSetupDialog(PrinterSetup* setup) { Q_UNUSED(setup); return false; }
    virtual bool printerDialog(PrinterSetup* setup) { Q_UNUSED(setup); return false; }

    // The open-file dialog: true when the user chose an existing file, whose full local path
    // then goes to `path`; false, `path` unchanged, when the dialog was cancelled.
    virtual bool openFileDialog(const FileDialogRequest& request, QString* path);

    // A shortcut menu of the entries at the mouse position; the index of the entry chosen, or
    // -1 when the menu was closed without a choice. An entry "-" is a separator line (it keeps
    // its place in the numbering and cannot be chosen).
    virtual int popupMenu(const QStringList& entries) { Q_UNUSED(entries); return -1; }

    // The window the user works in now (for procedures that read its controls); may be null.
    virtual QObject* activeWindow() const { return nullptr; }

    // A progress dialog over a long step that the user may stop (an import): begun with its
    // caption, moved on with what is being done and how far (`done` of `total`, `total` 0 when
    // the end is not known), showing its cancel button while `cancellable`, and ended.
    // progressStep answers true once the user has pressed cancel since the dialog began; it also
    // keeps the windows painted. The base service shows nothing and is never cancelled.
    virtual void progressBegin(const QString& caption) { Q_UNUSED(caption); }
    virtual bool progressStep(const QString& text, qint64 done, qint64 total, bool cancellable)
    {
        Q_UNUSED(text); Q_UNUSED(done); Q_UNUSED(total); Q_UNUSED(cancellable);
        return false;
    }
    virtual void progressEnd() {}

    // The named windows known to the program.
    FormRegistry& forms() { return forms_; }
    const FormRegistry& forms() const { return forms_; }

private:
    FormRegistry forms_;
};

// The service in force. Until one is installed, a headless service that shows nothing,
// answers every box with its default button and opens no window.
UiService& ui();
// Installs a service and returns the one it replaces (null for the built-in headless one).
std::unique_ptr<UiService> setUi(std::unique_ptr<UiService> service);

// Opens a named window modally and returns its result. An unknown name shows a message and
// returns an empty result.
QVariant doForm(const QString& name, const QVariantList& args = {});

} // namespace kv::runtime
