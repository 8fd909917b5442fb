// tests/pos/pagehost.h: a host of button pages as plain values, for the page families' tests
#pragma once
#include "pos/ordering/choicebuttons.h"
#include "pos/pages/buttonpage.h"

#include "platform/db/session.h"

#include <QHash>
#include <QStringList>

#include <map>

namespace kvtest {

// The ordering screen's host or an order-item dialog: containers, form-set properties and
// the dialog's text boxes as plain values; redraws are counted.
class PageTestHost : public kv::pos::ChoiceHost
{
public:
    explicit PageTestHost(kv::db::DataSession& s) : s_(s) { props[QStringLiteral("psqlquery")] = false; }

    // A container of n buttons named prefix1 ... prefixN, its button count in `countProp`.
    kv::pos::ButtonPage& container(const QString& name, const QString& prefix, int n, const QString& countProp)
    {
        kv::pos::ButtonPage& p = pages_[name];
        p.name = name;
        p.prefix = prefix;
        p.buttons.assign(size_t(std::max(0, n)), kv::pos::PageButton());
        props[countProp] = n;
        return p;
    }
    kv::pos::ButtonPage& page(const QString& name) { return pages_[name]; }
    // The captions of the shown buttons, in order.
    QStringList captions(const QString& name)
    {
        QStringList out;
        for (const kv::pos::PageButton& b : pages_[name].buttons)
            if (b.visible)
                out << b.caption;
        return out;
    }
    int prop(const char* name) const { return props.value(QString::fromLatin1(name)).toInt(); }

    kv::db::DataSession& pageSession() override { return s_; }
    QVariant formProp(const QString& name) const override { return props.value(name); }
    void setFormProp(const QString& name, const QVariant& value) override { props[name] = value; }
    kv::pos::ButtonPage* pageContainer(const QString& name) override
    {
        auto it = pages_.find(name);
        return it == pages_.end() ? nullptr : &it->second;
    }
    void redraw(const QStringList& containers) override
    {
        ++redraws;
        redrawn << (containers.isEmpty() ? QStringLiteral("*") : containers.join(u','));
    }

    void setBoxValue(const QString& name, const kv::db::Value& value) override { boxes[name] = value; }

    QHash<QString, QVariant> props;
    QHash<QString, kv::db::Value> boxes;
    int redraws = 0;
    QStringList redrawn;

private:
    kv::db::DataSession& s_;
    std::map<QString, kv::pos::ButtonPage> pages_;
};

} // namespace kvtest
