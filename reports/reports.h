// reports/reports.h: the attendance report windows the program opens by name
#pragma once

namespace kv::runtime {
class FormRegistry;
}

namespace kv::reports {

// Registers "psalday", "pdaycard", "psaldaym", "pdayflex" and "psaltot", and the report driver
// "xReport2" they hand their work tables to.
void registerReports(kv::runtime::FormRegistry& forms);

} // namespace kv::reports
