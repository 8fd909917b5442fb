// swipe/swipeforms.h: the swipe windows the program opens by name
#pragma once

namespace kv::runtime {
class FormRegistry;
}

namespace kv::swipe {

// Registers "brcardmodule", "brcard", "brcardfl", "setimport", "pdbrcard", the search "brcfmt"
// with its picker "seekbrc" and look windows "lookbrcard", "lookbrcardi", and, until the clock download is
// built, the stand-in "getworkdata" that closes without rows.
void registerSwipeForms(kv::runtime::FormRegistry& forms);

} // namespace kv::swipe
