// getimpfile: the special clock formats for the attendance import.
//
// The attendance import runs this program when the settings choose the special formats
// (特殊格式). It reads the chosen files as the swipe import reads them and hands every punch
// to the import, which finds the employee by the card itself.
//
//   getimpfile2()              the rows of the chosen files: {incardno, datadate, brtime, status}
//   addPunch(card, date, time) one punch for the import
//   getmark, get2mark, getNmark  the settings
//   lcFilepath, lcFilepath1 .. lcFilepath3  the chosen files
//
// A clock of another kind can be read here too: change the loop, or read the rows another way
// and call addPunch for each punch.
var rows = getimpfile2();
for (var i = 0; i < rows.length; i++) {
    var r = rows[i];
    addPunch(r.incardno, r.datadate, r.brtime);
}
