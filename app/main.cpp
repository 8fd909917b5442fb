// app/main.cpp: the main program kvlumo_si.
#include "attendance/attendanceforms.h"

#include "dialogs/dialogs.h"

#include "employees/employeeforms.h"

#include "framework/formset.h"
#include "framework/frameworkforms.h"

#include "reports/reports.h"
#include "shell/shell.h"

#include "runtime/mainprogram.h"
#include "runtime/mainwindow.h"
#include "runtime/qtuiservice.h"
#include "runtime/standins/standins.h"
#include "runtime/uiservice.h"

#include "schema/schemawindows.h"

#include "platform/db/session.h"
#include "platform/os/pathmap.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Start-up shows message boxes before the main window; they must not end the program.
    app.setQuitOnLastWindowClosed(false);
    kv::os::setPathConfig(kv::os::defaultPathConfig());

    auto ui = std::make_unique<kv::runtime::QtUiService>();
    // Chinese until the settings file is restored; the service follows the English switch
    // from then on, at each window or box it opens.
    ui->applyLanguage();
    // The windows start-up opens by name; the real windows replace these stand-ins as they
    // are built, by registering under the same names after this line.
    kv::runtime::registerStandins(ui->forms());
    kv::framework::registerFrameworkForms(ui->forms());
    kv::schema::registerSchemaWindows(ui->forms());
    kv::dialogs::registerDialogs(ui->forms());
    kv::attendance::registerAttendanceForms(ui->forms());
    kv::employees::registerEmployeeForms(ui->forms());
    kv::reports::registerReports(ui->forms());
    // Last: the shell's stand-ins take only the names no window holds by now.
    kv::shell::registerShell(ui->forms());

    kv::runtime::MainWindow window;
    ui->setMainWindow(&window);
    kv::runtime::setUi(std::move(ui));

    kv::db::DataSession session(QStringLiteral("data"));
    kv::framework::FormSet::setDefaultSession(&session);
    kv::runtime::MainProgram program(window, &session);
    const kv::runtime::ProgramEnd end = program.run();
    kv::framework::FormSet::setDefaultSession(nullptr);
    kv::runtime::setUi(nullptr);
    return end == kv::runtime::ProgramEnd::StartFailed ? 1 : 0;
}
