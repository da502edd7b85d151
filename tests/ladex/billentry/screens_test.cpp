// Every screen of the program, built as the program builds it over a seeded folder: the names
// under which it keeps its placement in the settings store, and the width it opens at (enough for
// its designed controls at the default font, with a sample text shown whole).
#include "ladex/billentry/billcommands.h"
#include "ladex/billentry/shipperchange.h"
#include "ladex/billentry/tfm3rdparty.h"
#include "ladex/billentry/tfmbatchselect.h"
#include "ladex/billentry/tfmcodaddress.h"
#include "ladex/billentry/tfmebolno.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/billentry/tfmselplacards.h"
#include "ladex/billentry/tfmshpchg.h"
#include "ladex/labels/tfmnolabels.h"
#include "ladex/masterdata/masterscreen.h"
#include "ladex/masterdata/picklistscreens.h"
#include "ladex/masterdata/screendescription.h"
#include "ladex/printing/tfmprintsetup.h"
#include "ladex/reports/reportselection.h"
#include "ladex/reports/tfmseldate.h"
#include "ladex/setup/tfmctrlsetup.h"
#include "ladex/setup/tfmdft3rd.h"
#include "ladex/setup/tfmdspsel.h"
#include "ladex/setup/tfmemailconfig.h"
#include "ladex/setup/tfmemailtrackinglink.h"
#include "ladex/setup/tfmlegal.h"
#include "ladex/setup/tfmshutdown.h"
#include "ladex/setup/tfmusers.h"
#include "ladex/startup/tfmlogin.h"
#include "platform/system/settings.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/messageservice.h"
#include "tests/ladex/masterdata/masterfolder.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A sample text that must show whole: in a line edit (`control` names it) or in the column of
// the screen's grid bound to `field`.
struct Sample {
    const char* control = nullptr;
    const char* field = nullptr;
    const char* text = "";
};

struct Screen {
    QString name;
    // The names under "System" that keep the screen's placement; empty: it keeps none.
    QStringList keys;
    std::function<QWidget*()> make;
    QVector<Sample> samples = {};
};

QStringList standardKeys(const QString& tag) {
    QStringList keys;
    for (const char* p : {"Left", "Top", "Width", "Height", "WindowState"})
        keys << QStringLiteral("(%1)_%2").arg(tag, QLatin1String(p));
    return keys;
}

class Screens : public testsupport::MasterFolder {
protected:
    void SetUp() override {
        MasterFolder::SetUp();
        openSetupDatasets();
        state.UserLevel = "A";
        master.dm = &dm;
        master.state = &state;
        master.messages = &messages;
    }
    void TearDown() override {
        window.reset();
        MasterFolder::TearDown();
    }

    QVector<Screen> screens() {
        QVector<Screen> list;
        auto masterScreen = [this](const QString& className) {
            return [this, className]() -> QWidget* {
                if (ladex::PickListScreens::find(className))
                    return ladex::PickListScreens::create(className, master, nullptr).release();
                return ladex::MasterScreen::create(className, master, nullptr).release();
            };
        };
        for (const ladex::MasterScreenDecl& d : ladex::masterScreens())
            list << Screen{QString::fromLatin1(d.className), standardKeys(QString::fromLatin1(d.tag)),
                           masterScreen(QString::fromLatin1(d.className))};
        for (const ladex::PickListScreenDecl& d : ladex::PickListScreens::all())
            list << Screen{QString::fromLatin1(d.screen.className), standardKeys(QString::fromLatin1(d.screen.tag)),
                           masterScreen(QString::fromLatin1(d.screen.className))};
        // The consignee screen shows a whole name in its grid and in its name box.
        for (Screen& s : list)
            if (s.name == QLatin1String("Tfmmntconsignment"))
                s.samples = {{.field = "BConsigned", .text = "FREIGHT AUDIT CO"},
                             {.control = "eName", .text = "FREIGHT AUDIT CO"}};

        list << Screen{"Tfmctrlsetup",
                       standardKeys("Ctrl"),
                       [this] { return new ladex::Tfmctrlsetup({.dm = &dm, .state = &state, .messages = &messages}); },
                       {{.control = "eshipname", .text = "CHANGE THIS INFORMATION IN THE SETUP"}}};
        list << Screen{"Tfmdft3rd",
                       standardKeys("Dft3rd"),
                       [this] { return new ladex::Tfmdft3rd({.dm = &dm, .state = &state, .messages = &messages}); },
                       {{.control = "ethirdname", .text = "FREIGHT AUDIT CO"},
                        {.control = "e3rdAdd1", .text = "1400 CLEARWATER BLVD SUITE 210"}}};
        list << Screen{"TfmDspSel", standardKeys("DspSel"),
                       [this] { return new ladex::TfmDspSel({.dm = &dm, .messages = &messages}); }};
        list << Screen{"Tfmlegal", standardKeys("Legal"),
                       [this] { return new ladex::Tfmlegal({.dm = &dm, .messages = &messages}); }};
        list << Screen{"Tfmprintsetup", standardKeys("Print"),
                       [this] { return new ladex::Tfmprintsetup(dm, state, messages); }};
        list << Screen{"Tfmusers", standardKeys("Users"), [this] {
                           ladex::UsersContext c;
                           c.dm = &dm;
                           c.messages = &messages;
                           return new ladex::Tfmusers(c);
                       }};
        list << Screen{"Tfmshutdown", standardKeys("ShutDown"), [this] { return new ladex::Tfmshutdown(state, &dm); }};
        list << Screen{
            "Tfmemailconfig",
            {"(EmailS)_Left", "(EmailS)_Top", "(EmailS)Width", "(EmailS)Height", "(EmailS)_WindowState"},
            [this] { return new ladex::Tfmemailconfig({.dm = &dm, .messages = &messages, .dataFolder = dir.path()}); }};
        list << Screen{"TfmEmailTrackingLink", {}, [this] { return new ladex::TfmEmailTrackingLink(dm, messages); }};
        list << Screen{
            "Tfmseldate",
            {"(SelDate)_Left", "(SelDate)_Top", "(SelDate)_YWidth", "(SelDate)_YHeight", "(SelDate)_WindowState"},
            [this] {
                // As the main window opens it for the daily manifest.
                auto* form = new ladex::Tfmseldate(dm, state, QString(ladex::reports::code::kDailyManifest), false);
                form->setMessageService(&messages);
                return form;
            }};
        list << Screen{"TfmNoLabels", standardKeys("NoLabels"),
                       [this] { return new ladex::labels::TfmNoLabels(dm, [] { return QStringList(); }); }};
        list << Screen{"TfmSelPlacards", standardKeys("SelPlacards"),
                       [this] { return new ladex::TfmSelPlacards(master); }};
        list << Screen{"Tfm3rdParty",
                       standardKeys("3rdParty"),
                       [this] { return new ladex::Tfm3rdParty(master, false); },
                       {{.control = "e3rdAdd1", .text = "1400 CLEARWATER BLVD SUITE 210"}}};
        list << Screen{"TfmeBOLNo", {"(BOLNo)_Left", "(BOLNo)_Top"}, [this] { return new ladex::TfmeBOLNo(commands); }};
        list << Screen{"TfmCODAddress", {"(CODAddress)_Left", "(CODAddress)_Top"}, [this] {
                           return new ladex::TfmCODAddress(dm, messages);
                       }};
        list << Screen{"Tfmshpchg", standardKeys("ShpChg"),
                       [this] { return new ladex::Tfmshpchg(dm, shipperChange, messages); }};
        list << Screen{"Tfmbatchselect", standardKeys("Batch"),
                       [this] { return new ladex::Tfmbatchselect(dm, messages); }};
        list << Screen{"Tfmlogin", {"(Logon)_Left", "(Logon)_Top"}, [this] { return new ladex::Tfmlogin(state); }};
        list << Screen{"Tfmmain", standardKeys("Main"), [this]() -> QWidget* {
                           window = std::make_unique<ladex::Tfmmain>(state);
                           window->setDataModule(&dm);
                           window->setMessageService(&messages);
                           window->initmain();
                           window->prcSetDisplay();
                           return window.get();
                       }};
        return list;
    }

    // Builds the screen, shows it and waits until it is on screen.
    QPointer<QWidget> open(const Screen& s) {
        QPointer<QWidget> form = s.make();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        QApplication::processEvents();
        return form;
    }
    // Closes the screen and frees it (unless it frees itself or the fixture owns it).
    void close(QPointer<QWidget> form) {
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (form && form != window.get()) delete form.data();
        window.reset();
    }

    static QStringList placementNamesStored() {
        sys::Settings settings;
        settings.raw().beginGroup(QStringLiteral("System"));
        QStringList names;
        for (const QString& key : settings.raw().childKeys())
            if (key.startsWith(QLatin1Char('('))) names << key;
        settings.raw().endGroup();
        names.sort();
        return names;
    }
    static void forgetPlacements() { sys::Settings().raw().remove(QStringLiteral("System")); }

    ladex::MasterContext master;
    ladex::BillCommands commands{dm, state, messages};
    ladex::ShipperChange shipperChange{dm, state, messages};
    std::unique_ptr<ladex::Tfmmain> window;
};

// Each screen keeps its placement under the names of its own tag, the tag in parentheses once,
// whichever way the form names it.
TEST_F(Screens, EveryScreenKeepsItsPlacementUnderItsOwnNames) {
    QSet<QString> tagsSeen;
    for (const Screen& s : screens()) {
        SCOPED_TRACE(s.name.toStdString());
        forgetPlacements();
        QPointer<QWidget> form = open(s);
        ASSERT_FALSE(form.isNull());
        form->move(form->x() + 7, form->y() + 5);
        close(form);
        QStringList expected = s.keys;
        expected.sort();
        const QStringList stored = placementNamesStored();
        EXPECT_EQ(stored.join(' ').toStdString(), expected.join(' ').toStdString());
        for (const QString& name : stored) tagsSeen << name.section(QLatin1Char(')'), 0, 0);
    }
    // No two screens share a tag.
    int placed = 0;
    for (const Screen& s : screens()) placed += s.keys.isEmpty() ? 0 : 1;
    EXPECT_EQ(tagsSeen.size(), placed);
}

// Each screen opens at least as wide as its controls are designed (its layout's size hint: the
// grids' columns at their designed widths, the boxes at theirs), as far as the screen allows,
// and the sample texts show whole at the default font.
TEST_F(Screens, EveryScreenOpensWideEnoughForItsControls) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Screen& s : screens()) {
        SCOPED_TRACE(s.name.toStdString());
        forgetPlacements();
        QPointer<QWidget> form = open(s);
        ASSERT_FALSE(form.isNull());
        const QSize designed = form->sizeHint().boundedTo(area.size());
        EXPECT_GE(form->width(), designed.width());
        const bool roomy = form->sizeHint().width() <= area.width();
        for (ui::DbGrid* grid : form->findChildren<ui::DbGrid*>()) {
            if (!grid->isVisible() || !roomy) continue;
            SCOPED_TRACE(grid->objectName().toStdString());
            // Every shown column at its designed width, none cut by the grid's edge.
            EXPECT_GE(grid->width(), grid->sizeHint().width());
            QHeaderView* header = grid->view()->horizontalHeader();
            EXPECT_LE(header->length(), grid->view()->viewport()->width());
        }
        for (const Sample& sample : s.samples) {
            SCOPED_TRACE(sample.text);
            if (sample.control) {
                auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(sample.control));
                ASSERT_NE(edit, nullptr) << sample.control;
                ASSERT_TRUE(edit->isVisible());
                QStyleOptionFrame option;
                option.initFrom(edit);
                option.rect = edit->rect();
                option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
                const QRect text = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
                // The line edit keeps two pixels of its own on either side of the text.
                EXPECT_GE(text.width() - 4, edit->fontMetrics().horizontalAdvance(QString::fromLatin1(sample.text)))
                    << "box " << edit->width() << " px wide";
            } else {
                ui::DbGrid* grid = form->findChild<ui::DbGrid*>();
                ASSERT_NE(grid, nullptr);
                int column = -1;
                for (int c = 0; c < grid->columns().size(); ++c)
                    if (grid->columns()[c].field.compare(QLatin1String(sample.field), Qt::CaseInsensitive) == 0)
                        column = c;
                ASSERT_GE(column, 0) << sample.field;
                QHeaderView* header = grid->view()->horizontalHeader();
                const int left = header->sectionViewportPosition(column);
                const int width = header->sectionSize(column);
                EXPECT_GE(left, 0);
                EXPECT_LE(left + width, grid->view()->viewport()->width()) << "the column is cut by the grid's edge";
                // A cell keeps a few pixels of margin on either side of its text.
                EXPECT_GE(width - 8, grid->view()->fontMetrics().horizontalAdvance(QString::fromLatin1(sample.text)));
            }
        }
        close(form);
    }
}

}  // namespace
