// tests/support/testuiservice.h: the test sink of the modal-interaction service
#pragma once
#include "runtime/uiservice.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace kv::runtime {

// One thing the program showed or opened, as the test sink saw it.
struct Shown
{
    enum class What { Box, WaitNote, PassingNote, ClearNotes, Form, PageSetup, PrinterChoice, Menu,
                      OpenFile, Progress };
    What what = What::Box;
    QChar kind;          // boxes: the kind letter
    QString text;        // boxes, notes and progress steps (the caption when the dialog begins)
    QString title;       // boxes
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int answer = 0;      // boxes: the code given back
    int defaultButton = 0; // boxes: the place of the default button
    QString form;        // forms: the name
    QVariantList args;   // forms: the arguments
    QString printer;     // printer dialogs: the printer they opened on
    QStringList entries; // menus
    FileDialogRequest file; // file dialogs: what was asked
    QString path;           // file dialogs: the path given back, empty when cancelled
};

// The modal-interaction service of tests: records everything shown and answers from a script.
// A box takes the next scripted answer, or its default (first) button when none is left. A
// window runs the handler given for its name, or the registered window when
// `runRegisteredForms` is set, or nothing (opened, empty result). A printer dialog takes the
// next scripted choice, or is cancelled when none is left; so is a file dialog; a menu takes
// the next scripted entry, or is closed without a choice.
class TestUiService : public UiService
{
public:
    QList<Shown> shown;
    bool runRegisteredForms = false;

    // Runs after each thing shown is recorded (to play a second station's part, say).
    std::function<void(const Shown&)> onShow;

    // Answers for the next boxes, in order.
    void answer(std::initializer_list<int> codes);
    // What the next printer dialog confirms.
    void answerPrinter(const PrinterSetup& choice) { printerAnswers_.append(choice); }
    // The path the next file dialog gives back (empty: the user cancels it).
    void answerFile(const QString& path) { fileAnswers_.append(path); }
    // The entry the next menu takes (-1: closed without a choice).
    void answerMenu(int entry) { menuAnswers_.append(entry); }
    // The progress dialog's cancel button pressed at the first step whose text holds `text`
    // (while the step may be stopped; answered once).
    void cancelProgressAt(const QString& text) { cancelAt_ = text; }
    // The texts the progress dialog showed, each once in the order first shown, after its
    // caption; "|cancel" marks the step that was cancelled.
    QStringList progressTexts() const;
    bool progressOpen() const { return progressOpen_; }
    // What the window of that name does when opened.
    void onForm(const QString& name, FormRunner handler);
    void setActiveWindow(QObject* window) { active_ = window; }

    // The texts of the boxes shown, each with its kind letter in front ("S版本已更新為...").
    QStringList messages() const;
    // The names of the windows opened, in order.
    QStringList formsOpened() const;
    // Every box and note, as "title|text" for boxes and "D|text" or "C|text" for notes.
    QStringList log() const;
    int unusedAnswers() const { return int(answers_.size()); }

    int message(const MessageRequest& request) override;
    void waitNote(const QString& text) override;
    void passingNote(const QString& text) override;
    void clearNotes() override;
    bool openForm(const QString& name, const QVariantList& args, QVariant* result) override;
    bool pageSetupDialog(PrinterSetup* setup) override;
    bool printerDialog(PrinterSetup* setup) override;
    bool openFileDialog(const FileDialogRequest& request, QString* path) override;
    int popupMenu(const QStringList& entries) override;
    QObject* activeWindow() const override { return active_; }
    void progressBegin(const QString& caption) override;
    bool progressStep(const QString& text, qint64 done, qint64 total, bool cancellable) override;
    void progressEnd() override { progressOpen_ = false; }

private:
    void record(const Shown& s);
    bool printerAnswer(Shown::What what, PrinterSetup* setup);
    QList<int> answers_;
    QList<PrinterSetup> printerAnswers_;
    QList<int> menuAnswers_;
    QStringList fileAnswers_;
    QHash<QString, FormRunner> handlers_;
    QObject* active_ = nullptr;
    QString cancelAt_;
    bool progressOpen_ = false;
    bool progressStopped_ = false;
    QString lastProgress_;
};

} // namespace kv::runtime
