// The benchmarks' message service: every message and note printed, every box answered with
// its default button.
#pragma once
#include "runtime/uiservice.h"

#include <cstdio>

class PrintingUi : public kv::runtime::UiService
{
public:
    int message(const kv::runtime::MessageRequest& r) override
    {
        std::printf("message: %s%s\n", QString(r.kind).toUtf8().constData(), r.text.toUtf8().constData());
        return kv::runtime::answersOf(r.buttons).value(0);
    }
    void waitNote(const QString& t) override { std::printf("note: %s\n", t.toUtf8().constData()); }
    void passingNote(const QString& t) override { std::printf("note: %s\n", t.toUtf8().constData()); }
    void clearNotes() override {}
    bool openForm(const QString&, const QVariantList&, QVariant*) override { return false; }
};
