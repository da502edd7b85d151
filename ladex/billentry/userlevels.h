// What each user level may not do in the main window: the menu items it hides, the controls it
// hides, disables or makes read-only, and the look-up buttons it re-captions. The login applies
// the restrictions of the user's level once, after the display configuration; nothing lifts them
// while the program runs, and the display configuration touches none of them.
//
// Levels: "A" (administrator) keeps everything; "U" (prcUser), "L" (prcLimited) and "V" (prcView,
// view only: no control can change a bill) restrict. A level that is none of the four (a damaged
// user record) is given the view-only restrictions rather than an administrator's rights.
#pragma once

#include "ladex/billentry/displaymodel.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace ladex {

struct LevelRestrictions {
    // Menu actions by object name; a separator is named after its item with "Sep" appended.
    QHash<QString, ControlState> menuItems;
    // Main-window widgets by object name (labels, buttons, entry controls, grdDetail, and the
    // look-ups wwDesc and wwItem whose "Add/Modify" button is re-captioned).
    QHash<QString, ControlState> controls;

    bool operator==(const LevelRestrictions&) const = default;
};

class UserLevels {
public:
    static LevelRestrictions forLevel(const QString& userLevel, bool qflag36);

    static LevelRestrictions prcUser(bool qflag36);
    static LevelRestrictions prcLimited(bool qflag36);
    static LevelRestrictions prcView();

    // The items that open the program's help file. There is no help viewer yet, so the window
    // hides them for every level.
    static const QStringList& hiddenHelpItems();
};

}  // namespace ladex
