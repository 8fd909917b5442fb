// platform/script/syntaxcheck.cpp
#include "platform/script/syntaxcheck.h"

#include <QJSEngine>

namespace kv::script {

QString wrapProgram(const QString& source)
{
    return QStringLiteral("(function () {") + source + QStringLiteral("\n})");
}

SyntaxChecker::SyntaxChecker() = default;
SyntaxChecker::~SyntaxChecker() = default;

std::optional<ScriptError> SyntaxChecker::check(const QString& source, const QString& file)
{
    if (!engine_)
        engine_ = std::make_unique<QJSEngine>();
    const QJSValue made = engine_->globalObject().property(QStringLiteral("Function")).callAsConstructor({QJSValue(source)});
    if (!made.isError())
        return std::nullopt;

    ScriptError error;
    error.file = file;
    error.message = made.toString();
    // The whole script is parsed before its first statement runs, and that statement throws,
    // so nothing of the text runs here either. Text that closes the program wrapper early
    // parses there; inside a block of the wrapper it does not, at the line that closes it.
    // Fresh engines, so that functions such text declares cannot reach the next check.
    const QStringList probes{wrapProgram(source), QStringLiteral("(function () {{") + source + QStringLiteral("\n}})")};
    for (const QString& probe : probes) {
        QJSEngine engine;
        const QJSValue parsed = engine.evaluate(QStringLiteral("throw 0; ") + probe, file, 1);
        if (parsed.isError()) {
            error.message = parsed.toString();
            // An error at the wrapper's closing brace is at the end of the file.
            error.line = std::min(parsed.property(QStringLiteral("lineNumber")).toInt(), int(source.count(QLatin1Char('\n'))) + 1);
            break;
        }
    }
    return error;
}

} // namespace kv::script
