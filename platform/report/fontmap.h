// platform/report/fontmap.h
#pragma once
#include "platform/report/layout.h"

#include <QFont>
#include <QString>

namespace kv::report {

// The installed family for a font name a layout uses: the Ming and Kai faces (新細明體,
// 細明體, 標楷體, PMingLiU, MingLiU, DFKai-SB, Times New Roman ...) print in Noto Serif CJK TC;
// the Hei faces and Latin sans faces (微軟正黑體, Arial ...) in Noto Sans CJK TC; Courier faces
// in Noto Sans Mono CJK TC. A name not in the table is kept when installed, else Noto Sans CJK TC.
QString mapFontFamily(const QString& layoutFamily);

// The font for a layout's font settings (size in points); registers the Noto CJK font files with
// the font database when fontconfig did not list them.
QFont reportFont(const FontSpec& font);

} // namespace kv::report
