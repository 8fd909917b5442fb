// runtime/testuiservice.h
#pragma once
#include "runtime/uiservice.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace kv::runtime {

// One thing the program showed or opened, as the test sink saw it.
struct Shown
{
    enum class What { Box, WaitNote, PassingNote, ClearNotes, Form };
    What what = What::Box;
    QChar kind;          // boxes: the kind letter
    QString text;        // boxes and notes
    QString title;       // boxes
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int answer = 0;      // boxes: the code given back
    QString form;        // forms: the name
    QVariantList args;   // forms: the arguments
};

// The modal-interaction service of tests: records everything shown and answers from a script.
// A box takes the next scripted answer, or its default (first) button when none is left. A
// window runs the handler given for its name, or the registered window when
// `runRegisteredForms` is set, or nothing (opened, empty result).
class TestUiService : public UiService
{
public:
    QList<Shown> shown;
    bool runRegisteredForms = false;

    // Answers for the next boxes, in order.
    void answer(std::initializer_list<int> codes);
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
    QObject* activeWindow() const override { return active_; }

private:
    QList<int> answers_;
    QHash<QString, FormRunner> handlers_;
    QObject* active_ = nullptr;
};

} // namespace kv::runtime
