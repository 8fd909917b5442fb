// pos/host/poshost.h: the least point-of-sale window the goods tiles run in
#pragma once
#include "pos/host/salehost.h"
#include "pos/ordering/choicebuttons.h"
#include "pos/tables/tableopening.h"

#include "framework/stdforms.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

class QLabel;
class QTableView;
class QTimer;

namespace kv::framework {
class CursorTableModel;
class fgetkey;
class getkey;
class stextbox;
} // namespace kv::framework

namespace kv::pos {

class LightTastePageView;
class LightScreenView;
class OrderingScreenView;
class SerialPortControl;
class kvtablebtn;
class tablebtn;

// A hook shape of the host's form (`shape7`, `shape9`, `shape48`): a touch or a tile runs its
// Click, which does what the host window gives it.
class HostShape : public QWidget
{
    Q_OBJECT
public:
    HostShape(QWidget* parent, const QString& name);
    std::function<void()> onClick;
    virtual void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The host window of the goods tiles: a form set whose `form1` holds the controls the tiles
// find by name, the serial-port controls, the open sale and the masters in its data session,
// and the form-set properties the tiles read. It holds what every point-of-sale window gives
// its tiles and no more; the ordering screens and the table map add their pages, pager and
// colours to it.
//
//   form1: fgetkey2 (customer), getkey1 .. getkey11 (each a `text1`), stextbox1 .. stextbox11,
//          xbrowse1 with its grid1 over the line view, gphoto with image3, the hook shapes
//          shape7, shape9 and shape48, and the serial controls kvmscom (pole display), kvmscom2
//          (price display) and kvmscomqty (scale)
//   properties: pshowpic, pshowpri, pdispport, psqlquery, pnoweight, ptradeno (the open sale)
//
// Its dialogs and procedures (`getitemg`, `readweight`, `prbom1` ...) are windows registered
// by name in the program's registry (registerDialog); a tile that asks for one the host did
// not register gets a host error naming it.
//
// The ordering screen adds its button pages (addOrderingScreen): the containers `menuctn`,
// `kindctn` and `goodctn` as page data the page logic fills, drawn on form1 by their widgets;
// a goods button's touch is the goods-button engine with the ordering promotions.
class PosHost : public kv::framework::stdforms, public SaleHost, public ChoiceHost, public tables::TableMapHost
{
    Q_OBJECT
    Q_PROPERTY(bool pshowpic MEMBER pshowpic)
    Q_PROPERTY(bool pshowpri MEMBER pshowpri)
    Q_PROPERTY(double pdispport MEMBER pdispport)
    Q_PROPERTY(bool pnoweight MEMBER pnoweight)
    Q_PROPERTY(QString ptradeno MEMBER ptradeno)
public:
    explicit PosHost(const QString& name = QStringLiteral("poshost"));
    ~PosHost() override;

    bool pshowpic = false;
    bool pshowpri = false;
    double pdispport = 1;
    bool pnoweight = false;
    QString ptradeno;

    // The views of one sale (`outp_v` with `opitem_v`, `rent_v` with `rentitem_v`: those the
    // database holds), table-buffered, and the masters the database holds, each under its name
    // (`goods` in tag order `goodn`, `ctm` in `ctmn`, `bom` in `bomn`). False with the error
    // when neither pair of views opens.
    bool openSale(const QString& tradeno, QString* error = nullptr);
    // Stores the open sale's views in one transaction; only the host saves the sale.
    bool saveSale(QString* error = nullptr);

    // A host procedure or dialog by name, for the tiles (`getitemg`, `readweight` ...).
    static void registerDialog(const QString& name, kv::runtime::FormRunner runner);

    QWidget* control(const QString& name) const; // a control of form1 by name, without case
    kv::framework::stextbox* stextbox(int number) const;
    kv::framework::getkey* getkeyBox(int number) const;
    kv::framework::fgetkey* customerBox() const;
    HostShape* shape(const QString& name) const;
    QTableView* grid() const { return grid_; }
    QLabel* photo() const { return photo_; }
    QString photoShown() const { return photoFile_; }

    // SaleHost
    kv::db::DataSession& saleSession() override { return session(); }
    QVariant hostProp(const QString& name) const override { return prop(name); }
    kv::db::Value boxValue(const QString& name) const override;
    void setBoxValue(const QString& name, const kv::db::Value& value) override;
    void focusBox(const QString& name) override;
    void clickHook(const QString& name) override;
    void refreshGrid() override;
    void showPhoto(const QString& file) override;
    SerialPortControl* serialControl(const QString& name) override;
    void activateGridRow() override;

    // The ordering screen's three page containers of `buttons` buttons each (`mbtn`, `kbtn`,
    // `gbtn`; counts in `pmtotbtn`, `pktotbtn`, `pgtotbtn`) and their widgets on form1, the
    // menu page filled. Made once; later calls give the same view.
    OrderingScreenView* addOrderingScreen(int buttons);
    OrderingScreenView* orderingScreen() const { return ordering_; }

    // The light screen's taste page (poshostlighttaste.cpp): `menuctn` of `buttons` taste
    // buttons `mbtn` (count in `pmtotbtn`) and its widgets on form1, page 1 filled with the
    // marks of `lcGnow_omemo`; a press toggles a taste on the current line of `opitem_v`, and
    // choosing a row of the grid (of a sale opened before) makes it current and shows its
    // tastes. Made once; not on a host with the full ordering screen, whose menu page has the
    // same name.
    LightTastePageView* addLightTastePage(int buttons);
    LightTastePageView* lightTastePage() const { return lightTaste_; }
    // The current line's tastes into `lcGnow_omemo` and onto the marks of the page shown.
    void showLineTastes();
    // The light ordering screen: its menu page `kindctn` (`kbtn`, `pktotbtn`) and goods page
    // `goodctn` (`gbtn`, `pgtotbtn`) with their widgets on form1, the menu page filled; a goods
    // touch is the light goods button. Made once (poshostlight.cpp); null on a host that
    // carries the ordering screen, whose pages have the same names.
    LightScreenView* addLightScreen(int menuButtons, int goodsButtons);
    LightScreenView* lightScreen() const { return light_; }

    // PageHost
    kv::db::DataSession& pageSession() override { return session(); }
    QVariant formProp(const QString& name) const override { return prop(name); }
    void setFormProp(const QString& name, const QVariant& value) override;
    ButtonPage* pageContainer(const QString& name) override;
    void redraw(const QStringList& containers = {}) override;

    // --- the table map (poshosttables.cpp) -------------------------------------------------
    // The map's form-set properties (`pcmdtype`, `ppklist`, `poldpkno`, `poldtableno`,
    // `poldtradeno`, `paddtableno`, `paddtablepk`, `pnowareano`, `paddmode`, `paddlock`,
    // `pprepkno`, `ptablesize`, `ptablemove`), the container `tablectn` and `timer1` on form1,
    // the colour variables and the kind words, each declared once; then one button per row:
    // `tablebtn` for the per-table map, `kvtablebtn` for the area-row map, named `Tablebtn` +
    // pkno. `rows` give place, looks and state (the area-row map: place and looks only).
    enum class MapKind { PerTable, AreaRow };
    QWidget* addTableMap(const QString& areano, const std::vector<tables::MapRow>& rows,
                         MapKind kind = MapKind::PerTable);
    QWidget* tableContainer() const { return tablectn_; }
    QTimer* timer1() const { return timer1_; }
    tablebtn* tableButton(int pkno) const;
    kvtablebtn* areaTableButton(int pkno) const;
    // The table actions (commands 1-6) of a touched button: TableActions over the map's faces
    // unless the map's owner sets its own. Its arguments: this host, the touched `pkno`, and
    // whether the button is an area-row one.
    std::function<bool(PosHost&, int pkno, bool areaRow)> runTableAction;
    QString screenProgram; // the second customer screen's program, a file of the working folder

    // TableMapHost
    kv::db::DataSession& mapSession() override { return session(); }
    QVariant mapProp(const QString& name) const override { return prop(name); }
    void setMapProp(const QString& name, const QVariant& value) override { setFormProp(name, value); }
    void setTimer(bool on) override;
    QString lockBoxText() const override;
    void setLockBoxText(const QString& text) override;
    void setLayoutBox(int number, const kv::db::Value& value) override;
    tables::TableFace* tableFace(int pkno) override;
    void faceChanged(int pkno) override;
    tables::TableFace* addTableFace(int pkno) override;
    bool removeTableFace(int pkno) override;
    bool tableAction(int pkno, bool areaRow) override;
    tables::StateColours stateColours() const override;
    QString secondScreenProgram() const override { return screenProgram; }

private:
    QWidget* tablectn_ = nullptr;
    QTimer* timer1_ = nullptr;

    QWidget* valueWidget(const QString& name) const;
    QTableView* grid_ = nullptr;
    kv::framework::CursorTableModel* model_ = nullptr;
    QLabel* photo_ = nullptr;
    QString photoFile_;
    QString linesView_;
    std::map<QString, ButtonPage> pages_;
    OrderingScreenView* ordering_ = nullptr;
    void redrawLightTaste(const QStringList& containers);
    LightTastePageView* lightTaste_ = nullptr;
    LightScreenView* light_ = nullptr;
};

} // namespace kv::pos
