// pos/sale/posnumbers.h: the number and text functions the sale engines are written in
#pragma once
#include <QByteArray>
#include <QString>

namespace kv::pos {

// x rounded half away from zero to d decimals.
double ROUND(double x, int d);
// x written right-aligned in w characters with d decimals (the point counts); a number too
// wide first gives up decimals, then is w asterisks.
QString STR(double x, int w, int d = 0);
// The whole part of x (towards zero).
double INT(double x);
// The number a text begins with, 0 when it begins with none (" 12X" is 12).
double VAL(const QString& t);
// The single byte of code n.
QByteArray CHR(int n);

// The decimals of the sale that the host keeps in one-digit texts: prices `cPridec`,
// quantities `cQtydec`, amounts `cAmodec`. A blank or missing text counts 0.
struct SaleDecimals
{
    int pri = 0;
    int qty = 0;
    int amo = 0;
    static SaleDecimals fromGlobals();
};

} // namespace kv::pos
