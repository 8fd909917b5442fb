// runtime/standins/kvtoolwindow.h: stand-in of the maintenance console
#pragma once
#include <QDialog>

namespace kv::runtime {

// Opened by start-up when the marker file is there; offers only "[0].結束作業". When it
// closes, start-up erases the marker file and the program ends.
class KvtoolWindow : public QDialog
{
    Q_OBJECT
public:
    explicit KvtoolWindow(QWidget* parent = nullptr);
};

QVariant runKvtoolStandin(const QVariantList& args);

} // namespace kv::runtime
