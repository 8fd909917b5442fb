// runtime/standins/autondxwindow.h: stand-in of the data-maintenance window
#pragma once
#include <QDialog>

namespace kv::runtime {

// Opened by the rebuild check; offers only its exit. Start-up relies on no result.
class AutondxWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AutondxWindow(QWidget* parent = nullptr);
};

QVariant runAutondxStandin(const QVariantList& args);

} // namespace kv::runtime
