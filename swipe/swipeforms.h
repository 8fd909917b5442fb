// swipe/swipeforms.h: the swipe windows the program opens by name
#pragma once

namespace kv::runtime {
class FormRegistry;
}

namespace kv::swipe {

// Registers "brcardmodule", "brcard", "brcardfl", "setimport", "pdbrcard", the search
// "brcfmt" with its picker "seekbrc" and look windows "lookbrcard" and "lookbrcardi", the
// clock download "getworkdata", and the attendance import "impfile" again with
// prg/getimpfile.js as its reader of the special formats (so it must run after the attendance
// windows' registration).
void registerSwipeForms(kv::runtime::FormRegistry& forms);

} // namespace kv::swipe
