// The clearing of the screen settings that ladex keeps in the user's settings store: window
// placements, chosen printers and grid layouts. The data-folder location ("Databases") and every
// setting that is not about the screen stay. The logic of prefwipe's one form, apart from the window.
#pragma once

#include <QString>
#include <QStringList>

namespace sys {
class Settings;
}

namespace prefwipe {

// The groups that hold screen settings, removed whole: the layouts of the bill search grid, the
// line search grid and the shipper grid, and "System" (form placements and chosen printers).
const QStringList& screenSettingGroups();

// Removes the screen-setting groups from the store. Nothing else is read or written back, so a
// data-folder change another program makes meanwhile survives. Returns false when the store cannot
// be written.
bool wipeScreenSettings(sys::Settings& settings);

// Where the store lies, as shown on the form: the settings file.
QString storeLocation(sys::Settings& settings);

}  // namespace prefwipe
