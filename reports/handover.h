// reports/handover.h: the print windows' call of the report driver
#pragma once
#include <QString>

namespace kv::db {
class DataSession;
}
namespace kv::runtime {
class FormRegistry;
}
namespace kv::script {
class VariableMap;
}

namespace kv::reports {

class WorkTable;

// One call of the report driver by a print window: its session with the work table selected
// on its first row, its working values (`nTotpage`, `lnYear`, `cPtitle1` ...) and the
// arguments of `xReport2`.
struct Handover
{
    kv::db::DataSession& session;
    kv::script::VariableMap& variables;
    QString workAlias;
    int kind = 0;
    QString layout;
    int begin = 0;
    int end = 0;
    QString exportProgram;
};

// The call under way, innermost first; null when none is.
const Handover* currentHandover();

// Hands a work table to the report driver: `nTotpage` set to -1 among the window's values (the
// driver counts the pages by a run into a scratch file), the work table selected at its first
// row, then the driver opened by name ("xReport2") with the output kind, the layout, the first
// and last page and the export program. Afterwards the work table is selected again at its
// first row; it stays open for the caller to erase or keep.
void handOver(WorkTable& table, kv::script::VariableMap& variables, int kind, const QString& layout, int begin,
              int end, const QString& exportProgram);

// Registers "xReport2": the program's report driver over the call under way, or, when a window
// opens it by name without one, over the table selected in the window the user works in.
void registerReportDriver(kv::runtime::FormRegistry& forms);

} // namespace kv::reports
