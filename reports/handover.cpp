// reports/handover.cpp
#include "reports/handover.h"

#include "reports/worktable.h"

#include "dialogs/xreport2.h"

#include "framework/formset.h"

#include "runtime/formregistry.h"
#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/script/variables.h"

#include <vector>

using kv::db::Value;

namespace kv::reports {

namespace {

// Opens the report driver by its form name and keeps a stack of the calls under way, because the
// session and the variables do not travel among the form's arguments. handOver() builds a
// Handover, Current keeps its address on the stack while the form runs, and the registered opener
// reads the top entry. The stack holds bare pointers, so a Handover must outlive its Current.
std::vector<const Handover*>& calls()
{
    static std::vector<const Handover*> list;
    return list;
}

// Ties the push and the pop to a scope, so the entry also goes when the form leaves by an
// exception. A copy would pop twice, hence none is allowed.
class Current
{
public:
    explicit Current(const Handover* h) { calls().push_back(h); }
    ~Current() { calls().pop_back(); }
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;
};

void selectAtTop(WorkTable& table)
{
    if (kv::db::Cursor* c = table.cursor()) {
        table.session().select(table.alias());
        c->goTop();
    }
}

} // namespace

const Handover* currentHandover()
{
    return calls().empty() ? nullptr : calls().back();
}

void handOver(WorkTable& table, kv::script::VariableMap& variables, int kind, const QString& layout, int begin,
              int end, const QString& exportProgram)
{
    variables.insert(QStringLiteral("nTotpage"), Value::number(-1));
    selectAtTop(table);
    const Handover h{table.session(), variables, table.alias(), kind, layout, begin, end, exportProgram};
    {
        Current now(&h);
        kv::runtime::doForm(QStringLiteral("xReport2"), {kind, layout, begin, end, exportProgram});
    }
    selectAtTop(table);
}

void registerReportDriver(kv::runtime::FormRegistry& forms)
{
    forms.add(QStringLiteral("xReport2"), [](const QVariantList& args) {
        // An argument left out is read as 0 or empty text.
        auto arg = [&](int i) { return i < args.size() ? args[i] : QVariant(); };
        const int kind = arg(0).toInt();
        const QString layout = arg(1).toString();
        const int begin = arg(2).toInt();
        const int end = arg(3).toInt();
        const QString program = arg(4).toString();
        // The call under way comes first, then the current form set, then the default session.
        // Only the first brings variables; with none of them nothing opens.
        if (const Handover* h = currentHandover()) {
            kv::dialogs::xReport2(kv::dialogs::ReportCaller{h->session, &h->variables}, kind, layout, begin, end, program);
        } else if (kv::framework::FormSet* set = kv::framework::FormSet::current()) {
            kv::dialogs::xReport2(kv::dialogs::ReportCaller{set->session(), nullptr}, kind, layout, begin, end, program);
        } else if (kv::db::DataSession* s = kv::framework::FormSet::defaultSession()) {
            kv::dialogs::xReport2(kv::dialogs::ReportCaller{*s, nullptr}, kind, layout, begin, end, program);
        }
        return QVariant();
    });
}

} // namespace kv::reports
