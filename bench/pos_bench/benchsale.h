// bench/pos_bench/benchsale.h: the open sale a point-of-sale benchmark touches, and a host of
// plain values around it (boxes in memory, no grid, no ports).
#pragma once
#include "pos/host/salehost.h"
#include "pos/host/saleviews.h"

#include "platform/db/session.h"
#include "platform/db/value.h"

#include <QHash>
#include <QString>

#include <optional>

namespace kvbench {

// Opens the sale views of sale `tradeno`; false with `error` said.
inline bool openBenchSale(kv::db::DataSession& s, const QString& tradeno, QString* linesView, QString* error)
{
    return kv::pos::openSaleViews(s, [tradeno](const QString& n) -> std::optional<kv::db::Value> {
            if (n.compare(QStringLiteral("ptradeno"), Qt::CaseInsensitive) == 0)
                return kv::db::Value::text(tradeno);
            return std::nullopt;
        }, linesView, error);
}

class BenchSaleHost : public kv::pos::SaleHost
{
public:
    BenchSaleHost(kv::db::DataSession& s, const QString& tradeno) : s_(s), tradeno_(tradeno) {}
    kv::db::DataSession& saleSession() override { return s_; }
    QVariant hostProp(const QString& name) const override { return name == u"ptradeno" ? QVariant(tradeno_) : QVariant(); }
    kv::db::Value boxValue(const QString& name) const override { return boxes_.value(name); }
    void setBoxValue(const QString& name, const kv::db::Value& v) override { boxes_[name] = v; }
    void focusBox(const QString&) override {}
    void clickHook(const QString&) override {}
    void refreshGrid() override {}
    void showPhoto(const QString&) override {}
    kv::pos::SerialPortControl* serialControl(const QString&) override { return nullptr; }

private:
    kv::db::DataSession& s_;
    QString tradeno_;
    QHash<QString, kv::db::Value> boxes_;
};

} // namespace kvbench
