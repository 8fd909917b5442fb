// schema/tabledefs.cpp
#include "schema/tabledefs.h"

#include "schema/viewdefs.h"

namespace kv::schema {

namespace {

using db::FieldDef;
using db::FieldType;
using db::TableDef;
using db::TagDef;

// One column: a type letter (C text, N number, I integer, D date, L logical, M memo, G picture),
// the width in bytes or characters, and the decimals of a number.
struct Column
{
    // Plain ASCII in lower case; table() converts it to a QString, and the tags below name their
    // columns by this spelling.
    const char* name;
    // table() converts the letter to FieldType with a cast, so the compiler does not notice a
    // letter outside the set above.
    char type;
    // Given for C and N columns; the lists below write 0 for D, L, I, M and G.
    int width;
    // Other than 0 on N columns only: taxrate with 6 and 2 is a number six wide with two decimals,
    // while sex with 1 and 0 is a single whole digit.
    int decimals;
};

// Database sa: employees, the address tree and the shift rules.
// sales: one row per employee.
const Column kSales[] = {
    {"salesno", 'C', 10, 0},
    {"salesname", 'C', 20, 0},
    {"esalesname", 'C', 40, 0},
    {"datadate", 'D', 0, 0},
    {"gphoto", 'G', 0, 0},
    {"startdate", 'D', 0, 0},
    {"leftdate", 'D', 0, 0},
    {"birthdate", 'D', 0, 0},
    {"idno", 'C', 10, 0},
    {"incardno", 'C', 10, 0},
    {"sex", 'N', 1, 0},
    {"marr", 'L', 0, 0},
    {"people1", 'N', 4, 0},
    {"people2", 'N', 4, 0},
    {"fam", 'N', 4, 0},
    {"edu", 'C', 10, 0},
    {"schoolname", 'C', 40, 0},
    {"spec1", 'C', 60, 0},
    {"spec2", 'C', 60, 0},
    {"spec3", 'C', 60, 0},
    {"addmark", 'L', 0, 0},
    {"add1", 'C', 60, 0},
    {"add2", 'C', 60, 0},
    {"email", 'C', 40, 0},
    {"tel", 'C', 20, 0},
    {"fax", 'C', 20, 0},
    {"mobtel", 'C', 20, 0},
    {"bbcall", 'C', 20, 0},
    {"attention", 'C', 20, 0},
    {"relatn", 'C', 10, 0},
    {"tel_att", 'C', 20, 0},
    {"areacode", 'C', 6, 0},
    {"deptno", 'C', 10, 0},
    {"eposin", 'C', 40, 0},
    {"posin", 'C', 20, 0},
    {"salarytype", 'N', 1, 0},
    {"worktype", 'C', 4, 0},
    {"salaryb", 'N', 9, 0},
    {"laboinsu", 'N', 9, 0},
    {"healinsu", 'N', 9, 0},
    {"labordate", 'D', 0, 0},
    {"outdate", 'D', 0, 0},
    {"account", 'C', 20, 0},
    {"accname", 'C', 20, 0},
    {"bankno", 'C', 8, 0},
    {"bankname", 'C', 20, 0},
    {"allpre", 'L', 0, 0},
    {"allbon", 'N', 9, 0},
    {"taxtype", 'C', 10, 0},
    {"tax", 'N', 9, 0},
    {"taxrate", 'N', 6, 2},
    {"ot", 'L', 0, 0},
    {"otrate", 'N', 6, 3},
    {"paytype", 'N', 1, 0},
    {"kclock", 'L', 0, 0},
    {"tduring", 'N', 6, 0},
    {"tyear", 'N', 4, 0},
    {"tmonth", 'N', 2, 0},
    {"spday", 'N', 10, 5},
    {"tallh", 'N', 5, 2},
    {"wegt", 'N', 5, 2},
    {"bloodtype", 'N', 1, 0},
    {"atype", 'N', 1, 0},
    {"adate", 'D', 0, 0},
    {"akind", 'C', 10, 0},
    {"bornl", 'C', 20, 0},
    {"cur1", 'C', 40, 0},
    {"cur2", 'C', 40, 0},
    {"paspotno1", 'C', 20, 0},
    {"paspotno2", 'C', 20, 0},
    {"r1", 'C', 20, 0},
    {"r2", 'C', 20, 0},
    {"drvidbic", 'L', 0, 0},
    {"drvidcar", 'L', 0, 0},
    {"otherdrvid", 'C', 20, 0},
    {"langche", 'L', 0, 0},
    {"langtai", 'L', 0, 0},
    {"langhawa", 'L', 0, 0},
    {"langeng", 'L', 0, 0},
    {"langjap", 'L', 0, 0},
    {"langoth", 'C', 10, 0},
    {"hobby1", 'C', 20, 0},
    {"hobby2", 'C', 20, 0},
    {"hobby3", 'C', 20, 0},
    {"remark", 'M', 0, 0},
    {"photopath", 'C', 30, 0},
    {"wkbdate", 'D', 0, 0},
    {"wkedate", 'D', 0, 0},
    {"carrierno", 'C', 30, 0},
    {"trantype", 'N', 1, 0},
    {"npaytype", 'L', 0, 0},
    {"npbdate", 'D', 0, 0},
    {"npedate", 'D', 0, 0},
    {"idmark", 'C', 1, 0},
    {"jobno", 'C', 10, 0},
    {"lastsdd", 'D', 0, 0},
    {"workday", 'N', 10, 5},
    {"ot1h", 'N', 7, 2},
    {"ot2h", 'N', 7, 2},
    {"ot3h", 'N', 7, 2},
    {"ot4h", 'N', 7, 2},
    {"latert", 'N', 4, 0},
    {"earlyt", 'N', 4, 0},
    {"sday", 'N', 10, 5},
    {"eday", 'N', 10, 5},
    {"dday", 'N', 10, 5},
    {"hday", 'N', 10, 5},
    {"fday", 'N', 10, 5},
    {"spdayt", 'N', 10, 5},
    {"maday", 'N', 10, 5},
    {"pday", 'N', 10, 5},
    {"dother1", 'N', 10, 5},
    {"dother2", 'N', 10, 5},
    {"other1", 'C', 10, 0},
    {"other2", 'C', 10, 0},
    {"enjchk", 'N', 1, 0},
    {"enjwork", 'C', 40, 0},
    {"kindno", 'C', 10, 0},
    {"retlabor", 'N', 9, 0},
    {"oldmk", 'N', 1, 0},
    {"retaccno", 'C', 20, 0},
    {"oldtyear", 'N', 5, 2},
    {"udfc1", 'C', 20, 0},
    {"udfc2", 'C', 20, 0},
    {"udfc3", 'C', 20, 0},
    {"udfc4", 'C', 20, 0},
    {"udfc5", 'C', 20, 0},
    {"udfn1", 'N', 14, 4},
    {"udfn2", 'N', 14, 4},
    {"udfn3", 'N', 14, 4},
    {"udfn4", 'N', 14, 4},
    {"udfn5", 'N', 14, 4},
    {"pttmark", 'I', 0, 0},
    {"ahifree", 'I', 0, 0},
    {"empmark", 'I', 0, 0},
    {"spdaydue", 'N', 10, 5},
    {"password", 'C', 20, 0},
};

// addr: one row per place of the three-level address tree.
const Column kAddr[] = {
    {"serno", 'C', 6, 0},
    {"fatherno", 'C', 6, 0},
    {"name", 'C', 16, 0},
    {"areano", 'C', 5, 0},
    {"type", 'C', 4, 0},
    {"scoop", 'C', 100, 0},
};

// witem: one row per shift rule.
const Column kWitem[] = {
    {"workno", 'C', 10, 0},
    {"worktype", 'C', 4, 0},
    {"workname", 'C', 20, 0},
    {"sttime", 'C', 8, 0},
    {"endtime", 'C', 8, 0},
    {"worktime", 'N', 5, 2},
    {"lbtime", 'C', 8, 0},
    {"letime", 'C', 8, 0},
    {"addtime", 'C', 8, 0},
    {"outtime", 'C', 8, 0},
    {"chkadd", 'N', 1, 0},
    {"dayout", 'N', 1, 0},
    {"crosstime", 'C', 8, 0},
    {"bstime1", 'C', 8, 0},
    {"estime1", 'C', 8, 0},
    {"bstime2", 'C', 8, 0},
    {"estime2", 'C', 8, 0},
    {"bstime3", 'C', 8, 0},
    {"estime3", 'C', 8, 0},
    {"chkshift1", 'N', 1, 0},
    {"chkshift2", 'N', 1, 0},
    {"chkshift3", 'N', 1, 0},
    {"chkbfor", 'N', 1, 0},
    {"chkaftr", 'N', 1, 0},
    {"chklate", 'N', 1, 0},
    {"chkpre", 'N', 1, 0},
    {"lastno", 'N', 2, 0},
    {"ablate", 'N', 4, 0},
    {"chkadd1", 'N', 1, 0},
    {"chkadd2", 'N', 1, 0},
    {"chkadd3", 'N', 1, 0},
    {"lowadd", 'N', 4, 0},
    {"driftmk", 'N', 1, 0},
    {"tolerance", 'N', 4, 0},
    {"ivradchk", 'N', 1, 0},
    {"begintime", 'C', 8, 0},
    {"chknoon", 'N', 1, 0},
    {"noonin", 'C', 8, 0},
    {"noonout", 'C', 8, 0},
};

// Database si: attendance documents and rows, counters, the keyboard dictionary and the swipe
// documents with their punches.

// dayin: attendance document header.
const Column kDayin[] = {
    {"tradeno", 'C', 10, 0},
    {"tradedate", 'D', 0, 0},
    {"nosum", 'I', 0, 0},
    {"importfile", 'C', 80, 0},
    {"rem", 'C', 200, 0},
    {"imaxno", 'I', 0, 0},
};

// dayitem: one employee on one work date within one attendance document.
const Column kDayitem[] = {
    {"tradeno", 'C', 10, 0},
    {"datadate", 'D', 0, 0},
    {"salesno", 'C', 10, 0},
    {"incardno", 'C', 10, 0},
    {"line_no", 'N', 6, 1},
    {"deptno", 'C', 10, 0},
    {"worktype", 'C', 4, 0},
    {"holdchk", 'N', 1, 0},
    {"sttime", 'C', 8, 0},
    {"sttime2", 'C', 8, 0},
    {"endtime", 'C', 8, 0},
    {"endtime2", 'C', 8, 0},
    {"addtime", 'C', 8, 0},
    {"addtime2", 'C', 8, 0},
    {"outtime", 'C', 8, 0},
    {"outtime2", 'C', 8, 0},
    {"workno", 'N', 7, 2},
    {"workno2", 'N', 7, 2},
    {"addno", 'N', 7, 2},
    {"addno2", 'N', 7, 2},
    {"lateno", 'N', 4, 0},
    {"leftno", 'N', 4, 0},
    {"rem", 'C', 100, 0},
    {"clsmark", 'N', 1, 0},
    {"rintime", 'C', 8, 0},
    {"pnote1", 'N', 14, 4},
    {"pnote2", 'N', 14, 4},
    {"pnote3", 'N', 14, 4},
    {"pnote4", 'N', 14, 4},
    {"pnote5", 'N', 14, 4},
    {"pnote6", 'N', 14, 4},
    {"pnote7", 'N', 14, 4},
    {"pnote8", 'N', 14, 4},
    {"pnote9", 'N', 14, 4},
    {"pnote10", 'N', 14, 4},
    {"pnote11", 'N', 14, 4},
    {"pnote12", 'N', 14, 4},
    {"pnote13", 'N', 14, 4},
    {"pnote14", 'N', 14, 4},
    {"pnote15", 'N', 14, 4},
    {"pnote16", 'N', 14, 4},
    {"pnote17", 'N', 14, 4},
    {"pnote18", 'N', 14, 4},
    {"pnote19", 'N', 14, 4},
    {"pnote20", 'N', 14, 4},
    {"nochk", 'I', 0, 0},
    {"srday", 'N', 10, 5},
    {"sday", 'N', 10, 5},
    {"eday", 'N', 10, 5},
    {"dday", 'N', 10, 5},
    {"hday", 'N', 10, 5},
    {"fday", 'N', 10, 5},
    {"spday", 'N', 10, 5},
    {"maday", 'N', 10, 5},
    {"pday", 'N', 10, 5},
    {"dother1", 'N', 10, 5},
    {"dother2", 'N', 10, 5},
    {"dother3", 'N', 10, 5},
    {"noonin", 'C', 8, 0},
    {"noonout", 'C', 8, 0},
    {"noonin2", 'C', 8, 0},
    {"noonout2", 'C', 8, 0},
    {"pkno", 'I', 0, 0},
    {"noonno", 'N', 7, 2},
    {"noonno2", 'N', 7, 2},
    {"waddno1", 'N', 7, 2},
    {"waddno2", 'N', 7, 2},
    {"waddno3", 'N', 7, 2},
    {"waddno21", 'N', 7, 2},
    {"waddno22", 'N', 7, 2},
    {"waddno23", 'N', 7, 2},
    {"lateno2", 'N', 4, 0},
};

// seqno: the one row of document-number counters.
const Column kSeqno[] = {
    {"dayseqno", 'C', 10, 0},
    {"bcrseqno", 'C', 10, 0},
};

// wordset: the on-screen keyboard's dictionary.
const Column kWordset[] = {
    {"wdname", 'C', 10, 0},
    {"s1", 'C', 10, 0},
    {"s2", 'C', 10, 0},
    {"s3", 'C', 10, 0},
    {"s4", 'C', 10, 0},
    {"s5", 'C', 10, 0},
};

// wordset8: the structure of the keyboard's candidate grid.
const Column kWordset8[] = {
    {"wdname1", 'C', 10, 0},
    {"wdname2", 'C', 10, 0},
    {"wdname3", 'C', 10, 0},
    {"wdname4", 'C', 10, 0},
    {"wdname5", 'C', 10, 0},
    {"wdname6", 'C', 10, 0},
    {"wdname7", 'C', 10, 0},
    {"wdname8", 'C', 10, 0},
    {"line_no", 'I', 0, 0},
};

// brcard: swipe document header.
const Column kBrcard[] = {
    {"brcno", 'C', 10, 0},
    {"brdate", 'D', 0, 0},
    {"rqty", 'N', 10, 0},
};

// brcitem: one punch of a swipe document.
const Column kBrcitem[] = {
    {"brcno", 'C', 10, 0},
    {"line_no", 'N', 6, 1},
    {"incardno", 'C', 10, 0},
    {"salesno", 'C', 10, 0},
    {"salesname", 'C', 20, 0},
    {"brdate", 'D', 0, 0},
    {"brtime", 'C', 8, 0},
    {"srtype", 'C', 10, 0},
    {"srhour", 'N', 10, 5},
    {"oshour", 'N', 10, 5},
    {"srno", 'C', 10, 0},
    {"outsno", 'C', 10, 0},
    {"outtime", 'C', 8, 0},
    {"datadate", 'D', 0, 0},
    {"brushad", 'C', 5, 0},
    {"status", 'C', 10, 0},
    {"chkmk", 'I', 0, 0},
};

// Turns one of the column arrays above into a TableDef. The array is taken by reference so that
// the compiler deduces its length N; a list can gain or lose a column with no count to adjust
// elsewhere. The fields come out in the order of the array, which is also the order in which
// schemadump numbers them. Tags may be omitted, as ADDR, SEQNO and WORDSET8 do.
template<size_t N>
TableDef table(const char* name, const Column (&columns)[N], std::vector<TagDef> tags = {})
{
    TableDef def;
    def.name = QString::fromLatin1(name);
    // The length is known beforehand, 6 for kAddr, so the storage is obtained once and the loop
    // below does not reallocate it.
    def.fields.reserve(N);
    // The braces fill FieldDef by position: name, type, width, decimals. The entry for spday in
    // kSales thus becomes a field of type N, 10 wide with 5 decimals. Swapping width and decimals
    // would still compile, since both are integers.
    for (const Column& c : columns)
        def.fields.push_back(FieldDef{QString::fromLatin1(c.name), FieldType(c.type), c.width, c.decimals});
    // tags is this function's own copy, so its contents can be moved into the definition.
    def.tags = std::move(tags);
    return def;
}

// A tag's key as the program writes it, kept as the columns it orders by. Each column orders by
// its own kind, which gives the order of the written key: tradeno+str(line_no,6,1) orders by
// the document number and then by the row number as a number (9 before 10).
TagDef tag(const char* name, const char* expression, QStringList columns)
{
    // The written key and the column list are stored side by side and nothing here compares them,
    // so a change to one has to be made in the other as well. The order of the columns matters:
    // the first decides, and the next one orders rows that are equal in it.
    return TagDef{QString::fromLatin1(name), QString::fromLatin1(expression), std::move(columns)};
}

} // namespace

// tableDefinition and databaseOf search in this order, sa before si. A name added here also needs
// its own branch in tableDefinitions, or its tables would come back as an empty list.
QStringList databaseNames()
{
    return {QStringLiteral("sa"), QStringLiteral("si")};
}

// Builds the definitions anew on each call and returns them by value, so a caller may alter or
// move from the result without affecting the column arrays or another caller. The database name
// matches in any letter case, and dumpDefinitions lists the tables in the order given here.
std::vector<TableDef> tableDefinitions(const QString& database)
{
    if (database.compare(u"sa", Qt::CaseInsensitive) == 0)
        return {
            // WITEM has two tags, so its rules can be read by number or by type. Its workno is
            // text of 10 characters, whereas the column of the same name in dayitem is a number
            // with two decimals; the two cannot be exchanged without conversion.
            table("SALES", kSales, {tag("salesn", "salesno", {"salesno"})}),
            table("ADDR", kAddr),
            table("WITEM", kWitem, {tag("witemn", "workno", {"workno"}), tag("witemt", "worktype", {"worktype"})}),
        };
    if (database.compare(u"si", Qt::CaseInsensitive) == 0)
        return {
            // In the written keys, str(line_no,6,1) pads with spaces on the left: 9 gives three
            // spaces and 9.0, 10 gives two spaces and 10.0, so comparing the text agrees with
            // comparing the numbers. In the same way dtos writes a date as year, month, day, for
            // instance 20240505, whose text order is the date order. That is why the column lists
            // beside them can name the plain columns. DAYITEM has one tag by document and row and
            // another by date and employee.
            table("DAYIN", kDayin, {tag("dayinn", "tradeno", {"tradeno"})}),
            table("DAYITEM", kDayitem,
                  {tag("dayitemn", "tradeno+str(line_no,6,1)", {"tradeno", "line_no"}),
                   tag("dayitemds", "dtos(datadate)+salesno", {"datadate", "salesno"})}),
            table("SEQNO", kSeqno),
            table("WORDSET", kWordset, {tag("wordsetn", "wdname", {"wdname"})}),
            table("WORDSET8", kWordset8),
            table("BRCARD", kBrcard, {tag("brcno", "brcno", {"brcno"})}),
            table("BRCITEM", kBrcitem, {tag("brcitemn", "brcno+str(line_no,6,1)", {"brcno", "line_no"})}),
        };
    // An unknown database name is no error here: the caller gets an empty list, and
    // dumpDefinitions then prints no TABLE lines for it.
    return {};
}

// Finds a table by its name alone, in any letter case, whichever database it belongs to. No table
// name occurs in both lists, so the first match is the only one; a new table has to keep its name
// unique across both, or the one in si would be hidden. Views are not searched.
std::optional<TableDef> tableDefinition(const QString& name)
{
    // The inner loop keeps the returned vector alive until it ends, and def is a non-const
    // reference into it. Moving def out is therefore harmless to others: the vector was made for
    // this call, and the function returns at once.
    for (const QString& database : databaseNames())
        for (TableDef& def : tableDefinitions(database))
            if (def.name.compare(name, Qt::CaseInsensitive) == 0)
                return std::move(def);
    // No table of either database has the name; the caller must test the optional before using it.
    return std::nullopt;
}

// Tells which database holds a table or view. The answer is the lower-case name from
// databaseNames, whatever letter case the argument has: both WORDSET and wordset give si.
QString databaseOf(const QString& tableOrView)
{
    for (const QString& database : databaseNames()) {
        // Within one database the tables are compared before the views, and sa is gone through
        // completely before si. The definitions are rebuilt for each comparison round, so a caller
        // that asks often may want to keep the answer.
        for (const TableDef& def : tableDefinitions(database))
            if (def.name.compare(tableOrView, Qt::CaseInsensitive) == 0)
                return database;
        // Reached when no table of this database has the name. Views come from viewDefinitions, so
        // a view becomes findable by being defined there, with no entry needed in this function.
        for (const db::ViewDef& def : viewDefinitions(database))
            if (def.name.compare(tableOrView, Qt::CaseInsensitive) == 0)
                return database;
    }
    // An empty result means that neither database knows the name. Callers should test for it,
    // since passing it on to tableDefinitions would just give an empty list.
    return {};
}

} // namespace kv::schema
