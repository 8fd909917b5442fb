// framework/formset.h: the logic of the form-set template, without its window
#pragma once
#include "platform/db/value.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>

namespace kv::db {
class DataSession;
}
namespace kv::script {
class ScriptHost;
}

namespace kv::framework {

class FormSet;

// What a form (the top of a window's widget tree) tells the controls on it: the form set it
// belongs to. A form without a form set answers null and keeps the mode properties itself.
class FormHolder
{
public:
    virtual ~FormHolder();
    virtual FormSet* formSet() const = 0;
};

// Where Form1 goes when it opens. `at` is the top-left corner in pixels, relative to the main
// window's client area.
struct Placement
{
    enum Kind { AsDesigned, Centred, At };
    Kind kind = AsDesigned;
    QPointF at;
};

// pxytype 1 at `_xLeft1`/`_xTop1` in pixels; 2 to 4 at their slots, which count character
// cells of 8 pixels; 5 centred; any other value as designed.
Placement placementFor(int pxytype);

// A colour number as the settings keep it: red + green * 256 + blue * 65536.
QColor colorFromNumber(double rgb);

// The form-set template: the properties through which the framework's controls cooperate
// without knowing the window, the steps every window shares when it opens, and the life order
// of a window. Each step is a virtual a window replaces, or extends by calling this class's.
// The window side (stdforms) supplies Form1 and the few things only a window can do.
//
// Properties are typed members, seen by programs and by name (without case) as Qt properties;
// a window's own additions (`pobjname`, `pdatatype`, `pobjlabel` ...) are declared by name and
// live beside them.
class FormSet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pcondflag MEMBER pcondflag)
    Q_PROPERTY(QString pgetkey MEMBER pgetkey)
    Q_PROPERTY(QVariant pkeyvalue MEMBER pkeyvalue)
    Q_PROPERTY(double pnowpos MEMBER pnowpos)
    Q_PROPERTY(QString ppointer MEMBER ppointer)
    Q_PROPERTY(double pshowfind MEMBER pshowfind)
    Q_PROPERTY(QVariant pfuture1 MEMBER pfuture1)
    Q_PROPERTY(QVariant pfuture2 MEMBER pfuture2)
    Q_PROPERTY(QVariant pmenucol MEMBER pmenucol)
    Q_PROPERTY(QVariant pmenurow MEMBER pmenurow)
    Q_PROPERTY(QString puserright MEMBER puserright)
    Q_PROPERTY(QVariant pdispkey MEMBER pdispkey)
    Q_PROPERTY(QString psqlmainfield MEMBER psqlmainfield)
    Q_PROPERTY(QString psqlmaindbf MEMBER psqlmaindbf)
    Q_PROPERTY(QString psqlmaintable MEMBER psqlmaintable)
    Q_PROPERTY(QString psqlitemtable MEMBER psqlitemtable)
    Q_PROPERTY(QString psqlitem2table MEMBER psqlitem2table)
    Q_PROPERTY(QString psqlitem3table MEMBER psqlitem3table)
    Q_PROPERTY(QString psqlitem4table MEMBER psqlitem4table)
    Q_PROPERTY(QString psqlitem5table MEMBER psqlitem5table)
    Q_PROPERTY(QString psqlitem6table MEMBER psqlitem6table)
    Q_PROPERTY(QString psqlitem7table MEMBER psqlitem7table)
    Q_PROPERTY(QString psqlitem8table MEMBER psqlitem8table)
    Q_PROPERTY(QString psqlitem9table MEMBER psqlitem9table)
    Q_PROPERTY(QString psqlitematable MEMBER psqlitematable)
    Q_PROPERTY(QString psqlwhere MEMBER psqlwhere)
    Q_PROPERTY(double psetbackcolor MEMBER psetbackcolor)
    Q_PROPERTY(QString pscrprg MEMBER pscrprg)
    Q_PROPERTY(QString pshortcut1 MEMBER pshortcut1)
    Q_PROPERTY(QString pshortcut2 MEMBER pshortcut2)
    Q_PROPERTY(QString pshortcut3 MEMBER pshortcut3)
    Q_PROPERTY(QString pshortcut4 MEMBER pshortcut4)
    Q_PROPERTY(QString pshortcut5 MEMBER pshortcut5)
    Q_PROPERTY(bool pcsview MEMBER pcsview)
    Q_PROPERTY(int pxytype MEMBER pxytype)
    Q_PROPERTY(QString pfocus_f5 MEMBER pfocus_f5)
    Q_PROPERTY(QString pfocus_f6 MEMBER pfocus_f6)
    Q_PROPERTY(QString pfocus_f7 MEMBER pfocus_f7)
    Q_PROPERTY(QString pfocus_f8 MEMBER pfocus_f8)
    Q_PROPERTY(QString pfocus_f9 MEMBER pfocus_f9)
    Q_PROPERTY(QString pfocus_f10 MEMBER pfocus_f10)
    Q_PROPERTY(QString pfocus_f11 MEMBER pfocus_f11)
    Q_PROPERTY(QString pfocus_f12 MEMBER pfocus_f12)
    Q_PROPERTY(QString pcmdmenu MEMBER pcmdmenu)
    Q_PROPERTY(QString peoffile MEMBER peoffile)
    Q_PROPERTY(bool pnewflag MEMBER pnewflag)
    Q_PROPERTY(bool pupdmode MEMBER pupdmode)
    Q_PROPERTY(bool pshowmark MEMBER pshowmark)
    Q_PROPERTY(bool psqlquery MEMBER psqlquery)
    Q_PROPERTY(int pqtydec MEMBER pqtydec)
    Q_PROPERTY(int ptotdec MEMBER ptotdec)
    Q_PROPERTY(int ptotdec2 MEMBER ptotdec2)
    Q_PROPERTY(int ppridec MEMBER ppridec)
    Q_PROPERTY(QVariant pdisp2key MEMBER pdisp2key)
    Q_PROPERTY(QVariant pdisp3key MEMBER pdisp3key)
    Q_PROPERTY(int pscroget MEMBER pscroget)
    Q_PROPERTY(int pscroloop MEMBER pscroloop)
    Q_PROPERTY(QString pscromsg MEMBER pscromsg)
    Q_PROPERTY(int pscroorder MEMBER pscroorder)
    Q_PROPERTY(int pscrotime MEMBER pscrotime)

public:
    // `name` is the form set's own name (its object name): the adjustment program is
    // "Scr_" + name unless `pscrprg` says otherwise.
    explicit FormSet(const QString& name = QStringLiteral("stdforms"), QObject* parent = nullptr);
    ~FormSet() override;

    // --- properties ---------------------------------------------------------------------------
    int pcondflag = 2;                    // 1 new, 2 browse, 3 edit, 4 delete, 7 undo in progress
    QString pgetkey = QStringLiteral("form1.fgetkey1.text1");
    QVariant pkeyvalue = QString();       // the window's result
    double pnowpos = 0;
    QString ppointer = QStringLiteral("form1.fpointer1");
    double pshowfind = 0;
    QVariant pfuture1 = QString();
    QVariant pfuture2 = QString();        // "WINDOWS" while a lookup field's pick window is open
    QVariant pmenucol = QString();
    QVariant pmenurow = QString();
    QString puserright = QString(10, u' ');
    QVariant pdispkey = QString();
    QString psqlmainfield = QStringLiteral("tradeno");
    QString psqlmaindbf = QStringLiteral("outp");
    QString psqlmaintable = QStringLiteral("outp_v");
    QString psqlitemtable, psqlitem2table, psqlitem3table, psqlitem4table, psqlitem5table, psqlitem6table,
        psqlitem7table, psqlitem8table, psqlitem9table, psqlitematable;
    QString psqlwhere;
    double psetbackcolor = 1;             // not 0: Form1 takes `_xformrgb`
    QString pscrprg;                      // blank: "Scr_" + the form set's name
    QString pshortcut1, pshortcut2, pshortcut3, pshortcut4, pshortcut5; // "caption@command"
    bool pcsview = false;
    int pxytype = 0;
    QString pfocus_f5 = QStringLiteral("form1.fgetkey1");
    QString pfocus_f6 = QStringLiteral("form1.xbrowse1.grid1");
    QString pfocus_f7 = QStringLiteral("form1.getkey1");
    QString pfocus_f8, pfocus_f9, pfocus_f10, pfocus_f11, pfocus_f12;
    QString pcmdmenu = QStringLiteral("form1.cmdmenu1");
    QString peoffile = QStringLiteral("@");
    bool pnewflag = false;
    bool pupdmode = false;
    bool pshowmark = false;
    bool psqlquery = false;
    int pqtydec = 0, ptotdec = 0, ptotdec2 = 0, ppridec = 0;
    QVariant pdisp2key = QString(), pdisp3key = QString();
    int pscroget = 1, pscroloop = 1;
    QString pscromsg;
    int pscroorder = 1, pscrotime = 0;

    // A property by name, without case: the template's, then those the window declared. An
    // invalid QVariant when there is none.
    QVariant prop(const QString& name) const;
    // False when there is no such property or it does not take the value.
    bool setProp(const QString& name, const QVariant& value);
    // Declares a property of the window's own (`pobjname` ...), or gives it a new value.
    void declareProp(const QString& name, const QVariant& value = QString());
    bool hasProp(const QString& name) const;

    // --- Form1 and paths ----------------------------------------------------------------------
    // The window's one form; the window side sets it before the form set opens.
    QObject* form1Object() const { return form1_; }

    // The object a path text names from the form set down ("form1.cmdmenu1"): its first part
    // names Form1, each later part a child of the one before, by object name without case (a
    // direct child first, then a deeper one). Null for an empty path or one that names nothing.
    QObject* resolve(const QString& path) const;
    // The path of an object below Form1 from the form set down ("Form1.getkey1.Text1"), made of
    // the object names on the way; empty for an object outside Form1.
    QString pathOf(const QObject* object) const;

    // --- rights ---------------------------------------------------------------------------
    // Whether position n of the trimmed rights string allows its action: refused only while
    // login is on (position 40 of `_xSysmark` is "1") and the position holds "0". Windows ask
    // this where they act, besides hiding the buttons at activation.
    bool hasRight(int position) const;

    // --- data session -----------------------------------------------------------------------
    // The window's data session: its own when it asked for a private one, otherwise its
    // caller's (the form set that opened it), or the program's default session.
    kv::db::DataSession& session();
    // Before opening: the window keeps tables of its own.
    void setPrivateSession(bool on) { private_ = on; }
    bool privateSession() const { return private_; }

    // The program's default data session, which windows share unless they keep their own.
    static void setDefaultSession(kv::db::DataSession* session);
    static kv::db::DataSession* defaultSession();
    // The form set that is open innermost (whose window the user works in); null when none.
    static FormSet* current();

    // --- server views -----------------------------------------------------------------------
    // Where the parameters of a remote view of the window come from each time the framework
    // reads it again (the first load, the pointer's steps, the menus' saves, deletes and
    // undos), in the order of its "?": a form-set property (`pdispkey` for a header view), a
    // field of another cursor's current row ("outp_v.tradeno" for a detail view), or a global
    // variable. A remote view without sources is read again with the values it was read with.
    void bindServerView(const QString& alias, const QStringList& sources);
    QStringList serverViewSources(const QString& alias) const;

    // --- programs ---------------------------------------------------------------------------
    // The script host of the window: the program's variables, `thisformset`, `thisform`, the
    // data session as `db` and the message procedure. Made when first needed.
    kv::script::ScriptHost& scriptHost();
    // The value of an expression text in the window's scope; nothing when it fails.
    std::optional<kv::db::Value> evaluate(const QString& expression);
    // The name of the adjustment program: `pscrprg`, or "Scr_" + the form set's name.
    QString adjustmentProgram() const;

    // --- the life of the window ---------------------------------------------------------------
    // Opens the window and returns its result: the data session, OpenTables, Load, the
    // controls' Init, Form1Init, Init with the caller's arguments, the modal run (Form1Activate
    // at each activation), Unload.
    QVariant run(const QVariantList& args = {});
    // Closes the window: its own close and exit buttons end it this way.
    void release();
    bool released() const { return released_; }
    // Redraws the window: Form1 and each control's Refresh (the controls' steps end with it).
    void refreshForm();

    // The template's form-set Init: the rights string from the arguments, the server first load
    // when `psqlquery` is true, then a refresh.
    virtual void Init(const QVariantList& args);
    // The template's Form1.Init: colour, adjustment program, usage-log row, icon, placement.
    virtual void Form1Init();
    // Form1.Activate: with login on, the rights walk over the buttons of `cmdmenu1`,
    // `prtseter1` and `prtseter2`.
    virtual void Form1Activate();
    // Form1.RightClick: the edit menu and the `pshortcut` entries.
    virtual void Form1RightClick();

    // The buttons the rights walk offers the focus to, as paths, in their order.
    static QStringList rightsWalk();
    // The right-click entries after the edit menu: captions and commands of `pshortcut1` to
    // `pshortcut5`, up to the first blank one.
    QList<std::pair<QString, QString>> shortcuts() const;

    // Redraws the window and its controls (a control calls it after changing what it shows).
    virtual void refresh() {}

protected:
    void setForm1(QObject* form);
    // Ends the window's programs; before its form goes, which they may hold.
    void releaseScripts();

    // Steps of the life order with nothing in the template; windows replace them.
    virtual void OpenTables() {}
    virtual void Load() {}
    virtual void initControls() {}
    // Step 4 of Init, the server first load (`psqlquery`): the largest `psqlmainfield` of
    // `psqlmaindbf` under `psqlwhere` and the company condition, asked on `_xConnectionid`,
    // becomes `pdispkey`; then `psqlmaintable` and the detail cursors `psqlitemtable` ..
    // `psqlitematable` are read again. A refused query says so and answers false, which closes
    // the window without loading; no row says "W檔內無任何資料" and leaves `pdispkey` empty.
    virtual bool serverFirstLoad();
    // The window's result, given to its caller.
    virtual QVariant Unload() { return QVariant(); }

    // What only the window can do.
    virtual void applyBackColor(const QColor& color) { Q_UNUSED(color); }
    virtual void applyIcon(const QString& localFile) { Q_UNUSED(localFile); }
    virtual void applyPlacement(const Placement& placement) { Q_UNUSED(placement); }
    virtual void execModal() {}
    virtual void closeForm() {}
    // Gives the focus to a button of the rights walk when it can take it.
    virtual void offerFocus(QObject* button) { Q_UNUSED(button); }
    // Runs entry 0 to 3 of the edit menu (cut, copy, paste, select all) on the focused control.
    virtual void editAction(int entry) { Q_UNUSED(entry); }

private:
    struct Scripts;
    QObject* form1_ = nullptr;
    bool private_ = false;
    bool released_ = false;
    std::unique_ptr<kv::db::DataSession> ownSession_;
    kv::db::DataSession* session_ = nullptr;
    FormSet* caller_ = nullptr;
    std::unique_ptr<Scripts> scripts_;
    QHash<QString, QStringList> serverViews_; // by alias in lower case
};

} // namespace kv::framework
