// platform/report/expression.h
#pragma once
#include "platform/db/field.h"
#include "platform/db/value.h"
#include "platform/report/renderscope.h"
#include "platform/script/prelude.h"

#include <QJSValue>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QJSEngine;

namespace kv::script {
class ValueConverter;
}

namespace kv::report {

// The program's masks and date layout for the helpers that report expressions and program files
// share (transform, dtoc, ctod, rocdate). A caller that runs programs beside a layout hands its
// script host one of the same style: host.setTextFormats(&formats).
class ReportFormats : public kv::script::TextFormats
{
public:
    explicit ReportFormats(DateStyle style) : style_(style) {}
    QString transform(const kv::db::Value& value, const QString& mask) const override;
    QString dtoc(const QDate& date) const override;
    QDate ctod(const QString& text) const override;
    QString rocdate(const QDate& date) const override;

private:
    DateStyle style_;
};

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
// Values reach the script and come back through the script host's converter, and the helpers
// are the prelude programs have too, so an expression reads a field as a program does.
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
    // What evaluating the expression reads: the row's fields (added to `fields` as indexes)
    // and whether any report variable.
    void collectReads(int handle, std::vector<int>* fields, bool* variables) const;

    // The names an expression reads (identifiers not called as functions and not members),
    // as written; "alias.field" gives the field. For the designer's preview.
    static QStringList referencedNames(const QString& expression);
    // The helper functions layouts can call (the prelude's).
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
    ReportFormats formats_;
    std::unique_ptr<QJSEngine> engine_;
    std::unique_ptr<kv::script::ValueConverter> values_;
    std::unique_ptr<kv::script::Prelude> prelude_;
    std::vector<Compiled> compiled_;
};

} // namespace kv::report
