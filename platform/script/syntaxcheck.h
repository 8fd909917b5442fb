// platform/script/syntaxcheck.h
#pragma once
#include "platform/script/scripterror.h"

#include <QString>

#include <memory>
#include <optional>

class QJSEngine;

namespace kv::script {

// A program is the body of a function: it may `return` early, and its `var`s are its own.
// The opening stays on line 1 so that the engine's line numbers are the file's.
QString wrapProgram(const QString& source);

// Checks a program's syntax without running any of it.
//
// The check is the engine's Function constructor, which parses the text as a function body on
// its own, so nothing in the text can close the body early and run at check time. That parse
// gives no line, so a refused text is parsed a second time, inside the program wrapper behind
// a first statement that throws, by a fresh engine that holds nothing of the host, to learn
// the line and the kind of the error.
class SyntaxChecker
{
public:
    SyntaxChecker();
    ~SyntaxChecker();
    SyntaxChecker(const SyntaxChecker&) = delete;
    SyntaxChecker& operator=(const SyntaxChecker&) = delete;

    // Empty when the text is a valid program; otherwise the error with its line in `file`.
    std::optional<ScriptError> check(const QString& source, const QString& file);

private:
    std::unique_ptr<QJSEngine> engine_; // only ever parses; made on first use
};

} // namespace kv::script
