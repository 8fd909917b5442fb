// platform/report/expression.h
#pragma once
#include "platform/db/field.h"
#include "platform/db/value.h"
#include "platform/report/renderscope.h"

#include <QJSValue>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QJSEngine;

namespace kv::report {

class ExpressionHelpers;

// What an expression is evaluated against: the current row (values in field order), the
// report variables (in layout order) and the page numbers.
struct EvalContext
{
    const std::vector<kv::db::Value>* row = nullptr;
    const std::vector<kv::db::Value>* variables = nullptr;
    int pageNo = 0;
    int pageTotal = 0;
};

// The expressions of one run of a layout. A plain field, report variable, built-in (_pageno,
// _pagetotal) or caller variable is bound directly; anything else is a script expression,
// compiled once into a function whose parameters are the names it uses. Names are resolved
// without case in the order field, report variable, built-in, caller variable, script global;
// "alias.field" names a field of the rows. A name that none of these knows is a compile error.
class ExpressionEngine
{
public:
    ExpressionEngine(const kv::db::FieldList& fields, const QStringList& variableNames, const RenderScope& scope);
    ~ExpressionEngine();
    ExpressionEngine(const ExpressionEngine&) = delete;
    ExpressionEngine& operator=(const ExpressionEngine&) = delete;

    // A handle for evaluate(), or -1 with the reason. An empty expression compiles to a null.
    int compile(const QString& expression, QString* error);
    // The value; a script error gives a null value and the message in *error.
    kv::db::Value evaluate(int handle, const EvalContext& ctx, QString* error) const;
    bool isDirect(int handle) const;   // bound without the script engine

    // The names an expression reads (identifiers not called as functions and not members),
    // as written; "alias.field" gives the field. For the designer's preview.
    static QStringList referencedNames(const QString& expression);
    // The helper functions layouts can call.
    static QStringList helperNames();

private:
    struct Ref
    {
        enum Kind { Field, Variable, PageNo, PageTotal, Caller } kind = Field;
        int index = -1;
        QString name;
    };
    struct Compiled
    {
        enum Kind { Empty, Constant, Direct, Script } kind = Empty;
        kv::db::Value constant;
        Ref direct;
        QJSValue function;
        std::vector<Ref> params;
    };
    bool resolveName(const QString& name, Ref* out) const;
    kv::db::Value refValue(const Ref& r, const EvalContext& ctx) const;

    kv::db::FieldList fields_;
    QStringList variables_;
    RenderScope scope_;
    std::unique_ptr<QJSEngine> engine_;
    std::unique_ptr<ExpressionHelpers> helpers_;
    std::vector<Compiled> compiled_;
};

// Conversions between values and script values (dates as script dates at local midnight).
QJSValue toScriptValue(QJSEngine& engine, const kv::db::Value& v);
kv::db::Value fromScriptValue(const QJSValue& v);

} // namespace kv::report
