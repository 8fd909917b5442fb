// swipe/swipeforms.cpp
#include "swipe/swipeforms.h"

#include "swipe/brcard.h"
#include "swipe/brcardfl.h"
#include "swipe/brcardmodule.h"
#include "swipe/brcfmt.h"
#include "swipe/getworkdata.h"
#include "swipe/importprogram.h"
#include "swipe/pdbrcard.h"
#include "swipe/setimport.h"
#include "swipe/swipepick.h"

#include "attendance/impfile.h"

#include "runtime/formregistry.h"

#include <QDir>

namespace kv::swipe {

// Registers the swipe windows, and the attendance import window, under the names they are opened
// by. The swipe windows go through registerForm; the attendance import has its own factory because
// it needs a special reader before it runs.
void registerSwipeForms(kv::runtime::FormRegistry& forms)
{
    using kv::framework::registerForm;
    registerForm<brcardmodule>(forms, QStringLiteral("brcardmodule"));
    registerForm<brcard>(forms, QStringLiteral("brcard"));
    registerForm<brcardfl>(forms, QStringLiteral("brcardfl"));
    registerForm<setimport>(forms, QStringLiteral("setimport"));
    registerForm<pdbrcard>(forms, QStringLiteral("pdbrcard"));
    registerForm<brcfmt>(forms, QStringLiteral("brcfmt"));
    registerForm<seekbrc>(forms, QStringLiteral("seekbrc"));
    registerForm<lookbrcard>(forms, QStringLiteral("lookbrcard"));
    registerForm<lookbrcardi>(forms, QStringLiteral("lookbrcardi"));
    registerForm<getworkdata>(forms, QStringLiteral("getworkdata"));
    // The attendance import reads the special clock formats through prg/getimpfile.js, so both
    // imports read them alike.
    forms.add(QStringLiteral("impfile"), [](const QVariantList& args) {
        kv::attendance::impfile window;
        ImportProgramOptions options;
        // Taken each time the window is opened, not at registration. The other options keep their
        // defaults: the 120 second limit and no cancel check.
        options.workFolder = QDir::currentPath();
        // Set before run(), so the window has its reader from the start.
        window.setSpecialReader(importProgramReader(options));
        return window.run(args);
    });
}

} // namespace kv::swipe
