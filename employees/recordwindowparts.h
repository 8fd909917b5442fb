// employees/recordwindowparts.h: the pieces the employee and shift-rule windows build alike
#pragma once
#include "employees/employeerules.h"

#include <QString>

#include <functional>

class QHBoxLayout;
class QLayout;
class QWidget;

namespace kv::db {
class DataSession;
}

namespace kv::framework {
class TextBox;
class TouchBars;
class fgetkey;
class getkey;
}

namespace kv::employees {

class WindowMenu;
class WindowPointer;

// The record key box `fgetkey1` under `caption`: the window's main key, whose pick window
// `pickForm` shows `table` by `keyField` in the order `order`.
kv::framework::fgetkey* recordKeyBox(QWidget* form, const QString& caption, const QString& pickForm,
                                     const QString& table, const QString& keyField, const QString& order);
// The name box `getkey1` under `caption`.
kv::framework::getkey* recordNameBox(QWidget* form, const QString& caption);

// The menu and the pointer over the window's one table, keyed by `keyField`, without detail
// cursors; the menu's save check and query are the window's, and it prints the employee list.
void setUpRecordMenu(WindowMenu& menu, WindowPointer& pointer, const QString& table, const QString& keyField,
                     std::function<bool()> checkSave, std::function<void()> query);

// The window's own table opened shared and row-buffered in `order`, and selected; a table
// that does not open is logged after `who`.
void openRecordTable(kv::db::DataSession& s, const QString& table, const QString& order, const QString& who);

// The save check's verdict shown: its messages, and the focus in the key box when it stops the
// save. True when the save may go on.
bool acceptVerdict(const SaveVerdict& v, kv::framework::TextBox* key);

// The window's layout: the touch bars above the fields and the `bottom` row below them.
void layOutRecordWindow(QWidget* form, kv::framework::TouchBars& touch, QLayout* fields, QHBoxLayout* bottom);

} // namespace kv::employees
