// The main window's Maintenance menu opens each master-file screen modally, owned by the window;
// the descriptions, third parties and placards start from their first record.
#include "tests/ladex/masterdata/masterfolder.h"
#include "ladex/billentry/mainmenu.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/masterdata/masterscreen.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using MaintenanceMenu = testsupport::MasterFolder;

// Opens every Maintenance entry of an initialised main window and inspects each screen from inside
// its modal loop, recording which MasterScreen opened, its caption and its owner. Tables whose
// screen starts at the first record are first moved to their last record. The count of messages
// shown, taken after start-up, must not grow.
TEST_F(MaintenanceMenu, EachItemOpensItsScreenModally) {
    // Two records each give descriptions and third parties more than one row, so their first and
    // last records differ.
    for (const char* name : {"ZULU", "ALPHA"}) {
        add(dm.dbDesc, {{"DDesc", name}});
        add(dm.dbThirdParty, {{"j3id", name}});
    }
    state.UserLevel = "A";
    auto window = std::make_unique<ladex::Tfmmain>(state);
    window->setDataModule(&dm);
    window->setMessageService(&messages);
    window->initmain();
    window->prcSetDisplay();
    window->show();
    QApplication::processEvents();
    const std::size_t said = messages.shown().size();  // the window's own start-up messages

    struct Case {
        const char* item;
        const char* className;
        tables::Dataset* startsFirst;
    };
    const Case cases[] = {
        {"Carriers1", "TfmMntShipper", nullptr},
        {"Consignees1", "Tfmmntconsignment", nullptr},
        {"mnuDelivertosMaint", "TfmDeliverTo", nullptr},
        {"EditDescriptionFile1", "TfmMntDesc", &dm.dbDesc},
        {"Edit3rdPartyBillingFile1", "Tfm3rdP", &dm.dbThirdParty},
        {"EditClassFile1", "TfmClass", nullptr},
        {"EditUnitofMeasureCodeFile1", "TfmUM", nullptr},
        {"EditPlacardsFile1", "TfmPlacards", &dm.dbplac},
        {"TBItem17", "TfmSIcodes", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Parking the table on its last record makes a screen that starts at the first record
        // detectable through its bookmark.
        if (c.startsFirst) c.startsFirst->last();
        QString opened, caption;
        QWidget* owner = nullptr;
        bool atFirst = false;
        // A zero-delay timer fires only once the screen's modal loop runs; closing the screen lets
        // trigger() return.
        QTimer::singleShot(0, [&] {
            auto* s = qobject_cast<ladex::MasterScreen*>(QApplication::activeModalWidget());
            if (!s) return;
            opened = s->property("className").toString();
            caption = s->windowTitle();
            owner = s->parentWidget();
            if (c.startsFirst) {
                const qint64 here = c.startsFirst->bookmark();
                c.startsFirst->first();
                // The bookmark the screen left equals the one first() gives only if the screen
                // already stood on the first record.
                atFirst = here == c.startsFirst->bookmark();
            }
            s->close();
        });
        QAction* a = window->menuItem(QString::fromLatin1(c.item));
        ASSERT_NE(a, nullptr);
        a->setVisible(true);
        a->trigger();
        EXPECT_EQ(opened, QString::fromLatin1(c.className));
        // The caption is compared with the one findMasterScreen declares for the opened class.
        EXPECT_EQ(caption, QString::fromLatin1(ladex::findMasterScreen(opened)->caption));
        EXPECT_EQ(owner, window.get());
        if (c.startsFirst) {
            EXPECT_TRUE(atFirst);
        }
    }
    EXPECT_EQ(messages.shown().size(), said) << messages.texts().join(QLatin1Char('|')).toStdString();
    window.reset();
}

}  // namespace
