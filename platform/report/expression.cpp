// platform/report/expression.cpp
#include "platform/report/expression.h"

#include "platform/report/format.h"

#include <QDateTime>
#include <QJSEngine>
#include <QObject>
#include <QSet>

#include <cmath>

namespace kv::report {

using kv::db::Value;
using kv::db::ValueKind;

// The functions behind the helpers that need the program's rules (masks, date layout, the
// number rule); the rest of the helpers are plain script, installed by kPrelude.
class ExpressionHelpers : public QObject
{
    Q_OBJECT
public:
    explicit ExpressionHelpers(DateStyle style) : style_(style) {}
    Q_INVOKABLE QString transform(const QJSValue& v, const QString& mask) const
    {
        return formatValue(fromScriptValue(v), mask, style_);
    }
    Q_INVOKABLE QString dtoc(const QJSValue& v) const { return formatDate(fromScriptValue(v).toDate(), style_); }
    Q_INVOKABLE QString rocdate(const QJSValue& v) const { return rocDate(fromScriptValue(v).toDate()); }
    Q_INVOKABLE QString dtos(const QJSValue& v) const
    {
        const QDate d = fromScriptValue(v).toDate();
        return d.isValid() ? d.toString(u"yyyyMMdd") : QString(8, u' ');
    }
    Q_INVOKABLE QJSValue ctod(const QString& s) const
    {
        const QDate d = parseDate(s, style_);
        if (!d.isValid() || !engine_)
            return QJSValue(QJSValue::NullValue);
        return engine_->toScriptValue(QDateTime(d, QTime(0, 0)));
    }
    Q_INVOKABLE QString str(double v, int width, int decimals) const { return kv::db::numberToText(v, width, decimals); }
    Q_INVOKABLE double val(const QString& s) const { return kv::db::textToNumber(s); }
    Q_INVOKABLE double round(double v, int decimals) const { return kv::db::roundHalfAway(v, decimals); }
    Q_INVOKABLE bool empty(const QJSValue& v) const { return fromScriptValue(v).isBlank(); }

    void setEngine(QJSEngine* e) { engine_ = e; }

private:
    DateStyle style_;
    QJSEngine* engine_ = nullptr;
};

namespace {

const char* const kPrelude = R"JS(
(function (k) {
    var g = this;
    function s(v) { return v === null || v === undefined ? "" : String(v); }
    function isDate(d) { return d instanceof Date && !isNaN(d.getTime()); }
    function pad(v, n, c, where) {
        v = s(v); c = (c === undefined || c === "") ? " " : s(c).charAt(0);
        if (v.length >= n) return v.substring(0, n);
        var fill = n - v.length;
        if (where === 0) return c.repeat(fill) + v;
        if (where === 1) return v + c.repeat(fill);
        var l = Math.floor(fill / 2);
        return c.repeat(l) + v + c.repeat(fill - l);
    }
    g.alltrim = function (v) { return s(v).replace(/^\s+|\s+$/g, ""); };
    g.trim = function (v) { return s(v).replace(/\s+$/, ""); };
    g.rtrim = g.trim;
    g.ltrim = function (v) { return s(v).replace(/^\s+/, ""); };
    g.substr = function (v, start, len) {
        v = s(v); start = Math.max(1, Math.floor(Number(start))) - 1;
        return len === undefined ? v.substring(start) : v.substr(start, Math.max(0, Math.floor(Number(len))));
    };
    g.left = function (v, n) { return s(v).substring(0, Math.max(0, n)); };
    g.right = function (v, n) { v = s(v); return n <= 0 ? "" : v.substring(Math.max(0, v.length - n)); };
    g.len = function (v) { return s(v).length; };
    g.upper = function (v) { return s(v).toUpperCase(); };
    g.lower = function (v) { return s(v).toLowerCase(); };
    g.space = function (n) { return " ".repeat(Math.max(0, Math.floor(n))); };
    g.replicate = function (v, n) { return s(v).repeat(Math.max(0, Math.floor(n))); };
    g.padl = function (v, n, c) { return pad(v, n, c, 0); };
    g.padr = function (v, n, c) { return pad(v, n, c, 1); };
    g.padc = function (v, n, c) { return pad(v, n, c, 2); };
    g.at = function (needle, hay) { return s(hay).indexOf(s(needle)) + 1; };
    g.val = function (v) { return k.val(s(v)); };
    g.str = function (n, w, d) { return k.str(Number(n), w === undefined ? 10 : w, d === undefined ? 0 : d); };
    g.transform = function (v, m) { return k.transform(v, m === undefined ? "" : s(m)); };
    g.dtoc = function (d) { return k.dtoc(d); };
    g.rocdate = function (d) { return k.rocdate(d); };
    g.dtos = function (d) { return k.dtos(d); };
    g.ctod = function (t) { return k.ctod(s(t)); };
    g.year = function (d) { return isDate(d) ? d.getFullYear() : 0; };
    g.rocyear = function (d) { return isDate(d) ? d.getFullYear() - 1911 : 0; };
    g.month = function (d) { return isDate(d) ? d.getMonth() + 1 : 0; };
    g.day = function (d) { return isDate(d) ? d.getDate() : 0; };
    g.dow = function (d) { return isDate(d) ? d.getDay() + 1 : 0; };
    g.cweek = function (d) { return isDate(d) ? "日一二三四五六".charAt(d.getDay()) : ""; };
    g.iif = function (c, a, b) { return c ? a : b; };
    g.empty = function (v) { return k.empty(v); };
    g.nvl = function (a, b) { return a === null || a === undefined ? b : a; };
    g.between = function (v, a, b) { return v >= a && v <= b; };
    g.inlist = function (v) {
        for (var i = 1; i < arguments.length; ++i)
            if (arguments[i] == v || (isDate(v) && isDate(arguments[i]) && v.getTime() === arguments[i].getTime()))
                return true;
        return false;
    };
    g.int = function (n) { return Math.trunc(Number(n)); };
    g.round = function (n, d) { return k.round(Number(n), d === undefined ? 0 : d); };
    g.abs = function (n) { return Math.abs(Number(n)); };
    g.mod = function (a, b) { return a - b * Math.floor(a / b); };
    g.max = Math.max;
    g.min = Math.min;
})
)JS";

const QStringList& helpers()
{
    static const QStringList names{
        QStringLiteral("alltrim"), QStringLiteral("trim"), QStringLiteral("rtrim"), QStringLiteral("ltrim"),
        QStringLiteral("substr"), QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("len"),
        QStringLiteral("upper"), QStringLiteral("lower"), QStringLiteral("space"), QStringLiteral("replicate"),
        QStringLiteral("padl"), QStringLiteral("padr"), QStringLiteral("padc"), QStringLiteral("at"),
        QStringLiteral("val"), QStringLiteral("str"), QStringLiteral("transform"), QStringLiteral("dtoc"),
        QStringLiteral("rocdate"), QStringLiteral("dtos"), QStringLiteral("ctod"), QStringLiteral("year"),
        QStringLiteral("rocyear"), QStringLiteral("month"), QStringLiteral("day"), QStringLiteral("dow"),
        QStringLiteral("cweek"), QStringLiteral("iif"), QStringLiteral("empty"), QStringLiteral("nvl"),
        QStringLiteral("between"), QStringLiteral("inlist"), QStringLiteral("int"), QStringLiteral("round"),
        QStringLiteral("abs"), QStringLiteral("mod"), QStringLiteral("max"), QStringLiteral("min")};
    return names;
}

const QSet<QString>& keywords()
{
    static const QSet<QString> k{
        QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("null"), QStringLiteral("undefined"),
        QStringLiteral("typeof"), QStringLiteral("instanceof"), QStringLiteral("new"), QStringLiteral("in"),
        QStringLiteral("this"), QStringLiteral("void"), QStringLiteral("delete"), QStringLiteral("function"),
        QStringLiteral("return"), QStringLiteral("var"), QStringLiteral("let"), QStringLiteral("const"),
        QStringLiteral("if"), QStringLiteral("else"), QStringLiteral("NaN"), QStringLiteral("Infinity"),
        QStringLiteral("of")};
    return k;
}

struct Token
{
    enum Type { Ident, Literal, Punct } type;
    qsizetype start;
    qsizetype length;
};

bool identStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$'; }
bool identPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// A small scanner of script expressions: identifiers, literals (strings, numbers, template
// texts) and punctuation; comments are dropped.
std::vector<Token> scan(const QString& s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'/' && i + 1 < n && s.at(i + 1) == u'/') {
            while (i < n && s.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            qsizetype j = i + 1;
            while (j < n && s.at(j) != c)
                j += s.at(j) == u'\\' ? 2 : 1;
            j = std::min(j + 1, n);
            out.push_back({Token::Literal, i, j - i});
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s.at(i + 1).isDigit())) {
            qsizetype j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == u'.'))
                ++j;
            out.push_back({Token::Literal, i, j - i});
            i = j;
        } else if (identStart(c)) {
            qsizetype j = i + 1;
            while (j < n && identPart(s.at(j)))
                ++j;
            out.push_back({Token::Ident, i, j - i});
            i = j;
        } else {
            out.push_back({Token::Punct, i, 1});
            ++i;
        }
    }
    return out;
}

bool isPunct(const QString& s, const std::vector<Token>& t, size_t i, QChar c)
{
    return i < t.size() && t[i].type == Token::Punct && s.at(t[i].start) == c;
}

QString text(const QString& s, const Token& t) { return s.mid(t.start, t.length); }

int guessDecimals(double v)
{
    int dec = 0;
    while (dec < 5 && std::fabs(v * std::pow(10.0, dec) - std::round(v * std::pow(10.0, dec))) > 1e-7)
        ++dec;
    return dec;
}

} // namespace

QJSValue toScriptValue(QJSEngine& engine, const Value& v)
{
    switch (v.kind()) {
    case ValueKind::Null:
    case ValueKind::Blob:
        return QJSValue(QJSValue::NullValue);
    case ValueKind::Text:
    case ValueKind::Memo:
        return QJSValue(v.toText());
    case ValueKind::Number:
    case ValueKind::Integer:
        return QJSValue(v.toDouble());
    case ValueKind::Logical:
        return QJSValue(v.toBool());
    case ValueKind::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? engine.toScriptValue(QDateTime(d, QTime(0, 0))) : QJSValue(QJSValue::NullValue);
    }
    case ValueKind::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? engine.toScriptValue(dt) : QJSValue(QJSValue::NullValue);
    }
    }
    return QJSValue(QJSValue::NullValue);
}

Value fromScriptValue(const QJSValue& v)
{
    if (v.isNull() || v.isUndefined())
        return Value();
    if (v.isBool())
        return Value::logical(v.toBool());
    if (v.isNumber()) {
        const double d = v.toNumber();
        return std::isfinite(d) ? Value::number(d, guessDecimals(d)) : Value();
    }
    if (v.isString())
        return Value::text(v.toString());
    if (v.isDate()) {
        const QDateTime dt = v.toDateTime().toLocalTime();
        if (dt.time() == QTime(0, 0))
            return Value::date(dt.date());
        return Value::dateTime(dt);
    }
    return Value::text(v.toString());
}

ExpressionEngine::ExpressionEngine(const kv::db::FieldList& fields, const QStringList& variableNames, const RenderScope& scope)
    : fields_(fields), variables_(variableNames), scope_(scope), engine_(std::make_unique<QJSEngine>()),
      helpers_(std::make_unique<ExpressionHelpers>(scope.dateStyle))
{
    helpers_->setEngine(engine_.get());
    QJSValue install = engine_->evaluate(QString::fromUtf8(kPrelude));
    install.callWithInstance(engine_->globalObject(), {engine_->newQObject(helpers_.get())});
    // newQObject must not take ownership of an object this engine does not own.
    QJSEngine::setObjectOwnership(helpers_.get(), QJSEngine::CppOwnership);
}

ExpressionEngine::~ExpressionEngine()
{
    compiled_.clear();
    engine_.reset();
}

QStringList ExpressionEngine::helperNames() { return helpers(); }

bool ExpressionEngine::resolveName(const QString& name, Ref* out) const
{
    const int f = kv::db::findField(fields_, name);
    if (f >= 0) {
        *out = Ref{Ref::Field, f, fields_[size_t(f)].name};
        return true;
    }
    for (qsizetype i = 0; i < variables_.size(); ++i)
        if (variables_[i].compare(name, Qt::CaseInsensitive) == 0) {
            *out = Ref{Ref::Variable, int(i), variables_[i]};
            return true;
        }
    if (name.compare(u"_pageno", Qt::CaseInsensitive) == 0) {
        *out = Ref{Ref::PageNo, -1, name};
        return true;
    }
    if (name.compare(u"_pagetotal", Qt::CaseInsensitive) == 0) {
        *out = Ref{Ref::PageTotal, -1, name};
        return true;
    }
    if (scope_.variables && scope_.variables(name)) {
        *out = Ref{Ref::Caller, -1, name};
        return true;
    }
    return false;
}

int ExpressionEngine::compile(const QString& expression, QString* error)
{
    Compiled c;
    const QString expr = expression.trimmed();
    if (expr.isEmpty()) {
        compiled_.push_back(c);
        return int(compiled_.size()) - 1;
    }
    const std::vector<Token> toks = scan(expr);
    auto fail = [&](const QString& m) {
        if (error)
            *error = m;
        return -1;
    };

    // A lone name (or alias.name) is bound directly; a lone literal is a constant.
    if (toks.size() == 1 && toks[0].type == Token::Ident && resolveName(expr, &c.direct)) {
        c.kind = Compiled::Direct;
        compiled_.push_back(c);
        return int(compiled_.size()) - 1;
    }
    if (toks.size() == 3 && toks[0].type == Token::Ident && isPunct(expr, toks, 1, u'.') && toks[2].type == Token::Ident) {
        Ref r;
        const QString a = text(expr, toks[0]);
        const QString b = text(expr, toks[2]);
        if (!resolveName(a, &r) && !engine_->globalObject().hasProperty(a)) {
            const int f = kv::db::findField(fields_, b);
            if (f < 0)
                return fail(QStringLiteral("unknown name \"%1\"").arg(expr));
            c.kind = Compiled::Direct;
            c.direct = Ref{Ref::Field, f, fields_[size_t(f)].name};
            compiled_.push_back(c);
            return int(compiled_.size()) - 1;
        }
    }

    // A script expression: names become the parameters of a function compiled once.
    QString body;
    qsizetype copied = 0;
    auto paramFor = [&](const Ref& r) {
        for (size_t i = 0; i < c.params.size(); ++i)
            if (c.params[i].kind == r.kind && c.params[i].index == r.index
                && c.params[i].name.compare(r.name, Qt::CaseInsensitive) == 0)
                return QStringLiteral("$p%1").arg(i);
        c.params.push_back(r);
        return QStringLiteral("$p%1").arg(c.params.size() - 1);
    };
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (t.type != Token::Ident)
            continue;
        if (i > 0 && isPunct(expr, toks, i - 1, u'.'))
            continue; // a member
        const QString name = text(expr, t);
        if (keywords().contains(name))
            continue;
        if (i + 1 < toks.size() && isPunct(expr, toks, i + 1, u':') && i > 0
            && (isPunct(expr, toks, i - 1, u'{') || isPunct(expr, toks, i - 1, u',')))
            continue; // a key of an object literal
        QString replacement;
        qsizetype end = t.start + t.length;
        if (isPunct(expr, toks, i + 1, u'(')) {
            const QString lower = name.toLower();
            if (helpers().contains(lower))
                replacement = lower;
            else if (!engine_->globalObject().hasProperty(name))
                return fail(QStringLiteral("unknown function \"%1\"").arg(name));
        } else {
            Ref r;
            if (resolveName(name, &r)) {
                replacement = paramFor(r);
            } else if (engine_->globalObject().hasProperty(name)) {
                // Math, Number, String ... as the script knows them
            } else if (isPunct(expr, toks, i + 1, u'.') && i + 2 < toks.size() && toks[i + 2].type == Token::Ident
                       && kv::db::findField(fields_, text(expr, toks[i + 2])) >= 0) {
                const int f = kv::db::findField(fields_, text(expr, toks[i + 2]));
                replacement = paramFor(Ref{Ref::Field, f, fields_[size_t(f)].name});
                end = toks[i + 2].start + toks[i + 2].length;
                i += 2;
            } else {
                return fail(QStringLiteral("unknown name \"%1\"").arg(name));
            }
        }
        if (!replacement.isEmpty()) {
            body += expr.mid(copied, t.start - copied) + replacement;
            copied = end;
        }
    }
    body += expr.mid(copied);

    QStringList params;
    for (size_t i = 0; i < c.params.size(); ++i)
        params << QStringLiteral("$p%1").arg(i);
    const QString src = QStringLiteral("(function(%1) { return (%2\n); })").arg(params.join(u','), body);
    QJSValue fn = engine_->evaluate(src);
    if (fn.isError() || !fn.isCallable()) {
        QString m = fn.property(QStringLiteral("message")).toString();
        if (m.isEmpty())
            m = fn.toString();
        return fail(m);
    }
    // A constant expression needs no call per row.
    if (c.params.empty() && toks.size() == 1 && toks[0].type == Token::Literal) {
        c.kind = Compiled::Constant;
        c.constant = fromScriptValue(fn.call());
    } else {
        c.kind = Compiled::Script;
        c.function = fn;
    }
    compiled_.push_back(std::move(c));
    return int(compiled_.size()) - 1;
}

bool ExpressionEngine::isDirect(int handle) const
{
    return handle >= 0 && handle < int(compiled_.size()) && compiled_[size_t(handle)].kind != Compiled::Script;
}

Value ExpressionEngine::refValue(const Ref& r, const EvalContext& ctx) const
{
    switch (r.kind) {
    case Ref::Field: return ctx.row && r.index < int(ctx.row->size()) ? (*ctx.row)[size_t(r.index)] : Value();
    case Ref::Variable:
        return ctx.variables && r.index < int(ctx.variables->size()) ? (*ctx.variables)[size_t(r.index)] : Value();
    case Ref::PageNo: return Value::integer(ctx.pageNo);
    case Ref::PageTotal: return Value::integer(ctx.pageTotal);
    case Ref::Caller: {
        if (!scope_.variables)
            return Value();
        const auto v = scope_.variables(r.name);
        return v ? *v : Value();
    }
    }
    return Value();
}

Value ExpressionEngine::evaluate(int handle, const EvalContext& ctx, QString* error) const
{
    if (handle < 0 || handle >= int(compiled_.size()))
        return Value();
    const Compiled& c = compiled_[size_t(handle)];
    switch (c.kind) {
    case Compiled::Empty: return Value();
    case Compiled::Constant: return c.constant;
    case Compiled::Direct: return refValue(c.direct, ctx);
    case Compiled::Script: break;
    }
    QJSValueList args;
    args.reserve(qsizetype(c.params.size()));
    for (const Ref& r : c.params)
        args << toScriptValue(*engine_, refValue(r, ctx));
    QJSValue result = c.function.call(args);
    if (engine_->hasError() || result.isError()) {
        const QJSValue e = engine_->hasError() ? engine_->catchError() : result;
        if (error) {
            QString m = e.property(QStringLiteral("message")).toString();
            *error = m.isEmpty() ? e.toString() : m;
        }
        return Value();
    }
    return fromScriptValue(result);
}

QStringList ExpressionEngine::referencedNames(const QString& expression)
{
    const QString expr = expression.trimmed();
    const std::vector<Token> toks = scan(expr);
    QStringList out;
    for (size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].type != Token::Ident || (i > 0 && isPunct(expr, toks, i - 1, u'.')))
            continue;
        const QString name = text(expr, toks[i]);
        if (keywords().contains(name) || isPunct(expr, toks, i + 1, u'('))
            continue;
        static const QStringList scriptGlobals{QStringLiteral("Math"), QStringLiteral("Number"), QStringLiteral("String"),
                                               QStringLiteral("Date"), QStringLiteral("JSON"), QStringLiteral("Boolean")};
        if (scriptGlobals.contains(name))
            continue;
        QString n = name;
        if (isPunct(expr, toks, i + 1, u'.') && i + 2 < toks.size() && toks[i + 2].type == Token::Ident) {
            n = text(expr, toks[i + 2]); // alias.field
            i += 2;
        }
        if (!out.contains(n, Qt::CaseInsensitive))
            out << n;
    }
    return out;
}

} // namespace kv::report

#include "expression.moc"
