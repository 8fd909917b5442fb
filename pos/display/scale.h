// pos/display/scale.h: taking a reading from the scale through the host's `readweight`
#pragma once
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace kv::pos {

// One answer of `readweight`: the weight, and in the text form ("1.25,1.4.0": weight, comma,
// catty, tael and remainder between full stops) the catty-and-tael text ("1斤4兩0", or
// "4兩0" when the catty is "0"). A text without a comma reads as a number; a text without
// both full stops after its comma gives no weight text (three blanks).
struct WeightAnswer
{
    double weight = 0;
    QString weightText = QStringLiteral("   ");
};
WeightAnswer readWeightAnswer(const QVariant& answer, bool textForm);

// A reading as the sale-line engine takes it: up to `tries` calls (1 when 0), the first answer
// whose weight is not 0 ending them; the tare subtracted from that weight. A net weight at or
// below 0 is no reading (`zero`), so a scale that reads the tare or less never makes a line;
// the weight text is that of the last answer.
struct ScaleReading
{
    double net = 0;
    QString weightText = QStringLiteral("   ");
    int calls = 0;
    bool zero() const { return net <= 0; }
};
// `call` runs `readweight` once; no answer (the host has none) ends the tries.
ScaleReading readScale(const std::function<std::optional<QVariant>()>& call, int tries, bool textForm, double tare);

// The message of a reading that gave no weight.
QString zeroWeightMessage();

} // namespace kv::pos
