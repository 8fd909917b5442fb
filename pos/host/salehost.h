// pos/host/salehost.h: what a point-of-sale window gives the goods tiles
#pragma once
#include "platform/db/value.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace kv::db {
class DataSession;
}

namespace kv::pos {

class SerialPortControl;

// The host window of the goods tiles, as their engines see it: its data session with the open
// sale and the masters open under their names, its form-set properties, the named boxes and
// hooks of its first form `form1`, its grid, its photo and its serial-port controls. The
// window (PosHost) implements it over its widgets; the engines' tests over plain values.
class SaleHost
{
public:
    virtual ~SaleHost();

    // The session holding the sale views (`outp_v`, `opitem_v` or `rent_v`, `rentitem_v`)
    // and the local masters (`goods`, `ctm` ...), each open under its name.
    virtual kv::db::DataSession& saleSession() = 0;
    // A form-set property by name (`pshowpic`, `pdispport`, `psqlquery` ...); invalid when
    // the host has none.
    virtual QVariant hostProp(const QString& name) const = 0;
    // The value of a named box of `form1` (a lookup or entry box through its `text1`); null
    // when the host has no such box.
    virtual kv::db::Value boxValue(const QString& name) const = 0;
    virtual void setBoxValue(const QString& name, const kv::db::Value& value) = 0;
    virtual void focusBox(const QString& name) = 0;
    // Runs the Click of a hook shape of `form1` (`shape48`, `shape9`); nothing when absent.
    virtual void clickHook(const QString& name) = 0;
    // Redraws the sale grid `xbrowse1.grid1` from the line view.
    virtual void refreshGrid() = 0;
    // Shows a picture file in `gphoto.image3`.
    virtual void showPhoto(const QString& file) = 0;
    // `kvmscom`, `kvmscom2`, `kvmscomqty`; null when absent.
    virtual SerialPortControl* serialControl(const QString& name) = 0;
    // Makes the cell at row `pActiverow` + 1 and column `pActivecol` of `xbrowse1.grid1`
    // current and adds 1 to `xbrowse1.pActiverow` (the ordering screen's last step of a goods
    // touch). A host without that grid does nothing.
    virtual void activateGridRow() {}
};

// A host procedure or dialog (`getitemg`, `readweight`, `prbom1` ...), run by name through the
// windows the host registered. A name the host did not register is a host error: a message
// naming it, and no result.
std::optional<QVariant> hostCall(const QString& name, const QVariantList& args = {});

// The working variables through which a touch and a host dialog talk: declared for the call
// with their preset values, read after it, and given back (or released) when the touch is
// done, as a procedure's own variables end with it.
class WorkingVariables
{
public:
    WorkingVariables() = default;
    ~WorkingVariables();
    WorkingVariables(const WorkingVariables&) = delete;
    WorkingVariables& operator=(const WorkingVariables&) = delete;

    void set(const QString& name, const kv::db::Value& value);
    kv::db::Value value(const QString& name) const;
    double number(const QString& name) const;
    QString text(const QString& name) const;

private:
    struct Saved
    {
        QString name;
        bool existed = false;
        kv::db::Value before;
    };
    std::vector<Saved> saved_;
};

} // namespace kv::pos
