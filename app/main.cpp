// app/main.cpp: the main program kvlumo_si.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("考勤管理系統"));
    w.resize(1024, 728);
    w.show();
    return app.exec();
}
