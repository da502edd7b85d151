// Where a look-up's list stands when F2 opens its dialog, for the tests of the boxes whose list
// opens on its first record whatever the box holds.
#pragma once

#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace testsupport {

// A look-up box that holds a record of its list other than the first.
struct BoxOnList {
    const char* box;
    tables::Dataset* list;
    const char* field;  // the field the box is bound to
    const char* holds;
};

// Presses F2 in `box`: the record the list stood on when its dialog showed (0 when none showed).
// The dialog is then closed without a choice.
inline qint64 recordShownOnF2(QWidget* box, const tables::Dataset& list) {
    box->setFocus();
    QApplication::processEvents();
    // Armed only now: the focus change above runs the event loop, which would fire it too soon.
    qint64 shownOn = 0;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        shownOn = list.bookmark();
        dialog->close();
    });
    QTest::keyClick(box, Qt::Key_F2);
    return shownOn;
}

// Two special-instruction codes, the later one entered first.
inline void addInstructions(ladex::TDM& dm) {
    for (const auto& [code, text] : {std::pair{"ZZ", "ZEBRA DOCK ONLY"}, std::pair{"AA", "APPOINTMENT NEEDED"}}) {
        dm.dbSI.append();
        dm.dbSI.setValue("SICode", code);
        dm.dbSI.setValue("SIDesc", text);
        dm.dbSI.post();
    }
}

}  // namespace testsupport
