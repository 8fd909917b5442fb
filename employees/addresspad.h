// employees/addresspad.h: the steps of the address pad `getaddr`, without its window
#pragma once
#include <QString>

#include <optional>

namespace kv::db {
class DataSession;
}

namespace kv::employees {

// The scratch list the level picker `seekcity1` shows: the children of one node of `addr`.
inline const QString kScratchList = QStringLiteral("addr_sv");

// The widths of the level picker's answer: `name`, `serno` and `areano` as stored.
constexpr int kNameWidth = 16;
constexpr int kNodeWidth = 6;
constexpr int kPostalWidth = 5;
constexpr int kAnswerWidth = kNameWidth + kNodeWidth + kPostalWidth;

// The level picker's answer for a row of `addr`: its name, node number and postal code, each
// padded to its width (27 characters of the code page; blanks for a row that is not there).
QString levelAnswer(const QString& name, const QString& serno, const QString& areano);

// The address the pad composes and the two nodes it remembers. Each level key lists the
// children of the level above: the counties under the top (a blank parent), the districts
// under the remembered county, the places under the remembered district.
class AddressPad
{
public:
    enum class Level { County, District, Place };

    QString text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    QString countyNode() const { return county_; }
    QString districtNode() const { return district_; }

    // A character key: the text without its surrounding blanks, then the character.
    void addCharacter(const QString& character);

    // The node whose children a level key lists: six blanks for the counties. Nothing, with
    // the message to show, while the level above has not been chosen.
    std::optional<QString> parentOf(Level level, QString* message) const;

    // The level picker's answer: "NOSHOW" changes nothing. Otherwise the county and district
    // keys append the name to the trimmed text and remember the node (a blank answer forgets
    // it); the place key puts the postal code, as stored with its trailing blanks, in front of
    // the trimmed text and appends the name. A level key remembers only its own node.
    void applyAnswer(Level level, const QString& answer);

private:
    QString text_;
    QString county_ = QString(kNodeWidth, u' ');
    QString district_ = QString(kNodeWidth, u' ');
};

// Fills the scratch list with the children of `parent` (the rows of `addr` whose `fatherno`
// is that node), in ascending `serno`: the list there was is replaced. It is left open in a
// free slot of the session, the slot selected before selected again. False with why.
bool fillLevelList(kv::db::DataSession& s, const QString& parent, QString* error);

} // namespace kv::employees
